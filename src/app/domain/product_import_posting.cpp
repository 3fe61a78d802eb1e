#include "domain/product_import_posting.h"

#include "data/app_exception.h"
#include "data/sql.h"
#include "data/transaction.h"

namespace ProductImport {
namespace {

void postLine(const QSqlDatabase& db, qint64 headerId, int accountCode, double amount, int sign, double quantity)
{
    sql::insert(db, QStringLiteral("voucher_lines"),
                {{"header_id", headerId}, {"account_code", accountCode}, {"amount", amount}, {"account_sign", sign},
                 {"quantity", quantity}});
    if (sql::exec(db, QStringLiteral("UPDATE chart_of_accounts SET current_balance = current_balance + ? WHERE code = ?"),
                  {amount * sign, accountCode}) != 1)
        throw AppException(QStringLiteral("Account %1 is missing from the chart of accounts.").arg(accountCode));
}

}

PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now)
{
    const QSqlDatabase& db = txn.db();
    const QString suffix = QString::number(now.toMSecsSinceEpoch()).mid(7);
    const QString date = now.date().toString(Qt::ISODate);
    PostedImport posted;
    posted.inventoryVoucherId = sql::insert(
        db, QStringLiteral("inventory_vouchers"),
        {{"voucher_number", QStringLiteral("IV-BLK-") + suffix}, {"party_code", QVariant(QMetaType::fromType<qint64>())},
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
        sql::insert(db, QStringLiteral("inventory_voucher_items"),
                    {{"voucher_id", posted.inventoryVoucherId}, {"product_id", productId}, {"item_name", record.name},
                     {"quantity", double(record.stockQuantity)}, {"rate", record.purchasePrice},
                     {"stock_multiplier", 1}, {"tax_rate", 0.0}, {"tax_amount", 0.0},
                     {"cost_rate", record.purchasePrice}});
    }
    if (import.stockValuation > 0.000001) {
        posted.journalId = sql::insert(
            db, QStringLiteral("voucher_headers"),
            {{"voucher_number", QStringLiteral("JV/BLK-STOCK/") + suffix}, {"voucher_date", date},
             {"voucher_type", QStringLiteral("JOURNAL")},
             {"narration", QStringLiteral("Consolidated valuation of stock items processed via bulk product import. "
                                          "Total items: %1").arg(import.records.size())}});
        postLine(db, posted.journalId, 1003, import.stockValuation, 1, double(import.totalStock));
        postLine(db, posted.journalId, 3001, import.stockValuation, -1, 0.0);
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
