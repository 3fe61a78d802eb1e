// The dashboard's recalculation on a company with years of posted sales.
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"
#include "presentation/shell/dashboard_screen.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kInvoices = 100000;
constexpr int kProducts = 5000;
constexpr int kCustomers = 500;

// A company with kInvoices posted sales invoices over about three years (each with two lines and its
// journal), kProducts products and kCustomers customers; written with bulk SQL in one transaction.
void buildCompany(const QString& folder)
{
    AppPaths::setApplicationSupportOverride(folder);
    DatabaseHelper& helper = DatabaseHelper::instance();
    // The file is made under the folder set just above, so the override has to come first.
    helper.openCompanyDatabase(1, QStringLiteral("bench-dashboard.db"));
    Transaction txn(helper.database());
    const QSqlDatabase& db = txn.db();
    // The local date is bound into the invoice query, because SQLite's 'now' is in UTC and could
    // put the newest sales on another day.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    sql::exec(db, QStringLiteral("INSERT INTO company_profile (company_name, phone) VALUES ('BENCH TRADERS', '1')"));
    // Codes 10001 to 10500, exactly the range that 10001 + i % 500 gives the invoices below.
    sql::exec(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO chart_of_accounts (code, name, parent_header, account_type, current_balance) "
        "SELECT 10000 + i, 'Customer ' || i, 'ASSETS', 'CUSTOMER', i * 3.5 FROM n").arg(kCustomers));
    // Stock runs from -2 to 37, so the dashboard also meets products that have run out: product 40
    // has -2, product 42 has 0. arg() replaces the lowest-numbered marker, %1, and leaves the %05d
    // for SQLite's printf.
    sql::exec(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO products (item_code, name, purchase_price, selling_price, stock_quantity) "
        "SELECT 'P' || i, 'Product ' || printf('%05d', i), 10, 12, (i % 40) - 2 FROM n").arg(kProducts));
    // Invoice i is dated (n - i) / 100 days before today: about a hundred a day, the newest today.
    sql::exec(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO inventory_vouchers (id, voucher_number, voucher_type, party_code, voucher_date, total_amount, "
        "payment_mode, voucher_direction, tax_regime, posted) "
        "SELECT i, 'INV/' || i, 'SALES_INVOICE', 10001 + (i % %2), "
        "strftime('%Y-%m-%dT%H:%M:%S.000', ?, '-' || ((%1 - i) / 100) || ' days', '+' || (i % 600) || ' minutes'), "
        "100 + (i % 97), 'CREDIT', 'OUTWARD', 'INDIAN_GST', 1 FROM n").arg(kInvoices).arg(kCustomers),
        {today});
    // The factors 1 and 7 give each invoice its two lines: invoice 1000 sells products 1001 and
    // 2001, each at half the invoice's total.
    sql::exec(db, QStringLiteral(
        "INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, stock_multiplier, tax_rate) "
        "SELECT v.id, 1 + (v.id * k.k) % %1, 'Line', 1, v.total_amount / 2, -1, 18 "
        "FROM inventory_vouchers v CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 7) k").arg(kProducts));
    // The journal header takes over the invoice's id, so the lines below can use that id as
    // header_id without a join.
    sql::exec(db, QStringLiteral(
        "INSERT INTO voucher_headers (id, voucher_number, voucher_date, voucher_type) "
        "SELECT id, voucher_number, voucher_date, 'SALES_INVOICE' FROM inventory_vouchers"));
    // The customer and account 4001 get the same amount with opposite signs, which keeps every
    // voucher in balance.
    sql::exec(db, QStringLiteral(
        "INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) "
        "SELECT id, party_code, total_amount, 1 FROM inventory_vouchers UNION ALL "
        "SELECT id, 4001, total_amount, -1 FROM inventory_vouchers"));
    txn.commit();
}

void BM_DashboardRecalculation(benchmark::State& state)
{
    static QTemporaryDir folder;
    // Built once for the process, outside the timed loop.
    static const bool built = (buildCompany(folder.path()), true);
    (void)built;
    // One state serves all the runs, so making it is not part of the time.
    DashboardScreenState dashboard;
    QElapsedTimer timer;
    qint64 totalNs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        timer.start();
        dashboard._calculateBusinessMetrics();
        totalNs += timer.nsecsElapsed();
        ++runs;
        benchmark::DoNotOptimize(dashboard.todaySales);
    }
    // Counted in the company rather than taken from the constant, so the summary reports what the
    // file really holds.
    const int invoices = sql::scalar(DatabaseHelper::instance().database(),
                                     QStringLiteral("SELECT COUNT(*) FROM inventory_vouchers")).toInt();
    // Shows up as an extra column in Google Benchmark's own report.
    state.counters["invoices"] = invoices;
    std::printf("dashboard: %.2f ms for %d invoices\n", runs ? totalNs / 1e6 / runs : 0.0, invoices);
}

// A fixed count of twenty keeps the library from choosing the number of iterations itself.
BENCHMARK(BM_DashboardRecalculation)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
