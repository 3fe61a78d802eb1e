/*
 * Writes the rows that make up a posted voucher: journal header and lines, stock items, party
 * bills, and the running balances and stock quantities that go with them. The writing functions
 * work through the caller's Transaction and never commit, so a posting spanning several calls
 * stands or falls as one. Header and line ids returned by one call are passed on to the next.
 * Updates that must hit one row check the changed count and throw AppException otherwise.
 */
#include "data/posting.h"

#include "data/app_exception.h"
#include "data/sql.h"

namespace Posting {

qint64 insertJournalHeader(Transaction& txn, const QString& voucherNumber, const QString& voucherDate,
                           const QString& voucherType, const QString& narration)
{
    return sql::insertRow(txn.db(),
                          QStringLiteral("INSERT INTO voucher_headers (voucher_number, voucher_date, voucher_type, narration) "
                                         "VALUES (?, ?, ?, ?)"),
                          {voucherNumber, voucherDate, voucherType, narration});
}

// Inserts the line and moves the account's running balance by amount * sign, so both always change
// together. With a balance of 1000, an amount of 300 and a sign of -1 leave 700.
qint64 postJournalLine(Transaction& txn, qint64 headerId, int accountCode, double amount, int sign, double quantity)
{
    const qint64 lineId = sql::insertRow(
        txn.db(),
        QStringLiteral("INSERT INTO voucher_lines (header_id, account_code, amount, account_sign, quantity) VALUES (?, ?, ?, ?, ?)"),
        {headerId, accountCode, amount, sign, quantity});
    // COALESCE lets an account whose balance is still NULL start from 0; NULL plus a number would
    // stay NULL.
    const int changed = sql::exec(
        txn.db(), QStringLiteral("UPDATE chart_of_accounts SET current_balance = COALESCE(current_balance, 0) + ? WHERE code = ?"),
        {amount * sign, accountCode});
    // The line is already inserted by now, so the caller must let the exception roll the
    // transaction back.
    if (changed != 1)
        throw AppException(QStringLiteral("Account %1 does not exist in the chart of accounts.").arg(accountCode));
    return lineId;
}

// Only records the item; the product's stock quantity changes through moveStock, which has to be
// called separately.
qint64 insertStockItem(Transaction& txn, qint64 voucherId, const StockItem& item)
{
    return sql::insertRow(txn.db(),
                          QStringLiteral("INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, "
                                         "cost_rate, stock_multiplier, tax_rate, tax_amount, item_reference) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {voucherId, item.productId, item.itemName, item.quantity, item.rate, item.costRate,
                           item.stockMultiplier, item.taxRate, item.taxAmount, item.itemReference});
}

// Returns the products keyed by id. An id with no product is simply absent from the hash, so
// callers must check for it. The columns text goes into the SELECT as it is, because column names
// cannot be bound.
QHash<qint64, QVariantMap> productRows(const QSqlDatabase& db, const QList<qint64>& ids, const QString& columns)
{
    QHash<qint64, QVariantMap> products;
    // The placeholder list below needs at least one id, as chopped(1) must have a character to
    // remove.
    if (ids.isEmpty())
        return products;
    QVariantList binds;
    binds.reserve(ids.size());
    for (const qint64 id : ids)
        binds << id;
    // One placeholder per id: three ids give "?,?,?," and, without the last comma, "?,?,?".
    const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
    for (const QVariantMap& row : sql::rows(db, QStringLiteral("SELECT id, %1 FROM products WHERE id IN (%2)").arg(columns, marks), binds))
        products.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    return products;
}

// The movement is signed: a positive one adds to stock, a negative one takes from it.
void moveStock(Transaction& txn, qint64 productId, double movement)
{
    const int changed = sql::exec(txn.db(), QStringLiteral("UPDATE products SET stock_quantity = stock_quantity + ? WHERE id = ?"),
                                  {movement, productId});
    if (changed != 1)
        throw AppException(QStringLiteral("Product %1 not found.").arg(productId));
}

// A null billNo would be bound as SQL NULL, so it is replaced by an empty text first.
qint64 insertPartyBill(Transaction& txn, const PartyBill& bill)
{
    return sql::insertRow(txn.db(),
                          QStringLiteral("INSERT INTO party_outstanding_ledger (voucher_number, party_code, bill_no, bill_date, "
                                         "amount, account_sign, cleared_amount, voucher_line_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {bill.voucherNumber, bill.partyCode, bill.billNo.isNull() ? QStringLiteral("") : bill.billNo,
                           bill.billDate, bill.amount, bill.accountSign, bill.clearedAmount, bill.voucherLineId});
}

void markSourceConverted(Transaction& txn, SourceTable table, qint64 sourceId, const QString& sourceType,
                         NotYetPosted notYetPosted, const QString& documentType, const QString& documentNumber,
                         const QString& failureMessage)
{
    const QString tableName = table == SourceTable::DocumentVouchers ? QStringLiteral("document_vouchers")
                                                                     : QStringLiteral("inventory_vouchers");
    // In SQL, posted = 0 does not match NULL, so sources that may hold NULL need the second form.
    const QString unposted = notYetPosted == NotYetPosted::Zero ? QStringLiteral("posted = 0")
                                                                : QStringLiteral("(posted IS NULL OR posted = 0)");
    // The not-yet-posted test is part of the UPDATE itself, so converting the same source twice
    // changes no row the second time and ends in failureMessage. A wrong id or voucher type ends
    // the same way.
    const int changed = sql::exec(txn.db(),
                                  QStringLiteral("UPDATE %1 SET posted = 1, posted_document_type = ?, posted_document_number = ? "
                                                 "WHERE id = ? AND voucher_type = ? AND %2")
                                      .arg(tableName, unposted),
                                  {documentType, documentNumber, sourceId, sourceType});
    if (changed != 1)
        throw AppException(failureMessage);
}

} // namespace Posting
