#include "services/product_import_posting.h"

#include "data/direct_sqlite.h"
#include "data/opening_stock_posting.h"
#include "data/transaction.h"

#include <algorithm>

namespace ProductImport {

PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now, const Watch& watch)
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
    // One statement kept prepared for every product, its values bound as the record holds them.
    RepeatedStatement insertProduct(db, QStringLiteral(
        "INSERT INTO products (name, item_code, hsn_code, barcode, alternate_code, selling_price, purchase_price, "
        "stock_quantity, tax_percent, bin_location) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const auto bindText = [&insertProduct](int position, QByteArrayView utf8, bool optional) {
        if (optional && utf8.isEmpty())
            insertProduct.bindNull(position);
        else
            insertProduct.bindText(position, utf8);
    };
    qint64 firstProductId = 0;
    qint64 done = 0;
    for (const ProductRecord& record : import.records) {
        bindText(0, record.utf8(0), false);
        bindText(1, record.utf8(1), false);
        bindText(2, record.utf8(2), true);
        bindText(3, record.utf8(3), true);
        bindText(4, record.utf8(4), true);
        insertProduct.bind(5, record.sellingPrice);
        insertProduct.bind(6, record.purchasePrice);
        insertProduct.bind(7, double(record.stockQuantity));
        insertProduct.bind(8, record.taxPercent);
        bindText(9, record.utf8(5), true);
        const qint64 productId = insertProduct.run();
        if (done == 0)
            firstProductId = productId;
        watch.done(++done);
    }
    // The products inserted above are every product from the first one's id on: the transaction holds the write lock.
    if (anyStock)
        OpeningStockPosting::insertOpeningLinesFrom(txn, posted.inventoryVoucherId, firstProductId);
    if (import.stockValuation > 0.000001) {
        posted.journalId = OpeningStockPosting::postValueJournal(
            txn, numbers.journal, date,
            QStringLiteral("Consolidated valuation of stock items processed via bulk product import. Total items: %1")
                .arg(import.records.size()),
            import.stockValuation, double(import.totalStock));
    }
    watch.done(done, true);
    return posted;
}

PostedImport postImport(const QSqlDatabase& db, const ValidatedImport& import, const QDateTime& now, const Watch& watch)
{
    Transaction txn(db);
    const PostedImport posted = post(txn, import, now, watch);
    watch.check(); // the last moment a stop undoes the posting
    txn.commit();
    return posted;
}

}
