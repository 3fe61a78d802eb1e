#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <QSqlDatabase>

#include <optional>
#include <vector>

// Reading a product import file: the cleaning of cells, number readings and the mapping of rows by column position
// onto the ten product columns (name, item code, HSN, barcode, alternate code, selling price, cost, stock, tax, bin).
namespace ProductImport {

inline constexpr int columnCount = 10;

struct MappedRow {
    int fileRow = 0;       // 1-based position of the row in the file, header and blank rows counted
    QStringList cells;     // exactly columnCount cleaned cells
    int cellCount = 0;     // the cells the file gives the row
    int headerCells = 0;   // the cells of the header row; 0 when the file has none
};

QString cleanText(const QVariant& value);
QString normalizeIdentity(const QVariant& value);
// A number cell: blank gives 0; otherwise the number as people type it (NumberText::read), with a "₹" before it or
// a "%" after it allowed; anything else gives nothing.
std::optional<double> cellNumber(const QVariant& value);
// A whole number of units: "250" and "250.0" give 250; a fraction or anything unreadable gives nothing.
std::optional<qint64> cellWholeNumber(const QVariant& value);

// One accepted row, ready to be stored as a product (empty optional texts are stored as NULL).
struct ProductRecord {
    int fileRow = 0;
    QString name; // cleaned and upper-cased
    QString itemCode;
    QVariant hsnCode;
    QVariant barcode;
    QVariant alternateCode;
    double sellingPrice = 0;
    double purchasePrice = 0;
    qint64 stockQuantity = 0;
    double taxPercent = 0;
    QVariant binLocation;
};

struct ValidatedImport {
    std::vector<ProductRecord> records;
    qint64 totalStock = 0;
    double stockValuation = 0; // sum of cost x stock
};

inline constexpr int maxListedErrors = 100;

// The raw rows of a file by its extension ("csv" or "xlsx", any case).
std::vector<QStringList> readRawRows(const QString& path);
// Rows from firstDataRow on, blank rows skipped; a row wider than the ten columns fails with "Invalid row ...".
std::vector<MappedRow> convertPositionalRows(const std::vector<QStringList>& rows, int firstDataRow);
// Checks every row (as many cells as the header row, name, item code, numbers that read, stock not negative,
// duplicates within the file, clashes with stored products, read in one query); any rejected row fails the whole
// import with "PRODUCT IMPORT VALIDATION FAILED" and the list of row messages.
ValidatedImport validateRows(const QSqlDatabase& db, const std::vector<MappedRow>& rows);
// The whole reading of a picked file: read, map (after the header row when there is one) and validate.
ValidatedImport prepareImport(const QSqlDatabase& db, const QString& path, bool hasHeaderRow);

}
