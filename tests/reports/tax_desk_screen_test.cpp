/*
 * Builds the GST and VAT desk screens over a small set of stored documents and compares the texts
 * they show, figure by figure. Each test stores its documents first, because a screen reads the
 * books when it is built; documents added later appear only after its state is told to load again.
 * The printed return is then read back as text and held against the same figures. The fixture
 * supplies the company profile and today's date, and a test that needs another state, regime or
 * currency updates that profile before it builds the screen.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "presentation/reports/gcc_vat_compliance_desk_screen.h"
#include "presentation/reports/gst_compliance_desk_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "support/pdf_text.h"

#include <QStandardPaths>
#include <QTabWidget>

namespace {

// Documents are dated from one day kept for the whole test, and each test starts with the company
// profile already saved.
class TaxDeskScreenTest : public ReportBooksTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The profile is saved here because the tests change it with
        // plain UPDATE statements, which would change nothing if no row existed.
        ReportBooksTest::SetUp();
        saveProfile();
    }
    // Today always falls in the period a desk opens with, the first of the month up to today, so
    // the tests need not set a period.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
};

TEST_F(TaxDeskScreenTest, GstDeskShowsTheListWithItsTotalsLineAndTheThreeBPools)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5' WHERE code = 100001");
    // The taxable amount is derived, not stored: 1180 less 90 and 90 gives the 1000.00 expected
    // below. The purchase bill stays off the outward list and reaches only the 3B figures, as
    // input credit.
    document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 1180, "INV/1",
             {{"party_code", 100001}, {"cgst_total", 90}, {"sgst_total", 90}});
    document("SALES_INVOICE", "OUTWARD", today + "T11:00:00.000", 236, "INV/2", {{"igst_total", 36}});
    document("PURCHASE_BILL", "INWARD", today, 590, "PUR/1", {{"igst_total", 90}});

    GstComplianceDeskScreen screen;
    EXPECT_EQ(screen.tabs()->tabText(0), "GSTR-1 (OUTWARD)");
    EXPECT_EQ(screen.tabs()->currentIndex(), 0);
    const QList<StatementLine>& lines = screen.model()->lines();
    ASSERT_EQ(lines.size(), 3);
    // Cells run in column order: number, party, GSTIN status, place of supply, taxable, CGST,
    // SGST, IGST, gross.
    EXPECT_EQ(lines[0].cells, QStringList({"INV/1", "ASHA STORES", "33ABCDE1234F1Z5", "TAMIL NADU", "₹ 1000.00", "₹ 90.00",
                                           "₹ 90.00", "₹ 0.00", "₹ 1180.00"}));
    EXPECT_NE(lines[0].cellForeground.value(2), lines[1].cellForeground.value(2)); // registered green, B2C blue-grey
    EXPECT_EQ(lines[2].cells, QStringList({"TOTALS", "", "", "", "₹ 1200.00", "₹ 90.00", "₹ 90.00", "₹ 36.00", "₹ 1416.00"}));
    // Output tax and input tax credit, IGST, CGST, SGST each; the IGST credit left after IGST is shared by CGST and
    // SGST, neither having credit of its own.
    EXPECT_EQ(screen.gstr3bFigures(), "₹ 36.00|₹ 90.00|₹ 90.00|₹ 90.00|₹ 0.00|₹ 0.00");
    // After the output IGST of 36 is met, 90 - 36 = 54 of IGST credit is left, 27 for each of the
    // other two heads, so 90 - 27 = 63 stays payable in cash.
    EXPECT_EQ(screen.setOffFigures().value(1),
              QStringList({"Central Tax (CGST)", "₹ 90.00", "₹ 0.00", "₹ 27.00", "₹ 0.00", "₹ 0.00", "₹ 63.00", "₹ 0.00"}));
    EXPECT_EQ(screen.setOffFigures().value(2),
              QStringList({"State Tax (SGST)", "₹ 90.00", "₹ 0.00", "₹ 27.00", "₹ 0.00", "₹ 0.00", "₹ 63.00", "₹ 0.00"}));
    EXPECT_EQ(screen.creditNoteModel()->lines().size(), 1); // the totals line alone

    // Returns come off their side: a credit note to a registered party listed on its own with its invoice, the
    // unregistered ones summed by place of supply; a debit note comes off the input tax credit.
    const qint64 first = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = 'INV/1'").toLongLong();
    document("SALES_RETURN", "INWARD", today, 118, "SRN/1", {{"party_code", 100001}, {"cgst_total", 9}, {"sgst_total", 9},
                                                           {"parent_voucher_id", first}});
    // These two notes have no party, so they are shown as one line: taxable 10 + 20 = 30, IGST
    // 1.80 + 3.60 = 5.40, gross 35.40.
    document("SALES_RETURN", "INWARD", today, 11.8, "SRN/2", {{"igst_total", 1.8}});
    document("SALES_RETURN", "INWARD", today, 23.6, "SRN/3", {{"igst_total", 3.6}});
    document("PURCHASE_RETURN", "OUTWARD", today, 118, "PRN/1", {{"igst_total", 18}});
    // The screen loaded its figures when it was built, so the notes stored since then show only
    // after this second load.
    screen.state()._loadGstComplianceMetrics();
    const QList<StatementLine>& notes = screen.creditNoteModel()->lines();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[0].cells, QStringList({"SRN/1", "INV/1", "ASHA STORES", "33ABCDE1234F1Z5", "TAMIL NADU", "₹ 100.00", "₹ 9.00",
                                           "₹ 9.00", "₹ 0.00", "₹ 118.00"}));
    EXPECT_EQ(notes[1].cells, QStringList({"2 notes", "—", "Unregistered parties", "UNREGISTERED (B2C)", "TAMIL NADU", "₹ 30.00",
                                           "₹ 0.00", "₹ 0.00", "₹ 5.40", "₹ 35.40"}));
    EXPECT_EQ(notes[2].cells.mid(5), QStringList({"₹ 130.00", "₹ 9.00", "₹ 9.00", "₹ 5.40", "₹ 153.40"}));
    // Output IGST is 36 - 5.40 = 30.60, output CGST and SGST are 90 - 9 = 81 each, and the IGST
    // credit is 90 - 18 = 72.
    EXPECT_EQ(screen.gstr3bFigures(), "₹ 30.60|₹ 81.00|₹ 81.00|₹ 72.00|₹ 0.00|₹ 0.00");
}

// A Kerala shop's month: credit is set off across heads in the statutory order, so nothing is payable in cash and
// the credit left is carried forward; the PDF prints the same and no negative figure.
TEST_F(TaxDeskScreenTest, Gstr3bSetsCreditOffAcrossHeadsBeforeAnythingIsPayableInCash)
{
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    // CGST and SGST differ by one paisa here, so figures of the two heads that were swapped would
    // not pass unnoticed.
    document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 23046.91, "INV/26-27/0001",
             {{"cgst_total", 1523.46}, {"sgst_total", 1523.45}});
    document("SALES_INVOICE", "OUTWARD", today + "T11:00:00.000", 24190, "INV/26-27/0002", {{"igst_total", 3690}});
    document("PURCHASE_BILL", "INWARD", today, 51372, "PUR/1", {{"cgst_total", 3918}, {"sgst_total", 3918}});
    document("PURCHASE_BILL", "INWARD", today, 15274, "PUR/2", {{"igst_total", 2330}});

    GstComplianceDeskScreen screen;
    EXPECT_EQ(screen.gstr3bFigures(), "₹ 3690.00|₹ 1523.46|₹ 1523.45|₹ 2330.00|₹ 3918.00|₹ 3918.00");
    // Output IGST of 3690 takes all 2330 of IGST credit, then 1360 of CGST credit. CGST keeps 3918
    // - 1360 - 1523.46 = 1034.54 and SGST 3918 - 1523.45 = 2394.55. The Total row proves it: 10166
    // of credit less 6736.91 of tax leaves 3429.09.
    const QList<QStringList> expected{
        {"Integrated Tax (IGST)", "₹ 3690.00", "₹ 2330.00", "₹ 2330.00", "₹ 1360.00", "₹ 0.00", "₹ 0.00", "₹ 0.00"},
        {"Central Tax (CGST)", "₹ 1523.46", "₹ 3918.00", "₹ 0.00", "₹ 1523.46", "₹ 0.00", "₹ 0.00", "₹ 1034.54"},
        {"State Tax (SGST)", "₹ 1523.45", "₹ 3918.00", "₹ 0.00", "₹ 0.00", "₹ 1523.45", "₹ 0.00", "₹ 2394.55"},
        {"Total", "₹ 6736.91", "₹ 10166.00", "₹ 2330.00", "₹ 2883.46", "₹ 1523.45", "₹ 0.00", "₹ 3429.09"}};
    EXPECT_EQ(screen.setOffFigures(), expected);

    const auto print = screen.state()._printGstr3bReport();
    ASSERT_TRUE(print);
    const QString text = pdfPageTexts(print->bytes).join('\n');
    for (const char* shown : {"Payable in Cash", "CGST Credit Used", "₹ 1034.54", "₹ 2394.55",
                              "₹ 3429.09", "₹ 1360.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_FALSE(text.contains(QStringLiteral("₹-"))) << text.toStdString();
    EXPECT_FALSE(text.contains("Net Tax Payable"));
}

// A period holding only a debit note, or only a credit note, against documents of an earlier month: the return
// shows no negative figure; the note's tax moves to the other side, named there, and the totals still reconcile.
TEST_F(TaxDeskScreenTest, Gstr3bOfAPeriodOfNotesAloneShowsNoNegativeFigure)
{
    // Checked before anything else, so a machine without the tool fails with what to install and
    // not with a puzzling text mismatch.
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils is not installed: scripts/setup installs it";
    // Going back one month always lands before the first of this month, where the desk's period
    // begins; Qt moves a day the shorter month lacks to its last day.
    const QDate earlier = QDate::currentDate().addMonths(-1);
    document("PURCHASE_BILL", "INWARD", earlier.toString(Qt::ISODate), 1180, "PUR/1", {{"cgst_total", 90}, {"sgst_total", 90}});
    document("SALES_INVOICE", "OUTWARD", earlier.toString(Qt::ISODate), 472, "INV/1", {{"igst_total", 72}});
    struct Case {
        const char* name;
        const char* type;
        const char* direction;
        double total;
        QVariantMap tax;
        QString shown;      // gstr3bFigures: output tax, input credit per head, then the note
        QStringList setOffTotal;
        const char* pdfLine; // the line the note's tax moved to
    };
    // The debit note takes back 81 per head with no bill to take it from, so it shows as 162 of
    // output tax, all payable. The credit note's 72 has no invoice to come off, so it becomes
    // credit and is carried forward.
    const Case cases[] = {
        {"debit note alone", "PURCHASE_RETURN", "OUTWARD", 1062, {{"cgst_total", 81}, {"sgst_total", 81}},
         "₹ 0.00|₹ 81.00|₹ 81.00|₹ 0.00|₹ 0.00|₹ 0.00|Includes credit reversed by debit notes beyond the bills: IGST ₹ 0.00, "
         "CGST ₹ 81.00, SGST ₹ 81.00",
         {"Total", "₹ 162.00", "₹ 0.00", "₹ 0.00", "₹ 0.00", "₹ 0.00", "₹ 162.00", "₹ 0.00"},
         "Add: credit reversed by debit notes beyond the bills"},
        {"credit note alone", "SALES_RETURN", "INWARD", 472, {{"igst_total", 72}},
         "₹ 0.00|₹ 0.00|₹ 0.00|₹ 72.00|₹ 0.00|₹ 0.00|Includes credit from credit notes beyond the invoices: IGST ₹ 72.00, "
         "CGST ₹ 0.00, SGST ₹ 0.00",
         {"Total", "₹ 0.00", "₹ 72.00", "₹ 0.00", "₹ 0.00", "₹ 0.00", "₹ 0.00", "₹ 72.00"},
         "Add: credit from credit notes beyond the invoices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database. The previous note has to go first, or the second case
        // would hold two notes instead of one alone.
        sql::exec(db(), "DELETE FROM inventory_vouchers WHERE voucher_type IN ('PURCHASE_RETURN', 'SALES_RETURN')");
        document(c.type, c.direction, today, c.total, "NOTE/1", c.tax);
        GstComplianceDeskScreen screen;
        EXPECT_EQ(screen.gstr3bFigures(), c.shown);
        // Row 3 is the Total, after the three tax heads; value() gives an empty list if it is
        // missing, so the comparison fails without reading out of range.
        EXPECT_EQ(screen.setOffFigures().value(3), c.setOffTotal);
        for (const QStringList& row : screen.setOffFigures())
            EXPECT_FALSE(row.join('|').contains("-")) << row.join('|').toStdString();

        const auto print = screen.state()._printGstr3bReport();
        ASSERT_TRUE(print);
        const QString text = pdfLaidOutText(print->bytes);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("₹-"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.pdfLine))) << text.toStdString();
        // Items 1 and 2 of the expected Total row are output tax and input credit, so the printed
        // sections must agree with the set-off table.
        EXPECT_TRUE(laidOutLine(text, "Output Tax Liability").contains(c.setOffTotal[1])) << text.toStdString();
        EXPECT_TRUE(laidOutLine(text, "Eligible Input Tax Credit").contains(c.setOffTotal[2])) << text.toStdString();
    }
}

TEST_F(TaxDeskScreenTest, VatDeskColoursTheNetByItsSideAndTurnsAwayOtherRegimes)
{
    sql::exec(db(), "UPDATE company_profile SET tax_regime = 'UAE_VAT', currency_symbol = 'د.إ'");
    document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 105, "INV/1", {{"vat_total", 5}});
    document("PURCHASE_BILL", "INWARD", today, 210, "PUR/1", {{"vat_total", 10}});
    {
        GccVatComplianceDeskScreen screen;
        EXPECT_FALSE(screen.showsUnsupportedCard());
        // One sale and the totals line; the purchase bill counts only in the summary.
        ASSERT_EQ(screen.model()->lines().size(), 2);
        EXPECT_EQ(screen.model()->lines()[0].cells,
                  QStringList({"INV/1", "Walk-In Customer", "UNREGISTERED (B2C)", "TAMIL NADU", "د.إ 100.00", "5.00%",
                               "د.إ 5.00", "د.إ 105.00"}));
        // More input VAT than output VAT: refundable or carried forward, never a negative "due".
        EXPECT_EQ(screen.summaryFigures(), "د.إ 5.00|د.إ 100.00|د.إ 105.00|د.إ 0.00|د.إ 10.00|د.إ 0.00|"
                                           "VAT REFUNDABLE / CARRIED FORWARD|د.إ 5.00");
        // The colour is copied before the next load, which changes the net from refundable to due.
        const QColor refundable = screen.netBoxColour();
        document("SALES_INVOICE", "OUTWARD", today + "T11:00:00.000", 105, "INV/2", {{"vat_total", 5}});
        screen.state()._loadVatComplianceMetrics();
        // Output VAT is now 5 + 5 = 10 against 10 of input. Taking everything from field 6 on
        // keeps just the label and its amount.
        EXPECT_EQ(screen.summaryFigures().section('|', 6), "NET VAT DUE|د.إ 0.00");
        EXPECT_NE(screen.netBoxColour(), refundable); // a net of 0 is due, not refundable
    }
    // The documents stay stored, so the empty list below comes from the regime alone.
    sql::exec(db(), "UPDATE company_profile SET tax_regime = 'INDIAN_GST'");
    GccVatComplianceDeskScreen other;
    EXPECT_TRUE(other.showsUnsupportedCard());
    EXPECT_EQ(other.model()->lines().size(), 1); // the totals line alone
}

} // namespace
