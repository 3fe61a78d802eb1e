#include "data/postings/db_inventory.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"
#include "core/money.h"

#include <QHash>
#include <cmath>

namespace InventoryQueries {
namespace {

const QString kStockAdjustment = QStringLiteral("STOCK_ADJUSTMENT");
// A count within this of the stored stock leaves the product as it is.
constexpr double kNoDifference = 1e-9;

struct CountedLine {
    qint64 productId;
    QString name;
    QString itemCode;
    double counted;
    double costRate;
};

QString lineName(const QVariantMap& line)
{
    return line.value(QStringLiteral("item_name")).toString();
}

// A figure of a counted line as a number (held to the company's figures in the posting); a missing one is `missing`
// when given, else refused.
double countFigure(const QVariantMap& line, const QString& key, const QString& what, int number,
                   std::optional<double> missing)
{
    const QVariant value = line.value(key);
    if (value.isNull() && missing)
        return *missing;
    bool ok = false;
    const double figure = value.toDouble(&ok);
    if (value.isNull() || !ok)
        throw AppException(QStringLiteral("Invalid %1 on line %2 (%3): \"%4\".")
                               .arg(what).arg(number).arg(lineName(line), value.toString()));
    return figure;
}

// Reads and checks every line before anything is written.
QList<CountedLine> readCount(const QList<QVariantMap>& lines)
{
    if (lines.isEmpty())
        throw AppException(QStringLiteral("Add at least one item with a physical qty change"));
    QList<CountedLine> count;
    QHash<qint64, int> lineOfProduct;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        const int number = i + 1;
        bool idOk = false;
        const qint64 productId = line.value(QStringLiteral("product_id")).toLongLong(&idOk);
        if (!idOk || productId <= 0)
            throw AppException(QStringLiteral("Line %1 (%2) has no valid product.").arg(number).arg(lineName(line)));
        // Stock is set to the count of each line, so a product counted on two lines would end at the last count
        // while both differences were booked.
        if (lineOfProduct.contains(productId))
            throw AppException(QStringLiteral("%1 is on lines %2 and %3; count each product on one line.")
                                   .arg(lineName(line)).arg(lineOfProduct.value(productId)).arg(number));
        lineOfProduct.insert(productId, number);
        count.append({productId, lineName(line), line.value(QStringLiteral("item_code")).toString(),
                      countFigure(line, QStringLiteral("physical_qty"), QStringLiteral("counted quantity"), number, {}),
                      countFigure(line, QStringLiteral("cost_rate"), QStringLiteral("cost rate"), number, 0.0)});
    }
    return count;
}

// The stored stock and name of every product counted; a product that does not exist is refused.
QHash<qint64, sql::Row> countedProducts(Transaction& txn, const QList<CountedLine>& count)
{
    QList<qint64> ids;
    for (const CountedLine& line : count)
        ids << line.productId;
    const QHash<qint64, sql::Row> products = Posting::productRows(txn.db(), ids, QStringLiteral("name, stock_quantity, purchase_price"));
    for (const CountedLine& line : count)
        if (!products.contains(line.productId))
            throw AppException(QStringLiteral("Product %1 (%2) does not exist.").arg(line.productId).arg(line.name));
    return products;
}

} // namespace

QString executeStockAdjustment(const QList<QVariantMap>& lines, const QString& narration, const QString& reason,
                               const QString& voucherDate)
{
    const QList<CountedLine> count = readCount(lines);

    return Posting::run([&](Transaction& txn) {
        for (int i = 0; i < count.size(); ++i) {
            const CountedLine& line = count.at(i);
            const auto named = [&] { return QStringLiteral("Line %1 (%2)").arg(i + 1).arg(line.name); };
            Posting::requireTypedFigure(txn, line.counted, FigureBound::Kind::quantity, QStringLiteral("the counted quantity"), named);
        }
        const QHash<qint64, sql::Row> products = countedProducts(txn, count);
        for (int i = 0; i < count.size(); ++i) {
            const CountedLine& line = count.at(i);
            const auto named = [&] { return QStringLiteral("Line %1 (%2)").arg(i + 1).arg(line.name); };
            // The product's own cost, as the screen read it, is held to any decimals (a moving average); a rate typed
            // in its place values the units found as prices are kept, and never so small that they are booked at
            // nothing.
            const QVariant storedCost = products.value(line.productId).value(QStringLiteral("purchase_price"));
            if (!storedCost.isNull() && storedCost.toDouble() == line.costRate) {
                Posting::requireHeldFigure(txn, line.costRate, FigureBound::Kind::rate, QStringLiteral("the cost rate"), named, false);
                continue;
            }
            const FigureBound::Fault rateFault = FigureBound::valuingRateFault(line.costRate, Posting::decimals(txn));
            if (rateFault != FigureBound::Fault::none)
                Posting::refuseFigure(txn, named(), rateFault, FigureBound::Kind::rate, line.costRate, QStringLiteral("the cost rate"));
        }
        struct Difference {
            const CountedLine* line;
            QString name;
            double quantity; // never negative
            int multiplier;  // +1 gain, -1 loss
        };
        QList<Difference> differences;
        for (const CountedLine& line : count) {
            const sql::Row& product = products.value(line.productId);
            const double movement = line.counted - product.value(QStringLiteral("stock_quantity")).toDouble();
            if (std::fabs(movement) < kNoDifference)
                continue;
            const QString name = line.name.isEmpty() ? product.value(QStringLiteral("name")).toString() : line.name;
            differences.append({&line, name, std::fabs(movement), movement >= 0 ? +1 : -1});
        }
        // Counts that all match the stored stock change nothing: no number is taken and nothing is written.
        if (differences.isEmpty())
            throw AppException(QStringLiteral("Add at least one item with a physical qty change"));

        // Units found come in at the rate typed for them (the cost now without one) and the average takes them in;
        // units missing leave at the cost now. The units not counted keep their value.
        QList<StockCost::Moved> moved;
        qint64 totalUnits = 0; // the net value the journal books: gains less losses
        for (const Difference& d : differences) {
            const CountedLine& line = *d.line;
            if (d.multiplier > 0) {
                const double rate = line.costRate > 0 ? line.costRate
                                                      : products.value(line.productId).value(QStringLiteral("purchase_price")).toDouble();
                moved << StockCost::bringIn(txn, line.productId, d.quantity, std::max(0.0, rate), d.name);
            } else {
                moved << StockCost::takeOut(txn, line.productId, d.quantity, d.name);
            }
            totalUnits += moved.last().account;
            // A count sets the stock to what was counted, to the last fraction.
            sql::exec(txn.db(), QStringLiteral("UPDATE products SET stock_quantity = ? WHERE id = ?"), {line.counted, line.productId});
        }

        const int decimals = Posting::decimals(txn);
        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kStockAdjustment);
        Posting::VoucherRow document;
        document.voucherNumber = number;
        document.voucherType = kStockAdjustment;
        document.voucherDate = voucherDate;
        document.totalAmount = Money::fromMinor(totalUnits, decimals);
        document.paymentMode = QStringLiteral("NONE");
        document.direction = QStringLiteral("INWARD");
        document.taxRegime = QStringLiteral("NONE");
        document.narration = QStringLiteral("[%1] %2").arg(reason, narration).trimmed();
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);
        const qint64 headerId = Posting::insertJournalHeader(txn, number, voucherDate, kStockAdjustment,
                                                             QStringLiteral("Stock Adjustment | %1 | %2").arg(reason, number));

        for (int i = 0; i < differences.size(); ++i) {
            const Difference& d = differences.at(i);
            const CountedLine& line = *d.line;
            const StockCost::Moved& m = moved.at(i);
            Posting::insertStockItem(txn, voucherId,
                                     {line.productId, d.name, d.quantity, m.costRate, d.multiplier, 0.0, 0.0, m.costRate,
                                      line.itemCode.isNull() ? QStringLiteral("") : line.itemCode});
            // The stock line carries the quantity; the counter-entry on 5003 carries none.
            const double value = Money::fromMinor(std::llabs(m.account), decimals);
            const int sign = m.account >= 0 ? +1 : -1;
            Posting::postJournalLine(txn, headerId, StockCost::stockAccount, value, sign, d.quantity);
            Posting::postJournalLine(txn, headerId, StockCost::adjustmentAccount, value, -sign);
        }
        return number;
    });
}

QList<QVariantMap> getStockAdjustmentVouchers()
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT v.id, v.voucher_number, v.voucher_date, v.total_amount, v.narration, "
                                    "COUNT(i.id) AS line_count FROM inventory_vouchers v "
                                    "LEFT JOIN inventory_voucher_items i ON i.voucher_id = v.id "
                                    "WHERE v.voucher_type = ? GROUP BY v.id ORDER BY v.voucher_date DESC, v.id DESC"),
                     {kStockAdjustment});
}

QList<QVariantMap> getStockAdjustmentItems(qint64 adjustmentId)
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT i.product_id, i.item_name, i.item_reference AS item_code, i.quantity AS adjusted_qty, "
                                    "i.stock_multiplier, i.cost_rate, p.stock_quantity AS current_stock, COALESCE(i.unit, p.unit) AS unit "
                                    "FROM inventory_voucher_items i LEFT JOIN products p ON p.id = i.product_id "
                                    "WHERE i.voucher_id = ? ORDER BY i.id ASC"),
                     {adjustmentId});
}

} // namespace InventoryQueries
