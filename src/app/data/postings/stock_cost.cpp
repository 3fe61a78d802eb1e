#include "data/postings/stock_cost.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "data/postings/db_inventory.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"

#include <QHash>
#include <cmath>
#include <optional>

namespace StockCost {
namespace {

// Quantities closer than this count as equal (a stock of 1.1 less 0.3 less 0.8 is none).
constexpr double kNone = 1e-9;

struct Held {
    double stock = 0;
    double cost = 0;
    QString name; // the product's own name
};

// The products' stock, cost and name as they stand in the transaction, in one statement; a product that does not
// exist is not among them. A stock or cost stored in no readable form refuses the posting naming the product: the
// goods never move at a cost nobody stored, and no cost is written over it.
QHash<qint64, Held> read(Transaction& txn, const QVariantList& productIds)
{
    QHash<qint64, Held> products;
    if (productIds.isEmpty())
        return products;
    const QString marks = QStringLiteral("?,").repeated(productIds.size()).chopped(1);
    for (const QVariantList& row : sql::valueRows(txn.db(),
                                                  QStringLiteral("SELECT id, stock_quantity, purchase_price, name FROM products "
                                                                 "WHERE id IN (%1)").arg(marks),
                                                  productIds)) {
        // The refusal's text is made only for a figure that is refused.
        const auto figure = [&row](int column, const char* what) {
            if (const std::optional<double> read = NumberText::stored(row.at(column)))
                return *read;
            return StoredFigure::required(row.at(column), QStringLiteral("Product ") + row.at(3).toString(), QLatin1String(what));
        };
        products.insert(row.at(0).toLongLong(), {figure(1, "stock"), std::max(0.0, figure(2, "cost")), row.at(3).toString()});
    }
    return products;
}

AppException noSuchProduct(qint64 productId, const QString& name)
{
    return AppException(QStringLiteral("Product %1 (%2) does not exist.").arg(productId).arg(name));
}

Held held(Transaction& txn, qint64 productId, const QString& name)
{
    const QHash<qint64, Held> products = read(txn, {productId});
    if (products.isEmpty())
        throw noSuchProduct(productId, name);
    return products.begin().value();
}

void store(Transaction& txn, qint64 productId, double movement, double cost)
{
    sql::exec(txn.db(), QStringLiteral("UPDATE products SET stock_quantity = stock_quantity + ?, purchase_price = ? WHERE id = ?"),
              {movement, cost, productId});
}

// Takes `quantity` out of the product as `held` holds it, stores the product as it is left and leaves `held` so.
Moved leave(Transaction& txn, qint64 productId, Held& held, double quantity, const QString& name, int d)
{
    if (!(quantity > 0))
        return {held.cost, 0, 0, held.cost};
    const double staying = held.stock - quantity;
    if (staying < -kNone)
        throw AppException(QStringLiteral("Insufficient stock for \"%1\".\n\nAvailable Stock : %2\nRequired : %3")
                               .arg(name, NumberText::quantity(held.stock), NumberText::quantity(quantity)));
    const qint64 valueBefore = Money::minor(held.stock * held.cost, d);
    Moved moved{held.cost, Money::minor(quantity * held.cost, d), 0, held.cost};
    // What stays holds the rest of the value; its cost is that value per unit, so stock × cost stays the value.
    qint64 valueAfter = 0;
    double cost = held.cost;
    if (staying > kNone) {
        valueAfter = std::max<qint64>(0, valueBefore - moved.value);
        cost = Money::fromMinor(valueAfter, d) / staying;
    }
    moved.account = valueAfter - valueBefore;
    moved.costAfter = cost;
    store(txn, productId, -quantity, cost);
    held.stock = staying;
    held.cost = cost;
    return moved;
}

} // namespace

Moved takeOut(Transaction& txn, qint64 productId, double quantity, const QString& name)
{
    const int d = Posting::decimals(txn);
    Held before = held(txn, productId, name);
    return leave(txn, productId, before, quantity, name, d);
}

QList<Moved> takeOut(Transaction& txn, const QList<Outgoing>& lines)
{
    // Every product as it stands, all read in one statement, with what its lines take of it together.
    struct Product {
        std::optional<Held> held;
        double demand = 0;
        const Outgoing* first = nullptr; // its first line with a quantity
    };
    QHash<qint64, Product> products;
    QVariantList ids;
    for (const Outgoing& line : lines)
        if (!products.contains(line.productId)) {
            products.insert(line.productId, {});
            ids << line.productId;
        }
    const QHash<qint64, Held> found = read(txn, ids);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        products[it.key()].held = it.value();
    QList<qint64> demanded; // in the order of their first line with a quantity
    for (const Outgoing& line : lines) {
        Product& product = products[line.productId];
        if (line.quantity > 0) {
            if (!product.first) {
                product.first = &line;
                demanded << line.productId;
            }
            product.demand += line.quantity;
        }
    }
    QList<InventoryQueries::InvoiceStockProblem> shortages;
    for (const qint64 id : demanded) {
        const Product& product = products[id];
        if (product.held && product.demand > product.held->stock + kNone)
            shortages.append({product.held->name.isEmpty() ? product.first->name : product.held->name, product.demand,
                              product.held->stock, product.demand - product.held->stock, QStringLiteral("Insufficient stock")});
    }
    if (!shortages.isEmpty())
        throw AppException(InventoryQueries::shortageMessage(shortages));
    for (const Outgoing& line : lines)
        if (!products[line.productId].held)
            throw noSuchProduct(line.productId, line.name);

    const int d = Posting::decimals(txn);
    QList<Moved> moved;
    moved.reserve(lines.size());
    for (const Outgoing& line : lines)
        moved << leave(txn, line.productId, *products[line.productId].held, line.quantity, line.name, d);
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
    moved.account = valueAfter - valueBefore;
    moved.costAfter = std::max(0.0, after > kNone ? Money::fromMinor(valueAfter, d) / after : rate);
    store(txn, productId, quantity, moved.costAfter);
    return moved;
}

void postDifference(Transaction& txn, qint64 headerId, qint64 units)
{
    if (units == 0)
        return;
    const double amount = Money::fromMinor(std::llabs(units), Posting::decimals(txn));
    const int sign = units > 0 ? +1 : -1;
    Posting::postJournalLine(txn, headerId, stockAccount, amount, sign);
    Posting::postJournalLine(txn, headerId, adjustmentAccount, amount, -sign);
}

} // namespace StockCost
