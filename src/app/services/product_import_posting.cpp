#include "services/product_import_posting.h"

#include "data/company_file/direct_sqlite.h"
#include "data/postings/opening_stock_posting.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"

#include <algorithm>
#include <memory>

namespace ProductImport {
namespace {

constexpr qsizetype productsPerStatement = 64;

}

PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now, const Watch& watch)
{
    const QSqlDatabase& db = txn.db();
    const int decimals = Posting::decimals(txn);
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
    // The products go in by statements of many rows, each kept prepared, their values bound as the records hold
    // them: the table's id counter is read and written once a statement, not once a product.
    const auto insertProducts = [&db](qsizetype rows) {
        const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QStringList values;
        for (qsizetype i = 0; i < rows; ++i)
            values << row;
        return std::make_unique<RepeatedStatement>(db, QStringLiteral(
            "INSERT INTO products (name, item_code, hsn_code, barcode, alternate_code, selling_price, purchase_price, "
            "stock_quantity, tax_percent, bin_location) VALUES ") + values.join(u','));
    };
    const qint64 lastStoredId = sql::scalar(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM products")).toLongLong();
    const qsizetype count = qsizetype(import.records.size());
    std::unique_ptr<RepeatedStatement> full;
    std::unique_ptr<RepeatedStatement> rest;
    qint64 done = 0;
    for (qsizetype from = 0; from < count; from += productsPerStatement) {
        const qsizetype rows = std::min(productsPerStatement, count - from);
        std::unique_ptr<RepeatedStatement>& statement = rows < productsPerStatement ? rest : full;
        if (!statement)
            statement = insertProducts(rows);
        RepeatedStatement& insert = *statement;
        for (qsizetype i = 0; i < rows; ++i) {
            const ProductRecord& record = import.records[size_t(from + i)];
            const int at = int(i) * 10;
            const auto bindText = [&](int column, int text, bool optional) {
                if (optional && record.utf8(text).isEmpty())
                    insert.bindNull(at + column);
                else
                    insert.bindText(at + column, record.utf8(text));
            };
            bindText(0, 0, false);
            bindText(1, 1, false);
            bindText(2, 2, true);
            bindText(3, 3, true);
            bindText(4, 4, true);
            insert.bind(at + 5, record.sellingPrice);
            // A product with stock keeps the cost its stock is booked at.
            insert.bind(at + 6, OpeningStockPosting::booked(double(record.stockQuantity), record.purchasePrice, decimals).cost);
            insert.bind(at + 7, double(record.stockQuantity));
            insert.bind(at + 8, record.taxPercent);
            bindText(9, 5, true);
        }
        insert.run();
        for (qsizetype i = 0; i < rows; ++i)
            watch.done(++done);
    }
    // The products inserted above are every product after the last one stored before: the transaction holds the write
    // lock, and a new id is always above every id the table has held.
    if (anyStock)
        OpeningStockPosting::insertOpeningLinesFrom(txn, posted.inventoryVoucherId, lastStoredId + 1);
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
