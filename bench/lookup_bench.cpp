/*
 * Measures how long a lookup list takes to filter 100,000 made-up voucher rows, with a
 * LookupFilterModel placed over a LookupTableModel. One benchmark builds both models inside the
 * timed loop, the other keeps them and changes just the needle.
 */
#include "presentation/framework/lookup/lookup_window.h"

#include <benchmark/benchmark.h>

namespace {

const QList<LookupColumn> kColumns = {
    {"Invoice No", "voucher_number", 2, LookupColumnType::text},
    {"Customer Name", "party_name", 4, LookupColumnType::text},
    {"Total Amount", "total_amount", 2, LookupColumnType::currency},
};

QList<QVariantMap> historyRows(int count)
{
    QList<QVariantMap> rows;
    rows.reserve(count);
    // Row 7 gets "SI/000007/25-26"; customer names repeat after 997 rows, so row 997 is "Customer
    // 0" again.
    for (int i = 0; i < count; ++i)
        rows << QVariantMap{{"id", i},
                            {"voucher_number", QStringLiteral("SI/%1/25-26").arg(i, 6, 10, QLatin1Char('0'))},
                            {"party_name", QStringLiteral("Customer %1").arg(i % 997)},
                            {"total_amount", i * 1.25}};
    return rows;
}

// The first keystroke in a lookup of 100,000 rows: builds the search text of every row, then filters.
void BM_LookupFirstKeystroke100k(benchmark::State& state)
{
    const QList<QVariantMap> rows = historyRows(100000);
    for (auto _ : state) {
        // Made anew in each pass, or search text built by one pass could serve the next.
        LookupTableModel model(kColumns);
        model.setRows(rows);
        LookupFilterModel filter;
        filter.setSourceModel(&model);
        filter.setNeedle(QStringLiteral("customer 99"));
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_LookupFirstKeystroke100k)->Unit(benchmark::kMillisecond);

// Each further keystroke over the same 100,000 rows.
void BM_LookupNextKeystroke100k(benchmark::State& state)
{
    LookupTableModel model(kColumns);
    model.setRows(historyRows(100000));
    LookupFilterModel filter;
    filter.setSourceModel(&model);
    // A first search outside the timed loop, so the passes measure later keystrokes.
    filter.setNeedle(QStringLiteral("s"));
    bool flip = false;
    for (auto _ : state) {
        // Alternates so that no pass sets the needle already in place; the two texts fit 100
        // voucher numbers (from 099900) and 10 (from 099990).
        filter.setNeedle(flip ? QStringLiteral("SI/0999") : QStringLiteral("SI/09999"));
        flip = !flip;
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_LookupNextKeystroke100k)->Unit(benchmark::kMillisecond);

} // namespace
