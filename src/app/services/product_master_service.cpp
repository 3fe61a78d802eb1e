/*
 * Stores new and edited products from the product form's values. Both paths look for another
 * product holding the same codes, then open a transaction, check the typed figures, write the row
 * and commit last. A failed check throws before that commit, so the caller gets either a finished
 * change or an exception. Creation also hands any opening stock to the posting code inside the
 * same transaction, while an update leaves cost and stock alone.
 */
#include "services/product_master_service.h"

#include "core/app_exception.h"
#include "data/reads/product_master_store.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "data/postings/opening_stock_posting.h"
#include "data/postings/posting.h"

namespace ProductMasterService {
namespace {

// An empty text becomes a null QVariant, which the database stores as NULL rather than as an empty
// string.
QVariant nullWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The price, cost and opening stock of a new product as typed: stored only as the company's figures hold them.
void requireNewFigures(Transaction& txn, const ProductDraft& draft)
{
    const auto product = [&draft] { return draft.name; };
    Posting::requireTypedFigure(txn, draft.sellingPrice, FigureBound::Kind::rate, QStringLiteral("the selling price"), product);
    Posting::requireTypedFigure(txn, draft.cost, FigureBound::Kind::rate, QStringLiteral("the cost"), product);
    Posting::requireTypedFigure(txn, draft.stock, FigureBound::Kind::quantity, QStringLiteral("the opening stock"), product);
    // The stock value is calculated, not typed, so it is held to the bound of an amount: a stock
    // of 3 at a cost of 2.5 is checked as 7.5. Stock and cost can each pass their own check and
    // still multiply to a value that is too large.
    Posting::requireHeldFigure(txn, draft.stock * draft.cost, FigureBound::Kind::amount, QStringLiteral("the stock value"), product);
}

} // namespace

qint64 createProduct(const QSqlDatabase& db, const ProductDraft& draft, const QDate& postingDate, qint64 epochMs)
{
    // The clash tells which of the two codes is taken and by which product, so the message can
    // name both.
    if (const auto clash = ProductMasterStore::findCodeClash(db, draft.itemCode, draft.barcode)) {
        const QString subject = clash->itemCode ? QStringLiteral("Item Code / SKU \"%1\"").arg(draft.itemCode)
                                                : QStringLiteral("Barcode \"%1\"").arg(draft.barcode);
        throw AppException(QStringLiteral("DUPLICATE DETECTED: %1 is already linked to \"%2\". Process Aborted.")
                               .arg(subject, clash->holder.name));
    }

    Transaction txn(db);
    requireNewFigures(txn, draft);
    const qint64 productId = sql::insert(txn.db(), QStringLiteral("products"),
                                         {{"name", draft.name}, {"item_code", draft.itemCode}, {"hsn_code", draft.hsnCode},
                                          {"barcode", draft.barcode}, {"alternate_code", nullWhenEmpty(draft.alternateCode)},
                                          {"bin_location", draft.binLocation}, {"selling_price", draft.sellingPrice},
                                          {"purchase_price", draft.cost}, {"stock_quantity", draft.stock},
                                          {"tax_percent", draft.taxPercent}, {"unit", draft.unit}});
    // The posting needs the id the insert has just given. It runs before the commit, so that the
    // product and its opening stock are stored together; a stock of 0 posts nothing.
    if (draft.stock > 0)
        OpeningStockPosting::postNewProduct(txn, {productId, draft.name, draft.stock, draft.cost}, postingDate, epochMs);
    txn.commit();
    return productId;
}

void updateProduct(const QSqlDatabase& db, qint64 id, const ProductDraft& draft)
{
    // The product's own id is passed along so that its unchanged codes don't count as a clash with
    // itself.
    if (const auto clash = ProductMasterStore::findCodeClash(db, draft.itemCode, draft.barcode, id)) {
        const QString subject = clash->itemCode ? QStringLiteral("SKU \"%1\"").arg(draft.itemCode)
                                                : QStringLiteral("Barcode \"%1\"").arg(draft.barcode);
        throw AppException(QStringLiteral("CONFLICT DETECTED: %1 is already used by \"%2\".").arg(subject, clash->holder.name));
    }
    Transaction txn(db);
    // The price is stored as the form shows it, within the decimals prices are kept with: a price stored finer
    // before that rule is written back only once it is mended.
    Posting::requireTypedFigure(txn, draft.sellingPrice, FigureBound::Kind::rate, QStringLiteral("the selling price"),
                                [&draft] { return draft.name; });
    // The values are bound by position, in the order of the placeholders, with the id last for the
    // WHERE clause. A column added to the statement needs its value at the same place in the list.
    const int changed = sql::exec(
        txn.db(),
        QStringLiteral("UPDATE products SET name = ?, item_code = ?, barcode = ?, alternate_code = ?, hsn_code = ?, "
                       "selling_price = ?, tax_percent = ?, unit = ?, bin_location = ? WHERE id = ?"),
        {draft.name, draft.itemCode, draft.barcode, nullWhenEmpty(draft.alternateCode), draft.hsnCode, draft.sellingPrice,
         draft.taxPercent, draft.unit, draft.binLocation, id});
    // A product removed meanwhile is not reported as updated.
    if (changed != 1)
        throw AppException(QStringLiteral("The product \"%1\" no longer exists; it was not updated.").arg(draft.name));
    txn.commit();
}

} // namespace ProductMasterService
