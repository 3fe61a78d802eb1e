// The completed-sale dialog: its figures, tax rows, print record and print.
#include "save_fixture.h"

#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"

#include <QStackedWidget>

namespace {

// Builds a posted sale by hand, without a database, so that the summary can be checked on chosen
// figures. The total takes in the taxes just when taxOn is set, while the single tax amounts are
// stored either way: with 1000 and 90 + 90 the total is 1180 with tax on and 1000 with tax off,
// though cgst_total still reads 90.
PostedSale sale(const QString& regime, bool taxOn, double subtotal, double cgst, double sgst, double igst, double vat,
                double totalCost)
{
    PostedSale s;
    s.invoice.taxRegime = regime;
    s.invoice.taxEnabled = taxOn;
    s.invoice.currencySymbol = "₹";
    s.totalCost = totalCost;
    const double taxes = cgst + sgst + igst + vat;
    s.completedSale = {{"voucher_number", "INV/25-26/0007"}, {"total_amount", subtotal + (taxOn ? taxes : 0)},
                       {"payment_mode", "CASH"}, {"cgst_total", cgst}, {"sgst_total", sgst}, {"igst_total", igst},
                       {"vat_total", vat}, {"subtotal", subtotal}, {"discount_amount", 0.0}};
    return s;
}

// Reduces the tax rows to their labels in order, so that one comparison covers which rows appear
// and how they are sorted.
QStringList labels(const QList<SaleTaxRow>& rows)
{
    QStringList out;
    for (const auto& row : rows)
        out << row.label;
    return out;
}

} // namespace

TEST(CompletedSale, FiguresAndTaxRowsFollowTheRegime)
{
    // One hand-made sale with the figures its summary must give. The margin is profit over cost,
    // not over the selling price: 300 / 700 gives 42.9% and -100 / 800 gives -12.5%.
    struct Case {
        const char* what;
        PostedSale sale;
        double profit;
        QString margin;
        QStringList rows;
        bool inProfit;
    };
    // The first regime is written in lower case with blanks around it and must still count as
    // INDIAN_GST. Profit leaves the taxes out: 1000 - 700 is 300 whether tax is on or off. A cost
    // of 0 gives a margin of 0.0% instead of a division by zero, and two taxes of 0.0000005 are
    // too small to get a row.
    const QList<Case> cases{
        {"intra-state GST", sale(" indian_gst ", true, 1000, 90, 90, 0, 0, 700), 300, "42.9%", {"CGST", "SGST"}, true},
        {"inter-state GST", sale("INDIAN_GST", true, 1000, 0, 0, 180, 0, 700), 300, "42.9%", {"IGST"}, true},
        {"tax off", sale("INDIAN_GST", false, 1000, 90, 90, 0, 0, 700), 300, "42.9%", {}, true},
        {"UAE VAT", sale("UAE_VAT", true, 100, 0, 0, 0, 5, 80), 20, "25.0%", {"VAT"}, true},
        {"no cost", sale("INDIAN_GST", true, 900, 81, 81, 0, 0, 0), 900, "0.0%", {"CGST", "SGST"}, true},
        {"below cost", sale("OMAN_VAT", true, 700, 0, 0, 0, 35, 800), -100, "-12.5%", {"VAT"}, false},
        {"tiny tax", sale("INDIAN_GST", true, 100, 0.0000005, 0.0000005, 0, 0, 50), 50, "100.0%", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CompletedSaleSummary summary(c.sale);
        EXPECT_NEAR(summary.profit(), c.profit, 1e-4);
        EXPECT_EQ(summary.marginText(), c.margin);
        EXPECT_EQ(labels(summary.taxRows()), c.rows);
        EXPECT_EQ(summary.inProfit(), c.inProfit);
    }
    // The total is 1000 + 90 + 90. The hand-made sale names no customer, so the walk-in name
    // stands in, and the slashes of INV/25-26/0007 become underscores because they would split a
    // file name into folders.
    const CompletedSaleSummary gst(cases[0].sale);
    EXPECT_EQ(gst.money(gst.grandTotal()), "₹ 1180.00");
    EXPECT_EQ(gst.customerName(), "Walk-In Customer");
    EXPECT_EQ(gst.fileName(), "SalesInvoice_INV_25-26_0007.pdf");
}

TEST_F(InvoiceSaveTest, CompletedSaleOfASavedInvoicePrintsItAsPosted)
{
    // Ten gears at 100 less 10 percent: the discount is 100 and the subtotal 900, the figures
    // expected below.
    fill({line(gear, "GEAR", 10, 100)}, 1001, "CASH", "PERCENT", 10);
    host.current.narration = "counter sale";
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    ASSERT_EQ(host.completedDialogs.size(), 1);
    const CompletedSaleSummary summary(host.completedDialogs[0]);
    EXPECT_EQ(summary.money(summary.subTotal()), "₹ 900.00");
    EXPECT_NEAR(summary.profit(), 900 - 400, 1e-6); // the current cost of 10 gears
    const SalesInvoice record = summary.printRecord();
    EXPECT_EQ(record.customerName, "CASH CUSTOMER");
    EXPECT_EQ(record.placeOfSupply, "");
    EXPECT_EQ(record.discountType, "PERCENT");
    EXPECT_DOUBLE_EQ(record.discountPercent, 10);
    EXPECT_NEAR(record.discountAmount, 100, 1e-9);
    EXPECT_EQ(record.voucherNumber, workflow.posted()->invoice.voucherNumber);
    EXPECT_EQ(record.narration, "counter sale");
    ASSERT_EQ(record.lines.size(), 1);
    EXPECT_EQ(record.lines[0].quantity, 10);
    // Every later print of the sale (PRINT on the desk, and on the invoice reopened from history) names the same
    // buyer as the first one.
    for (const int upiOrCash : {1001, 1002}) {
        // Works on a copy, so that changing the party code leaves the posted invoice as it was for
        // the second round.
        SaleDraft reprinted = workflow.posted()->invoice;
        reprinted.partyCode = upiOrCash;
        EXPECT_EQ(salesInvoicePrintRecord(reprinted).customerName, "CASH CUSTOMER") << upiOrCash;
    }

    // Print Invoice opens the preview as a page; the dialog waits beneath it and comes back when it closes.
    QStackedWidget stack;
    AppNavigator::attach(&stack);
    stack.addWidget(new QWidget);
    stack.show();
    CompletedSaleDialog* dialog = CompletedSaleDialog::_showInvoicePreviewWithProfitModal(&stack, host.completedDialogs[0]);
    dialog->printButton()->click();
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    // Stops the test here if no preview is on top, since the lines below call it through this
    // pointer.
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->pageCount(), 1);
    EXPECT_FALSE(dialog->isVisible());
    preview->close();
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    // The stack is a local of this test, so the navigator lets go of it before it is destroyed.
    AppNavigator::attach(nullptr);
}
