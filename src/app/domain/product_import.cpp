/*
 * Turns an .xlsx or .csv product list into checked records, reading the database but never writing
 * to it. prepareImport() drives the steps: readRawRows() gives the text grid,
 * convertPositionalRows() cleans it into rows of fixed width that remember their place in the
 * file, and validateRows() checks them against each other and the stored products. Columns are
 * known by position alone, so a header row is skipped and not read. The import is all or nothing:
 * a single bad row makes the whole call throw.
 */
#include "domain/product_import.h"

#include "data/app_exception.h"
#include "data/csv_reader.h"
#include "data/sql.h"
#include "data/xlsx_reader.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace ProductImport {
namespace {

// The characters of a cleaned number text that are kept, as a plain number or an empty text.
QString numberPart(const QVariant& value, bool keepPoint)
{
    const QString text = cleanText(value);
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Currency signs, group commas and letters drop out: "₹1,250.50" becomes "1250.50".
        if ((c >= u'0' && c <= u'9') || c == u'-' || (keepPoint && c == u'.'))
            kept += c;
    }
    return kept;
}

}

QString cleanText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    QString text = value.toString().trimmed();
    // The byte order mark is no white space to trimmed(), so blanks behind it come off only in the
    // second trim.
    text.remove(QChar(0xFEFF));
    return text.trimmed();
}

QString normalizeIdentity(const QVariant& value)
{
    return cleanText(value).toUpper();
}

// Text without digits, or with signs or points in places no number has them ("12-5", "1.2.3"),
// gives 0 and no error, so a bad price does not stop an import.
double doubleOrZero(const QVariant& value)
{
    bool ok = false;
    const double number = numberPart(value, true).toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

qint64 intOrZero(const QVariant& value)
{
    const double number = doubleOrZero(value);
    // Up to this size a double holds every whole number exactly, and the result of llround() fits
    // a qint64.
    if (std::fabs(number) > 9.0e15)
        return 0;
    // Halves go away from zero: "2.5" gives 3, "-2.5" gives -3.
    return std::llround(number);
}

std::vector<QStringList> readRawRows(const QString& path)
{
    // The extension alone picks the reader, in any case of letters; the content is not looked at
    // here.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"xlsx")
        return XlsxReader::readFile(path);
    if (extension == u"csv")
        return CsvReader::readFile(path);
    throw AppException(QStringLiteral("Please select an Excel (.xlsx) or CSV (.csv) file."));
}

// Blank rows are dropped, yet each kept row holds its own 1-based position, so messages name the
// row the user sees: with a header, the first data row has index 1 and is row 2. A row that is too
// wide throws at once, whereas validateRows() gathers its errors.
std::vector<MappedRow> convertPositionalRows(const std::vector<QStringList>& rows, int firstDataRow)
{
    std::vector<MappedRow> mapped;
    for (size_t i = std::max(firstDataRow, 0); i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        QStringList cells;
        cells.reserve(columnCount);
        bool blank = true;
        for (const QString& cell : row) {
            cells.append(cleanText(cell));
            blank = blank && cells.last().isEmpty();
        }
        // Tested before the width, so a row of nothing but empty cells is skipped however wide it
        // is.
        if (blank)
            continue;
        if (row.size() > columnCount)
            throw AppException(
                QStringLiteral("Invalid row %1: expected at most %2 columns, but found %3. If an item name contains "
                               "a comma, enclose the complete name in double quotes.")
                    .arg(i + 1)
                    .arg(columnCount)
                    .arg(row.size()));
        // validateRows() reads the cells 0 to 9 by at(), which needs them present even when the
        // file's row is short.
        while (cells.size() < columnCount)
            cells.append(QString());
        mapped.push_back({int(i + 1), cells});
    }
    return mapped;
}

}

namespace ProductImport {
namespace {

// An empty cell becomes a null of string type, which keeps "not given" apart from an empty text.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

struct StoredProduct {
    qint64 id = 0;
    QString name;
};

// Stored products by exact item code and by exact barcode, read in one query.
struct StoredCodes {
    QHash<QString, StoredProduct> byItemCode;
    QHash<QString, StoredProduct> byBarcode;

    explicit StoredCodes(const QSqlDatabase& db)
    {
        const sql::Rows rows = sql::rows(db, QStringLiteral(
            "SELECT id, name, item_code, barcode FROM products WHERE item_code IS NOT NULL OR barcode IS NOT NULL "
            "ORDER BY id"));
        for (const auto& row : rows) {
            const StoredProduct product{row.value(QStringLiteral("id")).toLongLong(),
                                        row.value(QStringLiteral("name")).toString()};
            const QVariant code = row.value(QStringLiteral("item_code"));
            const QVariant barcode = row.value(QStringLiteral("barcode"));
            // Rows come by ascending id and the first holder of a code is kept, so the lowest id
            // stands for a code stored twice.
            if (!code.isNull() && !byItemCode.contains(code.toString()))
                byItemCode.insert(code.toString(), product);
            if (!barcode.isNull() && !byBarcode.contains(barcode.toString()))
                byBarcode.insert(barcode.toString(), product);
        }
    }

    // The first stored product (by id) holding the item code or, when one is given, the barcode.
    const StoredProduct* clash(const QString& itemCode, const QString& barcode) const
    {
        const auto code = byItemCode.constFind(itemCode);
        const StoredProduct* found = code == byItemCode.cend() ? nullptr : &*code;
        if (!barcode.isEmpty()) {
            const auto bar = byBarcode.constFind(barcode);
            // With the item code held by product 7 and the barcode by product 3, product 3 is
            // returned. The pointer leads into these hashes and is valid only as long as they are.
            if (bar != byBarcode.cend() && (!found || bar->id < found->id))
                found = &*bar;
        }
        return found;
    }
};

}

// Each check that fails adds one message and moves on to the next row, so a row reports its first
// fault only, while faults of different rows are gathered into one exception. Codes within the
// file are compared without regard to case, those of stored products by their exact text.
ValidatedImport validateRows(const QSqlDatabase& db, const std::vector<MappedRow>& rows)
{
    // Loaded once, so the loop looks codes up in memory and does not query per row.
    const StoredCodes stored(db);
    ValidatedImport result;
    QStringList errors;
    QHash<QString, int> firstCodeRow;
    QHash<QString, int> firstBarcodeRow;
    for (const MappedRow& row : rows) {
        const int n = row.fileRow;
        const QStringList& c = row.cells;
        ProductRecord record;
        record.fileRow = n;
        record.name = c.at(0).toUpper();
        record.itemCode = c.at(1);
        if (record.name.isEmpty()) {
            errors << QStringLiteral("Row %1: Item Name is mandatory.").arg(n);
            continue;
        }
        if (record.itemCode.isEmpty()) {
            errors << QStringLiteral("Row %1: Item Code is mandatory.").arg(n);
            continue;
        }
        const QString barcode = c.at(3);
        record.hsnCode = textOrNull(c.at(2));
        record.barcode = textOrNull(barcode);
        record.alternateCode = textOrNull(c.at(4));
        record.sellingPrice = doubleOrZero(c.at(5));
        record.purchasePrice = doubleOrZero(c.at(6));
        record.stockQuantity = intOrZero(c.at(7));
        record.taxPercent = doubleOrZero(c.at(8));
        record.binLocation = textOrNull(c.at(9));

        const QString codeKey = normalizeIdentity(record.itemCode);
        // A repeated row is never entered itself: if rows 2, 5 and 7 share a code, 5 and 7 are
        // both reported against row 2.
        if (const auto first = firstCodeRow.constFind(codeKey); first != firstCodeRow.cend()) {
            errors << QStringLiteral("Row %1: Duplicate Item Code \"%2\". First occurrence is row %3.")
                          .arg(QString::number(n), record.itemCode, QString::number(*first));
            continue;
        }
        const QString barcodeKey = normalizeIdentity(barcode);
        // Barcodes are optional, so rows without one must not count as duplicates of each other.
        if (!barcode.isEmpty()) {
            if (const auto first = firstBarcodeRow.constFind(barcodeKey); first != firstBarcodeRow.cend()) {
                errors << QStringLiteral("Row %1: Duplicate Barcode \"%2\". First occurrence is row %3.")
                              .arg(QString::number(n), barcode, QString::number(*first));
                continue;
            }
        }
        if (const StoredProduct* clash = stored.clash(record.itemCode, barcode)) {
            QString message = QStringLiteral("Row %1: Product conflict with existing product \"%2\". Item Code \"%3\"")
                                  .arg(QString::number(n), clash->name.isEmpty() ? QStringLiteral("-") : clash->name,
                                       record.itemCode);
            if (!barcode.isEmpty())
                message += QStringLiteral(" / Barcode \"%1\"").arg(barcode);
            errors << message + u'.';
            continue;
        }
        // Entered only after every check has passed, so a refused row does not claim its code or
        // barcode against later rows.
        firstCodeRow.insert(codeKey, n);
        if (!barcode.isEmpty())
            firstBarcodeRow.insert(barcodeKey, n);
        // 10 pieces bought at 50 add 10 to the stock and 500 to the valuation.
        result.totalStock += record.stockQuantity;
        result.stockValuation += record.purchasePrice * double(record.stockQuantity);
        result.records.push_back(std::move(record));
    }
    if (!errors.isEmpty()) {
        // The list is cut to keep the message readable; the errors left out are only counted.
        QString text = QStringLiteral("PRODUCT IMPORT VALIDATION FAILED\n\n") + errors.mid(0, maxListedErrors).join(u'\n');
        if (errors.size() > maxListedErrors)
            text += QStringLiteral("\n...and %1 more errors.").arg(errors.size() - maxListedErrors);
        throw AppException(text);
    }
    return result;
}

}

namespace ProductImport {

ValidatedImport prepareImport(const QSqlDatabase& db, const QString& path, bool hasHeaderRow)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw AppException(QStringLiteral("Selected import file could not be found."));
    const std::vector<QStringList> raw = readRawRows(path);
    const int firstDataRow = hasHeaderRow ? 1 : 0;
    // A file holding just the header has one row and stops here; rows that are present but all
    // blank are caught after the conversion below.
    if (raw.size() <= size_t(firstDataRow))
        throw AppException(QStringLiteral("The selected file contains no product data rows."));
    const std::vector<MappedRow> mapped = convertPositionalRows(raw, firstDataRow);
    if (mapped.empty())
        throw AppException(QStringLiteral("No product rows were found."));
    return validateRows(db, mapped);
}

}
