// The product catalogue over 200,000 products: its load from the company file, and the product master's list
// over it: loading every product into the list model, a fresh search over all of them, and one more typed
// character narrowing the previous result.
#include "bench_options.h"
#include "data/company_file/database_helper.h"
#include "data/reads/product_catalogue.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"
#include "presentation/masters/product_list_model.h"
#include "presentation/sales/invoice_desk_state.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int productCount = 200000;

// A company holding the products, made once for every benchmark of this file and opened again by each
// (other measurements open companies of their own in between).
QSqlDatabase productCompany()
{
    static QTemporaryDir dir;
    static bool made = false;
    AppPaths::setApplicationSupportOverride(dir.path());
    if (DatabaseHelper::instance().selectedFileName() != QLatin1String("bench-products.db") || !DatabaseHelper::instance().hasOpenConnection())
        DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("bench-products.db"));
    if (!made) {
        made = true;
        Transaction txn(DatabaseHelper::instance().database());
        // The sales desks read the company's profile when they load.
        sql::exec(txn.db(), QStringLiteral("INSERT INTO company_profile (company_name, phone, fy_start_date, fy_end_date) "
                                           "VALUES ('BENCH TRADERS', '1', '2026-04-01', '2027-03-31')"));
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

// Milliseconds per run of each measurement, for the summary line.
struct Figures {
    double catalogueMs = -1, loadMs = -1, searchMs = -1, keystrokeMs = -1, sparesSearchMs = -1;
} summary;

double msPerRun(const QElapsedTimer& timer, benchmark::State& state)
{
    return state.iterations() ? double(timer.nsecsElapsed()) / 1e6 / double(state.iterations()) : 0.0;
}

ProductCatalogue::Shared loadProducts()
{
    return ProductCatalogue::load(productCompany());
}

// The one query and the building of the catalogue, as every screen that lists products loads it.
void BM_CatalogueLoad(benchmark::State& state)
{
    productCompany();
    int products = 0;
    double bestMs = -1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        products = loadProducts()->size();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        bestMs = bestMs < 0 ? ms : std::min(bestMs, ms);
    }
    summary.catalogueMs = bestMs;
    state.counters["products"] = products;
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

// The spare-parts invoice desk's search after the pause in typing: the catalogue's keys find at most 30 products,
// whose rows are read from the company file. Rare texts (one match, none) look at every product.
void BM_SparePartsSearch(benchmark::State& state)
{
    productCompany();
    BillingScreenAutoState desk;
    desk._loadBillingScreenData();
    const QStringList texts{QStringLiteral("bolt"), QStringLiteral("grade 1234"), QStringLiteral("sku-19999"),
                            QStringLiteral("890000199"), QStringLiteral("pcs"), QStringLiteral("no such part")};
    double elapsedMs = 0;
    qint64 searches = 0, found = 0;
    for (auto _ : state) {
        for (const QString& text : texts) {
            desk.setSearchText(text);
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(desk.searchDebounce(), "timeout");
            elapsedMs += double(timer.nsecsElapsed()) / 1e6;
            ++searches;
            found += desk.filteredProducts().size();
        }
    }
    state.counters["found"] = double(found) / double(std::max<qint64>(searches, 1));
    summary.sparesSearchMs = searches ? elapsedMs / double(searches) : 0.0;
}

[[maybe_unused]] const int registered = addMeasurement({
    [](const BenchOptions&) {
        benchmark::RegisterBenchmark("BM_CatalogueLoad", BM_CatalogueLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_ProductListLoad", BM_ProductListLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_ProductListSearch", BM_ProductListSearch)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ProductListKeystroke", BM_ProductListKeystroke)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SparePartsSearch", BM_SparePartsSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
    },
    [] {
        QStringList lines;
        if (summary.catalogueMs >= 0)
            lines << QStringLiteral("catalogue: %1 ms to load %2 products").arg(summary.catalogueMs, 0, 'f', 0).arg(productCount);
        if (summary.loadMs >= 0 || summary.searchMs >= 0 || summary.keystrokeMs >= 0)
            lines << QStringLiteral("products: load %1 ms, search %2 ms, next keystroke %3 ms over %4 products")
                         .arg(summary.loadMs, 0, 'f', 1).arg(summary.searchMs, 0, 'f', 1).arg(summary.keystrokeMs, 0, 'f', 1).arg(productCount);
        if (summary.sparesSearchMs >= 0)
            lines << QStringLiteral("spare-parts search: %1 ms per search over %2 products").arg(summary.sparesSearchMs, 0, 'f', 2).arg(productCount);
        return lines.join(QLatin1Char('\n'));
    },
});

} // namespace
