#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The one benchmark program: each measured capability registers its benchmarks here and prints one
// summary line at the end.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
