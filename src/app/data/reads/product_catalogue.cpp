/*
 * Keeps the products in memory, ordered by name, so that lists, searches and code lookups need no
 * query. Both ways of filling a catalogue, from the database and from given products, pass through
 * the builder, which packs the texts into one buffer and then has the name order and the
 * lower-cased search keys made. Outside the builder a product is known by its position in name
 * order, which a table turns into its storage slot. The id order and the code index are made on
 * first use and then kept. A search scans one long run of keys, and a remembered search narrows
 * its last result as the text grows.
 */
#include "data/reads/product_catalogue.h"

#include "core/app_exception.h"
#include "core/number_text.h"
#include "data/company_file/direct_sqlite.h"
#include "data/reads/product_code_index.h"
#include "data/company_file/sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Ends each field in a search key. A searched text holding this character is turned away, so a
// match cannot run from one field into the next or from one product into another.
constexpr char kSeparator = '\x1f';

// A product being sorted: the piece of its name now compared, and its slot in _stored. Holding the
// piece as a number here spares the sort from going back to the text buffer.
struct SortKey {
    quint64 key;
    int index;
};

// Seven bytes of the text from `from` on, then how many of them there are: numbers that order as the texts'
// pieces do (a text ending before another that goes on). UTF-8 bytes order as the code points do, the order
// SQLite sorts text in.
quint64 keyAt(QByteArrayView text, qsizetype from)
{
    // The first byte lands highest and missing bytes count as 0. "bolt" gives 62 6F 6C 74 00 00 00
    // 04 and "bolts" gives 62 6F 6C 74 73 00 00 05, so "bolt" sorts first. The count in the lowest
    // byte also tells a name that has ended from one that goes on with zero bytes.
    quint64 key = 0;
    quint64 present = 0;
    for (qsizetype i = from; i < from + 7; ++i) {
        key <<= 8;
        if (i < text.size()) {
            key |= quint8(text[i]);
            ++present;
        }
    }
    return key << 8 | present;
}

// Sorts the products of [begin, end), whose names agree before `depth`, by name then id: by seven bytes at a time,
// each run that still agrees sorted again from the next seven on (names sharing long beginnings stay quick).
template <typename Name, typename Id>
void sortByName(const Name& name, const Id& id, SortKey* begin, SortKey* end, qsizetype depth)
{
    for (SortKey* k = begin; k != end; ++k)
        k->key = keyAt(name(k->index), depth);
    // Names often share their beginnings (a brand, a kind): a piece they all share needs no sorting.
    if (std::any_of(begin, end, [begin](const SortKey& k) { return k.key != begin->key; }))
        std::sort(begin, end, [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    // "Steel bolt 10" and "Steel bolt 8" share the piece "Steel b", so they form one run and are
    // told apart at depth 7 by "olt 10" and "olt 8".
    for (SortKey* run = begin; run != end;) {
        SortKey* next = std::find_if(run + 1, end, [run](const SortKey& k) { return k.key != run->key; });
        // A count of 7 means the names may go on, so the run is sorted by the next piece. A
        // smaller count means they ended inside this piece and are identical, so the id decides.
        // Names of exactly seven bytes take one more round, where their count is 0.
        if (next - run > 1 && (run->key & 0xFF) == 7)
            sortByName(name, id, run, next, depth + 7);
        else if (next - run > 1)
            std::sort(run, next, [&id](const SortKey& a, const SortKey& b) { return id(a.index) < id(b.index); });
        run = next;
    }
}

// Appends the UTF-8 text lower-cased; ASCII text (most of a catalogue) byte by byte.
void appendLower(QByteArray& keys, QByteArrayView text)
{
    // Lower-casing beyond ASCII needs the decoded text and can change its length in bytes, so it
    // cannot be written in place as below.
    if (std::any_of(text.begin(), text.end(), [](char c) { return quint8(c) >= 0x80; })) {
        keys += QString::fromUtf8(text).toLower().toUtf8();
        return;
    }
    const qsizetype from = keys.size();
    keys.resize(from + text.size());
    char* out = keys.data() + from;
    for (const char c : text)
        *out++ = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// Where the needle first occurs in the bytes, or nullptr.
const char* find(const char* from, const char* end, const QByteArray& needle)
{
    // The needle must not be empty, since its first byte is read here; both searches deal with an
    // empty text before they call this.
    const size_t length = size_t(needle.size());
    const char first = needle.front();
    while (size_t(end - from) >= length) {
        // Looks only where the whole needle still fits: for 3 bytes in 5, the starts 0 to 2. The
        // comparison that follows therefore never reads past the end.
        const char* at = static_cast<const char*>(std::memchr(from, first, size_t(end - from) - length + 1));
        if (!at)
            return nullptr;
        if (std::memcmp(at + 1, needle.constData() + 1, length - 1) == 0)
            return at;
        from = at + 1;
    }
    return nullptr;
}

// Keeps a null text apart from an empty one: null becomes a null value that still has the string
// type.
QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant optionalValue(const std::optional<double>& figure)
{
    return figure ? QVariant(*figure) : QVariant(QMetaType::fromType<double>());
}

} // namespace

// Takes products into an empty catalogue in the order given, their texts into the catalogue's buffer; at the end
// it puts the catalogue in name order.
class ProductCatalogue::Builder {
public:
    Builder(ProductCatalogue& catalogue, size_t expected) : _catalogue(catalogue)
    {
        // The expected number only reserves room, at 64 text bytes a product; a wrong or zero
        // estimate costs reallocations, not correctness.
        _catalogue._stored.reserve(expected);
        _catalogue._texts.reserve(qsizetype(expected) * 64);
    }

    // `product` holds the numbers and which texts are NULL; `texts` in Text order.
    void add(Stored product, const std::array<QByteArrayView, TextCount>& texts)
    {
        QByteArray& buffer = _catalogue._texts;
        for (int t = 0; t < TextCount; ++t) {
            // A text ends where the next begins, so only starts are kept. With the buffer at 100,
            // the name "Bolt" and the code "B1" give the starts 100, 104 and 106.
            product.textStarts[t] = quint32(buffer.size());
            buffer.append(texts[size_t(t)]);
        }
        // One start more than there are texts, which gives the last text its end.
        product.textStarts[TextCount] = quint32(buffer.size());
        _catalogue._stored.push_back(product);
    }

    // Must follow the last add: the positions and search keys do not exist before it.
    void finish() { _catalogue.arrange(); }

private:
    ProductCatalogue& _catalogue;
};

ProductCatalogue::Shared ProductCatalogue::load(const QSqlDatabase& db)
{
    static const QString select = QStringLiteral("SELECT id, name, item_code, barcode, unit, bin_location, purchase_price, "
                                                 "selling_price, stock_quantity, tax_percent FROM products ORDER BY id");
    // The count serves only to reserve room; if it fails, 0 is passed on and the load goes ahead.
    size_t expected = 0;
    if (QSqlQuery count(db); count.exec(QStringLiteral("SELECT count(*) FROM products")) && count.next())
        expected = size_t(count.value(0).toLongLong());
    auto catalogue = std::make_shared<ProductCatalogue>();
    Builder builder(*catalogue, expected);
    const auto read = [&builder](const auto& cells) {
        Stored product;
        product.id = cells.integer(0);
        const std::optional<double> purchasePrice = cells.figure(6);
        const std::optional<double> sellingPrice = cells.figure(7);
        product.hasPurchasePrice = purchasePrice.has_value();
        product.purchasePrice = purchasePrice.value_or(0);
        product.hasSellingPrice = sellingPrice.has_value();
        product.sellingPrice = sellingPrice.value_or(0);
        product.stockQuantity = cells.real(8);
        // A tax rate as stored; none where it is not stored or cannot be read, never 0.
        const std::optional<double> taxPercent = cells.figure(9);
        product.hasTax = taxPercent.has_value();
        product.taxPercent = taxPercent.value_or(0);
        // Columns 1 to 5 of the select stand in Text order, so column 1 + t is text t. Changing
        // the order of either means changing both.
        for (int t = 0; t < TextCount; ++t)
            if (cells.isNull(1 + t))
                product.nullTexts |= quint8(1u << t);
        // The UTF-8 of each text (views into the row, or arrays of their own), held until the product is added.
        const std::array bytes{cells.utf8(1), cells.utf8(2), cells.utf8(3), cells.utf8(4), cells.utf8(5)};
        builder.add(product, {QByteArrayView(bytes[0]), QByteArrayView(bytes[1]), QByteArrayView(bytes[2]),
                              QByteArrayView(bytes[3]), QByteArrayView(bytes[4])});
    };
    eachRowCells(db, select, read);
    builder.finish();
    return catalogue;
}

ProductCatalogue::Shared ProductCatalogue::withStockOf(const QSqlDatabase& db, const std::vector<qint64>& ids) const
{
    // The original stays as it is for those who hold it. Names, codes and units are not read
    // again, so the order and the search keys of the copy remain valid; only stock and the two
    // prices change. An id that is no longer in the table keeps its old figures.
    auto copy = std::make_shared<ProductCatalogue>(*this);
    if (ids.empty())
        return copy;
    QVariantList binds;
    for (const qint64 id : ids)
        binds << id;
    // One mark for each id: three ids give "?,?,?," and, with the last comma cut, "?,?,?".
    const QString marks = QStringLiteral("?,").repeated(int(binds.size())).chopped(1);
    const QString select = QStringLiteral("SELECT id, stock_quantity, purchase_price, selling_price FROM products WHERE id IN (%1)");
    for (const QVariantMap& row : sql::rows(db, select.arg(marks), binds)) {
        // A product the catalogue does not hold is passed over; taking it in would need a new
        // load.
        const std::optional<int> index = copy->indexOf(row.value(QStringLiteral("id")).toLongLong());
        if (!index)
            continue;
        // indexOf gives a position in name order, while _stored keeps the order of loading, so
        // _byName must translate.
        Stored& product = copy->_stored[size_t(copy->_byName[size_t(*index)])];
        product.stockQuantity = row.value(QStringLiteral("stock_quantity")).toDouble();
        // The prices as the catalogue reads them: a figure that cannot be read is none, never 0.
        const std::optional<double> purchasePrice = NumberText::stored(row.value(QStringLiteral("purchase_price")));
        const std::optional<double> sellingPrice = NumberText::stored(row.value(QStringLiteral("selling_price")));
        product.hasPurchasePrice = purchasePrice.has_value();
        product.purchasePrice = purchasePrice.value_or(0);
        product.hasSellingPrice = sellingPrice.has_value();
        product.sellingPrice = sellingPrice.value_or(0);
    }
    return copy;
}

ProductCatalogue::ProductCatalogue(const std::vector<CatalogueProduct>& products)
{
    Builder builder(*this, products.size());
    for (const CatalogueProduct& given : products) {
        Stored product;
        product.id = given.id;
        product.hasPurchasePrice = given.purchasePrice.has_value();
        product.purchasePrice = given.purchasePrice.value_or(0);
        product.hasSellingPrice = given.sellingPrice.has_value();
        product.sellingPrice = given.sellingPrice.value_or(0);
        product.stockQuantity = given.stockQuantity;
        product.hasTax = given.taxPercent.has_value();
        product.taxPercent = given.taxPercent.value_or(0);
        const std::array<const QString*, TextCount> texts{&given.name, &given.itemCode, &given.barcode, &given.unit,
                                                          &given.binLocation};
        // The views point into these arrays, which therefore have to live until add has copied the
        // bytes.
        std::array<QByteArray, TextCount> bytes;
        std::array<QByteArrayView, TextCount> views;
        for (size_t t = 0; t < TextCount; ++t) {
            bytes[t] = texts[t]->toUtf8();
            views[t] = bytes[t];
            // A null text and an empty one both become zero bytes; only this bit keeps them apart.
            if (texts[t]->isNull())
                product.nullTexts |= quint8(1u << t);
        }
        builder.add(product, views);
    }
    builder.finish();
}

void ProductCatalogue::arrange()
{
    // Sorts slot numbers rather than the products, so _stored and the text starts stay where they
    // are.
    std::vector<SortKey> order(_stored.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i].index = int(i);
    const auto name = [this](int i) { return textBytes(_stored[size_t(i)], Name); };
    const auto id = [this](int i) { return _stored[size_t(i)].id; };
    sortByName(name, id, order.data(), order.data() + order.size(), 0);

    // The keys made in name order, so that a search reads them from first to last.
    _byName.resize(order.size());
    // One entry more than there are products: the last is the end of all keys, so the key of
    // product i always ends at entry i + 1.
    _keyStarts.resize(order.size() + 1);
    _unitStarts.resize(order.size());
    _keys.clear();
    _keys.reserve(_texts.size() + qsizetype(order.size()) * 7); // the texts but bins, four separators, "pcs"
    static const QByteArrayView pcs("PCS");
    for (size_t i = 0; i < order.size(); ++i) {
        const Stored& product = _stored[size_t(order[i].index)];
        _byName[i] = order[i].index;
        _keyStarts[i] = quint32(_keys.size());
        // A product "Bolt" with code "B1", no barcode and no unit gets "bolt", "b1", an empty
        // field and "pcs", each followed by the separator. If its key starts at 0, the unit starts
        // at 9 and the next key at 13.
        for (const Text text : {Name, ItemCode, Barcode}) {
            appendLower(_keys, textBytes(product, text));
            _keys += kSeparator;
        }
        _unitStarts[i] = quint32(_keys.size());
        // A product whose unit is NULL is found under "pcs"; one whose unit is stored as empty
        // text is not.
        appendLower(_keys, product.nullTexts & (1u << Unit) ? pcs : textBytes(product, Unit));
        _keys += kSeparator;
    }
    _keyStarts[order.size()] = quint32(_keys.size());
}

QByteArrayView ProductCatalogue::textBytes(const Stored& product, Text text) const
{
    const quint32 start = product.textStarts[text];
    return {_texts.constData() + start, product.textStarts[text + 1] - start};
}

QString ProductCatalogue::textOf(const Stored& product, Text text) const
{
    if (product.nullTexts & (1u << text))
        return {};
    return QString::fromUtf8(textBytes(product, text));
}

CatalogueProduct ProductCatalogue::at(int index) const
{
    const Stored& stored = this->stored(index);
    CatalogueProduct product(stored.id, textOf(stored, Name), textOf(stored, ItemCode), textOf(stored, Barcode), textOf(stored, Unit));
    product.binLocation = textOf(stored, BinLocation);
    // A missing price or tax rate is left unset rather than handed out as the 0 that stands in
    // storage.
    if (stored.hasPurchasePrice)
        product.purchasePrice = stored.purchasePrice;
    if (stored.hasSellingPrice)
        product.sellingPrice = stored.sellingPrice;
    product.stockQuantity = stored.stockQuantity;
    if (stored.hasTax)
        product.taxPercent = stored.taxPercent;
    return product;
}

QVariantMap ProductCatalogue::row(int index) const
{
    const CatalogueProduct product = at(index);
    return {{QStringLiteral("id"), product.id},
            {QStringLiteral("name"), textValue(product.name)},
            {QStringLiteral("item_code"), textValue(product.itemCode)},
            {QStringLiteral("barcode"), textValue(product.barcode)},
            {QStringLiteral("unit"), textValue(product.unit)},
            {QStringLiteral("bin_location"), textValue(product.binLocation)},
            {QStringLiteral("purchase_price"), optionalValue(product.purchasePrice)},
            {QStringLiteral("selling_price"), optionalValue(product.sellingPrice)},
            {QStringLiteral("stock_quantity"), product.stockQuantity},
            {QStringLiteral("tax_percent"), optionalValue(product.taxPercent)}};
}

const std::vector<int>& ProductCatalogue::newestFirst() const
{
    // Filled on the first call; the sizes agree from then on, as the number of products does not
    // change after arranging. The entries are positions in name order, highest id first.
    if (_newestFirst.size() != _byName.size()) {
        _newestFirst.resize(_byName.size());
        for (size_t i = 0; i < _newestFirst.size(); ++i)
            _newestFirst[i] = int(i);
        std::sort(_newestFirst.begin(), _newestFirst.end(), [this](int a, int b) { return id(a) > id(b); });
    }
    return _newestFirst;
}

std::optional<int> ProductCatalogue::indexOf(qint64 id) const
{
    const std::vector<int>& byId = newestFirst();
    // The list falls by id, hence the reversed comparison. Among the ids 9, 5 and 2, wanting 5
    // stops at 5; wanting 4 stops at 2, which is not equal, so nothing is returned.
    const auto it = std::lower_bound(byId.cbegin(), byId.cend(), id, [this](int index, qint64 wanted) { return this->id(index) > wanted; });
    if (it == byId.cend() || this->id(*it) != id)
        return std::nullopt;
    return *it;
}

ProductCodeIndex::Match ProductCatalogue::productsWithCode(const QString& code) const
{
    // The index is built over item codes and barcodes at the first lookup, and later lookups use
    // it again.
    if (!_codes)
        _codes = std::make_shared<const ProductCodeIndex>(size(), [this](int index) {
            return std::pair{text(index, ItemCode), text(index, Barcode)};
        });
    return _codes->find(code);
}

std::optional<int> ProductCatalogue::productOfCode(const QString& code, QString& refusal) const
{
    const ProductCodeIndex::Match match = productsWithCode(code);
    // Overwritten on each call, so a refusal left from an earlier code does not linger.
    refusal = match.refusal(code, [this](int index) { return text(index, Name); });
    return match.one();
}

std::pair<const char*, size_t> ProductCatalogue::keyOf(int index, Fields fields) const
{
    const size_t start = _keyStarts[size_t(index)];
    // Leaving out the unit just ends the key earlier, which is why the unit comes last in it.
    const size_t end = fields == Fields::NameAndCodes ? _unitStarts[size_t(index)] : _keyStarts[size_t(index) + 1];
    return {_keys.constData() + start, end - start};
}

int ProductCatalogue::productAt(size_t at, int from) const
{
    // Matches tend to come close together: look at the next few keys before searching the rest.
    for (int step = 0; step < 4; ++step, ++from)
        if (_keyStarts[size_t(from) + 1] > at)
            return from;
    // Needs a byte position at or after the start of key `from`. The first start beyond it belongs
    // to the next product, so one is taken off: with starts 0, 13 and 30, byte 13 belongs to
    // product 1.
    return int(std::upper_bound(_keyStarts.cbegin() + from, _keyStarts.cend(), quint32(at)) - _keyStarts.cbegin()) - 1;
}

std::vector<int> ProductCatalogue::search(const QString& lowerText, Fields fields, int limit) const
{
    std::vector<int> found;
    // A negative limit means no limit, and 0 finds nothing.
    const size_t wanted = limit < 0 ? _byName.size() : std::min(size_t(limit), _byName.size());
    // An empty text matches everything, so the first products in name order are returned.
    if (lowerText.isEmpty()) {
        found.resize(wanted);
        for (size_t i = 0; i < wanted; ++i)
            found[i] = int(i);
        return found;
    }
    if (lowerText.contains(QChar(kSeparator)))
        return found;
    const QByteArray needle = lowerText.toUtf8();
    const char* keys = _keys.constData();
    const char* end = keys + _keys.size();
    const char* from = keys;
    int product = 0;
    while (found.size() < wanted) {
        const char* hit = find(from, end, needle);
        if (!hit)
            break;
        product = productAt(size_t(hit - keys), product);
        // The first hit in a key is its earliest. If that already lies in the unit, the name and
        // codes hold none, so the product can be left without looking further.
        if (fields == Fields::NameCodesAndUnit || size_t(hit - keys) < _unitStarts[size_t(product)])
            found.push_back(product);
        ++product;
        // Goes on at the next key, so a product is found once however often the text occurs in it.
        // After the last product this is the end of the keys, and the next find gives nullptr.
        from = keys + _keyStarts[size_t(product)];
    }
    return found;
}

std::vector<int> ProductCatalogue::searchWithin(const std::vector<int>& candidates, const QString& lowerText,
                                                Fields fields) const
{
    if (lowerText.isEmpty())
        return candidates;
    std::vector<int> found;
    if (lowerText.contains(QChar(kSeparator)))
        return found;
    const QByteArray needle = lowerText.toUtf8();
    // The candidates are taken in their given order, so a result in name order stays in name
    // order.
    for (const int product : candidates) {
        const auto [key, length] = keyOf(product, fields);
        if (find(key, key + length, needle))
            found.push_back(product);
    }
    return found;
}

const std::vector<int>& CatalogueSearch::apply(const ProductCatalogue& catalogue, const QString& lowerText)
{
    // Only the text is compared, not the catalogue: call reset() before searching a catalogue with
    // other products or another order. The returned list is the member itself and changes with the
    // next search.
    if (_text == lowerText)
        return _found;
    // A text that holds the previous one matches only products the previous one matched; looking among them
    // pays when they are few, while one pass over every key is quicker than many short ones.
    if (_text && !_text->isEmpty() && lowerText.contains(*_text) && _found.size() < size_t(catalogue.size()) / 8)
        _found = catalogue.searchWithin(_found, lowerText, _fields);
    else
        _found = catalogue.search(lowerText, _fields);
    _text = lowerText;
    return _found;
}

void CatalogueSearch::reset()
{
    // With no remembered text the next apply searches the whole catalogue, even for the same text
    // as before.
    _text.reset();
    _found.clear();
}
