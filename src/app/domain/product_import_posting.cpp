#include "domain/product_import_posting.h"

#include "data/posting.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "domain/opening_stock_posting.h"

namespace ProductImport {

PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now)
{
    const QSqlDatabase& db = txn.db();
    const OpeningStockPosting::Numbers numbers = OpeningStockPosting::clockNumbers(
        db, QStringLiteral("IV-BLK-"), QStringLiteral("JV/BLK-STOCK/"), now.toMSecsSinceEpoch());
    const QString date = now.date().toString(Qt::ISODate);
    PostedImport posted;
    posted.inventoryVoucherId = sql::insert(
        db, QStringLiteral("inventory_vouchers"),
        {{"voucher_number", numbers.inventoryVoucher}, {"party_code", QVariant(QMetaType::fromType<qint64>())},
         {"voucher_date", date}, {"total_amount", import.stockValuation}, {"payment_mode", QStringLiteral("CASH")},
         {"voucher_direction", QStringLiteral("INWARD")}, {"tax_regime", QStringLiteral("INDIAN_GST")},
         {"cgst_total", 0.0}, {"sgst_total", 0.0}, {"igst_total", 0.0}, {"vat_total", 0.0}});
    for (const ProductRecord& record : import.records) {
        const qint64 productId = sql::insert(
            db, QStringLiteral("products"),
            {{"name", record.name}, {"item_code", record.itemCode}, {"hsn_code", record.hsnCode},
             {"barcode", record.barcode}, {"alternate_code", record.alternateCode},
             {"selling_price", record.sellingPrice}, {"purchase_price", record.purchasePrice},
             {"stock_quantity", double(record.stockQuantity)}, {"tax_percent", record.taxPercent},
             {"bin_location", record.binLocation}});
        if (record.stockQuantity <= 0)
            continue;
        Posting::StockItem item;
        item.productId = productId;
        item.itemName = record.name;
        item.quantity = double(record.stockQuantity);
        item.rate = record.purchasePrice;
        item.stockMultiplier = 1;
        item.costRate = record.purchasePrice;
        Posting::insertStockItem(txn, posted.inventoryVoucherId, item);
    }
    if (import.stockValuation > 0.000001) {
        posted.journalId = Posting::insertJournalHeader(
            txn, numbers.journal, date, QStringLiteral("JOURNAL"),
            QStringLiteral("Consolidated valuation of stock items processed via bulk product import. Total items: %1")
                .arg(import.records.size()));
        Posting::postJournalLine(txn, posted.journalId, OpeningStockPosting::stockAccount, import.stockValuation, 1, double(import.totalStock));
        Posting::postJournalLine(txn, posted.journalId, OpeningStockPosting::capitalAccount, import.stockValuation, -1, 0.0);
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
