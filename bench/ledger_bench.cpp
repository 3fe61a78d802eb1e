// One account's ledger statement over 100,000 lines of the period among a million journal lines: opening it
// (the summed figures and the first page of lines), and reading every line as the print does.
#include "bench_options.h"

#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"
#include "presentation/reports/general_ledger_state.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kJournals = 500000; // two lines each; every fifth debits cash
constexpr int kCustomers = 2000;

struct Figures {
    double openMs = -1, customerMs = -1, printMs = -1;
    int lines = 0, customerLines = 0;
} figures;

// A company of kJournals two-line journals, 300 a day from 1 January 2020, written once with bulk SQL in one
// transaction and opened again by each benchmark (other measurements open companies of their own in between);
// cash (1001) is debited by every fifth journal, a customer by the others, sales credited. The open makes the
// indexes as the program does.
void openCompany()
{
    static QTemporaryDir folder;
    static bool built = false;
    const QString fileName = QStringLiteral("bench-ledger.db");
    AppPaths::setApplicationSupportOverride(folder.path());
    DatabaseHelper& helper = DatabaseHelper::instance();
    if (helper.selectedFileName() != fileName || !helper.hasOpenConnection())
        helper.openCompanyDatabase(1, fileName);
    if (built)
        return;
    built = true;
    {
        Transaction txn(helper.database());
        const QSqlDatabase& db = txn.db();
        sql::exec(db, QStringLiteral("INSERT INTO company_profile (company_name, phone) VALUES ('BENCH TRADERS', '1')"));
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) "
            "SELECT 100000 + i, 'Customer ' || i, 'ASSETS', 'CUSTOMER' FROM n").arg(kCustomers));
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO voucher_headers (id, voucher_number, voucher_date, voucher_type, narration) "
            "SELECT i, 'JV/' || i, strftime('%Y-%m-%dT%H:%M:%S', '2020-01-01', '+' || (i * 288) || ' seconds'), "
            "'JOURNAL_ENTRY', 'Journal narration ' || i FROM n").arg(kJournals));
        sql::exec(db, QStringLiteral(
            "INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) "
            "SELECT id, CASE id % 5 WHEN 0 THEN 1001 ELSE 100001 + id % %1 END, 10 + id % 97 * 0.25, 1 "
            "FROM voucher_headers UNION ALL SELECT id, 4001, 10 + id % 97 * 0.25, -1 FROM voucher_headers")
            .arg(kCustomers));
        txn.commit();
    }
    helper.closeCurrentDatabase();
    helper.database();
}

const QDate kFrom(2020, 1, 1);
const QDate kTo(2024, 12, 31);

// Opening a statement as the screen does: its figures, and the first row shown (its page read).
int openStatement(int account)
{
    GeneralLedgerScreenState state(kTo);
    state.setPeriodDate(true, kFrom);
    state._fetchAndGenerateLedgerStatementReport(account);
    benchmark::DoNotOptimize(state.postings()->index(0, LedgerLinesModel::VoucherColumn).data());
    return state.statement()->postingCount;
}

// The best of the runs, in milliseconds.
template <typename Run>
double bestMs(benchmark::State& state, Run run)
{
    double best = -1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        run();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

void BM_LedgerOpen(benchmark::State& state)
{
    openCompany();
    figures.openMs = bestMs(state, [] { figures.lines = openStatement(1001); });
    state.counters["lines"] = figures.lines;
}

void BM_LedgerOpenCustomer(benchmark::State& state)
{
    openCompany();
    figures.customerMs = bestMs(state, [] { figures.customerLines = openStatement(100007); });
}

void BM_LedgerPrintRead(benchmark::State& state)
{
    openCompany();
    figures.printMs = bestMs(state, [] {
        benchmark::DoNotOptimize(FinanceQueries::generateGeneralLedgerReport(1001, kFrom, kTo).postingsList.size());
    });
}

[[maybe_unused]] const int registered = addMeasurement({
    [](const BenchOptions&) {
        benchmark::RegisterBenchmark("BM_LedgerOpen", BM_LedgerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_LedgerOpenCustomer", BM_LedgerOpenCustomer)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_LedgerPrintRead", BM_LedgerPrintRead)->Unit(benchmark::kMillisecond)->Iterations(2);
    },
    [] {
        if (figures.openMs < 0)
            return QString();
        return QStringLiteral("ledger: %1 ms to open an account of %2 lines in the period (figures and first page); "
                              "%3 ms for a customer of %4 lines; %5 ms to read every line for print")
            .arg(figures.openMs, 0, 'f', 1).arg(figures.lines).arg(figures.customerMs, 0, 'f', 1)
            .arg(figures.customerLines).arg(figures.printMs, 0, 'f', 0);
    },
});

} // namespace
