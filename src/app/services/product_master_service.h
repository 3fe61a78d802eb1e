#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The values of the product form as they are stored.
struct ProductDraft {
    QString name;
    QString itemCode;
    QString hsnCode;
    QString barcode;
    QString alternateCode; // a null text is stored as NULL
    QString binLocation;
    QString unit;
    double sellingPrice = 0.0;
    double cost = 0.0;  // creation only
    double stock = 0.0; // creation only
    double taxPercent = 0.0;
};

// Creation and update of products. Failures (duplicate codes, database errors) are thrown as AppException
// with the message for the user; nothing is written then.
namespace ProductMasterService {

// Inserts the product after checking its item code and barcode against every product's item code and barcode in any
// letter case (StoredProductCodes, the import's check), and its price, cost and stock
// against the company's figures (Posting::requireTypedFigure: a price of more decimals than a screen shows is
// refused); a stock above 0 is posted as opening stock dated `postingDate` in the same transaction. Returns the new
// product id.
qint64 createProduct(const QSqlDatabase& db, const ProductDraft& draft, const QDate& postingDate, qint64 epochMs);
// Updates the descriptive fields, selling price, tax rate and unit of a product after checking its codes against the
// other products' as a new product's are, and its price as typed (a number of 0 or more, within the decimals prices
// are kept with); throws, writing nothing, when the product no longer exists. Cost and stock are
// never written here: only postings move them.
void updateProduct(const QSqlDatabase& db, qint64 id, const ProductDraft& draft);

} // namespace ProductMasterService
