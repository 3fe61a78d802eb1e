#pragma once

#include "data/database_helper.h"
#include "data/transaction.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>

// What every posting shares. A posting runs its whole body inside one transaction (Posting::run) and hands
// that transaction to every step below; each step writes through txn.db(). Any failure throws AppException,
// the transaction rolls back every row written (the counter advance included) and the message reaches the
// caller unchanged.
//
// The running balances follow the journal: postJournalLine is the only writer of voucher_lines in a posting,
// and it moves current_balance of exactly the account that the line names, by amount × account_sign.
namespace Posting {

// Runs body(txn) in one transaction on the open company database, commits, and returns body's result.
template <typename Body>
auto run(Body&& body)
{
    Transaction txn(DatabaseHelper::instance().database());
    if constexpr (std::is_void_v<decltype(body(txn))>) {
        std::forward<Body>(body)(txn);
        txn.commit();
    } else {
        auto result = std::forward<Body>(body)(txn);
        txn.commit();
        return result;
    }
}

// Inserts the voucher_headers row of a posting's journal and returns its id.
qint64 insertJournalHeader(Transaction& txn, const QString& voucherNumber, const QString& voucherDate,
                           const QString& voucherType, const QString& narration);

// Writes one journal line (amount positive; sign +1 debit, -1 credit) and adds amount × sign to the account's
// current_balance. Returns the line's id. Throws when the chart of accounts has no such account.
qint64 postJournalLine(Transaction& txn, qint64 headerId, int accountCode, double amount, int sign,
                       double quantity = 0.0);

// One inventory_voucher_items row; the stock movement of the line is quantity × stockMultiplier.
struct StockItem {
    qint64 productId = 0;
    QString itemName;
    double quantity = 0;
    double rate = 0;
    int stockMultiplier = -1;
    double taxRate = 0;
    double taxAmount = 0;
    double costRate = 0;
    QVariant itemReference;
};
qint64 insertStockItem(Transaction& txn, qint64 voucherId, const StockItem& item);

// The rows of the products with these ids (repeats allowed), by id: "id" and the given columns (a fixed list of
// the caller's, never outside text). Ids without a product are simply absent.
QHash<qint64, QVariantMap> productRows(const QSqlDatabase& db, const QList<qint64>& ids, const QString& columns);

// Moves products.stock_quantity by the movement. Throws when there is no such product.
void moveStock(Transaction& txn, qint64 productId, double movement);

// One bill of the bill-wise party ledger (amount positive; sign +1 the party owes, -1 the company owes).
struct PartyBill {
    QVariant voucherNumber; // null when the posting carries its number in billNo
    int partyCode = 0;
    QString billNo;         // never null: empty text when the posting has no bill number
    QString billDate;
    double amount = 0;
    int accountSign = 1;
    double clearedAmount = 0;
    QVariant voucherLineId;
};
qint64 insertPartyBill(Transaction& txn, const PartyBill& bill);

// Conversion marks: the consuming document marks its source row posted by one guarded update that must
// change exactly one row (the row with that id, of the expected type, not yet posted); otherwise the
// given message is thrown.
enum class SourceTable { DocumentVouchers, InventoryVouchers };
enum class NotYetPosted { Zero, NullOrZero };
void markSourceConverted(Transaction& txn, SourceTable table, qint64 sourceId, const QString& sourceType,
                         NotYetPosted notYetPosted, const QString& documentType, const QString& documentNumber,
                         const QString& failureMessage);

} // namespace Posting
