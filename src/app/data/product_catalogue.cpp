#include "data/product_catalogue.h"

#include "data/app_exception.h"
#include "data/direct_sqlite.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr char kSeparator = '\x1f';

// A UTF-16 code unit's place in code-point order (surrogates after U+E000..U+FFFF), the order SQLite sorts text in.
quint32 rank(char16_t c)
{
    return c < 0xD800 ? c : c < 0xE000 ? c + 0x2000u : c - 0x800u;
}

struct SortKey {
    quint64 key;
    int index;
};

// Three code units of the text from `from` on, each as its rank + 1 in 21 bits, 0 past the end: numbers that order
// as the texts' pieces do.
quint64 keyAt(const QString& text, qsizetype from)
{
    quint64 key = 0;
    for (qsizetype i = from; i < from + 3; ++i)
        key = (key << 21) | (i < text.size() ? rank(text.at(i).unicode()) + 1u : 0u);
    return key;
}

// Sorts the products of [begin, end), whose names agree before `depth`, by name then id: by three code units at a
// time, each run that still agrees sorted again from the next three on (names sharing long beginnings stay quick).
void sortByName(const std::vector<CatalogueProduct>& products, SortKey* begin, SortKey* end, qsizetype depth)
{
    for (SortKey* k = begin; k != end; ++k)
        k->key = keyAt(products[size_t(k->index)].name, depth);
    // Names often share their beginnings (a brand, a kind): a piece they all share needs no sorting.
    if (std::any_of(begin, end, [begin](const SortKey& k) { return k.key != begin->key; }))
        std::sort(begin, end, [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    for (SortKey* run = begin; run != end;) {
        SortKey* next = std::find_if(run + 1, end, [run](const SortKey& k) { return k.key != run->key; });
        if (next - run > 1 && (run->key & 0x1FFFFF) != 0)
            sortByName(products, run, next, depth + 3);
        else if (next - run > 1)
            std::sort(run, next, [&products](const SortKey& a, const SortKey& b) {
                return products[size_t(a.index)].id < products[size_t(b.index)].id;
            });
        run = next;
    }
}

// Appends the text lower-cased in UTF-8; ASCII text (most of a catalogue) without building a new string.
void appendLower(QByteArray& keys, const QString& text)
{
    // constData(), unlike utf16(), leaves a null text null.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype length = text.size();
    if (std::any_of(units, units + length, [](char16_t c) { return c >= 0x80; })) {
        keys += text.toLower().toUtf8();
        return;
    }
    const qsizetype from = keys.size();
    keys.resize(from + length);
    char* out = keys.data() + from;
    for (qsizetype i = 0; i < length; ++i)
        out[i] = char(units[i] >= u'A' && units[i] <= u'Z' ? units[i] + 32 : units[i]);
}

// Where the needle first occurs in the bytes, or nullptr.
const char* find(const char* from, const char* end, const QByteArray& needle)
{
    const size_t length = size_t(needle.size());
    const char first = needle.front();
    while (size_t(end - from) >= length) {
        const char* at = static_cast<const char*>(std::memchr(from, first, size_t(end - from) - length + 1));
        if (!at)
            return nullptr;
        if (std::memcmp(at + 1, needle.constData() + 1, length - 1) == 0)
            return at;
        from = at + 1;
    }
    return nullptr;
}

QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

ProductCatalogue::Shared ProductCatalogue::load(const QSqlDatabase& db)
{
    static const QString select = QStringLiteral("SELECT id, name, item_code, barcode, unit, bin_location, purchase_price, "
                                                 "selling_price, stock_quantity, tax_percent FROM products ORDER BY id");
    std::vector<CatalogueProduct> products;
    if (QSqlQuery count(db); count.exec(QStringLiteral("SELECT count(*) FROM products")) && count.next())
        products.reserve(size_t(count.value(0).toLongLong()));
    const auto read = [&products](const auto& cells) {
        CatalogueProduct& product = products.emplace_back();
        product.id = cells.integer(0);
        product.name = cells.text(1);
        product.itemCode = cells.text(2);
        product.barcode = cells.text(3);
        product.unit = cells.text(4);
        product.binLocation = cells.text(5);
        product.purchasePrice = cells.real(6);
        product.sellingPrice = cells.real(7);
        product.stockQuantity = cells.real(8);
        if (!cells.isNull(9))
            product.taxPercent = cells.real(9);
    };
    eachRowCells(db, select, read);
    return std::make_shared<const ProductCatalogue>(std::move(products));
}

ProductCatalogue::ProductCatalogue(std::vector<CatalogueProduct> products) : _products(std::move(products))
{
    // The products stay where they are. The keys are made in the products' own order, reading each one's texts
    // where they lie, and then laid out in name order; for a large catalogue the name order is worked out on a
    // second thread meanwhile (both only read the products).
    std::vector<SortKey> order(_products.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i].index = int(i);
    const auto sort = [this, &order] { sortByName(_products, order.data(), order.data() + order.size(), 0); };
    std::jthread sorter;
    if (_products.size() >= 20000)
        sorter = std::jthread(sort);

    QByteArray keys;
    keys.reserve(qsizetype(_products.size()) * 48);
    std::vector<quint32> starts(_products.size() + 1);
    std::vector<quint32> unitStarts(_products.size());
    static const QString pcs = QStringLiteral("PCS");
    for (size_t i = 0; i < _products.size(); ++i) {
        const CatalogueProduct& product = _products[i];
        starts[i] = quint32(keys.size());
        for (const QString* text : {&product.name, &product.itemCode, &product.barcode}) {
            appendLower(keys, *text);
            keys += kSeparator;
        }
        unitStarts[i] = quint32(keys.size());
        appendLower(keys, product.unit.isNull() ? pcs : product.unit);
        keys += kSeparator;
    }
    starts[_products.size()] = quint32(keys.size());
    if (sorter.joinable())
        sorter.join();
    else
        sort();

    _byName.reserve(_products.size());
    _keyStarts.reserve(_products.size() + 1);
    _unitStarts.reserve(_products.size());
    _keys.resize(keys.size());
    char* out = _keys.data();
    for (const SortKey& key : order) {
        const size_t i = size_t(key.index);
        const quint32 at = quint32(out - _keys.constData());
        _byName.push_back(key.index);
        _keyStarts.push_back(at);
        _unitStarts.push_back(at + (unitStarts[i] - starts[i]));
        std::memcpy(out, keys.constData() + starts[i], starts[i + 1] - starts[i]);
        out += starts[i + 1] - starts[i];
    }
    _keyStarts.push_back(quint32(_keys.size()));
}

QVariantMap ProductCatalogue::row(int index) const
{
    const CatalogueProduct& product = at(index);
    return {{QStringLiteral("id"), product.id},
            {QStringLiteral("name"), textValue(product.name)},
            {QStringLiteral("item_code"), textValue(product.itemCode)},
            {QStringLiteral("barcode"), textValue(product.barcode)},
            {QStringLiteral("unit"), textValue(product.unit)},
            {QStringLiteral("bin_location"), textValue(product.binLocation)},
            {QStringLiteral("purchase_price"), product.purchasePrice},
            {QStringLiteral("selling_price"), product.sellingPrice},
            {QStringLiteral("stock_quantity"), product.stockQuantity},
            {QStringLiteral("tax_percent"), product.taxPercent ? QVariant(*product.taxPercent) : QVariant(QMetaType::fromType<double>())}};
}

const std::vector<int>& ProductCatalogue::newestFirst() const
{
    if (_newestFirst.size() != _products.size()) {
        _newestFirst.resize(_products.size());
        for (size_t i = 0; i < _newestFirst.size(); ++i)
            _newestFirst[i] = int(i);
        std::sort(_newestFirst.begin(), _newestFirst.end(), [this](int a, int b) { return at(a).id > at(b).id; });
    }
    return _newestFirst;
}

std::optional<int> ProductCatalogue::indexOf(qint64 id) const
{
    const std::vector<int>& byId = newestFirst();
    const auto it = std::lower_bound(byId.cbegin(), byId.cend(), id, [this](int index, qint64 wanted) { return at(index).id > wanted; });
    if (it == byId.cend() || at(*it).id != id)
        return std::nullopt;
    return *it;
}

std::pair<const char*, size_t> ProductCatalogue::keyOf(int index, Fields fields) const
{
    const size_t start = _keyStarts[size_t(index)];
    const size_t end = fields == Fields::NameAndCodes ? _unitStarts[size_t(index)] : _keyStarts[size_t(index) + 1];
    return {_keys.constData() + start, end - start};
}

int ProductCatalogue::productAt(size_t at, int from) const
{
    // Matches tend to come close together: look at the next few keys before searching the rest.
    for (int step = 0; step < 4; ++step, ++from)
        if (_keyStarts[size_t(from) + 1] > at)
            return from;
    return int(std::upper_bound(_keyStarts.cbegin() + from, _keyStarts.cend(), quint32(at)) - _keyStarts.cbegin()) - 1;
}

std::vector<int> ProductCatalogue::search(const QString& lowerText, Fields fields, int limit) const
{
    std::vector<int> found;
    const size_t wanted = limit < 0 ? _products.size() : std::min(size_t(limit), _products.size());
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
        if (fields == Fields::NameCodesAndUnit || size_t(hit - keys) < _unitStarts[size_t(product)])
            found.push_back(product);
        ++product;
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
    for (const int product : candidates) {
        const auto [key, length] = keyOf(product, fields);
        if (find(key, key + length, needle))
            found.push_back(product);
    }
    return found;
}

const std::vector<int>& CatalogueSearch::apply(const ProductCatalogue& catalogue, const QString& lowerText)
{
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
    _text.reset();
    _found.clear();
}
