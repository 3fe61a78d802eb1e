/*
 * Posts purchase orders, service documents, labour charges, sales and quotations whose figures
 * disagree with their lines, and checks the exact wording of each refusal. The fixture supplies
 * two customers in different states, a supplier, a job card and a product, plus builders that
 * assemble a document around the figures passed in. A table pairs each deferred posting with its
 * expected message, and one loop runs them through expectRefused against a shared BooksChecker.
 * The same test then posts an order, two service invoices and a labour charge whose figures do
 * agree, reads stored figures back, and checks the books last.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/tax_accounting_engine.h"
#include "data/company_file/sql.h"
#include "data/postings/commercial_documents.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"

#include <functional>

// A document's header figures are its lines': a total, tax or subtotal handed over by the caller that is not what the
// lines make is refused naming both figures, and nothing of the document is written.
namespace {

// The builders copy the header figures they are given and never work them out from the lines. That
// is what lets a case hand over a header that contradicts its own lines, so keep any calculation
// out of them.
class HeaderTotalsTest : public TradingCompanyTest {
protected:
    static constexpr int customer = 100001;
    static constexpr int supplier = 200001;
    static constexpr int other = 100002;

    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(customer, "ACME WORKS");
        // This customer differs from the first in its state. The inter-state quotation case
        // changes only the party code to this one, so the state on the account is what makes a
        // CGST and SGST split wrong there.
        addCustomer(other, "KOCHI MARINE", "KERALA");
        // The purchase orders below expect tax in CGST and SGST halves for this supplier, so its
        // state_region has to stay the one the company treats as its own.
        sql::insert(db(), "chart_of_accounts", {{"code", supplier}, {"name", "CHENNAI WHOLESALE"}, {"parent_header", "LIABILITIES"},
                                                {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "TAMIL NADU"}});
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Pump overhaul"}, {"job_date", "2026-05-01"},
                                       {"customer_code", customer}});
        bolt = addProduct("BOLT", 100, 40, 100);
    }

    // The amount is a separate argument instead of quantity × rate, so that a line can be wrong in
    // itself: serviceLine(2, 50, 5000) claims 5000 where 2 × 50 makes 100.
    static QVariantMap serviceLine(double quantity, double rate, double amount)
    {
        return {{"cost_head", "LABOUR"}, {"description", "Overhaul"}, {"quantity", quantity}, {"rate", rate},
                {"amount", amount}, {"remarks", ""}};
    }
    // Leaves taxEnabled, taxPercent and tax at their defaults, which the untaxed cases rely on:
    // one line of 100 then has to come to a grand total of 100. Taxed cases set those three fields
    // themselves afterwards.
    static JobQueries::ServiceDocumentFields serviceFields(const QVariantMap& line, double grandTotal)
    {
        JobQueries::ServiceDocumentFields fields;
        fields.partyCode = customer;
        fields.voucherDate = QDateTime(QDate(2026, 5, 10), QTime(10, 0));
        fields.lines = {line};
        fields.grandTotal = grandTotal;
        return fields;
    }
    // The line is fixed at 1 × 100, so 100 is the only subtotal that agrees with it. Subtotal and
    // total are separate arguments because each has its own message: with 1000 for both the
    // subtotal is named, and with 100 and 1000 the total is.
    JobQueries::ServiceInvoicePosting serviceInvoice(double subtotal, double grandTotal) const
    {
        JobQueries::ServiceInvoicePosting invoice;
        invoice.document = serviceFields(serviceLine(1, 100, 100), grandTotal);
        invoice.jobNumber = "JC-101";
        invoice.subtotal = subtotal;
        return invoice;
    }
    // The cart holds the same product on two lines, 1 × 100 and 2 × 50, each at 18 %. Together
    // they make 200 plus 36 tax, 236 in all, and metrics must say the same for the sale to be
    // accepted.
    InventoryQueries::SalesInvoicePosting sale(const QVariantMap& metrics) const
    {
        InventoryQueries::SalesInvoicePosting invoice;
        invoice.cartLines = {cartLine(bolt, "BOLT", 1, 100, 18), cartLine(bolt, "BOLT", 2, 50, 18)};
        invoice.metrics = metrics;
        invoice.paymentMode = "CASH";
        invoice.taxRegime = "INDIAN_GST";
        invoice.voucherDate = "2026-05-11T09:00:00.000";
        return invoice;
    }
    // The one line is 2 × 50 at 18 %, so it makes 100 + 18 = 118. The tax argument goes whole onto
    // the item and in halves into the header. With quotation(100, 0) both say 0, yet the expected
    // message still gives 118: the line's tax has to come from its rate, not from the tax figure
    // stored on it.
    CommercialDocuments::Document quotation(double total, double tax) const
    {
        CommercialDocuments::Document document;
        document.header.voucherType = "QUOTATION";
        document.header.partyCode = customer;
        document.header.voucherDate = "2026-05-10";
        document.header.paymentMode = "CREDIT";
        document.header.direction = "OUTWARD";
        document.header.taxRegime = "INDIAN_GST";
        document.header.taxEnabledAtCreation = 1;
        document.header.tax = {tax / 2, tax / 2, 0, 0};
        document.header.totalAmount = total;
        document.items = {{bolt, "BOLT", 2, 50, 0, 18, tax, 0, QVariant()}};
        return document;
    }

    qint64 bolt = 0;
};

TEST_F(HeaderTotalsTest, AHeaderThatIsNotItsLinesIsRefusedNamingBothWithNothingWritten)
{
    BooksChecker books(db());
    // The sale's lines make 200 + 36 tax; the figures handed over were worked out on its first line only.
    const QVariantMap firstLineOnly = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        {cartLine(bolt, "BOLT", 1, 100, 18)}, true, TaxCharge::halves, "NONE", 0, 0, 2);
    // Worked out on both lines, so the total of 236 is right before the next statement replaces
    // the tax with 0. With only the tax wrong, the refusal has to name the tax, 0 against 36, and
    // not the total.
    QVariantMap taxOff = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        {cartLine(bolt, "BOLT", 1, 100, 18), cartLine(bolt, "BOLT", 2, 50, 18)}, true, TaxCharge::halves, "NONE", 0, 0, 2);
    taxOff.insert("tax", 0.0);

    // The postings are held as functions because they must not run while the table is being built;
    // expectRefused needs to receive them unexecuted. They capture by reference, so firstLineOnly
    // and taxOff have to outlive the loop.
    const struct {
        const char* path;
        std::function<void()> post;
        QString message;
    } cases[] = {
        {"purchase order of 100000 × 200000 with a total of 5",
         [&] {
             // The line makes 100000 × 200000 = 20000000000, plus 18 % or 3600000000, so
             // 23600000000. That is beyond 32 bits and also checks that the message prints it in
             // full. The tax figures are 0 here as well, but the total is the one named.
             InventoryQueries::executeDocumentVoucher(false, {{{"id", bolt}, {"name", "BOLT"}, {"qty", 100000.0}, {"cost", 200000.0}, {"tax_percent", 18.0}}},
                                                      supplier, "INDIAN_GST", "2026-05-10", 0, 0, 0, 5, 0);
         },
         "The total ₹ 5.00 is not what the lines make, ₹ 23600000000.00; the purchase order was not saved."},
        {"purchase order whose tax is split across states within the state",
         [&] {
             // The total of 118 is right, so only the split can be refused. The three tax
             // arguments run CGST, inter-state tax, SGST: 18 in the middle leaves CGST at 0, where
             // a supplier in the same state calls for 9 and 9.
             InventoryQueries::executeDocumentVoucher(false, {{{"id", bolt}, {"name", "BOLT"}, {"qty", 1.0}, {"cost", 100.0}, {"tax_percent", 18.0}}},
                                                      supplier, "INDIAN_GST", "2026-05-10", 0, 18, 0, 118, 0);
         },
         "The CGST ₹ 0.00 is not what the lines make, ₹ 9.00; the purchase order was not saved."},
        {"service invoice of one line of 100 with a subtotal and total of 1000",
         [&] { JobQueries::commitServiceInvoiceTransaction(serviceInvoice(1000, 1000)); },
         "The subtotal ₹ 1000.00 is not what the lines make, ₹ 100.00; the service invoice was not saved."},
        {"service invoice of one line of 100 with a total of 1000",
         [&] { JobQueries::commitServiceInvoiceTransaction(serviceInvoice(100, 1000)); },
         "The total ₹ 1000.00 is not what the lines make, ₹ 100.00; the service invoice was not saved."},
        {"service invoice of one line of 100 taxed at 18 % with CGST 500 and SGST 500",
         [&] {
             // The header adds up by itself, 100 + 500 + 500 = 1100, so comparing its figures with
             // one another would find nothing. Only the line's own 18 %, 9 + 9, shows the tax to
             // be wrong.
             JobQueries::ServiceInvoicePosting invoice = serviceInvoice(100, 1100);
             invoice.document.taxEnabled = true;
             invoice.document.taxPercent = 18;
             invoice.document.tax = {500, 500, 0, 0};
             JobQueries::commitServiceInvoiceTransaction(invoice);
         },
         "The CGST ₹ 500.00 is not what the lines make, ₹ 9.00; the service invoice was not saved."},
        {"service quotation of one line of 100 with tax switched off and 9 + 9 charged",
         [&] {
             // taxEnabled is left alone while the rate is set to 18, which shows that the switch
             // decides and not the rate: the lines make no tax even though 100 + 9 + 9 = 118 adds
             // up.
             JobQueries::ServiceDocumentFields quotation = serviceFields(serviceLine(1, 100, 100), 118);
             quotation.taxPercent = 18;
             quotation.tax = {9, 9, 0, 0};
             JobQueries::commitServiceQuotationTransaction(quotation);
         },
         "The CGST ₹ 9.00 is not what the lines make, ₹ 0.00; the service quotation was not saved."},
        {"service quotation to a customer in another state charged CGST and SGST",
         [&] {
             // The total of 118 would be right for either kind of tax. What is refused is charging
             // it as CGST and SGST to a party in another state, where the lines make a CGST of 0.
             JobQueries::ServiceDocumentFields quotation = serviceFields(serviceLine(1, 100, 100), 118);
             quotation.partyCode = other;
             quotation.taxEnabled = true;
             quotation.taxPercent = 18;
             quotation.tax = {9, 9, 0, 0};
             JobQueries::commitServiceQuotationTransaction(quotation);
         },
         "The CGST ₹ 9.00 is not what the lines make, ₹ 0.00; the service quotation was not saved."},
        {"service quotation with a total of 1000",
         [&] { JobQueries::commitServiceQuotationTransaction(serviceFields(serviceLine(1, 100, 100), 1000)); },
         "The total ₹ 1000.00 is not what the lines make, ₹ 100.00; the service quotation was not saved."},
        {"service delivery order with a total of 1000",
         [&] { JobQueries::commitServiceDeliveryOrderTransaction("JC-101", std::nullopt, serviceFields(serviceLine(1, 100, 100), 1000)); },
         "The total ₹ 1000.00 is not what the lines make, ₹ 100.00; the service delivery order was not saved."},
        {"service delivery order whose line amount is not its quantity × rate",
         [&] { JobQueries::commitServiceDeliveryOrderTransaction("JC-101", std::nullopt, serviceFields(serviceLine(2, 50, 5000), 5000)); },
         "Line 1 (Overhaul): the amount ₹ 5000.00 is not the quantity 2 × the rate ₹ 50.00, ₹ 100.00."},
        {"labour line of 2 × 50 with an amount of 5000",
         [&] { JobQueries::commitLabourChargeTransaction(QString(), {serviceLine(2, 50, 5000)}, "JC-101", QDate(2026, 5, 10)); },
         "Line 1 (Overhaul): the amount ₹ 5000.00 is not the quantity 2 × the rate ₹ 50.00, ₹ 100.00."},
        {"sale whose figures leave out a line",
         [&] { InventoryQueries::saveSalesInvoiceTransaction(sale(firstLineOnly)); },
         "The total ₹ 118.00 is not what the lines make, ₹ 236.00; the invoice was not saved."},
        {"sale whose tax was left out",
         [&] { InventoryQueries::saveSalesInvoiceTransaction(sale(taxOff)); },
         "The tax ₹ 0.00 is not what the lines make, ₹ 36.00; the invoice was not saved."},
        {"quotation with a total of 5",
         [&] { CommercialDocuments::save(quotation(5, 18)); },
         "The total ₹ 5.00 is not what the lines make, ₹ 118.00; the quotation was not saved."},
        {"quotation whose tax is not its lines'",
         [&] { CommercialDocuments::save(quotation(100, 0)); },
         "The total ₹ 100.00 is not what the lines make, ₹ 118.00; the quotation was not saved."},
    };
    for (const auto& c : cases) {
        // Names the case in any failure inside this pass, since all of them fail at the same
        // source line.
        SCOPED_TRACE(c.path);
        expectRefused(books, c.post, c.message);
    }

    // Headers that are their lines are stored as given.
    const qint64 order = InventoryQueries::executeDocumentVoucher(
        false, {{{"id", bolt}, {"name", "BOLT"}, {"qty", 100000.0}, {"cost", 200000.0}, {"tax_percent", 18.0}}}, supplier,
        "INDIAN_GST", "2026-05-10", 1800000000, 0, 1800000000, 23600000000, 0);
    // The order was posted with 1800000000 as first and third tax arguments and 0 between them;
    // reading both halves back guards against the arguments being stored in the wrong columns.
    const QVariantMap stored = sql::row(db(), "SELECT * FROM document_vouchers WHERE id = ?", {order}).value();
    EXPECT_DOUBLE_EQ(stored["total_amount"].toDouble(), 23600000000.0);
    EXPECT_DOUBLE_EQ(stored["cgst_total"].toDouble(), 1800000000.0);
    EXPECT_DOUBLE_EQ(stored["sgst_total"].toDouble(), 1800000000.0);
    JobQueries::commitServiceInvoiceTransaction(serviceInvoice(100, 100));
    // A taxed service invoice whose tax is its lines': 100 at 18 %, in halves within the state.
    JobQueries::ServiceInvoicePosting taxed = serviceInvoice(100, 118);
    // Needed along with the rate: without it the lines would make no tax and the 9 + 9 would be
    // refused, as in the quotation case with tax switched off.
    taxed.document.taxEnabled = true;
    taxed.document.taxPercent = 18;
    taxed.document.tax = {9, 9, 0, 0};
    const QString taxedNumber = JobQueries::commitServiceInvoiceTransaction(taxed);
    EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE voucher_number = ?", {taxedNumber}).toDouble(), 118.0);
    JobQueries::commitLabourChargeTransaction(QString(), {serviceLine(2, 50, 100)}, "JC-101", QDate(2026, 5, 10));
    // The query gives no voucher number, so it depends on this being the only LABOUR voucher. The
    // labour case in the table must therefore have left nothing behind.
    EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE voucher_type = 'LABOUR'").toDouble(), 100.0);
    EXPECT_TRUE(books.booksAreSound());
}

} // namespace
