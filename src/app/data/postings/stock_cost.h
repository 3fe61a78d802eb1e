#pragma once

#include "data/company_file/transaction.h"

#include <QList>
#include <QString>

// Stock carried at its moving-average cost. Every posting that moves goods does it through here, inside its own
// transaction: goods leave at the product's cost as it stands in the transaction, never at a cost a screen carried,
// and goods come in at their own value, which the average takes in. The product's cost (purchase_price) is kept at
// its value in the company's minor units divided by its stock, so stock × cost is, to the minor unit, what the stock
// account holds for it, and the stock account moves by exactly the change of that value.
namespace StockCost {

constexpr int stockAccount = 1003;
constexpr int adjustmentAccount = 5003;

// One product's movement, in the company's minor units.
struct Moved {
    double costRate = 0;  // the cost per unit the goods moved at
    qint64 value = 0;     // quantity × costRate rounded: what the posting books against its other account
    qint64 account = 0;   // how the stock's value, and with it the stock account, moves (signed: + in, - out)
    double costAfter = 0; // the product's moving-average cost after the movement
    // What the stock account moves beyond the value booked (signed, + a debit): a stock that goes to nothing gives
    // up what it still held, and stock below zero from older books is revalued at the incoming rate. 0 otherwise.
    qint64 leftover(int direction) const { return account - direction * value; }
};

// Takes `quantity` (0 or more) of the product out of stock at its moving-average cost now. The value left behind is
// spread over the units that stay (the cost moves by less than a minor unit per unit); when none stay the cost is
// kept. Throws, naming the product, when there is no such product or the stock would fall below zero.
Moved takeOut(Transaction& txn, qint64 productId, double quantity, const QString& name);

// One line of goods leaving stock.
struct Outgoing {
    qint64 productId = 0;
    double quantity = 0; // 0 or more
    QString name;        // the line's name
};
// Takes every line out of stock as takeOut does, in line order, reading every product once, all in one statement: a
// sale, or an issue to a job. Checked before anything is written: the quantities of one product's lines count
// together against its stock, and when any product's stock falls short the shortage message the sales desk shows is
// thrown, naming every short product (by its own name, the line's when it has none) in the order the products first
// appear. After that, a product that does not exist is refused as takeOut refuses it. Returns the movements in line
// order.
QList<Moved> takeOut(Transaction& txn, const QList<Outgoing>& lines);

// Brings `quantity` (above 0) of the product into stock at `rate` (0 or more) per unit, valued at quantity × rate
// in the company's minor units: the cost becomes the value held after it divided by the stock. Stock below zero
// (left by older books) is made good at the incoming rate. Throws, naming the product, when there is no such
// product.
Moved bringIn(Transaction& txn, qint64 productId, double quantity, double rate, const QString& name);

// Books `units` (signed, + a debit of the stock account) between the stock account and stock adjustment (5003) on
// the journal, two lines; nothing when it is 0.
void postDifference(Transaction& txn, qint64 headerId, qint64 units);

} // namespace StockCost
