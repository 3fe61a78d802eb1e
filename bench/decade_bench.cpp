/*
 * Measures a five-year company from start to finish: it is built by DecadeCompany or copied from a
 * given file into a temporary folder, then opened, queried and backed up, with a line printed as
 * each step ends. The steps share the DatabaseHelper singleton and the application-support
 * override, so each has to leave the company open or closed as the next one expects. Unsound
 * books, a damaged backup or an AppException turn the exit code to 1.
 */
#include "decade_bench.h"
#include "bench_options.h"
#include "decade_company.h"
#include "decade_queries.h"

#include "core/app_exception.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"
#include "core/app_paths.h"
#include "presentation/shell/dashboard_screen.h"
#include "support/books_checker.h"
#include "support/query_plans.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kFileName = QStringLiteral("decade.db");

// Flushed after each line, so progress shows during a long build even when the output goes to a
// file or pipe.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The best of `runs` runs of the action, in milliseconds.
template <typename Action>
double bestMs(int runs, Action action)
{
    // Minus one stands for "no run yet", and is also the result when runs is 0.
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

// Keeps about three significant digits: 3.14159 becomes 3.14, 45.67 becomes 45.7 and 250.4 becomes
// 250.
QString figure(double ms)
{
    return QString::number(ms, 'f', ms < 10 ? 2 : ms < 100 ? 1 : 0);
}

// The books of the open company, as the posting tests check them; empty when sound.
QString booksProblems()
{
    BooksChecker checker(DatabaseHelper::instance().database());
    checker.assumeNoOpeningStock(); // the product import's voucher enters the opening stock
    const auto sound = checker.booksAreSound();
    return sound ? QString() : QString::fromStdString(sound.message());
}

// Builds the company into <support>/Companies/decade.db (and copies it to `keep`); returns false on failure.
bool build(const QString& support, const QString& keep)
{
    // The override comes before the open, because the company is opened by file name alone and is
    // found below this folder.
    AppPaths::setApplicationSupportOverride(support);
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(0, kFileName);
    QElapsedTimer timer;
    timer.start();
    const DecadeCompany::Size size = DecadeCompany::decade();
    const DecadeCompany::Made made = DecadeCompany::build(size);
    say(QStringLiteral("decade: %1 documents, %2 journal lines over %3 days (%4 to %5) built in %6 s")
            .arg(made.documents).arg(made.journalLines).arg(size.days).arg(size.firstDay.toString(Qt::ISODate))
            .arg(size.firstDay.addDays(size.days - 1).toString(Qt::ISODate)).arg(timer.elapsed() / 1000.0, 0, 'f', 0));
    // The books are checked while the company is still open. It is closed before the copy, since
    // in WAL mode the latest changes may still lie in the side file, which a copy of the .db alone
    // would miss.
    const QString problems = booksProblems();
    helper.closeCurrentDatabase();
    if (!problems.isEmpty()) {
        say(QStringLiteral("decade: books NOT sound\n") + problems);
        return false;
    }
    say(QStringLiteral("decade: books sound"));
    if (keep.isEmpty())
        return true;
    // QFile::copy() does not overwrite, so a file kept from an earlier run has to go first.
    QFile::remove(keep);
    if (!QFile::copy(QDir(support).filePath(QStringLiteral("Companies/") + kFileName), keep)) {
        say(QStringLiteral("decade: cannot keep the company file at ") + keep);
        return false;
    }
    return true;
}

// The manual backup while the company is open (WAL), and its copy opened as the program opens a company: whole
// (integrity_check) and with sound books.
bool measureBackup(const QString& support)
{
    QTemporaryDir destination;
    RegistryDatabaseHelper::instance().database(); // the backup copies the registry too
    QString folder;
    // Timed once only, as every further run would write another whole backup.
    const double ms = bestMs(1, [&] { folder = CompanyMaintenance::createBackup(destination.path()); });
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.closeCurrentDatabase();
    // The backup folder has the same Companies/ layout as the support folder, so it can stand in
    // for it and the copy opens by the usual route.
    AppPaths::setApplicationSupportOverride(folder);
    helper.openCompanyDatabase(0, kFileName);
    // SQLite answers with the single row "ok" for a whole file, otherwise with rows describing the
    // damage, of which the first is read.
    const QString integrity = sql::scalar(helper.database(), QStringLiteral("PRAGMA integrity_check")).toString();
    const QString problems = booksProblems();
    const qint64 bytes = QFileInfo(QDir(folder).filePath(QStringLiteral("Companies/") + kFileName)).size();
    helper.closeCurrentDatabase();
    // Puts the measured company back in place, the override first and then the open, so the caller
    // ends with the same company it had before.
    AppPaths::setApplicationSupportOverride(support);
    helper.openCompanyDatabase(0, kFileName);
    const bool sound = integrity == QLatin1String("ok") && problems.isEmpty();
    say(QStringLiteral("backup: %1 ms for %2 MB while open in WAL; copy integrity_check %3, books %4")
            .arg(figure(ms)).arg(bytes / 1e6, 0, 'f', 0).arg(integrity).arg(problems.isEmpty() ? "sound" : problems));
    return sound;
}

} // namespace

int runDecadeMeasurements(const BenchOptions& options)
{
    // Deleted with everything in it when the function returns; only a copy made for --keep
    // survives.
    QTemporaryDir support;
    DatabaseHelper& helper = DatabaseHelper::instance();
    bool sound = true;
    try {
        if (!options.open.isEmpty()) {
            // A copy of an existing file is measured (the backup and the open leave it unchanged).
            QDir().mkpath(support.filePath(QStringLiteral("Companies")));
            if (!QFile::copy(options.open, support.filePath(QStringLiteral("Companies/") + kFileName))) {
                say(QStringLiteral("decade: cannot read ") + options.open);
                return 1;
            }
            AppPaths::setApplicationSupportOverride(support.path());
        } else if (!build(support.path(), options.keep)) {
            return 1;
        }

        // The first open makes any index the file lacks; the program's usual open finds them made.
        const double firstOpenMs = bestMs(1, [&] { helper.openCompanyDatabase(0, kFileName); });
        // Each run has to close the company before it can open it again, so the figure covers
        // both.
        const double openMs = bestMs(5, [&] {
            helper.closeCurrentDatabase();
            helper.openCompanyDatabase(0, kFileName);
        });
        const qint64 lines = sql::scalar(helper.database(), QStringLiteral("SELECT COUNT(*) FROM voucher_lines")).toLongLong();
        say(QStringLiteral("open: %1 ms for %2 journal lines (the first open %3 ms)").arg(figure(openMs)).arg(lines)
                .arg(figure(firstOpenMs)));

        DashboardScreenState dashboard;
        const double dashboardMs = bestMs(10, [&] { dashboard._calculateBusinessMetrics(); });
        say(QStringLiteral("dashboard: %1 ms").arg(figure(dashboardMs)));

        {
            // Set up before the queries, so that it is there to record their statements.
            QueryPlanRecorder plans(helper.database());
            for (const DecadeQueries::Query& query : DecadeQueries::all()) {
                int rows = 0;
                // The action stores its row count on each run, and the last of the three is
                // printed.
                const double ms = bestMs(3, [&] { rows = query.run(); });
                say(QStringLiteral("%1: %2 ms (%3 rows)").arg(query.name).arg(figure(ms)).arg(rows));
            }
            const QStringList scans = plans.ledgerScans();
            say(QStringLiteral("plans: %1 statements, %2 full scans of a ledger table%3")
                    .arg(plans.statements().size()).arg(scans.size()).arg(scans.isEmpty() ? QString() : "\n" + scans.join('\n')));
        } // the recorder lets go of the connection before the backup reopens the company
        // The backup stands on the left of &&, so it is carried out whatever sound already holds.
        sound = measureBackup(support.path()) && sound;
    } catch (const AppException& e) {
        say(QStringLiteral("decade: FAILED: ") + e.message());
        sound = false;
    }
    // Also reached after a caught exception. Both databases are closed before the temporary folder
    // goes, as an open file can keep it from being deleted on Windows.
    helper.closeCurrentDatabase();
    RegistryDatabaseHelper::instance().close();
    AppPaths::setApplicationSupportOverride(QString());
    return sound ? 0 : 1;
}
