#include "services/product_import.h"

#include "core/app_exception.h"
#include "data/csv_reader.h"
#include "data/sql.h"
#include "data/xlsx_reader.h"
#include "core/number_text.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace ProductImport {

QString cleanText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    QString text = value.toString().trimmed();
    text.remove(QChar(0xFEFF));
    return text.trimmed();
}

QString normalizeIdentity(const QVariant& value)
{
    return cleanText(value).toUpper();
}

namespace {

// The cleaned text of a number cell without a leading "₹" or a trailing "%".
QString numberCellText(const QVariant& value)
{
    QString text = cleanText(value);
    if (text.startsWith(u'₹'))
        text.remove(0, 1);
    if (text.endsWith(u'%'))
        text.chop(1);
    return text;
}

} // namespace

std::optional<double> cellNumber(const QVariant& value)
{
    return NumberText::read(numberCellText(value), 0.0);
}

std::optional<qint64> cellWholeNumber(const QVariant& value)
{
    return NumberText::readWhole(numberCellText(value), 0);
}

std::vector<QStringList> readRawRows(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"xlsx")
        return XlsxReader::readFile(path);
    if (extension == u"csv")
        return CsvReader::readFile(path);
    throw AppException(QStringLiteral("Please select an Excel (.xlsx) or CSV (.csv) file."));
}

std::vector<MappedRow> convertPositionalRows(const std::vector<QStringList>& rows, int firstDataRow)
{
    std::vector<MappedRow> mapped;
    const int headerCells = firstDataRow > 0 && size_t(firstDataRow) <= rows.size() ? int(rows[firstDataRow - 1].size()) : 0;
    for (size_t i = std::max(firstDataRow, 0); i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        QStringList cells;
        cells.reserve(columnCount);
        bool blank = true;
        for (const QString& cell : row) {
            cells.append(cleanText(cell));
            blank = blank && cells.last().isEmpty();
        }
        if (blank)
            continue;
        if (row.size() > columnCount)
            throw AppException(
                QStringLiteral("Invalid row %1: expected at most %2 columns, but found %3. If an item name contains "
                               "a comma, enclose the complete name in double quotes.")
                    .arg(i + 1)
                    .arg(columnCount)
                    .arg(row.size()));
        const int cellCount = int(cells.size());
        while (cells.size() < columnCount)
            cells.append(QString());
        mapped.push_back({int(i + 1), cells, cellCount, headerCells});
    }
    return mapped;
}

}

namespace ProductImport {
namespace {

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Reads the four number cells into the record; the message of the first that cannot be taken, else empty text.
QString readNumbers(const QStringList& cells, ProductRecord& record)
{
    const auto notANumber = [&cells](int column, const char* caption) {
        return QStringLiteral("%1 \"%2\" is not a number.").arg(QLatin1String(caption), cells.at(column));
    };
    const std::optional<double> selling = cellNumber(cells.at(5));
    if (!selling)
        return notANumber(5, "Sale Price");
    const std::optional<double> cost = cellNumber(cells.at(6));
    if (!cost)
        return notANumber(6, "Cost Price");
    const std::optional<qint64> stock = cellWholeNumber(cells.at(7));
    if (!stock)
        return QStringLiteral("Stock \"%1\" is not a whole number.").arg(cells.at(7));
    // Negative stock would count in the stock value without a stock line to explain it.
    if (*stock < 0)
        return QStringLiteral("Stock cannot be negative.");
    const std::optional<double> tax = cellNumber(cells.at(8));
    if (!tax)
        return notANumber(8, "Tax Percent");
    record.sellingPrice = *selling;
    record.purchasePrice = *cost;
    record.stockQuantity = *stock;
    record.taxPercent = *tax;
    return QString();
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
            if (bar != byBarcode.cend() && (!found || bar->id < found->id))
                found = &*bar;
        }
        return found;
    }
};

}

ValidatedImport validateRows(const QSqlDatabase& db, const std::vector<MappedRow>& rows)
{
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
        // A row short of a cell would be read shifted into the wrong columns.
        if (row.headerCells > 0 && row.cellCount != row.headerCells) {
            errors << QStringLiteral("Row %1: expected %2 cells as in the header row, but found %3.")
                          .arg(n)
                          .arg(row.headerCells)
                          .arg(row.cellCount);
            continue;
        }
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
        record.binLocation = textOrNull(c.at(9));
        const QString numberError = readNumbers(c, record);
        if (!numberError.isEmpty()) {
            errors << QStringLiteral("Row %1: ").arg(n) + numberError;
            continue;
        }

        const QString codeKey = normalizeIdentity(record.itemCode);
        if (const auto first = firstCodeRow.constFind(codeKey); first != firstCodeRow.cend()) {
            errors << QStringLiteral("Row %1: Duplicate Item Code \"%2\". First occurrence is row %3.")
                          .arg(QString::number(n), record.itemCode, QString::number(*first));
            continue;
        }
        const QString barcodeKey = normalizeIdentity(barcode);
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
        firstCodeRow.insert(codeKey, n);
        if (!barcode.isEmpty())
            firstBarcodeRow.insert(barcodeKey, n);
        result.totalStock += record.stockQuantity;
        result.stockValuation += record.purchasePrice * double(record.stockQuantity);
        result.records.push_back(std::move(record));
    }
    if (!errors.isEmpty()) {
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
    if (raw.size() <= size_t(firstDataRow))
        throw AppException(QStringLiteral("The selected file contains no product data rows."));
    const std::vector<MappedRow> mapped = convertPositionalRows(raw, firstDataRow);
    if (mapped.empty())
        throw AppException(QStringLiteral("No product rows were found."));
    return validateRows(db, mapped);
}

}
