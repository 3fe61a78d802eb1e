// Rendering a 30-line GST tax invoice to PDF bytes; with --pdf=<file> one such invoice is written there.
// The company is the one kept by an earlier run (--keep=<file>) when that file exists, otherwise a new one.
#include "bench_options.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/app_paths.h"
#include "services/trading_print_services.h"
#include "model/sales_invoice_model.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int lineCount = 30;
// Stays negative until a benchmark run has finished, which keeps the summary line empty.
double msPerInvoice = -1;

// Opens the company the invoice is printed for; false when it cannot be had.
bool openPdfCompany(const QString& kept)
{
    // Static, so the folder and the company in it outlast one call; the benchmark library may call
    // the benchmark function several times while it settles the number of iterations.
    static QTemporaryDir support;
    AppPaths::setApplicationSupportOverride(support.path());
    DatabaseHelper& helper = DatabaseHelper::instance();
    const QFileInfo keptFile(kept);
    if (keptFile.isFile()) {
        // Company files open from <application support>/Companies: point that folder at the kept file's.
        const QString companies = support.filePath(QStringLiteral("Companies"));
        // On a repeated call the link is already there, and QFile::link does not overwrite an
        // existing name, so trying again would fail.
        if (!QFileInfo::exists(companies) && !QFile::link(keptFile.absolutePath(), companies))
            return false;
        helper.openCompanyDatabase(0, keptFile.fileName());
        // A kept file without a company profile is refused, and the benchmark is then skipped with
        // an error.
        return helper.getCompanyProfile().has_value();
    }
    helper.openCompanyDatabase(0, QStringLiteral("bench-pdf.db"));
    // A later call finds the profile saved by the first and does not save it again.
    if (!helper.getCompanyProfile())
        helper.saveCompanyProfile(QStringLiteral("Bench Bank"),
                                  {{"company_name", "BENCH TRADERS"}, {"address", "12 MARKET ROAD, CHENNAI"},
                                   {"phone", "9000000000"}, {"gstin", "33ABCDE1234F1Z5"}, {"fy_start_date", "2026-04-01"},
                                   {"fy_end_date", "2027-03-31"}, {"tax_enabled", 1}, {"tax_regime", "INDIAN_GST"},
                                   {"state_region", "TAMIL NADU"}},
                                  100000.0, 10000.0);
    return true;
}

// Needs the company to be open, since it reads products from it. The buyer is in Karnataka while
// the new company is in Tamil Nadu, so for that company the sale crosses a state border.
SalesInvoice benchInvoice()
{
    SalesInvoice invoice;
    invoice.voucherNumber = QStringLiteral("INV/26-27/0042");
    invoice.voucherDate = QDateTime(QDate(2026, 5, 10), QTime(10, 0));
    invoice.customerName = QStringLiteral("KAVERI HARDWARE STORES");
    invoice.address = QStringLiteral("4 STATION ROAD, BENGALURU");
    invoice.phone = QStringLiteral("9845000000");
    invoice.taxNumber = QStringLiteral("29AAACK1234L1Z2");
    invoice.placeOfSupply = QStringLiteral("KARNATAKA");
    invoice.paymentMode = QStringLiteral("CREDIT");
    invoice.taxEnabled = true;
    invoice.taxRegime = QStringLiteral("INDIAN_GST");
    invoice.discountType = QStringLiteral("PERCENT");
    invoice.discountPercent = 5;
    invoice.narration = QStringLiteral("Monthly supply");
    // May return fewer than 30 rows; the loop below fills the remaining lines with made-up goods.
    const auto products = sql::rows(DatabaseHelper::instance().database(),
                                    QStringLiteral("SELECT id, name, selling_price FROM products ORDER BY id LIMIT ?"), {lineCount});
    const double rates[] = {5, 12, 18, 28};
    for (int i = 0; i < lineCount; ++i) {
        InvoiceItem line;
        if (i < products.size()) {
            line.productId = products[i].value(QStringLiteral("id")).toLongLong();
            line.name = products[i].value(QStringLiteral("name")).toString();
            line.sellingPrice = products[i].value(QStringLiteral("selling_price")).toDouble();
        } else {
            line.name = QStringLiteral("GALVANISED STEEL PIPE %1 MM HEAVY GAUGE").arg(15 + i);
            line.sellingPrice = 120.5 + i * 17.25;
        }
        line.quantity = 1 + i % 7;
        line.unit = QStringLiteral("PCS");
        line.taxPercent = rates[i % 4];
        invoice.lines << line;
    }
    return invoice;
}

void BM_InvoicePdf(benchmark::State& state)
{
    if (!openPdfCompany(benchOptions().keep)) {
        state.SkipWithError("the company to print for cannot be opened");
        return;
    }
    const SalesInvoice invoice = benchInvoice();
    InvoicePrintService service;
    // Declared outside the loop so that the last rendering can still be written to a file
    // afterwards.
    std::optional<QByteArray> bytes;
    QElapsedTimer timer;
    // Started once for the whole loop; opening the company and building the invoice are already
    // done.
    timer.start();
    for (auto _ : state) {
        bytes = service.printSalesInvoice(invoice);
        if (!bytes) {
            // SkipWithError does not leave the loop by itself, and going on would dereference an
            // empty optional below.
            state.SkipWithError("the invoice did not render");
            break;
        }
        benchmark::DoNotOptimize(bytes->size());
    }
    // Total time over the passes: 50 passes in 2000 ms give 40 ms. Without a completed pass it
    // stays at -1. When the function is called more than once, the last call's figure remains.
    msPerInvoice = state.iterations() ? double(timer.nsecsElapsed()) / 1e6 / double(state.iterations()) : -1;
    // Runs after the time is taken, so writing the file does not count. A failed rendering leaves
    // bytes empty and nothing is written.
    if (bytes && !benchOptions().pdf.isEmpty()) {
        QFile file(benchOptions().pdf);
        // A short write is reported just like a file that cannot be opened.
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
            state.SkipWithError("cannot write the PDF file");
    }
    DatabaseHelper::instance().closeCurrentDatabase();
}

[[maybe_unused]] const int registered = addMeasurement({
    [](const BenchOptions&) { benchmark::RegisterBenchmark("InvoicePdf/30lines", BM_InvoicePdf)->Unit(benchmark::kMillisecond); },
    [] { return msPerInvoice < 0 ? QString() : QStringLiteral("pdf: %1 ms per invoice").arg(msPerInvoice, 0, 'f', 1); },
});

} // namespace
