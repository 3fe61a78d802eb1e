#pragma once

#include "data/company_file/transaction.h"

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

// Stock brought in as opening stock: its value, quantity × cost in the company's minor units rounded as money rounds,
// and the cost the product keeps for it, that value per unit (the cost as given when it already is), so stock × cost
// is what the stock account holds for the product, as for goods a purchase brings in.
struct Booked {
    double value = 0;
    double cost = 0;
};
Booked booked(double quantity, double cost, int decimals);

struct Line {
    qint64 productId = 0;
    QString itemName;
    double quantity = 0.0;
    double cost = 0.0;
};

// The inward inventory voucher of opening stock (no party, no tax) dated `date` (yyyy-MM-dd), under the company's own
// tax regime; returns its id.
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

// Posts the opening stock of one new product (quantity above 0) dated `date`: inventory voucher "IV-OP-…", its stock
// line, journal "JV/OP-…" (1003 debit, 3001 credit, value = quantity × cost in the company's minor units) and the two
// running balances. The product's cost becomes the booked cost (booked()).
void postNewProduct(Transaction& txn, const Line& line, const QDate& date, qint64 epochMs);

} // namespace OpeningStockPosting
