/*
 * These tests run the print services against a company database and check the text of the PDFs
 * they return. A case first writes the company profile, bank accounts and voucher settings it
 * needs, then hands a voucher to the service, which combines it with those stored settings.
 * Failures show as an empty result plus lines on the debug console, so the fixture captures that
 * console. Where it matters that two values stand on the same table row, a layout-keeping text
 * extraction is used instead of the plain one.
 */
#include "core/regional_states.h"
#include "data/company_file/sql.h"
#include "services/trading_print_services.h"
#include "model/delivery_order_model.h"
#include "model/purchase_order_model.h"
#include "model/quotation_model.h"
#include "model/sales_invoice_model.h"
#include "model/sales_return_model.h"
#include "support/pdf_text.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QStandardPaths>

namespace {

// Collects what the print services write to the debug console.
QStringList& consoleLines()
{
    // Qt's message handler is a plain function with nowhere to carry a pointer to the test, so the
    // lines live in a static list. It outlasts a single test, which is why SetUp clears it.
    static QStringList lines;
    return lines;
}
// The message type is ignored and nothing is passed on to the earlier handler, so debug lines and
// warnings count alike and stay off the real console.
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    consoleLines() << message;
}

class PrintServicesTest : public CompanyTest {
protected:
    // The company is set up before the list is cleared and the handler installed, so messages from
    // that set-up are not counted against the print services.
    void SetUp() override
    {
        CompanyTest::SetUp();
        consoleLines().clear();
        _previous = qInstallMessageHandler(collect);
    }
    // The handler is put back before the company is closed. It is process-wide, so leaving it in
    // place would swallow the messages of later tests.
    void TearDown() override
    {
        qInstallMessageHandler(_previous);
        CompanyTest::TearDown();
    }
    // Entries in extra replace the defaults of the same name, so a case names only what differs.
    // The call inserts a row, so a later change in the same test goes through an UPDATE.
    void saveProfile(const QVariantMap& extra = {})
    {
        QVariantMap profile{{"company_name", "A & B TRADERS"}, {"phone", "98400"}, {"address", "1 Main Road"},
                            {"gstin", "33ABCDE1234F1Z5"}, {"state_region", "TAMIL NADU"}, {"tax_regime", "INDIAN_GST"}};
        profile.insert(extra);
        sql::insert(db(), "company_profile", profile);
    }
    // Only the code and the default flag vary, because these two decide whether the bank details
    // are printed.
    void addBank(const QString& code, int isDefault)
    {
        sql::insert(db(), "company_bank_accounts",
                    {{"account_code", code}, {"bank_name", "STATE BANK"}, {"account_number", "12345678"},
                     {"ifsc_code", "SBIN0001"}, {"account_holder_name", "A & B TRADERS"}, {"upi_id", "ab@sbi"},
                     {"is_default", isDefault}});
    }
    // Each line is one piece at 100 with 18 % tax, so n lines come to n × 118. The place of supply
    // is the profile's own state, which makes the tax split into CGST and SGST. Passing 0 gives an
    // invoice ready for a test's own lines.
    static SalesInvoice invoice(int lines = 1)
    {
        SalesInvoice inv;
        inv.voucherNumber = "INV/26-27/0007";
        inv.voucherDate = QDateTime(QDate(2026, 4, 5), QTime(10, 0));
        inv.customerName = "Ravi Stores";
        inv.placeOfSupply = "TAMIL NADU";
        inv.paymentMode = "CREDIT";
        inv.taxEnabled = true;
        inv.discountType = "NONE";
        for (int i = 0; i < lines; ++i)
            inv.lines << InvoiceItem{i + 1, QStringLiteral("Widget %1").arg(i + 1), 100, 1, "PCS", 18, 0, {}};
        return inv;
    }
    // A missing document becomes an empty string, so a check for expected text fails in the
    // ordinary way instead of reading an empty optional.
    QString text(const std::optional<QByteArray>& pdf) { return pdf ? pdfPageTexts(*pdf).join('\n') : QString(); }

private:
    QtMessageHandler _previous = nullptr;
};

} // namespace

TEST_F(PrintServicesTest, SalesInvoicePrintsCaptionNumberAndTotals)
{
    saveProfile();
    // The caption and signatories come from the voucher settings, not from the invoice, so they
    // must be stored before the service is called.
    sql::exec(db(), "UPDATE voucher_sequences SET tax_variation = 'TAX INVOICE', right_signatory = 'Manager' "
                    "WHERE voucher_type = 'SALES_INVOICE'");
    const auto pdf = InvoicePrintService().printSalesInvoice(invoice(2));
    ASSERT_TRUE(pdf);
    const QStringList pages = pdfPageTexts(*pdf);
    ASSERT_EQ(pages.size(), 1);
    // Two lines of 100 give 200. Tax at 18 % is 36, printed as 18.00 CGST and 18.00 SGST, and the
    // total is 236.00. The customer's name is expected in capitals although the invoice holds it
    // in mixed case.
    for (const QString& expected : QStringList{"A & B TRADERS", "TAX INVOICE", "Doc No : INV/26-27/0007", "Date : 05/04/2026",
                                    "Payment Mode : CREDIT", "RAVI STORES", "Widget 2", "1 PCS", "18%", "CGST",
                                    "18.00", "Net Payable Total", "₹ 236.00", "For A & B TRADERS", "Manager",
                                    "Page 1 of 1"})
        EXPECT_TRUE(pages[0].contains(expected)) << expected.toStdString();
    // Seller and place of supply are in the same state, so no IGST may appear, and the profile
    // names no default bank, so there is no bank box.
    EXPECT_FALSE(pages[0].contains("IGST"));
    EXPECT_FALSE(pages[0].contains("BANK REMITTANCE DETAILS"));
}

TEST_F(PrintServicesTest, LongInvoiceRunsOntoASecondPageWithTotalsAfterTheLastRow)
{
    saveProfile();
    const QStringList pages = pdfPageTexts(*InvoicePrintService().printSalesInvoice(invoice(40)));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Page 1 of 2"));
    EXPECT_TRUE(pages[1].contains("Page 2 of 2"));
    EXPECT_TRUE(pages[1].contains("Widget 40"));
    EXPECT_FALSE(pages[0].contains("Net Payable Total"));
    // 40 × 100 = 4000 and 18 % of it is 720, which makes 4720. The total belongs after the last
    // row, so page one must not show it.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("₹ 4720.00")));
    EXPECT_EQ(pages.join('\n').count("ITEM DESCRIPTION"), 1);
}

TEST_F(PrintServicesTest, RowsThatFillAPageLeaveTheTotalsWithTheSignatoriesOnTheLastPage)
{
    // At these counts the rows fill a page exactly once the three signatories take their room on the last one.
    saveProfile();
    sql::exec(db(), "UPDATE voucher_sequences SET left_signatory = 'Prepared By', center_signatory = 'Checked By', "
                    "right_signatory = 'Manager' WHERE voucher_type = 'SALES_INVOICE'");
    for (const int lines : {17, 19, 20, 44, 47}) {
        SCOPED_TRACE(lines);
        const QStringList pages = pdfPageTexts(*InvoicePrintService().printSalesInvoice(invoice(lines)));
        ASSERT_FALSE(pages.isEmpty());
        for (int p = 0; p < pages.size(); ++p) {
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
            // Comparing with the page position checks both sides at once: the signatory is on the
            // last page and missing from the ones before it.
            EXPECT_EQ(pages[p].contains("Checked By"), p == pages.size() - 1);
        }
        EXPECT_TRUE(pages.last().contains("Net Payable Total"));
        const QString all = pages.join('\n');
        for (int i = 1; i <= lines; ++i)
            EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\bWidget %1\\b").arg(i))), 1) << i;
    }
}

TEST_F(PrintServicesTest, PrintedTaxIsThePostedTaxWhenTheDiscountIsNotOnTheLines)
{
    // Gross 1000, an amount discount of 100, 18 %: the posting charges tax on 900 (1062 in all).
    saveProfile();
    SalesInvoice inv = invoice(0);
    // The lines carry no discount of their own; the 100 sits on the invoice as a whole and has to
    // lower the taxable amount before tax is worked out.
    inv.lines = {InvoiceItem{1, "Pump", 600, 1, "PCS", 18, 0, {}}, InvoiceItem{2, "Valve", 400, 1, "PCS", 18, 0, {}}};
    inv.discountType = "AMOUNT";
    inv.discountAmount = 100;
    const QString printed = text(InvoicePrintService().printSalesInvoice(inv));
    EXPECT_TRUE(printed.contains(QStringLiteral("₹ 1062.00")));
    EXPECT_TRUE(printed.contains(QStringLiteral("- ₹ 100.00")));
    // 18 % of 900 is 162, so each half is 81.00. Taxing the full 1000 and taking the discount off
    // afterwards would give 1180 - 100 = 1080.00, which the next check rules out.
    EXPECT_TRUE(printed.contains("81.00")); // CGST and SGST
    EXPECT_FALSE(printed.contains("1080.00"));
}

TEST_F(PrintServicesTest, MissingProfileOrConfigurationGivesNoDocumentAndOneConsoleLine)
{
    // No profile has been saved at this point, and that alone must stop the print without a
    // document.
    EXPECT_FALSE(InvoicePrintService().printSalesInvoice(invoice()));
    ASSERT_EQ(consoleLines().size(), 1);
    EXPECT_EQ(consoleLines()[0],
              "ERR: Print handling failed inside Domain printing layers: Company profile not configured.");

    saveProfile();
    // Cleared so that the second failure is judged on its own lines. The profile now exists, which
    // lets the service get as far as the missing voucher settings.
    consoleLines().clear();
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'SALES_RETURN'");
    SalesReturnVoucher note;
    note.voucherNumber = "SRN/26-27/0001";
    EXPECT_FALSE(SalesReturnPrintService().printSalesReturnVoucher(note));
    // The whole list is compared: the progress line comes first, then one error, and nothing else
    // may be written.
    EXPECT_EQ(consoleLines(), QStringList({"Domain processing pipeline for Credit Note: SRN/26-27/0001",
                                           "ERR: Sales return print pipeline failed: Voucher configuration not found "
                                           "for SALES RETURN"}));
}

TEST_F(PrintServicesTest, BankBoxOnlyForTheNamedDefaultBankAndOnlyOnSalesSideDocuments)
{
    // The profile holds the code as a number while the bank table holds it as text, and the two
    // must still match.
    saveProfile({{"default_bank_code", 1002}});
    addBank("1002", 0); // named but not flagged
    EXPECT_FALSE(text(InvoicePrintService().printSalesInvoice(invoice())).contains("BANK REMITTANCE DETAILS"));
    // The second row has the same code but is flagged as default. Both conditions have to meet in
    // one row before the box is printed.
    addBank("1002", 1);
    const QString withBank = text(InvoicePrintService().printSalesInvoice(invoice()));
    for (const char* expected : {"BANK REMITTANCE DETAILS", "STATE BANK", "SBIN0001", "SCAN & PAY"})
        EXPECT_TRUE(withBank.contains(QLatin1String(expected))) << expected;
    // The profile and bank are the ones that just gave the invoice its box, so its absence here is
    // due to the kind of document. The quantity of 2.5 at a rate of 10 also shows that a fraction
    // is kept, with 25.00 as the amount.
    PurchaseOrder order;
    order.voucherNumber = "PO/1";
    order.lines = {PurchaseOrderItem{1, "Bolt", 10, 2.5, "PCS", 0}};
    const QString po = text(PurchaseOrderPrintService().printPurchaseOrder(order));
    EXPECT_FALSE(po.contains("BANK REMITTANCE DETAILS"));
    EXPECT_TRUE(po.contains("AS PER AGREEMENT"));
    EXPECT_TRUE(po.contains("2.5 PCS"));
    EXPECT_TRUE(po.contains("25.00"));
}

TEST_F(PrintServicesTest, TaxSwitchOffPrintsUntaxedAndVatCompaniesPrintArabicCaptions)
{
    saveProfile({{"tax_regime", "UAE_VAT"}, {"currency_symbol", "AED"}});
    sql::exec(db(), "UPDATE voucher_sequences SET print_title = 'DELIVERY NOTE', tax_variation = 'TAX DELIVERY' "
                    "WHERE voucher_type = 'DELIVERY_ORDER'");
    DeliveryOrder order;
    order.voucherNumber = "DO/1";
    order.customerName = "Gulf Co";
    order.taxNumber = "100200300";
    // 20 × 3 = 60, and 5 % VAT adds 3, so the taxed note ends at AED 63.00 and the untaxed one at
    // AED 60.00.
    order.lines = {DeliveryOrderItem{1, "Cable", 20, 3, "M", 5, 0}};
    order.taxEnabled = true;
    const QString taxed = text(DeliveryOrderPrintService().printCommercialDeliveryOrder(order));
    for (const QString& expected : QStringList{"TAX DELIVERY", "TRN : 33ABCDE1234F1Z5", "Party TRN: 100200300", "VAT", "AED 63.00",
                                    QStringLiteral("الكمية"), "DELIVERY ORDER"})
        EXPECT_TRUE(taxed.contains(expected)) << expected.toStdString();
    // The same order is printed again with only the switch changed. The title moves from the tax
    // caption to the plain one, and both tax numbers disappear although they are still stored.
    order.taxEnabled = false;
    const QString untaxed = text(DeliveryOrderPrintService().printCommercialDeliveryOrder(order));
    EXPECT_TRUE(untaxed.contains("DELIVERY NOTE"));
    EXPECT_FALSE(untaxed.contains("VAT %"));
    EXPECT_FALSE(untaxed.contains("TRN"));
    EXPECT_TRUE(untaxed.contains("AED 60.00"));
}

TEST_F(PrintServicesTest, LogoPrintsWhenReadableAndIsLeftOutOtherwise)
{
    saveProfile({{"logo_path", "logo.png"}});
    sql::exec(db(), "UPDATE voucher_sequences SET print_logo = 1 WHERE voucher_type = 'SALES_INVOICE'");
    // The logo file does not exist yet. This print works as the baseline whose size the one with
    // the picture must exceed.
    const auto withoutFile = InvoicePrintService().printSalesInvoice(invoice());
    ASSERT_TRUE(withoutFile);
    // The profile holds a bare file name, and it is looked up in the support folder, so the test
    // file has to be placed there.
    QFile broken(QDir(supportFolder()).filePath("logo.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    // Closing writes the bytes out before the service tries to read them, and frees the file for
    // the real image saved over it later.
    broken.close();
    const auto unreadable = InvoicePrintService().printSalesInvoice(invoice());
    ASSERT_TRUE(unreadable);
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(broken.fileName(), "PNG"));
    const auto withLogo = InvoicePrintService().printSalesInvoice(invoice());
    ASSERT_TRUE(withLogo);
    // Text extraction cannot see a picture, so the larger file is the evidence that the logo went
    // in.
    EXPECT_GT(withLogo->size(), withoutFile->size());
    // A logo that is absent or unreadable is skipped without a word; neither print may leave a
    // console line.
    EXPECT_TRUE(consoleLines().isEmpty());
}

namespace {

// The PDF's text as poppler lays it out: a table row stays on one line.
QString laidOutText(const std::optional<QByteArray>& pdf)
{
    return pdf ? pdfLaidOutText(*pdf) : QString();
}

} // namespace

// A GST tax invoice, and the credit note reversing one, print each line's HSN code and the place of supply with its
// state code; a bill without tax and the VAT documents stay as they were.
TEST_F(PrintServicesTest, GstTaxInvoiceAndCreditNotePrintHsnAndPlaceOfSupply)
{
    // The layout checks need this outside program. Testing for it first gives a clear reason in
    // place of a row of failed text checks.
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils is not installed: scripts/setup installs it";
    saveProfile();
    // The returned row id goes into the invoice line, and the HSN code is found through it; the
    // line itself holds no code.
    const qint64 pump = sql::insert(db(), "products", {{"name", "Pump"}, {"hsn_code", "8413"}, {"purchase_price", 500.0},
                                                       {"selling_price", 600.0}, {"stock_quantity", 5.0}});
    const qint64 belt = sql::insert(db(), "products", {{"name", "Belt"}, {"hsn_code", "40103999"}, {"purchase_price", 50.0},
                                                       {"selling_price", 80.0}, {"stock_quantity", 5.0}});
    SalesInvoice inv = invoice(0);
    inv.voucherNumber = "INV/26-27/0002";
    // The company is in Tamil Nadu, so a supply to Kerala crosses a state border and is charged
    // IGST instead of the CGST and SGST pair.
    inv.placeOfSupply = "KERALA";
    inv.taxNumber = "32ABCDE1234F1Z5";
    inv.lines = {InvoiceItem{pump, "Pump", 600, 1, "PCS", 18, 0, {}}, InvoiceItem{belt, "Belt", 80, 2, "PCS", 18, 0, {}},
                 InvoiceItem{{}, "Fitting charge", 100, 1, "NOS", 18, 0, {}}};
    const QString printed = laidOutText(InvoicePrintService().printSalesInvoice(inv));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(laidOutLine(printed, "ITEM DESCRIPTION").contains("HSN")) << printed.toStdString();
    EXPECT_TRUE(laidOutLine(printed, "Pump").contains("8413")) << printed.toStdString();
    EXPECT_TRUE(laidOutLine(printed, "Belt").contains("40103999"));
    // This line has no product id, so there is no code to look up, and the HSN cell shows a dash
    // instead of staying empty.
    EXPECT_TRUE(laidOutLine(printed, "Fitting charge").contains(" - "));
    EXPECT_TRUE(printed.contains("Place of Supply: KERALA (32)"));
    EXPECT_TRUE(printed.contains("IGST"));

    // The credit note refers to the invoice by number and date, and its state serves as the place
    // of supply. The date must print day first, as 10/05/2026.
    SalesReturnVoucher note;
    note.voucherNumber = "SRN/26-27/0001";
    note.originalInvoiceNumber = "INV/26-27/0002";
    note.originalInvoiceDate = QDate(2026, 5, 10);
    note.partyName = "Ravi Stores";
    note.state = "KERALA";
    note.paymentMode = "CREDIT";
    note.taxEnabled = true;
    note.lines = {SalesReturnItem{belt, "Belt", 80, 1, "PCS", 18, 0, {}}};
    const QString credited = laidOutText(SalesReturnPrintService().printSalesReturnVoucher(note));
    EXPECT_TRUE(laidOutLine(credited, "Belt").contains("40103999")) << credited.toStdString();
    EXPECT_TRUE(credited.contains("Place of Supply: KERALA (32)"));
    EXPECT_TRUE(credited.contains("Against Invoice: INV/26-27/0002 dated 10/05/2026")) << credited.toStdString();

    // Without tax the invoice is no tax invoice; under VAT nothing changes.
    inv.taxEnabled = false;
    // Rendered before the profile changes below, so this one still belongs to a GST company and
    // differs from the first print only by the tax switch.
    const QString untaxed = laidOutText(InvoicePrintService().printSalesInvoice(inv));
    // The regime is switched on the stored profile, and the prints that follow must pick it up.
    sql::exec(db(), "UPDATE company_profile SET tax_regime = 'UAE_VAT', currency_symbol = 'AED', state_region = 'DUBAI'");
    inv.taxEnabled = true;
    inv.placeOfSupply = "SHARJAH";
    const QString vat = laidOutText(InvoicePrintService().printSalesInvoice(inv));
    note.state = "SHARJAH";
    const QString vatNote = laidOutText(SalesReturnPrintService().printSalesReturnVoucher(note));
    // A failed print gives an empty string, in which nothing can be found. Checking for the item
    // first proves there is a document before its missing texts are judged; the loop below does
    // the same with Pump.
    ASSERT_TRUE(vatNote.contains("Belt"));
    EXPECT_FALSE(vatNote.contains("Against Invoice"));
    for (const QString& other : {untaxed, vat}) {
        ASSERT_TRUE(other.contains("Pump"));
        EXPECT_FALSE(other.contains("HSN"));
        EXPECT_FALSE(other.contains("8413"));
        EXPECT_FALSE(other.contains("Place of Supply"));
    }
}

TEST(GstStateCodes, EveryIndianStateHasItsOwnTwoDigitCode)
{
    QSet<QString> codes;
    for (const QString& state : RegionalStates::indianStates()) {
        const QString code = RegionalStates::gstStateCode(state);
        EXPECT_EQ(code.size(), 2) << state.toStdString();
        codes << code;
    }
    // A set drops duplicates, so equal sizes mean that no two states share a code. The lookups
    // after it show that spaces and letter case are ignored and that a region outside the list
    // gives an empty string.
    EXPECT_EQ(codes.size(), RegionalStates::indianStates().size());
    EXPECT_EQ(RegionalStates::gstStateCode(" kerala "), "32");
    EXPECT_EQ(RegionalStates::gstStateCode("DUBAI"), "");
}

// A rate held with three decimals in a two-decimal company prints as held, once, and the line adds up in the
// company's decimals: 99.995 × 2 = 199.99 on the invoice and on the quotation.
TEST_F(PrintServicesTest, ARateHeldWithMoreDecimalsPrintsAsHeldAndTheLineAddsUp)
{
    saveProfile({{"currency_symbol", "₹"}, {"decimal_places", 2}});
    SalesInvoice sale = invoice();
    // With tax off, the rate and the line total are the main figures on the page, so no tax amount
    // can be mistaken for either of them.
    sale.taxEnabled = false;
    sale.lines = {InvoiceItem{1, QStringLiteral("Seal Kit"), 99.995, 2, "PCS", 0, 0, {}}};
    CommercialQuotation quotation;
    quotation.voucherNumber = "QT/1";
    quotation.voucherDate = QDateTime(QDate(2026, 4, 5), QTime(10, 0));
    quotation.validUntil = QDateTime(QDate(2026, 5, 5), QTime(10, 0));
    quotation.customerName = "Ravi Stores";
    quotation.discountType = "NONE";
    QuotationItem line;
    line.name = QStringLiteral("Seal Kit");
    line.rate = 99.995;
    line.quantity = 2;
    line.unit = "PCS";
    quotation.lines = {line};

    const struct {
        const char* document;
        std::optional<QByteArray> pdf;
    } cases[] = {{"invoice", InvoicePrintService().printSalesInvoice(sale)},
                 {"quotation", QuotationPrintService().printCommercialQuotation(quotation)}};
    for (const auto& c : cases) {
        const QString printed = text(c.pdf);
        EXPECT_TRUE(printed.contains("99.995")) << c.document << "\n" << printed.toStdString();
        EXPECT_TRUE(printed.contains("199.99")) << c.document;
        // 100.00 is what 99.995 becomes at two decimals, so finding it would mean the rate was
        // also printed rounded. The next check rules out 199.990, a total that took over the
        // rate's three decimals.
        EXPECT_FALSE(printed.contains("100.00")) << c.document; // the rate is not printed a second way
        EXPECT_FALSE(printed.contains("199.990")) << c.document;
    }
}

// The TAX % column prints the rate each line was charged at: a whole rate as a whole number, any other with its
// decimals, never rounded to another rate.
TEST_F(PrintServicesTest, TheTaxColumnPrintsEachRateAsCharged)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils is not installed: scripts/setup installs it";
    saveProfile();
    SalesInvoice sale = invoice(0);
    const struct {
        const char* name;
        double rate;
        const char* printed;
    } lines[] = {{"Gold Chain", 0.25, "0.25%"}, {"Cotton Bale", 1.5, "1.5%"}, {"Ghee Tin", 12.5, "12.5%"}, {"Steel Pipe", 18, "18%"}};
    // The lines differ only in name and tax rate, so the percentage found on a row can be traced
    // to the rate given here.
    for (const auto& line : lines)
        sale.lines << InvoiceItem{{}, line.name, 1000, 1, "PCS", line.rate, 0, {}};
    const QString printed = laidOutText(InvoicePrintService().printSalesInvoice(sale));
    ASSERT_FALSE(printed.isEmpty());
    for (const auto& line : lines) {
        // The row is split into cells and compared whole. A plain substring search would accept
        // "8%" inside "18%", or "2.5%" inside "12.5%".
        const QStringList cells = laidOutLine(printed, line.name).split(' ', Qt::SkipEmptyParts);
        EXPECT_TRUE(cells.contains(line.printed)) << line.name << ": " << laidOutLine(printed, line.name).toStdString();
    }
}
