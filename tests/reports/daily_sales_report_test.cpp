/*
 * Checks the daily sales report in three steps: how a payment mode maps to a group, what the
 * screen lists and totals for a day, and what the printed PDF contains. The tests write vouchers
 * into the books first, then let the screen or its state read them, so a voucher added later shows
 * only after another load. Messages to the user go to a recording report, which lets a test prove
 * both a refusal and silence.
 */
#include "report_books.h"

#include "presentation/reports/daily_sales_report_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "support/pdf_text.h"

namespace {

using Group = DailySalesReportScreenState::PaymentGroup;

class DailySalesReportTest : public ReportBooksTest {
protected:
    QList<ToastType> kinds;
    QStringList messages;
    // Each report appends to both lists, so an index in one belongs to the same index in the
    // other.
    FunctionReport report{[this](ToastType type, const QString& message) {
        kinds << type;
        messages << message;
    }};
};

TEST(DailySalesPaymentGroups, ByTheShownMode)
{
    const struct {
        const char* mode;
        Group group;
    } cases[] = {{"CASH", Group::cash},  {"CREDIT", Group::credit}, {"BANK", Group::bank}, {"UPI", Group::bank},
                 {"CARD", Group::bank},  {"ONLINE", Group::bank},   {"NONE", Group::other}, {"", Group::other}};
    for (const auto& c : cases)
        EXPECT_EQ(DailySalesReportScreenState::paymentGroup(c.mode), c.group) << c.mode;
}

// Sales and service invoices are sales, credit notes are taken away on rows of their own (each from the payment
// group it was refunded or credited through), a debit note to a supplier is no sale.
TEST_F(DailySalesReportTest, ListsTheDaysSalesAndCreditNotesByModeAndKeepsTheSelection)
{
    saveProfile();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    // A sale through the bank account names no recipient: it is a walk-in sale.
    const qint64 morning = document("SALES_INVOICE", "OUTWARD", today, 100, "INV/1", {{"payment_mode", " upi "}, {"party_code", 1002}});
    // With the credit note of 70 below, the credit group comes to 250.5 - 70 = 180.5.
    document("SALES_INVOICE", "OUTWARD", today + "T18:30:00.000", 250.5, "INV/2",
             {{"payment_mode", "CREDIT"}, {"party_code", 100001}});
    // Its 40 must appear in no count and no total, although it is an outward document of the same
    // day.
    document("PURCHASE_RETURN", "OUTWARD", today + "T09:00:00.000", 40, "DN/1", {{"payment_mode", " cash "}});
    document("SERVICE_INVOICE", "OUTWARD", today, 10, QVariant(), {{"payment_mode", "none"}, {"party_code", 999}});
    // Dated a day early to prove that the screen opens on today alone; it comes back when the
    // period moves to yesterday.
    document("SALES_INVOICE", "OUTWARD", yesterday, 1000, "INV/0");
    document("SALES_RETURN", "INWARD", today + "T12:00:00.000", 70, "CN/1", {{"payment_mode", "CREDIT"}, {"party_code", 100001}});
    // No payment mode is passed, and the 5 is taken from the cash group, which has no sale and so
    // ends at -5.
    document("SALES_RETURN", "INWARD", today, 5, "CN/2");

    DailySalesReportScreen screen;
    DailySalesReportScreenState& state = screen.state();
    state.setUserReport(&report);
    // INV/1, INV/2, the service invoice and both credit notes; the count covers sales and credit
    // notes together.
    ASSERT_EQ(state.documentCount(), 5);
    EXPECT_EQ(state.creditNoteCount(), 2);
    EXPECT_EQ(state.total(Group::cash), -5.0);
    EXPECT_EQ(state.total(Group::bank), 100.0);
    EXPECT_EQ(state.total(Group::credit), 180.5);
    EXPECT_EQ(state.total(Group::other), 10.0);
    // Sales are 100 + 250.5 + 10 = 360.5, and less the notes of 75 they leave 285.5. The four
    // groups add up to the same: -5 + 100 + 180.5 + 10.
    EXPECT_EQ(state.salesTotal(), 360.5);
    EXPECT_EQ(state.creditNoteTotal(), 75.0);
    EXPECT_EQ(state.grandTotal(), 285.5);
    const QList<StatementLine>& lines = screen.model()->lines();
    ASSERT_EQ(lines.size(), 5);
    // Newest first by the stored text, then by id; the newest is selected.
    EXPECT_EQ(lines[0].cells[1], "INV/2");
    EXPECT_EQ(lines[0].cells[2], "ASHA STORES");
    const QString day = QDate::currentDate().toString("dd-MM-yyyy");
    EXPECT_EQ(lines[0].cells[0], day);
    EXPECT_EQ(lines[1].cells, QStringList({day, "CN/1", "ASHA STORES (Credit Note)", "CREDIT", "₹ (70.00)"}));
    EXPECT_EQ(lines[4].cells, QStringList({day, "INV/1", "Walk-in Customer", "UPI", "₹ 100.00"}));
    // The groups here are cash, bank and credit; the 10.00 of the other group has no figure of its
    // own but is inside the sales total. Credit notes are held as a positive 75 and bracketed only
    // when written.
    EXPECT_EQ(screen.figures(), "5|₹ (5.00)|₹ 100.00|₹ 180.50|₹ 360.50|₹ (75.00)|₹ 285.50|INV/2");

    // Row 4 is INV/1. INV/3 at 23:00 goes in above it on reload, so the selection survives only if
    // it is kept by document id and not by row.
    state.selectRow(4);
    document("SALES_INVOICE", "OUTWARD", today + "T23:00:00.000", 1, "INV/3");
    state._loadReport();
    ASSERT_TRUE(state.selectedRow());
    EXPECT_EQ(state.selectedRow()->id, morning);
    // The other bound follows a pick that would cross it.
    state.setToDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(state.fromDate(), QDate::currentDate().addDays(-1));
    // INV/1 is outside the new period, so the selection falls to the one document that is left.
    ASSERT_EQ(state.documentCount(), 1);
    EXPECT_EQ(state.selectedRow()->voucherNumber, "INV/0");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DailySalesReportTest, PrintsTheHeldRowsUnderTheirDaysAndRefusesAnEmptyList)
{
    saveProfile();
    DailySalesReportScreenState state;
    state.setUserReport(&report);
    state.setFromDate(QDate(2026, 3, 1));
    state.setToDate(QDate(2026, 3, 5));
    EXPECT_EQ(state._rangeText(), "01-03-2026  →  05-03-2026");
    EXPECT_FALSE(state._printPdf());
    ASSERT_EQ(kinds, QList<ToastType>({ToastType::error}));
    EXPECT_EQ(messages[0], "There are no sales records to print.");

    // Both documents are paid by card, so the bank group and the net sales each come to 118 - 18 =
    // 100.00.
    document("SALES_INVOICE", "OUTWARD", "2026-03-05T14:10:00.000", 118, "INV/9", {{"payment_mode", "CARD"}});
    document("SALES_RETURN", "INWARD", "2026-03-05", 18, "CN/9", {{"payment_mode", "CARD"}});
    // Printing uses the rows the state holds, so the new documents have to be loaded before the
    // second attempt.
    state._loadReport();
    const auto out = state._printPdf();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->fileName, "Daily_Sales_Report_20260301_20260305.pdf");
    // Joining the pages keeps the checks independent of where the page breaks fall.
    const QString text = pdfPageTexts(out->bytes).join('\n');
    for (const char* expected : {"DAILY SALES REPORT", "01-03-2026 To 05-03-2026", "Bank / UPI", "₹ 118.00", "05-03-2026",
                                 "INV/9", "Walk-in Customer", "CARD", "SALES DOCUMENTS", "CN/9", "(Credit Note)",
                                 "₹ (18.00)", "NET SALES", "₹ 100.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
