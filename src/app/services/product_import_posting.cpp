#include "services/product_import_posting.h"

#include "data/sql.h"
#include "data/transaction.h"
#include "data/opening_stock_posting.h"

#include <algorithm>

namespace ProductImport {

PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now)
{
    const QSqlDatabase& db = txn.db();
    const OpeningStockPosting::Numbers numbers = OpeningStockPosting::clockNumbers(
        db, QStringLiteral("IV-BLK-"), QStringLiteral("JV/BLK-STOCK/"), now.toMSecsSinceEpoch());
    const QString date = now.date().toString(Qt::ISODate);
    PostedImport posted;
    // The stock voucher only when some product brings stock: a voucher without lines records nothing.
    const bool anyStock = std::any_of(import.records.cbegin(), import.records.cend(),
                                      [](const ProductRecord& record) { return record.stockQuantity > 0; });
    if (anyStock)
        posted.inventoryVoucherId =
            OpeningStockPosting::insertOpeningVoucher(txn, numbers.inventoryVoucher, date, import.stockValuation);
    const QString insertProduct = QStringLiteral(
        "INSERT INTO products (name, item_code, hsn_code, barcode, alternate_code, selling_price, purchase_price, "
        "stock_quantity, tax_percent, bin_location) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ProductRecord& record : import.records) {
        const QString name = record.name();
        const qint64 productId = sql::insertRow(
            db, insertProduct,
            {name, record.itemCode(), record.hsnCode(), record.barcode(), record.alternateCode(), record.sellingPrice,
             record.purchasePrice, double(record.stockQuantity), record.taxPercent, record.binLocation()});
        if (record.stockQuantity <= 0)
            continue;
        OpeningStockPosting::insertOpeningLine(
            txn, posted.inventoryVoucherId, {productId, name, double(record.stockQuantity), record.purchasePrice});
    }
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
