/*
 * Measures the average time the invoice desk takes to apply one change of its search text.
 * keystrokes() lists the successive contents of the field, catalogueSearch() feeds them to one
 * desk that already holds the catalogue, and the average stays in microsecondsPerKeystroke. The
 * two callbacks handed to addMeasurement share that variable: the first registers the benchmark,
 * the second turns the figure into a summary line, so it has something to say only after the
 * benchmark has run.
 */
#include "bench_catalogue.h"
#include "bench_options.h"

#include "presentation/sales/invoice_desk_state.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// The general invoice desk's catalogue search: every keystroke filters the whole catalogue held in memory.
// A cashier types a few words, one character at a time, clears the field and types the next.
namespace {

constexpr int kProducts = 200000;
// Negative means not measured, and the summary is then an empty string.
double microsecondsPerKeystroke = -1;

// Makes takeLoadedCatalogue callable from the benchmark, which hands the desk a catalogue
// directly.
struct BenchDesk : BillingScreenState {
    using BillingScreenState::takeLoadedCatalogue;
};

QStringList keystrokes()
{
    QStringList texts;
    for (const QString& word : {QStringLiteral("filter 12"), QStringLiteral("sku-0421"), QStringLiteral("8900000199"),
                               QStringLiteral("model 1999"), QStringLiteral("pcs")}) {
        // Starts at one character: "pcs" gives "p", "pc", "pcs", then the empty text.
        for (int n = 1; n <= word.size(); ++n)
            texts << word.left(n);
        texts << QString(); // the field is cleared before the next item
    }
    return texts;
}

void catalogueSearch(benchmark::State& bench)
{
    BenchDesk desk;
    desk.takeLoadedCatalogue(benchCatalogue(kProducts));
    const QStringList texts = keystrokes();
    qint64 nanoseconds = 0, strokes = 0;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& text : texts)
            desk.setSearchText(text);
        nanoseconds += timer.nsecsElapsed();
        // Clearing the field counts as a stroke: the five words give 40 prefixes and 5 clears, so
        // 45 a pass.
        strokes += texts.size();
        benchmark::DoNotOptimize(desk.listedProducts().size());
    }
    microsecondsPerKeystroke = strokes ? nanoseconds / 1000.0 / strokes : -1;
    bench.counters["us_per_keystroke"] = microsecondsPerKeystroke;
}

const int registered = addMeasurement({[](const BenchOptions&) {
                                           benchmark::RegisterBenchmark("invoice_catalogue_search", catalogueSearch)
                                               ->Unit(benchmark::kMillisecond)
                                               ->Iterations(3);
                                       },
                                       [] {
                                           return microsecondsPerKeystroke < 0
                                               ? QString()
                                               : QStringLiteral("search: %1 µs per keystroke over %2 products")
                                                     .arg(qRound(microsecondsPerKeystroke))
                                                     .arg(kProducts);
                                       }});

} // namespace
