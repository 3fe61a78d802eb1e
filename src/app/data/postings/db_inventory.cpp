/*
 * Compares demand for products with their stock. findStockShortages makes two passes: it first
 * sums the quantities per product, then looks up each product's stock once and keeps those that
 * fall short.
 */
#include "data/postings/db_inventory.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

namespace InventoryQueries {

double getCurrentStockQuantity(qint64 productId)
{
    return sql::scalar(DatabaseHelper::instance().database(),
                       QStringLiteral("SELECT stock_quantity FROM products WHERE id = ? LIMIT 1"), {productId})
        .toDouble();
}

QList<StockShortage> findStockShortages(const QList<QVariantMap>& lines, const QString& moment)
{
    QList<StockShortage> demand;
    // Maps a product id to its index in demand, so repeated lines add to one entry while
    // first-seen order is kept.
    QHash<qint64, qsizetype> position;
    for (const QVariantMap& line : lines) {
        const qint64 id = line.value(QStringLiteral("id")).toLongLong();
        const double qty = line.value(QStringLiteral("qty")).toDouble();
        auto it = position.find(id);
        if (it == position.end()) {
            it = position.insert(id, demand.size());
            demand.append({id, line.value(QStringLiteral("name")).toString(), 0, 0});
        }
        demand[it.value()].required += qty;
    }
    QList<StockShortage> shortages;
    for (StockShortage& d : demand) {
        d.available = moment.isEmpty() ? getCurrentStockQuantity(d.productId)
                                       : DatabaseHelper::instance().getHistoricalStockCumulative(d.productId, moment);
        // The 1e-9 margin absorbs rounding in summed doubles: 0.1 + 0.2 gives 0.30000000000000004,
        // which a stock of 0.3 still covers.
        if (d.required > d.available + 1e-9)
            shortages.append(d);
    }
    return shortages;
}

} // namespace InventoryQueries
