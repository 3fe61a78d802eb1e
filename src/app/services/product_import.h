#pragma once

#include "core/app_exception.h"
#include "core/company_currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QSqlDatabase>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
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
QString cleanText(const QString& text);
QString normalizeIdentity(const QVariant& value);
// A number cell: blank gives 0; otherwise the number as people type it (NumberText::read), with a "₹" before it or
// a "%" after it allowed; anything else gives nothing.
std::optional<double> cellNumber(const QVariant& value);
// A whole number of units: "250" and "250.0" give 250; a fraction or anything unreadable gives nothing.
std::optional<qint64> cellWholeNumber(const QVariant& value);

// One accepted row, ready to be stored as a product (empty optional texts are stored as NULL). Its six texts are
// held together in one UTF-8 buffer, so that a file of a million rows fits in memory beside its preview.
class ProductRecord {
public:
    int fileRow = 0;
    double sellingPrice = 0;
    double purchasePrice = 0;
    qint64 stockQuantity = 0;
    double taxPercent = 0;

    // The name (cleaned and upper-cased) and the item code, then the optional texts (empty: none).
    void setTexts(QStringView name, QStringView itemCode, QStringView hsnCode = {}, QStringView barcode = {},
                  QStringView alternateCode = {}, QStringView binLocation = {});
    QString name() const { return text(0); }
    QString itemCode() const { return text(1); }
    // The optional texts as stored: NULL when empty.
    QVariant hsnCode() const { return optional(2); }
    QVariant barcode() const { return optional(3); }
    QVariant alternateCode() const { return optional(4); }
    QVariant binLocation() const { return optional(5); }
    // A text's UTF-8 as held (0 name, 1 item code, 2 HSN, 3 barcode, 4 alternate code, 5 bin; empty: none).
    QByteArrayView utf8(int i) const;

private:
    QString text(int i) const;
    QVariant optional(int i) const;

    QByteArray _texts;              // the six texts one after another
    std::array<quint32, 5> _ends{}; // where each of the first five ends in _texts
};

// The most stock one row can bring (the largest whole quantity the company's figures hold, FigureBound), and the most
// value (cost x stock) one row and the whole file can book: beyond them a figure is a slip of the keyboard, not stock.
inline constexpr qint64 maxStockQuantity = 999'999'999;
inline constexpr double maxStockValue = 1e12;
// The most rows a file may have (its header and blank rows counted), a CSV file and a workbook alike: the rows of a
// worksheet.
inline constexpr qint64 maxFileRows = 1'048'576;

struct ValidatedImport {
    std::vector<ProductRecord> records;
    qint64 totalStock = 0;
    double stockValuation = 0; // the sum of each product's cost x stock in the company's minor units, as booked
};

inline constexpr int maxListedErrors = 100;

// What a long import tells while it runs, and how it is stopped: `rows` hears the rows done so far every
// progressStep rows and at the end; once `stop` is set the work ends at its next row with cancelledMessage(),
// nothing written.
inline constexpr qint64 progressStep = 4096;
inline QString cancelledMessage() { return QStringLiteral("The import was cancelled; nothing was imported."); }
struct Watch {
    std::function<void(qint64 rows)> rows;
    const std::atomic<bool>* stop = nullptr;

    // Throws the cancellation once a stop has been asked for.
    void check() const
    {
        if (stop && stop->load(std::memory_order_relaxed))
            throw AppException(cancelledMessage());
    }
    // The rows done: checks for a stop, and tells every progressStep rows (and always when `last`).
    void done(qint64 count, bool last = false) const
    {
        check();
        if (rows && (last || count % progressStep == 0))
            rows(count);
    }
};

// Rows from firstDataRow on, blank rows skipped; a row wider than the ten columns fails with "Invalid row ...".
std::vector<MappedRow> convertPositionalRows(const std::vector<QStringList>& rows, int firstDataRow);
// One raw row (file row number `fileRow`) mapped by position: nothing for a blank row; a row wider than the ten columns
// fails with "Invalid row ...".
std::optional<MappedRow> mapRow(const QStringList& row, int fileRow, int headerCells);

// What one row gives on its own, before it is compared with the rows before it and with the stored products: its
// record with the hashes of its codes as they are compared (upper-cased), or the message that rejects it (its first
// fault: as many cells as the header row, name, item code, numbers that read within the bounds above).
struct RowCheck {
    QString rejection; // empty when the row is taken
    ProductRecord record;
    quint64 codeHash = 0;
    quint64 barcodeHash = 0; // when the record has a barcode
};
// Amounts a rejection names are in `currency`.
RowCheck checkRow(const MappedRow& row, const CompanyCurrency& currency);

// Checks rows one at a time, in file order, keeping the accepted records and the messages of the rejected rows:
// as many cells as the header row, name, item code, numbers that read (prices not negative and within the bounds a
// price is held to, FigureBound, as the product form bounds them; a tax rate from 0 to 100; stock a whole number of 0
// or more, within the bounds above), and codes that name one product: an item code or barcode that an earlier row or a
// stored product holds as item code or barcode, in any letter case, is refused (the stored codes are read in one query
// when it starts, StoredProductCodes, the product form's check).
class RowValidator {
public:
    explicit RowValidator(const QSqlDatabase& db);
    ~RowValidator();
    void add(const MappedRow& row) { add(checkRow(row, currency())); }
    // A row already checked on its own, in file order.
    void add(RowCheck checked);
    // The records and totals; any rejected row fails the whole import with "PRODUCT IMPORT VALIDATION FAILED" and
    // the list of row messages.
    ValidatedImport finish();
    // The company's currency, as the messages name amounts.
    const CompanyCurrency& currency() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};
// Every row through a RowValidator.
ValidatedImport validateRows(const QSqlDatabase& db, const std::vector<MappedRow>& rows);
// The whole reading of a picked file: read, map (after the header row when there is one) and validate, row by row as
// the file is read, so that only the accepted records are held. A data row wider than the ten columns (in a workbook,
// one that holds something and reaches past column J) stops the reading at that row with "Invalid row ...".
ValidatedImport prepareImport(const QSqlDatabase& db, const QString& path, bool hasHeaderRow, const Watch& watch = {});

}
