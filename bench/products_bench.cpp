// Product master list over 200,000 products: loading every product into the list model, a fresh search
// over all of them, and one more typed character narrowing the previous result.
#include "data/database_helper.h"
#include "data/product_master_store.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "domain/app_paths.h"
#include "presentation/product_list_model.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int productCount = 200000;

// A company holding the products, made once for every benchmark of this file.
QSqlDatabase productCompany()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        AppPaths::setApplicationSupportOverride(dir.path());
        DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("bench-products.db"));
        Transaction txn(DatabaseHelper::instance().database());
        for (int i = 0; i < productCount; ++i)
            sql::exec(txn.db(),
                      QStringLiteral("INSERT INTO products (name, item_code, barcode, hsn_code, unit, purchase_price, "
                                     "selling_price, stock_quantity, tax_percent) VALUES (?, ?, ?, '8471', 'PCS', ?, ?, ?, 18.0)"),
                      {QStringLiteral("STEEL BOLT M%1 GRADE %2").arg(i % 40).arg(i), QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0')),
                       QStringLiteral("89%1").arg(i, 10, 10, QLatin1Char('0')), 10.0 + i % 100, 15.0 + i % 100, double(i % 50)});
        txn.commit();
    }
    return DatabaseHelper::instance().database();
}

// Milliseconds per run of each measurement, printed as one summary line when the program ends.
struct Summary {
    double loadMs = -1, searchMs = -1, keystrokeMs = -1;
    ~Summary()
    {
        if (loadMs < 0 && searchMs < 0 && keystrokeMs < 0)
            return;
        std::printf("products: load %.1f ms, search %.1f ms, next keystroke %.1f ms over %d products\n", loadMs, searchMs,
                    keystrokeMs, productCount);
        std::fflush(stdout);
    }
} summary;

double msPerRun(const QElapsedTimer& timer, benchmark::State& state)
{
    return state.iterations() ? double(timer.nsecsElapsed()) / 1e6 / double(state.iterations()) : 0.0;
}

ProductListModel::Snapshot loadProducts()
{
    return std::make_shared<const std::vector<ProductListRow>>(ProductMasterStore::loadProductList(productCompany()));
}

void BM_ProductListLoad(benchmark::State& state)
{
    productCompany();
    ProductListModel model;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        model.setProducts(loadProducts());
        benchmark::DoNotOptimize(model.shownCount());
    }
    summary.loadMs = msPerRun(timer, state);
    state.counters["products"] = model.shownCount();
}

// A search typed into an unfiltered list: every product is looked at.
void BM_ProductListSearch(benchmark::State& state)
{
    ProductListModel model;
    model.setProducts(loadProducts());
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        model.applySearch(QString());
        model.applySearch(QStringLiteral("grade 1234"));
        benchmark::DoNotOptimize(model.shownCount());
    }
    summary.searchMs = msPerRun(timer, state);
    state.counters["shown"] = model.shownCount();
}

// One more character typed: only the rows of the previous result are looked at.
void BM_ProductListKeystroke(benchmark::State& state)
{
    ProductListModel model;
    model.setProducts(loadProducts());
    double elapsedMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.applySearch(QString());
        model.applySearch(QStringLiteral("m3"));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        model.applySearch(QStringLiteral("m39"));
        elapsedMs += double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(model.shownCount());
    }
    summary.keystrokeMs = state.iterations() ? elapsedMs / double(state.iterations()) : 0.0;
    state.counters["shown"] = model.shownCount();
}

} // namespace

BENCHMARK(BM_ProductListLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProductListSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductListKeystroke)->Unit(benchmark::kMillisecond);
