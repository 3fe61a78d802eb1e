#include "bench_company.h"
#include "bench_options.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"
#include "core/app_paths.h"
#include "core/tax_accounting_engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Sales invoice posting: invoices of 10 lines (cash, UPI and credit customers; GST within and across states;
// discounts of both kinds) posted one transaction each as the save does, against the floor: the same rows written by bare
// prepared statements in as many transactions. The floor reads, inside each transaction, every line's product stock
// and cost once (one prepared statement), as any posting at moving-average cost must: the goods leave at the cost
// that stands when they are posted. A second floor writes the same rows reading nothing, the writes alone; the
// summary gives the program's ratio to both. On disk with the program's own journal settings, and in memory.
// All sides get their figures before the clock starts: the desk has worked out and shown the invoice's figures
// before its save, and the floors' rows are worked out in advance (their costs too). The clock times the saves alone;
// the thread's CPU time is kept beside it, a steadier ratio on a busy machine.
// The sides take turns, a round of invoices each, into files side by side, the side that starts changing from round
// to round: a disk whose flushes slow down or speed up over the run, or a machine that gets busier, weighs on all
// sides alike, where runs one after the other would each see a different disk.
namespace {

using BenchCompany::Invoice;
using BenchCompany::figures;

enum class Storage { Disk, Memory };
enum class Side { Program, Floor, WritesOnly };
constexpr int kSides = 3;

struct Rate {
    double perSecond = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double instructions = 0; // 0 where the kernel does not let the thread count them
};
Rate rates[2][kSides]; // [storage][side]
constexpr int kRound = 25; // invoices a side posts in its turn

// Everything the floor writes for one invoice, worked out before the clock starts.
struct FloorInvoice {
    QString number, mode;
    QVariant party;
    double grandTotal = 0;
    TaxBreakdownResult tax;
    QList<QVariantList> items;
    QList<QPair<int, double>> lines; // account, signed amount
    bool bill = false;
    double cleared = 0;
};

QList<FloorInvoice> floorInvoices(const QList<Invoice>& invoices)
{
    QList<FloorInvoice> result;
    result.reserve(invoices.size());
    for (int i = 0; i < invoices.size(); ++i) {
        const Invoice& invoice = invoices.at(i);
        const QVariantMap m = figures(invoice);
        const QVariantList metricLines = m.value("lines").toList();
        FloorInvoice f;
        f.number = QStringLiteral("INV/26-27/%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        f.mode = invoice.mode;
        f.party = invoice.party ? QVariant(*invoice.party) : QVariant();
        f.grandTotal = m.value("grand_total").toDouble();
        f.tax = TaxAccountingEngine::computeBreakdown(invoice.interState, "INDIAN_GST", m.value("tax").toDouble());
        double revenue = 0, cost = 0;
        for (int l = 0; l < invoice.cart.size(); ++l) {
            const QVariantMap& line = invoice.cart.at(l);
            const QVariantMap ml = metricLines.at(l).toMap();
            revenue += ml.value("taxable_amount").toDouble();
            cost += line.value("cost_rate").toDouble() * line.value("qty").toDouble();
            f.items << QVariantList{line.value("id"), line.value("name"), line.value("qty"), line.value("price"),
                                    line.value("cost_rate"), line.value("tax_percent"), ml.value("tax_amount")};
        }
        const int payment = invoice.mode == "UPI" ? 1002 : invoice.mode == "CREDIT" ? invoice.party.value_or(1001) : 1001;
        f.lines << qMakePair(payment, f.grandTotal) << qMakePair(4001, -revenue);
        for (const auto& [account, amount] : {qMakePair(2001, f.tax.cgst), qMakePair(2002, f.tax.sgst), qMakePair(2003, f.tax.igst),
                                              qMakePair(2004, f.tax.vat)})
            if (amount > 0)
                f.lines << qMakePair(account, -amount);
        if (cost > 0)
            f.lines << qMakePair(5001, cost) << qMakePair(1003, -cost);
        f.bill = invoice.party.value_or(1001) > 1002;
        f.cleared = invoice.mode == "CREDIT" ? 0.0 : f.grandTotal;
        result << f;
    }
    return result;
}

// Posts the invoices by bare statements; `readStock`: reading each line's product stock and cost first, as the floor
// does (the writes-only floor does not).
void postBare(const QSqlDatabase& db, const QList<FloorInvoice>& invoices, bool readStock)
{
    const auto prepare = [&db](const char* statement) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(statement));
        return q;
    };
    QSqlQuery begin = prepare("BEGIN"), commit = prepare("COMMIT");
    QSqlQuery voucher = prepare("INSERT INTO inventory_vouchers (voucher_number, voucher_type, party_code, voucher_date, total_amount, "
                                "payment_mode, voucher_direction, tax_regime, ref_doc_number, ref_doc_date, narration, cgst_total, "
                                "sgst_total, igst_total, vat_total) VALUES (?, 'SALES_INVOICE', ?, ?, ?, ?, 'OUTWARD', 'INDIAN_GST', ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery item = prepare("INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, cost_rate, "
                             "stock_multiplier, tax_rate, tax_amount, item_reference) VALUES (?, ?, ?, ?, ?, ?, -1, ?, ?, NULL)");
    QSqlQuery header = prepare("INSERT INTO voucher_headers (voucher_number, voucher_date, voucher_type, narration) VALUES (?, ?, 'SALES_INVOICE', ?)");
    QSqlQuery line = prepare("INSERT INTO voucher_lines (header_id, account_code, amount, account_sign, quantity) VALUES (?, ?, ?, ?, 0.0)");
    QSqlQuery balance = prepare("UPDATE chart_of_accounts SET current_balance = current_balance + ? WHERE code = ?");
    QSqlQuery held = prepare("SELECT stock_quantity, purchase_price FROM products WHERE id = ?");
    QSqlQuery stock = prepare("UPDATE products SET stock_quantity = stock_quantity + ? WHERE id = ?");
    QSqlQuery bill = prepare("INSERT INTO party_outstanding_ledger (party_code, bill_no, bill_date, amount, account_sign, cleared_amount) "
                             "VALUES (?, ?, ?, ?, 1, ?)");
    QSqlQuery counter = prepare("UPDATE voucher_sequences SET last_counter = last_counter + 1 WHERE voucher_type = 'SALES_INVOICE'");
    const QString date = QStringLiteral("2026-05-10T10:00:00.000");
    const auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            qFatal("floor statement failed");
    };
    for (const FloorInvoice& f : invoices) {
        run(begin, {});
        if (readStock)
            for (const QVariantList& i : f.items) {
                run(held, {i.at(0)});
                if (!held.next() || held.value(0).toDouble() < i.at(2).toDouble() || held.value(1).toDouble() < 0)
                    qFatal("floor product short or missing");
                held.finish();
            }
        run(voucher, {f.number, f.party, date, f.grandTotal, f.mode, QString(), "2026-05-10", "bench", f.tax.cgst, f.tax.sgst,
                      f.tax.igst, f.tax.vat});
        const qint64 voucherId = voucher.lastInsertId().toLongLong();
        for (const QVariantList& i : f.items)
            run(item, {voucherId, i.at(0), i.at(1), i.at(2), i.at(3), i.at(4), i.at(5), i.at(6)});
        run(header, {f.number, date, QStringLiteral("Aggregated POS Counter checkout sale to Customer (Inv Ref ID: #%1)").arg(voucherId)});
        const qint64 headerId = header.lastInsertId().toLongLong();
        for (const auto& [account, amount] : f.lines) {
            run(line, {headerId, account, std::abs(amount), amount < 0 ? -1 : 1});
            run(balance, {amount, account});
        }
        for (const QVariantList& i : f.items)
            run(stock, {-i.at(2).toDouble(), i.at(0)});
        if (f.bill)
            run(bill, {f.party, f.number, date, f.grandTotal, f.cleared});
        run(counter, {});
        run(commit, {});
    }
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The instructions the calling thread retires (its own and the kernel's on its behalf, or its own alone where the
// kernel keeps its share), from start() to instructions(): the same count on an idle machine and a busy one.
class InstructionCounter {
public:
    InstructionCounter()
    {
        for (const bool kernel : {true, false}) {
            perf_event_attr attr{};
            attr.size = sizeof(attr);
            attr.type = PERF_TYPE_HARDWARE;
            attr.config = PERF_COUNT_HW_INSTRUCTIONS;
            attr.disabled = 1;
            attr.exclude_kernel = kernel ? 0 : 1;
            attr.exclude_hv = 1;
            _fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
            if (_fd >= 0)
                break;
        }
    }
    ~InstructionCounter()
    {
        if (_fd >= 0)
            close(_fd);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    void start()
    {
        if (_fd >= 0) {
            ioctl(_fd, PERF_EVENT_IOC_RESET, 0);
            ioctl(_fd, PERF_EVENT_IOC_ENABLE, 0);
        }
    }
    double instructions()
    {
        long long count = 0;
        if (_fd < 0)
            return 0;
        ioctl(_fd, PERF_EVENT_IOC_DISABLE, 0);
        return read(_fd, &count, sizeof(count)) == sizeof(count) ? double(count) : 0.0;
    }

private:
    int _fd = -1;
};

QString folderFor(Storage storage)
{
    if (storage == Storage::Memory && QDir(QStringLiteral("/dev/shm")).exists())
        return QStringLiteral("/dev/shm");
    return QDir::tempPath();
}

void BM_SalesInvoicePosting(benchmark::State& state, Storage storage)
{
    const int count = benchOptions().count;
    const QList<Invoice> invoices = BenchCompany::makeInvoices(count);
    QTemporaryDir folder(folderFor(storage) + QStringLiteral("/quarvo-bench-XXXXXX"));
    const QString programFile = QStringLiteral("bench.db");
    const QString floorFile = QStringLiteral("floor.db");
    const QString writesOnlyFile = QStringLiteral("writes-only.db");
    BenchCompany::create(folder.path(), programFile);
    BenchCompany::create(folder.path(), floorFile);
    BenchCompany::create(folder.path(), writesOnlyFile);
    const QString programPath = QDir(folder.path()).filePath(QStringLiteral("Companies/") + programFile);
    const QList<FloorInvoice> floor = floorInvoices(invoices);
    QList<InventoryQueries::SalesInvoicePosting> postings;
    postings.reserve(invoices.size());
    for (const Invoice& invoice : invoices)
        postings << BenchCompany::postingOf(invoice);
    DatabaseHelper::instance().openCompanyDatabase(0, programFile);
    QSqlDatabase bare = SqliteStore::open(QDir(folder.path()).filePath(QStringLiteral("Companies/") + floorFile),
                                          QStringLiteral("floor"), DatabaseHelper::schemaVersion, {}, {});
    QSqlDatabase writesOnly = SqliteStore::open(QDir(folder.path()).filePath(QStringLiteral("Companies/") + writesOnlyFile),
                                                QStringLiteral("writes-only"), DatabaseHelper::schemaVersion, {}, {});

    Rate* side = rates[int(storage)];
    for (int s = 0; s < kSides; ++s)
        side[s] = {};
    InstructionCounter counter;
    const auto measure = [&counter](Rate& rate, const std::function<void()>& post) {
        counter.start();
        const double cpuStart = threadCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        post();
        rate.seconds += timer.nsecsElapsed() / 1e9;
        rate.cpuSeconds += threadCpuSeconds() - cpuStart;
        rate.instructions += counter.instructions();
    };
    // Each side's rounds are cut before the clock starts.
    QList<QList<InventoryQueries::SalesInvoicePosting>> programRounds;
    QList<QList<FloorInvoice>> floorRounds;
    for (qsizetype from = 0; from < invoices.size(); from += kRound) {
        programRounds << postings.mid(from, kRound);
        floorRounds << floor.mid(from, kRound);
    }
    for (auto _ : state) {
        for (qsizetype round = 0; round < programRounds.size(); ++round) {
            const std::function<void()> turns[kSides] = {
                [&] { measure(side[int(Side::Program)], [&] { BenchCompany::postThroughProgram(programRounds.at(round)); }); },
                [&] { measure(side[int(Side::Floor)], [&] { postBare(bare, floorRounds.at(round), true); }); },
                [&] { measure(side[int(Side::WritesOnly)], [&] { postBare(writesOnly, floorRounds.at(round), false); }); },
            };
            for (int turn = 0; turn < kSides; ++turn)
                turns[(round + turn) % kSides]();
        }
    }
    for (int s = 0; s < kSides; ++s)
        side[s].perSecond = side[s].seconds > 0 ? count / side[s].seconds : 0;
    state.counters["program_invoices_per_s"] = benchmark::Counter(side[int(Side::Program)].perSecond);
    state.counters["floor_invoices_per_s"] = benchmark::Counter(side[int(Side::Floor)].perSecond);
    state.counters["writes_only_invoices_per_s"] = benchmark::Counter(side[int(Side::WritesOnly)].perSecond);

    DatabaseHelper::instance().closeCurrentDatabase();
    bare = QSqlDatabase();
    writesOnly = QSqlDatabase();
    SqliteStore::close(QStringLiteral("floor"));
    SqliteStore::close(QStringLiteral("writes-only"));
    if (storage == Storage::Disk && !benchOptions().keep.isEmpty()) {
        QFile::remove(benchOptions().keep);
        if (!QFile::copy(programPath, benchOptions().keep))
            state.SkipWithError("cannot keep the company file");
    }
    AppPaths::setApplicationSupportOverride(QString());
}

void registerBenchmarks(const BenchOptions& options)
{
    if (options.count <= 0)
        return;
    for (Storage storage : {Storage::Disk, Storage::Memory}) {
        const std::string name = std::string("SalesInvoicePosting/") + (storage == Storage::Disk ? "disk" : "memory");
        benchmark::RegisterBenchmark(name.c_str(), BM_SalesInvoicePosting, storage)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

QString summary()
{
    // The program against one floor: its ratio, the CPU's and the instructions' where both sides could count them.
    const auto against = [](Storage s, Side floorSide) {
        const Rate& program = rates[int(s)][int(Side::Program)];
        const Rate& floor = rates[int(s)][int(floorSide)];
        QString text = QStringLiteral("%1x %2, CPU %3x")
                           .arg(program.perSecond > 0 ? floor.perSecond / program.perSecond : 0.0, 0, 'f', 2)
                           .arg(floorSide == Side::Floor ? QStringLiteral("floor") : QStringLiteral("writes-only floor"))
                           .arg(floor.cpuSeconds > 0 ? program.cpuSeconds / floor.cpuSeconds : 0.0, 0, 'f', 2);
        if (program.instructions > 0 && floor.instructions > 0)
            text += QStringLiteral(", instructions %1x").arg(program.instructions / floor.instructions, 0, 'f', 2);
        return text;
    };
    const auto figures = [&against](Storage s) {
        return QStringLiteral("%1 invoices/s %2 (%3; %4)")
            .arg(qRound64(rates[int(s)][int(Side::Program)].perSecond))
            .arg(s == Storage::Disk ? QStringLiteral("on disk") : QStringLiteral("in memory"))
            .arg(against(s, Side::Floor), against(s, Side::WritesOnly));
    };
    if (rates[0][0].perSecond <= 0 && rates[1][0].perSecond <= 0)
        return {};
    return QStringLiteral("posting: %1, %2").arg(figures(Storage::Disk), figures(Storage::Memory));
}

[[maybe_unused]] const int registered = addMeasurement({registerBenchmarks, summary});

} // namespace
