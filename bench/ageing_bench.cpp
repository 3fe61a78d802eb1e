// The ageing of every customer over a million bill-wise ledger rows.
#include "data/company_file/database_helper.h"
#include "data/reads/party_ledger.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kParties = 10000;
constexpr int kRows = 1000000;

// kParties customers, each with bills over two years: every bill raised once and most of them settled in part
// or in full by a later row under the same number, written with bulk SQL in one transaction.
void buildCompany(const QString& folder)
{
    AppPaths::setApplicationSupportOverride(folder);
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(1, QStringLiteral("bench-ageing.db"));
    {
        Transaction txn(helper.database());
        const QSqlDatabase& db = txn.db();
        sql::exec(db, QStringLiteral("INSERT INTO company_profile (company_name, phone) VALUES ('BENCH TRADERS', '1')"));
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) "
            "SELECT 100000 + i, 'Customer ' || i, 'ASSETS', 'CUSTOMER' FROM n").arg(kParties));
        // Row i belongs to bill i / 2 of party i % kParties: the even row raises it, the odd row settles 0 to 100 %.
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
            "INSERT INTO party_outstanding_ledger (voucher_number, party_code, bill_no, bill_date, amount, account_sign) "
            "SELECT 'V/' || i, 100001 + (i / 2) % %2, 'INV/' || (i / 2), "
            "strftime('%Y-%m-%d', 'now', '-' || ((i / 2) % 730) || ' days'), "
            "CASE i % 2 WHEN 0 THEN 100 + (i / 2) % 900 ELSE (100 + (i / 2) % 900) * ((i / 2) % 5) / 4.0 END, "
            "CASE i % 2 WHEN 0 THEN 1 ELSE -1 END FROM n").arg(kRows).arg(kParties));
        txn.commit();
    }
    helper.closeCurrentDatabase();
    helper.database();
}

void BM_PartyAgeing(benchmark::State& state)
{
    static QTemporaryDir folder;
    static const bool built = (buildCompany(folder.path()), true);
    (void)built;
    QElapsedTimer timer;
    qint64 totalNs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        timer.start();
        const QList<PartyLedger::PartyAgeing> rows = PartyLedger::ageing(QStringLiteral("CUSTOMER"), QDateTime::currentDateTime());
        totalNs += timer.nsecsElapsed();
        ++runs;
        benchmark::DoNotOptimize(rows.size());
    }
    std::printf("ageing: %.0f ms for %d parties over %d ledger rows\n", runs ? totalNs / 1e6 / runs : 0.0, kParties, kRows);
}

BENCHMARK(BM_PartyAgeing)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
