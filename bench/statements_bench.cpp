// The financial statements (trial balance, profit and loss, balance sheet) over a million journal lines.
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"
#include "data/reads/financial_statements.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kJournals = 500000; // two lines each
constexpr int kCustomers = 2000;

// kJournals two-line journals over kCustomers customers, sales and a few expense and cash accounts, written
// with bulk SQL in one transaction; the indexes are the ones every open makes.
void buildCompany(const QString& folder)
{
    AppPaths::setApplicationSupportOverride(folder);
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(1, QStringLiteral("bench-statements.db"));
    { // the transaction ends before the file is closed
        Transaction txn(helper.database());
        const QSqlDatabase& db = txn.db();
        sql::exec(db, QStringLiteral("INSERT INTO company_profile (company_name, phone) VALUES ('BENCH TRADERS', '1')"));
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) "
            "SELECT 100000 + i, 'Customer ' || i, 'ASSETS', 'CUSTOMER' FROM n").arg(kCustomers));
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO voucher_headers (id, voucher_number, voucher_date, voucher_type) "
            "SELECT i, 'JV/' || i, strftime('%Y-%m-%d', '2020-01-01', '+' || (i / 300) || ' days'), 'JOURNAL_ENTRY' FROM n")
            .arg(kJournals));
        // Each journal: a debit on a customer, cash or an expense, and the matching credit on sales or cash.
        sql::exec(db, QStringLiteral(
            "INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) "
            "SELECT id, CASE id % 5 WHEN 0 THEN 1001 WHEN 1 THEN 5001 ELSE 100001 + id % %1 END, 10 + id % 97 * 0.25, 1 "
            "FROM voucher_headers UNION ALL "
            "SELECT id, CASE id % 5 WHEN 1 THEN 1001 ELSE 4001 END, 10 + id % 97 * 0.25, -1 FROM voucher_headers")
            .arg(kCustomers));
        txn.commit();
    }
    // Reopen as the program does: the open makes its indexes.
    helper.closeCurrentDatabase();
    helper.database();
}

void BM_FinancialStatements(benchmark::State& state)
{
    static QTemporaryDir folder;
    static const bool built = (buildCompany(folder.path()), true);
    (void)built;
    QElapsedTimer timer;
    qint64 totalNs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        timer.start();
        const FinancialStatements statements = FinancialStatements::load();
        totalNs += timer.nsecsElapsed();
        ++runs;
        benchmark::DoNotOptimize(statements.totalAssets);
    }
    const int lines = sql::scalar(DatabaseHelper::instance().database(),
                                  QStringLiteral("SELECT COUNT(*) FROM voucher_lines")).toInt();
    state.counters["lines"] = lines;
    std::printf("statements: %.0f ms for %d lines\n", runs ? totalNs / 1e6 / runs : 0.0, lines);
}

BENCHMARK(BM_FinancialStatements)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
