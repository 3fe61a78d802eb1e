/*
 * Books opening stock twice over: as an inward inventory voucher and as a journal that debits
 * stock and credits capital. For a single product, postNewProduct() finds free numbers, settles
 * value and cost, updates the product, then writes voucher, line and journal. The other functions
 * are the steps of that path, plus a bulk insert of lines for many products. The writing functions
 * work in the caller's transaction, and a voucher must exist before its lines, which carry its id.
 */
#include "data/postings/opening_stock_posting.h"

#include "core/money.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"

#include <algorithm>
#include <cmath>

namespace OpeningStockPosting {
namespace {

// A table name cannot be bound as a parameter, so it is placed in the SQL text; clockNumbers()
// passes fixed names only.
bool numberTaken(const QSqlDatabase& db, const QString& table, const QString& number)
{
    return sql::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE voucher_number = ? LIMIT 1").arg(table), {number}).isValid();
}

} // namespace

// Dropping the first seven digits leaves six of a 13-digit clock value: 1700000123456 gives
// "123456". Such suffixes recur every 1,000,000 ms, hence the search. Nothing is reserved, so the
// numbers should be used in the same transaction.
Numbers clockNumbers(const QSqlDatabase& db, const QString& inventoryPrefix, const QString& journalPrefix, qint64 epochMs)
{
    for (qint64 ms = epochMs;; ++ms) {
        const QString suffix = QString::number(ms).mid(7);
        Numbers numbers{inventoryPrefix + suffix, journalPrefix + suffix};
        // Both must be free at the same step, so that voucher and journal share one suffix.
        if (!numberTaken(db, QStringLiteral("inventory_vouchers"), numbers.inventoryVoucher)
            && !numberTaken(db, QStringLiteral("voucher_headers"), numbers.journal))
            return numbers;
    }
}

// Rounds the value to the currency and adjusts the unit cost to match. At two decimals, 3 at
// 0.3333 is 0.9999, booked as 1.00 with a cost of 0.33333...
Booked booked(double quantity, double cost, int decimals)
{
    const double value = Money::fromMinor(Money::minor(quantity * cost, decimals), decimals);
    // A cost that gives the value already stays as typed (0.1 rather than 0.3 / 3 in binary).
    if (!(quantity > 0) || std::abs(quantity * cost - value) <= 1e-9 * std::max(1.0, std::abs(value)))
        return {value, cost};
    return {value, value / quantity};
}

qint64 insertOpeningVoucher(Transaction& txn, const QString& number, const QString& date, double total)
{
    Posting::VoucherRow document;
    document.voucherNumber = number;
    document.voucherDate = date;
    document.totalAmount = total;
    document.paymentMode = QStringLiteral("CASH");
    document.direction = QStringLiteral("INWARD");
    // Stored under the company's own regime as its profile holds it; blank where no profile names one (opening stock
    // carries no tax, so nothing else depends on it).
    const std::optional<QVariantMap> profile = sql::row(txn.db(), QStringLiteral("SELECT tax_regime FROM company_profile LIMIT 1"));
    document.taxRegime = profile ? profile->value(QStringLiteral("tax_regime")).toString().trimmed() : QString();
    // A null QString would be bound as SQL NULL; this one is stored as empty text.
    if (document.taxRegime.isNull())
        document.taxRegime = QLatin1String("");
    return Posting::insertInventoryVoucher(txn, document);
}

void insertOpeningLine(Transaction& txn, qint64 voucherId, const Line& line)
{
    Posting::StockItem item;
    item.productId = line.productId;
    item.itemName = line.itemName;
    item.quantity = line.quantity;
    item.rate = line.cost;
    item.stockMultiplier = 1;
    item.costRate = line.cost;
    Posting::insertStockItem(txn, voucherId, item);
}

// Takes price and quantity straight from the products, so their purchase prices must be final
// before the call. Products without stock get no line.
void insertOpeningLinesFrom(Transaction& txn, qint64 voucherId, qint64 firstProductId)
{
    sql::exec(txn.db(),
              QStringLiteral("INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, "
                             "cost_rate, stock_multiplier, tax_rate, tax_amount, item_reference, discount_amount, unit) "
                             "SELECT ?, id, name, stock_quantity, purchase_price, purchase_price, 1, 0.0, 0.0, NULL, 0.0, unit "
                             "FROM products WHERE id >= ? AND stock_quantity > 0 ORDER BY id"),
              {voucherId, firstProductId});
}

// Both lines take the same value, which keeps the journal balanced; the quantity goes on the stock
// side alone.
qint64 postValueJournal(Transaction& txn, const QString& number, const QString& date, const QString& narration,
                        double value, double quantity)
{
    // This type differs from JOURNAL_ENTRY, so MultiJournals::history() does not list these
    // vouchers.
    const qint64 journalId = Posting::insertJournalHeader(txn, number, date, QStringLiteral("JOURNAL"), narration);
    Posting::postJournalLine(txn, journalId, StockCost::stockAccount, value, 1, quantity);
    Posting::postJournalLine(txn, journalId, capitalAccount, value, -1);
    return journalId;
}

void postNewProduct(Transaction& txn, const Line& line, const QDate& date, qint64 epochMs)
{
    const Numbers numbers = clockNumbers(txn.db(), QStringLiteral("IV-OP-"), QStringLiteral("JV/OP-"), epochMs);
    const QString postingDate = date.toString(QStringLiteral("yyyy-MM-dd"));
    const auto [value, cost] = booked(line.quantity, line.cost, Posting::decimals(txn));
    // The product must already exist. Its price becomes the booked cost, so quantity times price
    // agrees with the value posted.
    sql::exec(txn.db(), QStringLiteral("UPDATE products SET purchase_price = ? WHERE id = ?"), {cost, line.productId});
    Line stocked = line;
    stocked.cost = cost;
    // The inner call runs first and supplies the voucher id for the line.
    insertOpeningLine(txn, insertOpeningVoucher(txn, numbers.inventoryVoucher, postingDate, value), stocked);
    postValueJournal(txn, numbers.journal, postingDate,
                     QStringLiteral("Opening stock valuation assigned for new single catalog listing: ") + line.itemName,
                     value, line.quantity);
}

} // namespace OpeningStockPosting
