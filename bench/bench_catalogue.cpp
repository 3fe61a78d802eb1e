/*
 * Makes the catalogue by formula from the product's index, so the same count gives the same
 * products on every run. The rows are moved into a shared, constant catalogue.
 */
#include "bench_catalogue.h"

ProductCatalogue::Shared benchCatalogue(int products)
{
    static const QStringList kinds{"BRAKE PAD", "OIL FILTER", "AIR FILTER", "CLUTCH PLATE", "SPARK PLUG", "WIPER BLADE",
                                   "HEAD LAMP", "FUEL PUMP", "BEARING", "GASKET SET"};
    std::vector<CatalogueProduct> rows;
    rows.reserve(size_t(products));
    for (int i = 0; i < products; ++i) {
        // Index 10 gives id 11 and "BRAKE PAD 10 MODEL 10"; the model number keeps names distinct
        // when the kinds repeat.
        CatalogueProduct& product = rows.emplace_back(
            i + 1, QStringLiteral("%1 %2 MODEL %3").arg(kinds[i % kinds.size()]).arg(i % 977).arg(i),
            QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0')),
            i % 7 == 0 ? QString() : QStringLiteral("PCS"));
        product.purchasePrice = 80.0 + i % 400;
        product.sellingPrice = 100.0 + i % 500;
        product.stockQuantity = double(1000 + i % 50); // enough for every basket the benchmarks scan
    }
    return std::make_shared<const ProductCatalogue>(std::move(rows));
}
