/*
 * Writes a generated product CSV, imports it into a new company in a temporary folder and reports
 * the time and memory of each stage. The benchmark function starts the import task and waits in a
 * local event loop for its signals, first for the check and then for the posting, with the preview
 * built in between. Its figures go into one shared result, which the summary function registered
 * at the end turns into a line of text. The benchmark therefore has to run before the summary is
 * asked for.
 */
#include "bench_options.h"

#include "core/app_paths.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "presentation/masters/bulk_product_import_preview.h"
#include "services/product_import.h"
#include "services/product_import_task.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>

// The bulk import of a CSV file of 1,000,000 products into a new company as the product screen runs it, off the
// window's thread: reading and validating the file, the preview (its figures and the rows it first shows), and the
// posting; from file to posted, with the process's peak memory over the three (the peak is measured from a reset
// just before the import, so what ran before does not count). Goal: under 10 s within 400 MB.
namespace {

// Sets both the number of rows written and the number the import must return to pass.
constexpr int kRows = 1'000'000;
struct Result {
    // A negative readSeconds means the benchmark has not run, and the summary relies on it.
    double readSeconds = -1, previewSeconds = 0, postSeconds = 0, totalSeconds = 0;
    double readCpuSeconds = 0, postCpuSeconds = 0; // processor time of the whole process over each stage
    qint64 fileBytes = 0;
    double peakMegabytes = -1;
};
// Holds one run only; another iteration would overwrite it.
Result result;

// The process's peak resident memory in kilobytes since the last reset (Linux), else -1.
qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmHWM:   409600 kB": mid(6) drops the label, trimmed() the padding, and
    // the first word left is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Sets the peak back to what is resident now (Linux: writing 5 to clear_refs).
void resetPeak()
{
    // Where the file cannot be opened nothing is reset and no error is raised.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Row 1 is "Item 1,IT1,8471,,,11.50,6,1,18,", with bar code, alternate code and bin left empty.
// Item codes are unique, while prices and stock repeat in cycles; every 25th row has an opening
// stock of 0.
void writeCsv(const QString& path)
{
    QFile csv(path);
    csv.open(QIODevice::WriteOnly);
    csv.write("name,itemCode,HSNCode,BarCode,AlternateCode,selling_price,purchase_price,opening_stock,taxpercent,bin\n");
    QByteArray chunk;
    for (int i = 1; i <= kRows; ++i) {
        chunk += QStringLiteral("Item %1,IT%1,8471,,,%2,%3,%4,18,\n")
                     .arg(QString::number(i), QString::number(10 + i % 90) + QStringLiteral(".50"),
                          QString::number(5 + i % 60), QString::number(i % 25))
                     .toUtf8();
        // Rows are gathered into blocks of just over 1 MiB to avoid a million small writes.
        if (chunk.size() > (1 << 20)) {
            csv.write(chunk);
            chunk.clear();
        }
    }
    // Writes the rows left since the last full block; without it the end of the file would be
    // missing.
    csv.write(chunk);
}

void importMillion(benchmark::State& state)
{
    QTemporaryDir dir;
    AppPaths::setApplicationSupportOverride(dir.path());
    const QString csvPath = dir.filePath(QStringLiteral("products.csv"));
    // The CSV is made before the benchmark loop, so generating it counts in no timing.
    writeCsv(csvPath);
    result.fileBytes = QFileInfo(csvPath).size();
    for (auto _ : state) {
        // Opening the company falls within the benchmark's own time but not within the figures in
        // result, whose timers start later.
        DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("million.db"));
        // The task is given the database's name, not the connection, since a Qt SQL connection may
        // be used only in the thread that created it.
        ProductImportTask task(DatabaseHelper::instance().database().databaseName());
        QEventLoop loop;
        QString failure;
        // Each outcome has to end the loop, or exec() would wait forever: checked ends the first
        // wait, posted the second, and failed whichever is running.
        QObject::connect(&task, &ProductImportTask::checked, &loop, &QEventLoop::quit);
        QObject::connect(&task, &ProductImportTask::posted, &loop, &QEventLoop::quit);
        // With the loop as context object the lambda runs in the loop's thread, so failure is
        // written and read in one thread.
        QObject::connect(&task, &ProductImportTask::failed, &loop, [&](const QString& message) {
            failure = message;
            loop.quit();
        });
        resetPeak();
        QElapsedTimer total;
        total.start();
        QElapsedTimer timer;
        timer.start();
        // On Linux this clock adds up the time of all the process's threads, so a stage can show
        // more processor time than elapsed time.
        std::clock_t cpu = std::clock();
        task.read(csvPath, true);
        loop.exec();
        result.readSeconds = timer.nsecsElapsed() / 1e9;
        result.readCpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        const ProductImport::ValidatedImport& import = task.checkedImport();
        // Taken before the posting, so the final check counts what the read produced.
        const size_t imported = import.records.size();
        timer.restart();
        {
            // The inner block destroys the model before the timer is read, so its clean-up counts
            // as preview time and its memory is released before the posting.
            BulkProductImportPreviewModel preview(import.records, 2);
            // Reads every column of at most 40 rows, and DoNotOptimize keeps the compiler from
            // dropping the unused values.
            for (int row = 0; row < std::min(40, preview.rowCount()); ++row)
                for (int column = 0; column < preview.columnCount(); ++column)
                    benchmark::DoNotOptimize(preview.index(row, column).data());
            benchmark::DoNotOptimize(import.totalStock + import.stockValuation);
        }
        result.previewSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        cpu = std::clock();
        // After a failed read nothing is posted; entering the loop then would wait for a signal
        // that never comes.
        if (failure.isEmpty()) {
            task.post(QDateTime::currentDateTime());
            loop.exec();
        }
        result.postSeconds = timer.nsecsElapsed() / 1e9;
        result.postCpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        result.totalSeconds = total.nsecsElapsed() / 1e9;
        const qint64 peak = peakKilobytes();
        // Kilobytes to megabytes: 409,600 becomes 400. The -1 for an unknown peak is passed on
        // undivided.
        result.peakMegabytes = peak < 0 ? -1 : peak / 1024.0;
        // The failure message is tested first, as a failed read would also give a wrong row count
        // and hide the cause.
        if (!failure.isEmpty())
            state.SkipWithError(failure.toStdString().c_str());
        else if (imported != size_t(kRows))
            state.SkipWithError("not every row was imported");
        DatabaseHelper::instance().closeCurrentDatabase();
    }
    // Both databases are closed before the temporary folder is deleted on return, and the override
    // is cleared so that later code does not use the deleted folder.
    RegistryDatabaseHelper::instance().close();
    AppPaths::setApplicationSupportOverride(QString());
    state.counters["peak_MB"] = result.peakMegabytes;
}

// Initialising this constant at program start is what adds the measurement. A single iteration is
// set because a second would open the same million.db, already filled.
const int registered = addMeasurement({[](const BenchOptions&) {
                                           benchmark::RegisterBenchmark("product_import_million", importMillion)
                                               ->Unit(benchmark::kMillisecond)
                                               ->Iterations(1);
                                       },
                                       [] {
                                           // An empty text stands for a benchmark that did not
                                           // run. Each arg() fills the lowest marker left, so the
                                           // calls must stay in the order of %1 to %9.
                                           return result.readSeconds < 0
                                               ? QString()
                                               : QStringLiteral("import: %1 rows (%2 MB CSV) from file to posted in %3 s "
                                                                "(read and check %4 s, preview %5 s, post %6 s; processor "
                                                                "%7 s and %8 s) off the window's thread; peak memory %9 MB "
                                                                "(goal: under 10 s within 400 MB)")
                                                     .arg(kRows)
                                                     .arg(result.fileBytes / 1e6, 0, 'f', 1)
                                                     .arg(result.totalSeconds, 0, 'f', 2)
                                                     .arg(result.readSeconds, 0, 'f', 2)
                                                     .arg(result.previewSeconds, 0, 'f', 3)
                                                     .arg(result.postSeconds, 0, 'f', 2)
                                                     .arg(result.readCpuSeconds, 0, 'f', 2)
                                                     .arg(result.postCpuSeconds, 0, 'f', 2)
                                                     .arg(result.peakMegabytes, 0, 'f', 0);
                                       }});

} // namespace
