/*
 * Writes a validated product import to the database: one opening voucher for the batch, a product
 * row per record and one journal for the total value. post works inside the caller's transaction
 * and leaves the commit to it. postImport is the entry that opens a transaction, stamps it with
 * the current time and commits once post has returned.
 */
#include "domain/product_import_posting.h"

#include "data/sql.h"
#include "data/transaction.h"
#include "domain/opening_stock_posting.h"

namespace ProductImport {

PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now)
{
    const QSqlDatabase& db = txn.db();
    // Both document numbers and the date come from the same `now`, so voucher and journal agree.
    const OpeningStockPosting::Numbers numbers = OpeningStockPosting::clockNumbers(
        db, QStringLiteral("IV-BLK-"), QStringLiteral("JV/BLK-STOCK/"), now.toMSecsSinceEpoch());
    const QString date = now.date().toString(Qt::ISODate);
    PostedImport posted;
    posted.inventoryVoucherId =
        OpeningStockPosting::insertOpeningVoucher(txn, numbers.inventoryVoucher, date, import.stockValuation);
    for (const ProductRecord& record : import.records) {
        const qint64 productId = sql::insert(
            db, QStringLiteral("products"),
            {{"name", record.name}, {"item_code", record.itemCode}, {"hsn_code", record.hsnCode},
             {"barcode", record.barcode}, {"alternate_code", record.alternateCode},
             {"selling_price", record.sellingPrice}, {"purchase_price", record.purchasePrice},
             {"stock_quantity", double(record.stockQuantity)}, {"tax_percent", record.taxPercent},
             {"bin_location", record.binLocation}});
        // A record without stock keeps its product row but gets no opening line.
        if (record.stockQuantity <= 0)
            continue;
        OpeningStockPosting::insertOpeningLine(
            txn, posted.inventoryVoucherId, {productId, record.name, double(record.stockQuantity), record.purchasePrice});
    }
    // A batch without value gets no journal, and journalId keeps its initial value. The small
    // threshold stops floating-point residue from counting as value.
    if (import.stockValuation > 0.000001) {
        posted.journalId = OpeningStockPosting::postValueJournal(
            txn, numbers.journal, date,
            QStringLiteral("Consolidated valuation of stock items processed via bulk product import. Total items: %1")
                .arg(import.records.size()),
            import.stockValuation, double(import.totalStock));
    }
    return posted;
}

PostedImport postImport(const QSqlDatabase& db, const ValidatedImport& import)
{
    Transaction txn(db);
    const PostedImport posted = post(txn, import, QDateTime::currentDateTime());
    txn.commit();
    return posted;
}

}
