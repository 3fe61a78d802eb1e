#pragma once

#include "data/transaction.h"

#include <QDate>
#include <QString>

// Opening stock of a product: an inventory voucher with one stock line and a journal that debits the
// stock account and credits the owner's capital at cost, written inside the caller's transaction.
namespace OpeningStockPosting {

constexpr int capitalAccount = 3001;

struct Numbers {
    QString inventoryVoucher;
    QString journal;
};

// Numbers made from the clock: each prefix followed by the time in milliseconds since the epoch without
// its first seven digits. When either number is taken in this company already, the next millisecond's
// suffix is tried, so the pair is unique within the company.
Numbers clockNumbers(const QSqlDatabase& db, const QString& inventoryPrefix, const QString& journalPrefix, qint64 epochMs);

struct Line {
    qint64 productId = 0;
    QString itemName;
    double quantity = 0.0;
    double cost = 0.0;
};

// The inward inventory voucher of opening stock (no party, no tax) dated `date` (yyyy-MM-dd); returns its id.
qint64 insertOpeningVoucher(Transaction& txn, const QString& number, const QString& date, double total);
// One stock line of that voucher: the quantity comes in at the line's cost.
void insertOpeningLine(Transaction& txn, qint64 voucherId, const Line& line);
// The stock lines of the voucher for every product from `firstProductId` on (by id) with stock above 0, as
// insertOpeningLine writes them from the product's name, stock and purchase price: for products just inserted in the
// same transaction, in one statement.
void insertOpeningLinesFrom(Transaction& txn, qint64 voucherId, qint64 firstProductId);
// The journal of the stock's value: the stock account debited (carrying the quantity), the owner's capital
// credited, each running balance moving by amount × sign. Returns the journal's id.
qint64 postValueJournal(Transaction& txn, const QString& number, const QString& date, const QString& narration,
                        double value, double quantity);

// Posts the opening stock of one new product dated `date`: inventory voucher "IV-OP-…", its stock line,
// journal "JV/OP-…" (1003 debit, 3001 credit, value = quantity × cost) and the two running balances.
void postNewProduct(Transaction& txn, const Line& line, const QDate& date, qint64 epochMs);

} // namespace OpeningStockPosting
