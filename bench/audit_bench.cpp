// The voucher audit explorer over a hundred thousand vouchers: opening the list (count and first page) and a search
// by voucher number.
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"
#include "presentation/accounting/voucher_audit_screen_state.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kVouchers = 100000;

void buildCompany(const QString& folder)
{
    AppPaths::setApplicationSupportOverride(folder);
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(1, QStringLiteral("bench-audit.db"));
    {
        // The transaction lives in its own block, so it is gone before closeCurrentDatabase()
        // below closes the company under it.
        Transaction txn(helper.database());
        const QSqlDatabase& db = txn.db();
        sql::exec(db, QStringLiteral("INSERT INTO company_profile (company_name, phone) VALUES ('BENCH TRADERS', '1')"));
        // Sixty vouchers share a date: voucher 1 falls on 2022-04-01, voucher 60 on the next day
        // and voucher 100000 on day 1666 after the start.
        sql::exec(db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO voucher_headers (voucher_number, voucher_date, voucher_type, narration) "
            "SELECT 'INV/' || i, date('2022-04-01', '+' || (i / 60) || ' days'), 'SALES_INVOICE', 'Sale ' || i FROM n").arg(kVouchers));
        // Two lines of 100 with opposite signs for each header, so every voucher balances and the
        // ledger holds 200000 lines.
        sql::exec(db, QStringLiteral("INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) "
                                     "SELECT id, 1001, 100, 1 FROM voucher_headers UNION ALL "
                                     "SELECT id, 4001, 100, -1 FROM voucher_headers"));
        txn.commit();
    }
    helper.closeCurrentDatabase();
    helper.database();
}

void BM_VoucherAudit(benchmark::State& state)
{
    static QTemporaryDir folder;
    // The static makes the company once, however often the function is entered; the comma gives
    // the void call a value to initialise from.
    static const bool built = (buildCompany(folder.path()), true);
    (void)built;
    QElapsedTimer timer;
    qint64 openNs = 0;
    qint64 searchNs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        // A fresh state for each run, so opening is timed without anything an earlier run had
        // loaded or searched.
        VoucherAuditScreenState audit;
        timer.start();
        audit._bootstrapServiceChargesEngine();
        openNs += timer.nsecsElapsed();
        timer.start();
        // The numbers are stored in capitals. Those beginning INV/9999 are 9999 itself and 99990
        // to 99999, eleven vouchers.
        audit.setSearchQuery(QStringLiteral("inv/9999"));
        searchNs += timer.nsecsElapsed();
        ++runs;
        benchmark::DoNotOptimize(audit.headers()->count());
    }
    // Mean over the runs, from nanoseconds to milliseconds; without a run it prints 0 instead of
    // dividing by zero.
    std::printf("audit: %.1f ms to open, %.1f ms to search, over %d vouchers\n", runs ? openNs / 1e6 / runs : 0.0,
                runs ? searchNs / 1e6 / runs : 0.0, kVouchers);
}

BENCHMARK(BM_VoucherAudit)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
