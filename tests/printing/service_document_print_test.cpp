/*
 * Checks service document printing from stored rows to page text: a voucher is written to the test
 * database, the print service turns its id into PDF bytes, and the assertions search the text read
 * back. The fixture prepares a company and one customer, document() stores a voucher with a single
 * labour line, and pages() goes from number to id to page texts. Titles and footer notes live in
 * voucher_sequences, so a test that needs its own updates that table before printing. The last
 * test skips the database and passes a hand-made record straight to the PDF helper.
 */
#include "support/pdf_text.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_service_invoice_helper.h"
#include "data/company_file/sql.h"
#include "services/service_invoice_print_service.h"
#include "model/voucher_configuration_model.h"

namespace {

class ServiceDocumentPrintTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: the UPDATE below only changes a company row that
        // already exists, and on an empty table it would change nothing without an error.
        TradingCompanyTest::SetUp();
        sql::exec(db(), "UPDATE company_profile SET tax_rate = 18, currency_symbol = '₹', gstin = '33ABCDE'");
        sql::insert(db(), "chart_of_accounts", {{"code", 100001}, {"name", "Acme Works"}, {"parent_header", "ASSETS"},
                                                {"account_type", "CUSTOMER"}, {"address", "4 Mill Road"},
                                                {"phone", "98401"}, {"gstin", "33AAA"}});
    }
    // Stores a voucher whose defaults agree with its line: 2 × 50 = 100, plus 9 CGST and 9 SGST,
    // gives 118. The line is the same whatever extra holds, so a test that changes the totals has
    // to choose them to fit an amount of 100 or update the line afterwards.
    qint64 document(const QString& type, const QString& number, const QVariantMap& extra = {}, int party = 100001)
    {
        QVariantMap row{{"voucher_number", number}, {"voucher_type", type}, {"party_code", party},
                        {"voucher_date", "2026-05-10"}, {"total_amount", 118}, {"payment_mode", "CREDIT"},
                        {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}, {"cgst_total", 9},
                        {"sgst_total", 9}};
        // Inserting a map replaces the values of keys already present, so extra overrides the
        // defaults above and can also add columns.
        row.insert(extra);
        const qint64 id = sql::insert(db(), "inventory_vouchers", row);
        sql::insert(db(), "service_voucher_items", {{"voucher_id", id}, {"cost_head", "LABOUR"},
                                                    {"description", "Pump overhaul"}, {"quantity", 2}, {"rate", 50},
                                                    {"amount", 100}, {"remarks", "Seal replaced"}});
        return id;
    }
    // Ordered by id so that a number held by several vouchers gives a predictable row. Tests with
    // a shared number use the ids returned by document() instead.
    qint64 idOf(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ? ORDER BY id", {number}).toLongLong();
    }
    QStringList pages(const QString& number)
    {
        return pdfPageTexts(ServiceInvoicePrintService(DatabaseHelper::instance()).generateServiceDocumentPdf(idOf(number)));
    }
    // Returns the message of the AppException thrown by the call, or an empty string when nothing
    // is thrown, so a missing refusal shows up as a failed comparison. Any other exception type
    // passes through and fails the test.
    static QString failure(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const AppException& error) {
            return error.message();
        }
        return {};
    }
};

TEST_F(ServiceDocumentPrintTest, RefusesUnknownAndNonServiceDocumentsAndMissingConfiguration)
{
    ServiceInvoicePrintService service(DatabaseHelper::instance());
    EXPECT_EQ(failure([&] { service.generateServiceDocumentPdf(4242); }), "Service document #4242 was not found.");
    const qint64 sale = document("SALES_INVOICE", "INV/1");
    EXPECT_EQ(failure([&] { service.generateServiceDocumentPdf(sale); }),
              "Voucher INV/1 is not a supported service document. Found: SALES_INVOICE");
    const qint64 order = document("SERVICE_DELIVERY_ORDER", "SDO/1");
    // The voucher itself stays valid; only its configuration row goes, so the refusal below can
    // come from nothing but the missing configuration.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'SERVICE_DELIVERY_ORDER'");
    EXPECT_EQ(failure([&] { service.generateServiceDocumentPdf(order); }),
              "Voucher configuration was not found for SERVICE_DELIVERY_ORDER.");
    // The type becomes capitalised words, and the slashes of the number become underscores, since
    // a slash would split the name into folders. The hyphen in 26-27 stays.
    EXPECT_EQ(ServiceInvoicePrintService::fileName("SERVICE_DELIVERY_ORDER", "SDO/26-27/0001"),
              "Service_Delivery_Order_SDO_26-27_0001.pdf");
}

// Prefixes are editable, so two kinds of document can share a number: each prints by its own id.
TEST_F(ServiceDocumentPrintTest, DocumentsSharingANumberPrintByTheirOwnId)
{
    ServiceInvoicePrintService service(DatabaseHelper::instance());
    // The quotation is stored first and so has the lower id: a print that looked the document up
    // by number and took the earliest row would show Quoted where the last check expects Billed.
    const qint64 quotation = document("SERVICE_QUOTATION", "SV/0001", {{"narration", "Quoted"}});
    const qint64 invoice = document("SERVICE_INVOICE", "SV/0001", {{"narration", "Billed"}});
    EXPECT_EQ(service.fetchServiceDocumentData(quotation).voucherType, "SERVICE_QUOTATION");
    EXPECT_EQ(service.fetchServiceDocumentData(invoice).voucherType, "SERVICE_INVOICE");
    EXPECT_EQ(service.fetchServiceDocumentData(invoice).document.narration, "Billed");
    EXPECT_TRUE(pdfPageTexts(service.generateServiceDocumentPdf(invoice)).join('\n').contains("Billed"));
}

TEST_F(ServiceDocumentPrintTest, TaxedInvoicePrintsPartyLinesAndSummaryFromTheStoredTotals)
{
    sql::exec(db(), "UPDATE voucher_sequences SET tax_variation = 'TAX INVOICE', footer_note = 'Pay in 7 days' "
                    "WHERE voucher_type = 'SERVICE_INVOICE'");
    document("SERVICE_INVOICE", "SI/26-27/0001", {{"narration", "Annual service"}});
    const QStringList printed = pages("SI/26-27/0001");
    // Stops the test here on a wrong page count, because first() below needs a page to exist.
    ASSERT_EQ(printed.size(), 1);
    const QString text = printed.first();
    // The stored date 2026-05-10 prints day first, and the party name Acme Works prints in
    // capitals. The money follows the stored voucher: 100.00 before tax, 9.00 for each half of the
    // GST and 118.00 payable.
    for (const char* expected : {"TAX INVOICE", "No: SI/26-27/0001", "Date: 10/05/2026", "PAYMENT: CREDIT", "ACME WORKS",
                                 "Account Code: 100001", "Contact: 98401", "Remarks: Seal replaced",
                                 "18.00", "Gross Subtotal", "₹ 100.00", "Net Value", "CGST", "₹ 9.00", "SGST",
                                 "Net Payable Total", "₹ 118.00", "Narration / Remarks:", "Annual service",
                                 "TERMS & CONDITIONS:", "Pay in 7 days", "Customer Acknowledgment Signature",
                                 "For TEST TRADERS", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // The voucher stores no igst_total and no reference fields, so neither the IGST row nor the
    // reference block may appear.
    EXPECT_FALSE(text.contains("IGST"));
    EXPECT_FALSE(text.contains("REFERENCE DETAILS"));
}

TEST_F(ServiceDocumentPrintTest, UntaxedQuotationWithDiscountAndReferences)
{
    sql::exec(db(), "UPDATE voucher_sequences SET print_title = 'SERVICE QUOTE' WHERE voucher_type = 'SERVICE_QUOTATION'");
    // The line's 100 less the discount of 10 gives the stored total of 90, with both taxes at 0.
    // Party 100999 has no account in this fixture, so the print falls back to the account number
    // as the name and to placeholder contact texts.
    document("SERVICE_QUOTATION", "SQU/1",
             {{"total_amount", 90}, {"cgst_total", 0}, {"sgst_total", 0}, {"discount_amount", 10}, {"validity_days", 15},
              {"ref_doc_number", " RFQ-7 "}, {"ref_doc_date", "2026-05-01"}},
             100999);
    const QString text = pages("SQU/1").join('\n');
    // The 18.00 comes from the company's tax_rate set in SetUp, not from the voucher, whose stored
    // taxes are 0.
    for (const char* expected : {"SERVICE QUOTE", "ACCOUNT #100999", "Contact: Not Registered, Not entered",
                                 "REFERENCE DETAILS", "RFQ-7", "01/05/2026", "15 Days", "Quotation Subtotal", "₹ 100.00",
                                 "Discount", "₹ 10.00", "Net Value", "₹ 90.00", "Quotation Total", "18.00",
                                 "QUOTATION TERMS:", "Customer Acceptance"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // The voucher does store payment mode CREDIT and the company does have a GSTIN; the quotation
    // leaves both out.
    for (const char* absent : {"PAYMENT:", "CGST", "Taxable Value", "33ABCDE"})
        EXPECT_FALSE(text.contains(absent)) << absent;
}

// A rate held with three decimals in a two-decimal company prints as held, and its line adds up in the company's
// decimals: RATE 99.995 × 2 = 199.99 on the service quotation and invoice alike.
TEST_F(ServiceDocumentPrintTest, ARateHeldWithMoreDecimalsPrintsAsHeldAndTheLineAddsUp)
{
    for (const char* type : {"SERVICE_QUOTATION", "SERVICE_INVOICE"}) {
        const QString number = QStringLiteral("%1/7").arg(QLatin1String(type));
        const qint64 id = document(type, number, {{"total_amount", 199.99}, {"cgst_total", 0}, {"sgst_total", 0}});
        // At two decimals the rate would read 100.00, and 2 × 100.00 = 200.00 would contradict the
        // amount of 199.99 beside it.
        sql::exec(db(), "UPDATE service_voucher_items SET rate = 99.995, amount = 199.99 WHERE voucher_id = ?", {id});
        const QString printed = pages(number).join('\n');
        EXPECT_TRUE(printed.contains("99.995")) << type << "\n" << printed.toStdString();
        EXPECT_TRUE(printed.contains("₹ 199.99")) << type;
        EXPECT_FALSE(printed.contains("100.00")) << type; // the rate is not printed a second way
    }
}

TEST_F(ServiceDocumentPrintTest, LayoutByKindAndRegime)
{
    ServiceInvoice record;
    record.voucherNumber = "SI/9";
    record.voucherDate = QDateTime(QDate(2026, 5, 10), QTime());
    record.partyName = "Gulf Co";
    // The VAT of 5 and the total of 105 are set by hand and are not the sum of the 70 lines of
    // ones below, so finding AED 105.000 shows that the total is taken from the record.
    record.vat = 5;
    record.igst = 0;
    record.totalAmount = 105;
    // Seventy lines are enough to run past one page, which the page number and signature checks
    // below depend on.
    for (int i = 1; i <= 70; ++i)
        record.lines << ServiceInvoiceItem{QString("Task %1").arg(i), 1, 1, 1, std::nullopt};
    VoucherConfigurationModel configuration;
    QVariantMap company{{"company_name", "Gulf Traders"}, {"tax_regime", "UAE_VAT"}, {"decimal_places", 3},
                        {"currency_symbol", "AED"}};

    // The type is passed in lower case with spaces around it, and still has to select the invoice
    // layout.
    const QStringList printed =
        pdfPageTexts(ServiceInvoicePdfHelper::generatePdf(record, company, "TRN", configuration, " service_invoice "));
    ASSERT_GE(printed.size(), 2);
    const QString all = printed.join('\n');
    EXPECT_TRUE(all.contains("TAX INVOICE")); // no title configured: the standard one
    EXPECT_FALSE(all.contains("Not Configured"));
    EXPECT_TRUE(all.contains("المبلغ"));
    EXPECT_TRUE(all.contains("VAT"));
    EXPECT_TRUE(all.contains("5.000"));
    EXPECT_TRUE(all.contains("AED 105.000"));
    EXPECT_FALSE(all.contains("CGST"));
    for (int page = 0; page < printed.size(); ++page) {
        EXPECT_TRUE(printed[page].contains(QString("Page %1 of %2").arg(page + 1).arg(printed.size())));
        // Both sides are booleans: the signature must be on the last page and must be missing from
        // every page before it.
        EXPECT_EQ(printed[page].contains("Authorized Signatory"), page + 1 == printed.size()) << page;
    }

    // The same record is reused under GST with its tax moved from VAT to IGST. Only the tax labels
    // are checked, so the unchanged total of 105 does not matter.
    record.igst = 18;
    record.vat = 0;
    company["tax_regime"] = "INDIAN_GST";
    const QString igst = pdfPageTexts(ServiceInvoicePdfHelper::generatePdf(record, company, "GSTIN", configuration,
                                                                          "SERVICE_INVOICE")).join('\n');
    EXPECT_TRUE(igst.contains("IGST"));
    EXPECT_FALSE(igst.contains("CGST"));

    // The helper refuses a type that is not a service document by itself, so the rule also holds
    // for callers that do not go through the print service.
    EXPECT_THROW(ServiceInvoicePdfHelper::generatePdf(record, company, "GSTIN", configuration, "SALES_INVOICE"),
                 AppException);
}

} // namespace
