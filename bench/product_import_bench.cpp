/*
 * Measures a whole product import, from a CSV file on disk to products posted in a new company.
 * The file is written once before the loop; each pass then opens its own company, prepares the
 * import and posts the result.
 */
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "core/app_paths.h"
#include "services/product_import.h"
#include "services/product_import_posting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Reading, validating and posting a CSV file of 50,000 products into a new company.
void BM_ProductImport50k(benchmark::State& state)
{
    constexpr int kProducts = 50000;
    QTemporaryDir dir;
    AppPaths::setApplicationSupportOverride(dir.path());
    const QString csvPath = dir.filePath(QStringLiteral("products.csv"));
    {
        // The inner block closes the file, so everything is flushed before the import reads it.
        QFile csv(csvPath);
        csv.open(QIODevice::WriteOnly);
        csv.write("name,itemCode,HSNCode,BarCode,AlternateCode,selling_price,purchase_price,opening_stock,taxpercent,bin\n");
        // The name is quoted because it contains a comma. Row 3 is "Product 3, grade
        // A",P-3,8471,893,ALT-3,11.50,9.20,3,18,B-3.
        for (int i = 0; i < kProducts; ++i)
            csv.write(QStringLiteral("\"Product %1, grade A\",P-%1,8471,89%1,ALT-%1,%2,%3,%4,18,B-%5\n")
                          .arg(QString::number(i), QString::number(i * 0.5 + 10, 'f', 2),
                               QString::number(i * 0.4 + 8, 'f', 2), QString::number(i % 50), QString::number(i % 40))
                          .toUtf8());
    }
    int company = 0;
    double seconds = 0;
    for (auto _ : state) {
        // A new number gives each pass a new file name, so products of an earlier pass are not
        // there.
        ++company;
        DatabaseHelper::instance().openCompanyDatabase(company, QStringLiteral("bench%1.db").arg(company));
        QElapsedTimer timer;
        timer.start();
        const QSqlDatabase db = DatabaseHelper::instance().database();
        ProductImport::postImport(db, ProductImport::prepareImport(db, csvPath, true));
        seconds = timer.nsecsElapsed() / 1e9;
        DatabaseHelper::instance().closeCurrentDatabase();
    }
    // Closed before the override is dropped and the temporary folder is removed on return.
    RegistryDatabaseHelper::instance().close();
    AppPaths::setApplicationSupportOverride(QString());
    std::printf("import: %.2f s for %d products\n", seconds, kProducts);
}
BENCHMARK(BM_ProductImport50k)->Unit(benchmark::kMillisecond)->Iterations(1);

}
