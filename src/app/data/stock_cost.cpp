/*
 * Moves stock in and out at average cost, keeping a product's quantity and unit cost in line with
 * its value in whole minor units. takeOut() and bringIn() read the product with held(), work out
 * the value before and after, write back with store() and return the change in value as
 * Moved::account. They post nothing to the journal; postDifference() writes a signed number of
 * minor units as a balanced pair of lines. Everything runs in the caller's transaction.
 */
#include "data/stock_cost.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "core/number_text.h"
#include "data/posting.h"
#include "data/sql.h"

#include <cmath>

namespace StockCost {
namespace {

// Quantities closer than this count as equal (a stock of 1.1 less 0.3 less 0.8 is none).
constexpr double kNone = 1e-9;

struct Held {
    double stock = 0;
    double cost = 0;
};

// A missing stock or cost counts as 0 and a negative cost is raised to 0; an unknown product
// throws.
Held held(Transaction& txn, qint64 productId, const QString& name)
{
    const auto row = sql::row(txn.db(), QStringLiteral("SELECT COALESCE(stock_quantity, 0) AS stock, "
                                                       "COALESCE(purchase_price, 0) AS cost FROM products WHERE id = ?"),
                              {productId});
    if (!row)
        throw AppException(QStringLiteral("Product %1 (%2) does not exist.").arg(productId).arg(name));
    return {row->value(QStringLiteral("stock")).toDouble(), std::max(0.0, row->value(QStringLiteral("cost")).toDouble())};
}

// The quantity is a signed movement added to the stored stock, while the cost replaces the old
// one.
void store(Transaction& txn, qint64 productId, double movement, double cost)
{
    sql::exec(txn.db(), QStringLiteral("UPDATE products SET stock_quantity = stock_quantity + ?, purchase_price = ? WHERE id = ?"),
              {movement, cost, productId});
}

} // namespace

Moved takeOut(Transaction& txn, qint64 productId, double quantity, const QString& name)
{
    const int d = Posting::decimals(txn);
    const Held before = held(txn, productId, name);
    // Written this way round so that NaN is turned away along with zero and negative quantities.
    // Nothing is stored, but the product must exist.
    if (!(quantity > 0))
        return {before.cost, 0, 0, before.cost};
    const double staying = before.stock - quantity;
    if (staying < -kNone)
        throw AppException(QStringLiteral("Insufficient stock for \"%1\".\n\nAvailable Stock : %2\nRequired : %3")
                               .arg(name, NumberText::quantity(before.stock), NumberText::quantity(quantity)));
    const qint64 valueBefore = Money::minor(before.stock * before.cost, d);
    Moved moved{before.cost, Money::minor(quantity * before.cost, d), 0, before.cost};
    // What stays holds the rest of the value; its cost is that value per unit, so stock × cost stays the value.
    qint64 valueAfter = 0;
    double cost = before.cost;
    // With 3 units at 2.50 and two decimals, taking 1 leaves 750 - 250 = 500 for 2 units, so the
    // cost stays 2.50. When nothing stays, the whole value before leaves the account, rounding
    // remainders included, and the last cost is kept.
    if (staying > kNone) {
        valueAfter = std::max<qint64>(0, valueBefore - moved.value);
        cost = Money::fromMinor(valueAfter, d) / staying;
    }
    moved.account = valueAfter - valueBefore;
    moved.costAfter = cost;
    store(txn, productId, -quantity, cost);
    return moved;
}

Moved bringIn(Transaction& txn, qint64 productId, double quantity, double rate, const QString& name)
{
    const int d = Posting::decimals(txn);
    const Held before = held(txn, productId, name);
    if (!(quantity > 0))
        return {rate, 0, 0, before.cost};
    const double after = before.stock + quantity;
    const qint64 valueBefore = Money::minor(before.stock * before.cost, d);
    Moved moved{rate, Money::minor(quantity * rate, d), 0, 0};
    // Units owed by older books (stock below zero) are made good at the incoming rate.
    const qint64 valueAfter = before.stock >= -kNone ? valueBefore + moved.value : Money::minor(after * rate, d);
    // 10 units at 2.00 and 5 at 3.50 give 2000 + 1750 = 3750, a cost of 2.50. With stock at -2 and
    // cost 4.00, 5 units at 6.00 leave 3 worth 1800; the account moves by 1800 + 800 = 2600,
    // though the goods are worth 3000.
    moved.account = valueAfter - valueBefore;
    // While the stock is still not above zero there is no value to divide, so the incoming rate
    // becomes the cost.
    moved.costAfter = std::max(0.0, after > kNone ? Money::fromMinor(valueAfter, d) / after : rate);
    store(txn, productId, quantity, moved.costAfter);
    return moved;
}

void postDifference(Transaction& txn, qint64 headerId, qint64 units)
{
    if (units == 0)
        return;
    const double amount = Money::fromMinor(std::llabs(units), Posting::decimals(txn));
    // The amount is posted without its sign, and the direction goes into the two opposite signs,
    // so the pair adds up to nothing.
    const int sign = units > 0 ? +1 : -1;
    Posting::postJournalLine(txn, headerId, stockAccount, amount, sign);
    Posting::postJournalLine(txn, headerId, adjustmentAccount, amount, -sign);
}

} // namespace StockCost
