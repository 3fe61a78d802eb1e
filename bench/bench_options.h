#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The options of quarvo_bench besides Google Benchmark's own. A new measurement adds its option here and in
// the table of bench_options.cpp.
struct BenchOptions {
    int count = 10000; // --count=<n>: invoices to post, 0 for none
    QString keep;      // --keep=<file>: leave the on-disk company file there instead of deleting it
    QString open;      // --open=<file>: open that company file as the program does, print the time and exit
    QString pdf;       // --pdf=<file>: write one rendered invoice there
    int durability = 0;  // --durability[=<rounds>]: kill a posting child that many times (default 5), check, exit
    QString postingChild; // --posting-child=<folder>: (internal) the child that durability kills
    bool decade = false;  // --decade: build the five-year company (kept with --keep; with --open, that file is measured
                          // instead), measure every report, history and search on it, print the summaries and exit
};

const BenchOptions& benchOptions();

// Takes the program's own options out of argv, leaving Google Benchmark's. Returns an error text, empty when
// every option of ours was understood.
QString takeBenchOptions(int& argc, char** argv);

// One measured capability: it registers its benchmarks once the options are known and, after the run, gives
// its summary line "<what>: <figure> ..." (empty when it did not run).
struct Measurement {
    std::function<void(const BenchOptions&)> registerBenchmarks;
    std::function<QString()> summary;
};
// Called from a static initialiser in the measurement's own source file.
int addMeasurement(Measurement measurement);
void registerMeasurements();
QStringList measurementSummaries();
