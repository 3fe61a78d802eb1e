#include "bench_options.h"
#include "decade_bench.h"
#include "durability_bench.h"
#include "open_company.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

// The one benchmark program: each measured capability registers its benchmarks (bench_options.h) and prints
// one summary line at the end.
int main(int argc, char** argv)
{
    // Documents are drawn with fonts and painters, which need a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Holvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvo"));
    const QString error = takeBenchOptions(argc, argv);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (benchOptions().decade)
        return runDecadeMeasurements(benchOptions());
    if (!benchOptions().open.isEmpty())
        return openCompanyFileAndReport(benchOptions().open);
    if (benchOptions().durability > 0)
        return runDurabilityRounds(benchOptions().durability);
    if (!benchOptions().postingChild.isEmpty())
        return runPostingChild(benchOptions().postingChild);
    benchmark::Initialize(&argc, argv);
    registerMeasurements();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : measurementSummaries())
        std::printf("%s\n", qPrintable(line));
    return 0;
}
