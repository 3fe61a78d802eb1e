/*
 * Builds a large workbook in a temporary folder, times how long the product import takes to reject
 * it, and reports the outcome as a summary line. The benchmark leaves its time, file size and
 * refusal text in a shared result, which the summary callback reads afterwards, so the benchmark
 * has to run first.
 */
#include "bench_options.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "services/product_import.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

// A hostile workbook of 1,000,000 rows, each holding one value in the sheet's last column (XFD), refused by the
// product import at its first data row without reading the rest. Goal: under 1 s.
namespace {

constexpr lxw_row_t kRows = 1'000'000;
struct Result {
    // Negative until a run has been timed; the summary then stays empty.
    double seconds = -1;
    qint64 fileBytes = 0;
    QString message;
};
Result result;

void refuseWideWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    AppPaths::setApplicationSupportOverride(dir.path());
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    {
        lxw_workbook_options options{};
        // Rows are flushed as the writing moves on instead of being held in memory, which requires
        // them to be written in ascending order.
        options.constant_memory = LXW_TRUE;
        const QByteArray name = QFile::encodeName(path);
        lxw_workbook* book = workbook_new_opt(name.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Products");
        // Columns count from zero, so 16,383 is the 16,384th.
        for (lxw_row_t r = 0; r < kRows; ++r)
            worksheet_write_number(sheet, r, 16'383, 1, nullptr);
        // Closing is what writes the file, so its size can be read only afterwards.
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("the workbook could not be written");
    }
    result.fileBytes = QFileInfo(path).size();
    DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("wide.db"));
    for (auto _ : state) {
        QElapsedTimer timer;
        // The clock starts with the workbook written and the company open, so it covers the import
        // call and its exception alone.
        timer.start();
        try {
            ProductImport::prepareImport(DatabaseHelper::instance().database(), path, true);
            state.SkipWithError("the wide workbook was accepted");
        } catch (const AppException& e) {
            result.message = e.message();
        }
        result.seconds = timer.nsecsElapsed() / 1e9;
    }
    // Both databases are closed before the temporary folder holding their files is removed on
    // return.
    DatabaseHelper::instance().closeCurrentDatabase();
    RegistryDatabaseHelper::instance().close();
    AppPaths::setApplicationSupportOverride(QString());
}

[[maybe_unused]] const int registered = addMeasurement({[](const BenchOptions&) {
                                           benchmark::RegisterBenchmark("wide_workbook_refused", refuseWideWorkbook)
                                               ->Unit(benchmark::kMillisecond)
                                               ->Iterations(1);
                                       },
                                       [] {
                                           return result.seconds < 0
                                               ? QString()
                                               : QStringLiteral("wide workbook: %1 rows reaching column XFD (%2 MB) "
                                                                "refused in %3 s (goal: under 1 s): %4")
                                                     .arg(kRows)
                                                     .arg(result.fileBytes / 1e6, 0, 'f', 1)
                                                     .arg(result.seconds, 0, 'f', 3)
                                                     .arg(result.message.section(u'.', 0, 0));
                                       }});

} // namespace
