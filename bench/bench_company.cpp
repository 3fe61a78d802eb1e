/*
 * Sets up a small trading company through the program's own postings and makes repeatable sales
 * invoices for it. An invoice starts as plain choices from makeInvoices(), gets its figures from
 * the tax engine in postingOf(), and is saved by post(). Customer states and product prices follow
 * from their numbers by the same formulas in seed() and makeInvoices(), so invoices are made
 * without reading the company. Posting needs the company open, and create() leaves it closed.
 */
#include "bench_company.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/reads/party_ledger.h"
#include "data/postings/posting.h"
#include "core/app_paths.h"
#include "services/product_import_posting.h"
#include "core/tax_accounting_engine.h"

namespace BenchCompany {
namespace {

const QString kCompanyState = QStringLiteral("TAMIL NADU");

// The state depends on the code alone: 100001 is in Karnataka, 100002 in the company's own state.
// Changing this rule changes both the stored customers and the tax charged on their invoices.
QString customerState(int code)
{
    return code % 2 ? QStringLiteral("KARNATAKA") : kCompanyState;
}

} // namespace

void create(const QString& folder, const QString& fileName)
{
    AppPaths::setApplicationSupportOverride(folder);
    DatabaseHelper::instance().openCompanyDatabase(0, fileName);
    seed();
    DatabaseHelper::instance().closeCurrentDatabase();
}

void seed()
{
    DatabaseHelper::instance().saveCompanyProfile(
        QStringLiteral("Bench Bank"),
        {{"company_name", "BENCH TRADERS"}, {"phone", "9000000000"}, {"fy_start_date", "2026-04-01"}, {"fy_end_date", "2027-03-31"},
         {"tax_enabled", 1}, {"tax_regime", "INDIAN_GST"}, {"state_region", kCompanyState}},
        100000.0, 10000.0);
    Posting::run([](Transaction& txn) {
        for (int c = 0; c < customers; ++c) {
            // The code only picks the state here and is not passed on, so this relies on the
            // parties being numbered from 100001 in the order they are created.
            const int code = 100001 + c;
            PartyLedger::createParty(txn, {QStringLiteral("CUSTOMER"),
                                           {{"name", QStringLiteral("CUSTOMER %1").arg(c)}, {"state_region", customerState(code)}},
                                           0.0, {}, QDateTime(QDate(2026, 4, 1), QTime(9, 0))});
        }
    });
    ProductImport::ValidatedImport stock;
    for (int p = 1; p <= products; ++p) {
        ProductImport::ProductRecord record;
        record.fileRow = p;
        record.setTexts(QStringLiteral("ITEM %1").arg(p), QStringLiteral("IT%1").arg(p));
        // Product 1 sells at 21 and costs 13. makeInvoices() repeats both formulas for its price
        // and cost rate, so a change here has to be made there too.
        record.sellingPrice = 20.0 + p % 97;
        record.purchasePrice = 12.0 + p % 61;
        record.stockQuantity = 10000000; // every sale a run posts, inside the figures a company holds
        record.taxPercent = 18;
        // The import carries its totals beside the records, so they are summed in the same loop
        // and cannot drift from them.
        stock.totalStock += record.stockQuantity;
        stock.stockValuation += record.purchasePrice * double(record.stockQuantity);
        stock.records.push_back(record);
    }
    ProductImport::postImport(DatabaseHelper::instance().database(), stock);
}

QList<Invoice> makeInvoices(int count)
{
    // The unsigned product wraps at 32 bits, which is well defined. The low eight bits are dropped
    // because in such a generator they repeat after short periods. Any draw added, removed or
    // moved changes every later invoice.
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    static const double taxRates[] = {5, 12, 18, 28};
    static const double prices[] = {0.01, 0.5, 1.125, 24.37, 99.99};
    static const double percents[] = {2.5, 5, 7.5, 33.333, 99, 100};
    static const double amounts[] = {0.01, 10, 33.33, 99.99, 250};
    QList<Invoice> invoices;
    invoices.reserve(count);
    for (int i = 0; i < count; ++i) {
        Invoice invoice;
        for (int l = 0; l < linesPerInvoice; ++l) {
            // next() gives 0 to 499, product numbers run from 1 to 500.
            const int product = int(next(products)) + 1;
            // Most lines at the product's price, some at awkward prices that do not split evenly.
            const double price = next(4) == 0 ? prices[next(5)] : 20.0 + product % 97;
            invoice.cart << QVariantMap{{"id", product}, {"name", QStringLiteral("ITEM %1").arg(product)},
                                        {"qty", double(next(5) + 1)}, {"price", price},
                                        {"tax_percent", taxRates[product % 4]}, {"cost_rate", 12.0 + product % 61}};
        }
        // Drawn for every invoice, also for one that names no customer, so the payment mode does
        // not shift the sequence of draws.
        const int customer = 100001 + int(next(customers));
        // Invoice 0 is cash without a customer and invoice 3 cash with one; invoice 1 is UPI with
        // a customer and invoice 4 without. A credit sale names its customer each time, as
        // somebody has to owe the amount.
        switch (i % 3) {
        case 0: invoice.mode = "CASH"; if (i % 2) invoice.party = customer; break;
        case 1: invoice.mode = "UPI"; if (i % 2) invoice.party = customer; break;
        default: invoice.mode = "CREDIT"; invoice.party = customer; break;
        }
        // Without a customer there is no state to compare, and an empty one is passed.
        invoice.interState = TaxAccountingEngine::isInterState(QStringLiteral("INDIAN_GST"), kCompanyState,
                                                               invoice.party ? customerState(*invoice.party) : QString());
        // Half the invoices have no discount. The cycles of three and four meet again after twelve
        // invoices, so each payment mode occurs with each kind of discount.
        switch (i % 4) {
        case 0: invoice.discountType = "PERCENT"; invoice.discountValue = percents[next(6)]; break;
        case 1: invoice.discountType = "AMOUNT"; invoice.discountValue = amounts[next(5)]; break;
        default: invoice.discountType = "NONE"; break;
        }
        invoices << invoice;
    }
    return invoices;
}

QVariantMap figures(const Invoice& invoice)
{
    return TaxAccountingEngine::calculateTaxBreakdownMetrics(invoice.cart, true,
                                                             TaxAccountingEngine::chargeOf(invoice.interState, "INDIAN_GST"),
                                                             invoice.discountType, invoice.discountValue,
                                                             invoice.discountValue);
}

InventoryQueries::SalesInvoicePosting postingOf(const Invoice& invoice)
{
    InventoryQueries::SalesInvoicePosting posting;
    posting.cartLines = invoice.cart;
    posting.metrics = figures(invoice);
    posting.narration = "bench";
    posting.partyCode = invoice.party;
    posting.partyName = "Customer";
    // Amount and percentage both come from the engine's figures, because discountValue is a rate
    // for one type and a sum for the other.
    posting.discountAmount = posting.metrics.value("discount").toDouble();
    posting.discountType = invoice.discountType;
    posting.discountPercent = posting.metrics.value("discount_percent").toDouble();
    posting.paymentMode = invoice.mode;
    // The fixed date lies inside the financial year that seed() enters in the profile.
    posting.refDocDate = "2026-05-10";
    posting.taxBreakdown = TaxAccountingEngine::computeBreakdown(invoice.interState, "INDIAN_GST",
                                                                 posting.metrics.value("tax").toDouble());
    posting.taxRegime = "INDIAN_GST";
    posting.voucherDate = "2026-05-10T10:00:00.000";
    return posting;
}

QString post(const InventoryQueries::SalesInvoicePosting& posting)
{
    return InventoryQueries::saveSalesInvoiceTransaction(posting).value("voucher_number").toString();
}

QString post(const Invoice& invoice)
{
    return post(postingOf(invoice));
}

void postThroughProgram(const QList<Invoice>& invoices)
{
    for (const Invoice& invoice : invoices)
        post(invoice);
}

// Takes postings already worked out, so that a caller can time the saves without the tax figures.
void postThroughProgram(const QList<InventoryQueries::SalesInvoicePosting>& postings)
{
    for (const InventoryQueries::SalesInvoicePosting& posting : postings)
        post(posting);
}

} // namespace BenchCompany
