/*
 * Measures the average time of one scan at the counter, from submitted text to updated basket.
 * scans() prepares 500 texts beforehand, and posScan() submits them to one counter state in every
 * pass and empties the basket in between. The average goes to microsecondsPerScan, which the
 * summary callback reads later; while it is negative the summary is empty.
 */
#include "bench_catalogue.h"
#include "bench_options.h"

#include "presentation/sales/fast_pos_billing_screen_state.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// The counter's scan: a code typed or scanned (barcode or item code, any case, blanks around it) is found by one
// lookup in the catalogue's code index and goes into the basket. A basket of 25 products is scanned over and over.
namespace {

constexpr int kProducts = 200000;
constexpr int kScansPerBasket = 500;
double microsecondsPerScan = -1;

QStringList scans()
{
    QStringList texts;
    for (int n = 0; n < kScansPerBasket; ++n) {
        // The factor spreads the 25 products over the catalogue: 0, 7919, 15838 and so on up to
        // 190056, all distinct and below kProducts.
        const int product = (n % 25) * 7919 % kProducts;
        // Odd scans use the barcode, even ones the item code. As 25 is odd, each product comes up
        // both ways: scan 1 is " 8900000007919 " and scan 26 is "sku-007919".
        texts << (n % 2 ? QStringLiteral(" 89%1 ").arg(product, 11, 10, QLatin1Char('0'))
                        : QStringLiteral("sku-%1").arg(product, 6, 10, QLatin1Char('0')));
    }
    return texts;
}

void posScan(benchmark::State& bench)
{
    FastPosBillingScreenState counter;
    counter.setCatalogue(benchCatalogue(kProducts));
    const QStringList texts = scans();
    qint64 nanoseconds = 0, count = 0;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& text : texts)
            counter._handleBarcodeSubmitted(text);
        nanoseconds += timer.nsecsElapsed();
        count += texts.size();
        benchmark::DoNotOptimize(counter.lines().size());
        // Emptied after the timer is read, so each pass begins with an empty basket at no cost to
        // the figure.
        counter.setLines({});
    }
    microsecondsPerScan = count ? nanoseconds / 1000.0 / count : -1;
    bench.counters["us_per_scan"] = microsecondsPerScan;
}

const int registered = addMeasurement({[](const BenchOptions&) {
                                           benchmark::RegisterBenchmark("pos_scan", posScan)
                                               ->Unit(benchmark::kMillisecond)
                                               ->Iterations(20);
                                       },
                                       [] {
                                           return microsecondsPerScan < 0
                                               ? QString()
                                               : QStringLiteral("pos: %1 µs per scan over %2 products")
                                                     .arg(microsecondsPerScan, 0, 'f', 1)
                                                     .arg(kProducts);
                                       }});

} // namespace
