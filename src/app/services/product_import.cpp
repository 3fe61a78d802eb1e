#include "services/product_import.h"

#include "core/app_exception.h"
#include "core/figure_bound.h"
#include "core/company_currency.h"
#include "data/files_in/csv_reader.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/reads/product_master_store.h"
#include "data/files_in/xlsx_reader.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/product_code.h"

#include <QFileInfo>
#include <QHash>

#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ProductImport {

QString cleanText(const QString& text)
{
    // Trimming text with nothing to trim, and looking for a mark that is not there, copies nothing.
    QString cleaned = text.trimmed();
    if (cleaned.contains(QChar(0xFEFF))) {
        cleaned.remove(QChar(0xFEFF));
        cleaned = cleaned.trimmed();
    }
    return cleaned;
}

QString cleanText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return cleanText(value.toString());
}

QString normalizeIdentity(const QVariant& value)
{
    return ProductCode::key(cleanText(value));
}

namespace {

// A cleaned number cell without a leading "₹" or a trailing "%".
QStringView numberCellText(QStringView text)
{
    if (text.startsWith(u'₹'))
        text = text.sliced(1);
    if (text.endsWith(u'%'))
        text.chop(1);
    return text;
}

// Plain digits with at most one point between them ("250", "12.50"), which nearly every cell of a file holds, read
// here without the allocations of the full reading; nothing for any other text (the full reading decides it). Both
// give the double nearest to the decimal.
std::optional<double> plainNumber(QStringView text)
{
    constexpr qsizetype longest = 30;
    if (text.isEmpty() || text.size() > longest)
        return std::nullopt;
    char digits[longest];
    bool point = false;
    quint64 whole = 0;      // the digits without the point, while they stay exact
    int decimals = 0;       // digits after the point
    int significant = 0;    // digits read
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && !point && i > 0 && i + 1 < text.size()) {
            point = true;
        } else if (c < u'0' || c > u'9') {
            return std::nullopt;
        } else {
            whole = whole * 10 + (c - u'0');
            ++significant;
            decimals += point ? 1 : 0;
        }
        digits[i] = char(c);
    }
    // Up to 15 digits the digits are an exact double and so is the power of ten: one division gives the double
    // nearest to the decimal, as the full conversion below does.
    if (significant <= 15)
        return double(whole) / Money::detail::kTens[decimals];
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + text.size(), value);
    if (error != std::errc() || end != digits + text.size())
        return std::nullopt;
    return value;
}

// A cleaned number cell read as cellNumber reads it.
std::optional<double> numberOf(QStringView cleaned)
{
    const QStringView text = numberCellText(cleaned);
    if (const std::optional<double> plain = plainNumber(text))
        return plain;
    return NumberText::read(text, 0.0);
}

// A cleaned number cell read as cellWholeNumber reads it.
std::optional<qint64> wholeNumberOf(QStringView cleaned)
{
    const QStringView text = numberCellText(cleaned);
    const std::optional<double> plain = plainNumber(text);
    if (!plain)
        return NumberText::readWhole(text, 0);
    constexpr double largestExact = 9007199254740992.0; // 2^53, as the full reading bounds a whole number
    if (std::floor(*plain) != *plain || *plain > largestExact)
        return std::nullopt;
    return qint64(*plain);
}

} // namespace

std::optional<double> cellNumber(const QVariant& value)
{
    return numberOf(cleanText(value));
}

std::optional<qint64> cellWholeNumber(const QVariant& value)
{
    return wholeNumberOf(cleanText(value));
}

namespace {

using Cells = std::array<QStringView, columnCount>;

// A cell cleaned as cleanText cleans it: a view of the cell where only blanks at its ends go, else of `owned`.
QStringView cleanCell(QStringView cell, QString& owned)
{
    // Most cells are empty, or begin and end with printable ASCII and hold no byte order mark: kept as they are.
    const auto printable = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; };
    if (cell.isEmpty()
        || (printable(cell.front()) && printable(cell.back())
            && std::none_of(cell.begin(), cell.end(), [](QChar c) { return c.unicode() == 0xFEFF; })))
        return cell;
    const QStringView trimmed = cell.trimmed();
    if (!trimmed.contains(QChar(0xFEFF)))
        return trimmed;
    owned = cleanText(cell.toString());
    return owned;
}

// A row's cells cleaned onto the columns by position (`owned` holds those that cleaning copied), with the number of
// cells the row gives; nothing for a blank row. A row wider than the columns fails with "Invalid row ...".
template <typename Row>
std::optional<std::pair<Cells, int>> mapCells(const Row& row, int fileRow, std::array<QString, columnCount>& owned)
{
    Cells cells;
    bool blank = true;
    int count = 0;
    for (const auto& cell : row) {
        if (count < columnCount) {
            cells[size_t(count)] = cleanCell(cell, owned[size_t(count)]);
            blank = blank && cells[size_t(count)].isEmpty();
        } else if (blank) {
            QString scratch;
            blank = cleanCell(cell, scratch).isEmpty();
        }
        ++count;
    }
    if (blank)
        return std::nullopt;
    if (count > columnCount)
        throw AppException(
            QStringLiteral("Invalid row %1: expected at most %2 columns, but found %3. If an item name contains "
                           "a comma, enclose the complete name in double quotes.")
                .arg(fileRow)
                .arg(columnCount)
                .arg(count));
    return std::pair{cells, count};
}

} // namespace

std::optional<MappedRow> mapRow(const QStringList& row, int fileRow, int headerCells)
{
    std::array<QString, columnCount> owned;
    const std::optional<std::pair<Cells, int>> mapped = mapCells(row, fileRow, owned);
    if (!mapped)
        return std::nullopt;
    QStringList cells;
    cells.reserve(columnCount);
    for (const QStringView cell : mapped->first)
        cells.append(cell.toString());
    return MappedRow{fileRow, cells, mapped->second, headerCells};
}

std::vector<MappedRow> convertPositionalRows(const std::vector<QStringList>& rows, int firstDataRow)
{
    std::vector<MappedRow> mapped;
    const int headerCells = firstDataRow > 0 && size_t(firstDataRow) <= rows.size() ? int(rows[firstDataRow - 1].size()) : 0;
    for (size_t i = std::max(firstDataRow, 0); i < rows.size(); ++i)
        if (std::optional<MappedRow> row = mapRow(rows[i], int(i + 1), headerCells))
            mapped.push_back(std::move(*row));
    return mapped;
}

void ProductRecord::setTexts(QStringView name, QStringView itemCode, QStringView hsnCode, QStringView barcode,
                             QStringView alternateCode, QStringView binLocation)
{
    const QStringView texts[] = {name, itemCode, hsnCode, barcode, alternateCode, binLocation};
    qsizetype longest = 0;
    for (const QStringView text : texts)
        longest += text.size();
    // ASCII, which nearly every file holds, is its own UTF-8: copied into the texts at their exact size.
    const auto ascii = [](QStringView text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (std::all_of(std::begin(texts), std::end(texts), ascii)) {
        _texts = QByteArray(longest, Qt::Uninitialized);
        char* out = _texts.data();
        for (int i = 0; i < 6; ++i) {
            out = std::transform(texts[i].begin(), texts[i].end(), out, [](QChar c) { return char(c.unicode()); });
            if (i < 5)
                _ends[size_t(i)] = quint32(out - _texts.constData());
        }
        return;
    }
    // Otherwise encoded into one scratch buffer, then copied once at its exact size.
    thread_local QByteArray scratch;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    scratch.resize(encoder.requiredSpace(longest));
    char* out = scratch.data();
    for (int i = 0; i < 6; ++i) {
        out = encoder.appendToBuffer(out, texts[i]);
        if (i < 5)
            _ends[size_t(i)] = quint32(out - scratch.constData());
    }
    _texts = QByteArray(scratch.constData(), out - scratch.constData());
}

QByteArrayView ProductRecord::utf8(int i) const
{
    const quint32 begin = i == 0 ? 0 : _ends[size_t(i - 1)];
    const quint32 end = i < 5 ? _ends[size_t(i)] : quint32(_texts.size());
    return QByteArrayView(_texts.constData() + begin, qsizetype(end - begin));
}

QString ProductRecord::text(int i) const
{
    return QString::fromUtf8(utf8(i));
}

QVariant ProductRecord::optional(int i) const
{
    const QString value = text(i);
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

}

namespace ProductImport {
namespace {

// Reads the four number cells into the record; the message of the first that cannot be taken, else empty text. A
// price beyond the limit is named in the company's currency, a tax percent as a percentage.
QString readNumbers(const Cells& cells, ProductRecord& record, const CompanyCurrency& currency)
{
    const auto cell = [&cells](int column) { return cells[size_t(column)]; };
    const auto notANumber = [&cell](int column, const char* caption) {
        return QStringLiteral("%1 \"%2\" is not a number.").arg(QLatin1String(caption), cell(column).toString());
    };
    // A price below 0 would be stored as the product form never stores one; a price is bounded, and kept to its
    // decimals, as the product form bounds it (FigureBound, a rate); a tax rate is a share of the price, at most 100 %.
    const auto amount = [&](int column, const char* caption, double& into, bool money) -> QString {
        const std::optional<double> value = numberOf(cell(column));
        if (!value || !std::isfinite(*value))
            return notANumber(column, caption);
        if (*value < 0)
            return QStringLiteral("%1 cannot be negative.").arg(QLatin1String(caption));
        if (!money) {
            if (*value > 100)
                return QStringLiteral("%1 \"%2\" is above the largest accepted, 100 %.").arg(QLatin1String(caption), cell(column).toString());
            into = *value;
            return QString();
        }
        switch (FigureBound::typedFault(*value, FigureBound::Kind::rate, currency.decimals)) {
        case FigureBound::Fault::none:
            break;
        case FigureBound::Fault::finer:
            // A price keeps the decimals a screen shows of it, no more.
            return QStringLiteral("%1 \"%2\" has more than %3 decimals.")
                .arg(QLatin1String(caption), cell(column).toString())
                .arg(FigureBound::decimals(FigureBound::Kind::rate, currency.decimals));
        default: {
            const double largest = FigureBound::limit(FigureBound::Kind::rate, currency.decimals)
                                   - Money::fromMinor(1, currency.decimals);
            return QStringLiteral("%1 \"%2\" is above the largest accepted, %3.")
                .arg(QLatin1String(caption), cell(column).toString(),
                     currency.known() ? currency.amount(largest) : NumberText::fixed(largest, currency.decimals));
        }
        }
        into = *value;
        return QString();
    };
    if (QString error = amount(5, "Sale Price", record.sellingPrice, true); !error.isEmpty())
        return error;
    if (QString error = amount(6, "Cost Price", record.purchasePrice, true); !error.isEmpty())
        return error;
    const std::optional<qint64> stock = wholeNumberOf(cell(7));
    if (!stock)
        return QStringLiteral("Stock \"%1\" is not a whole number.").arg(cell(7).toString());
    // Negative stock would count in the stock value without a stock line to explain it.
    if (*stock < 0)
        return QStringLiteral("Stock cannot be negative.");
    if (*stock > maxStockQuantity)
        return QStringLiteral("Stock %1 is above the largest accepted, %2.").arg(*stock).arg(maxStockQuantity);
    record.stockQuantity = *stock;
    if (QString error = amount(8, "Tax Percent", record.taxPercent, false); !error.isEmpty())
        return error;
    return QString();
}

// The first accepted row of each code (normalised), by a 64-bit hash of the code: a few bytes a row, where a table of
// the texts themselves would hold every code twice. Two codes of the same hash are told apart by their texts.
class FirstRows {
public:
    // The record index of the first row of the code hashed `hash`, if any: `code` gives the code, `codeOf` a record's
    // code, both normalised (asked only when the hash is held).
    template <typename Code, typename CodeOf>
    std::optional<quint32> find(quint64 hash, const Code& code, const CodeOf& codeOf) const
    {
        const auto hit = _byHash.constFind(hash);
        if (hit == _byHash.cend())
            return std::nullopt;
        const QString wanted = code();
        if (codeOf(*hit) == wanted)
            return *hit;
        const auto other = _collided.constFind(wanted);
        return other == _collided.cend() ? std::nullopt : std::optional<quint32>(*other);
    }
    // Holds record `index` as the first of the code hashed `hash` (which find did not find).
    template <typename Code>
    void insert(quint64 hash, const Code& code, quint32 index)
    {
        if (_byHash.contains(hash))
            _collided.insert(code(), index);
        else
            _byHash.insert(hash, index);
    }

private:
    QHash<quint64, quint32> _byHash;
    QHash<QString, quint32> _collided;
};

}

struct RowValidator::State {
    explicit State(const QSqlDatabase& db)
        : stored(db)
        , currency(CompanyCurrency::fromProfile(
              sql::row(db, QStringLiteral("SELECT currency_symbol, decimal_places FROM company_profile LIMIT 1")).value_or(QVariantMap())))
        , decimals(DatabaseHelper::companyDecimals(db))
    {
    }

    StoredProductCodes stored; // the product form's check of codes, read once
    CompanyCurrency currency; // the amounts the messages name
    int decimals;             // the money decimals stock is booked in, as the posting books it
    ValidatedImport result;
    long double valuation = 0; // in minor units, summed wider than a double: a million rows add up exactly
    QStringList errors;
    qint64 errorCount = 0;
    FirstRows firstCode;
    FirstRows firstBarcode;
};

RowValidator::RowValidator(const QSqlDatabase& db) : _state(std::make_unique<State>(db)) {}

RowValidator::~RowValidator() = default;

const CompanyCurrency& RowValidator::currency() const
{
    return _state->currency;
}

namespace {

// The text upper-cased as QString::toUpper does it, into `buffer` (which keeps its room from call to call): ASCII
// without the Unicode tables.
QStringView upperCased(QStringView text, QString& buffer)
{
    buffer.resize(text.size());
    QChar* out = buffer.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            buffer = text.toString().toUpper();
            return buffer;
        }
        *out++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
    }
    return buffer;
}

// The hash a normalised code is compared by.
quint64 codeHash(QStringView normalised)
{
    return quint64(qHash(normalised, size_t(0x9e3779b97f4a7c15ULL)));
}

// A row's cleaned cells checked on their own, as checkRow checks them.
RowCheck checkCells(const Cells& c, int n, int cellCount, int headerCells, const CompanyCurrency& currency)
{
    RowCheck checked;
    // A row short of a cell would be read shifted into the wrong columns.
    if (headerCells > 0 && cellCount != headerCells) {
        checked.rejection =
            QStringLiteral("Row %1: expected %2 cells as in the header row, but found %3.").arg(n).arg(headerCells).arg(cellCount);
        return checked;
    }
    if (c[0].isEmpty()) {
        checked.rejection = QStringLiteral("Row %1: Item Name is mandatory.").arg(n);
        return checked;
    }
    if (c[1].isEmpty()) {
        checked.rejection = QStringLiteral("Row %1: Item Code is mandatory.").arg(n);
        return checked;
    }
    ProductRecord& record = checked.record;
    record.fileRow = n;
    const QString numberError = readNumbers(c, record, currency);
    if (!numberError.isEmpty()) {
        checked.rejection = QStringLiteral("Row %1: ").arg(n) + numberError;
        return checked;
    }
    // The cells are cleaned: codes are normalised by upper-casing alone.
    thread_local QString upper;
    checked.codeHash = codeHash(upperCased(c[1], upper));
    if (!c[3].isEmpty())
        checked.barcodeHash = codeHash(upperCased(c[3], upper));
    record.setTexts(upperCased(c[0], upper), c[1], c[2], c[3], c[4], c[9]);
    return checked;
}

} // namespace

RowCheck checkRow(const MappedRow& row, const CompanyCurrency& currency)
{
    Cells cells;
    for (int i = 0; i < columnCount && i < row.cells.size(); ++i)
        cells[size_t(i)] = row.cells.at(i);
    return checkCells(cells, row.fileRow, row.cellCount, row.headerCells, currency);
}

void RowValidator::add(RowCheck checked)
{
    State& s = *_state;
    const auto reject = [&s](const QString& message) {
        ++s.errorCount;
        if (s.errors.size() < maxListedErrors)
            s.errors << message;
    };
    if (!checked.rejection.isEmpty()) {
        reject(checked.rejection);
        return;
    }
    ProductRecord& record = checked.record;
    if (record.purchasePrice * double(record.stockQuantity) > maxStockValue) {
        reject(QStringLiteral("Row %1: Stock value %2 (cost x stock) is above the largest accepted, %3.")
                   .arg(QString::number(record.fileRow), s.currency.amount(record.purchasePrice * double(record.stockQuantity)),
                        s.currency.amount(maxStockValue)));
        return;
    }
    const auto codeOf = [&s](quint32 index) { return normalizeIdentity(s.result.records[index].itemCode()); };
    const auto barcodeOf = [&s](quint32 index) { return normalizeIdentity(s.result.records[index].barcode()); };
    const auto code = [&record] { return normalizeIdentity(record.itemCode()); };
    const auto barcodeKey = [&record] { return normalizeIdentity(record.barcode()); };
    if (const auto first = s.firstCode.find(checked.codeHash, code, codeOf)) {
        reject(QStringLiteral("Row %1: Duplicate Item Code \"%2\". First occurrence is row %3.")
                   .arg(QString::number(record.fileRow), record.itemCode(),
                        QString::number(s.result.records[*first].fileRow)));
        return;
    }
    const bool hasBarcode = !record.utf8(3).isEmpty();
    if (hasBarcode) {
        if (const auto first = s.firstBarcode.find(checked.barcodeHash, barcodeKey, barcodeOf)) {
            reject(QStringLiteral("Row %1: Duplicate Barcode \"%2\". First occurrence is row %3.")
                       .arg(QString::number(record.fileRow), record.barcode().toString(),
                            QString::number(s.result.records[*first].fileRow)));
            return;
        }
    }
    // An item code that is an earlier row's barcode, or a barcode that is an earlier row's item code, would name two
    // products.
    if (const auto first = s.firstBarcode.find(checked.codeHash, code, barcodeOf)) {
        reject(QStringLiteral("Row %1: Item Code \"%2\" is the barcode of row %3.")
                   .arg(QString::number(record.fileRow), record.itemCode(), QString::number(s.result.records[*first].fileRow)));
        return;
    }
    if (hasBarcode) {
        if (const auto first = s.firstCode.find(checked.barcodeHash, barcodeKey, codeOf)) {
            reject(QStringLiteral("Row %1: Barcode \"%2\" is the item code of row %3.")
                       .arg(QString::number(record.fileRow), record.barcode().toString(),
                            QString::number(s.result.records[*first].fileRow)));
            return;
        }
    }
    if (!s.stored.empty()) {
        const QString itemCode = record.itemCode();
        const QString barcode = record.barcode().toString();
        const StoredProductCodes::Holder* clash = s.stored.holder(itemCode);
        if (const StoredProductCodes::Holder* byBarcode = s.stored.holder(barcode); byBarcode && (!clash || byBarcode->id < clash->id))
            clash = byBarcode;
        if (clash) {
            QString message = QStringLiteral("Row %1: Product conflict with existing product \"%2\". Item Code \"%3\"")
                                  .arg(QString::number(record.fileRow),
                                       clash->name.isEmpty() ? QStringLiteral("-") : clash->name, itemCode);
            if (!barcode.isEmpty())
                message += QStringLiteral(" / Barcode \"%1\"").arg(barcode);
            reject(message + u'.');
            return;
        }
    }
    const quint32 index = quint32(s.result.records.size());
    s.firstCode.insert(checked.codeHash, code, index);
    if (hasBarcode)
        s.firstBarcode.insert(checked.barcodeHash, barcodeKey, index);
    // Each stock is at most maxStockQuantity and a file holds at most maxFileRows rows: the total cannot overflow.
    s.result.totalStock += record.stockQuantity;
    // Each product's stock is booked at its own value in minor units (OpeningStockPosting::booked).
    s.valuation += static_cast<long double>(Money::minor(double(record.stockQuantity) * record.purchasePrice, s.decimals));
    s.result.records.push_back(std::move(record));
}

ValidatedImport RowValidator::finish()
{
    State& s = *_state;
    const long double valuation = s.valuation / std::pow(10.0L, s.decimals);
    if (s.errorCount == 0 && valuation > static_cast<long double>(maxStockValue)) {
        ++s.errorCount;
        s.errors << QStringLiteral("The stock value of the file, %1, is above the largest accepted, %2.")
                        .arg(s.currency.amount(double(valuation)), s.currency.amount(maxStockValue));
    }
    if (s.errorCount > 0) {
        QString text = QStringLiteral("PRODUCT IMPORT VALIDATION FAILED\n\n") + s.errors.join(u'\n');
        if (s.errorCount > maxListedErrors)
            text += QStringLiteral("\n...and %1 more errors.").arg(s.errorCount - maxListedErrors);
        throw AppException(text);
    }
    s.result.stockValuation = Money::fromMinor(qint64(s.valuation), s.decimals);
    s.result.records.shrink_to_fit();
    return std::move(s.result);
}

ValidatedImport validateRows(const QSqlDatabase& db, const std::vector<MappedRow>& rows)
{
    RowValidator validator(db);
    for (const MappedRow& row : rows)
        validator.add(row);
    return validator.finish();
}

ValidatedImport prepareImport(const QSqlDatabase& db, const QString& path, bool hasHeaderRow, const Watch& watch)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw AppException(QStringLiteral("Selected import file could not be found."));
    const QString extension = QFileInfo(path).suffix().toLower();
    const bool workbook = extension == u"xlsx";
    if (!workbook && extension != u"csv")
        throw AppException(QStringLiteral("Please select an Excel (.xlsx) or CSV (.csv) file."));
    const int firstDataRow = hasHeaderRow ? 1 : 0;
    RowValidator validator(db);
    qint64 fileRows = 0;
    bool mappedAny = false;
    int headerCells = 0;
    std::array<QString, columnCount> owned;
    const auto take = [&](const std::vector<QStringView>& row, const XlsxReader::RowReach* reach) {
        if (++fileRows > maxFileRows)
            throw AppException(QStringLiteral("The file has more than %1 rows. Import it in smaller files.").arg(maxFileRows));
        watch.done(fileRows);
        const int fileRow = int(fileRows);
        if (fileRow <= firstDataRow) {
            headerCells = reach ? 0 : int(row.size());
            return;
        }
        const std::optional<std::pair<Cells, int>> mapped = mapCells(row, fileRow, owned);
        // A workbook row's cells past the columns are only measured by the reader: a row that holds something and
        // reaches past them stops the import there, and the rest of the sheet is never read.
        if (reach && reach->width > columnCount && (mapped || reach->textPastLimit))
            throw AppException(QStringLiteral("Invalid row %1: expected at most %2 columns, but found %3. Keep the "
                                              "product columns in A to J and clear the cells to the right of column J.")
                                   .arg(fileRow)
                                   .arg(columnCount)
                                   .arg(reach->width));
        if (mapped) {
            mappedAny = true;
            validator.add(checkCells(mapped->first, fileRow, mapped->second, headerCells, validator.currency()));
        }
    };
    if (workbook) {
        std::vector<QStringView> cells;
        XlsxReader::readRows(path, columnCount, [&](QStringList& row, const XlsxReader::RowReach& reach) {
            cells.assign(row.cbegin(), row.cend());
            take(cells, &reach);
        });
    } else {
        CsvReader::readRowViews(path, [&](const std::vector<QStringView>& row) { take(row, nullptr); });
    }
    watch.done(fileRows, true);
    if (fileRows <= firstDataRow)
        throw AppException(QStringLiteral("The selected file contains no product data rows."));
    if (!mappedAny)
        throw AppException(QStringLiteral("No product rows were found."));
    return validator.finish();
}

}
