/*
 * Checks the GST and VAT desk states without their screens, from the rows they read through to the
 * workbook and PDF they produce. Tests store documents, set a period, which also loads the
 * figures, and then export or print; the files written are opened again and compared cell by cell
 * or as text. The fixture stands in for the person at the desk: it collects the messages shown and
 * answers the save dialog with a path the test chooses. The last test opens the workbooks with
 * openpyxl, so they are also judged by a reader outside this program.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "data/files_in/xlsx_reader.h"
#include "presentation/reports/gcc_vat_compliance_desk_state.h"
#include "presentation/reports/gst_compliance_desk_state.h"
#include "support/console_capture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Messages and suggested file names pile up over a whole test, so an expectation on them covers
// everything said up to that point, not just the last action.
class TaxReturnTest : public ReportBooksTest {
protected:
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        saveProfile();
    }
    // Rewrites the tax settings of the profile directly, so a state that is already loaded must
    // load again to notice. Leaving out the symbol stores NULL, which means the company names no
    // currency symbol. The ASSERT leaves only this helper: the test is marked failed but runs on.
    void regime(const QString& regime, const QVariant& symbol = QVariant(), int decimals = 2)
    {
        QSqlQuery q(db());
        q.prepare("UPDATE company_profile SET tax_regime = ?, currency_symbol = ?, decimal_places = ?");
        q.addBindValue(regime);
        q.addBindValue(symbol);
        q.addBindValue(decimals);
        ASSERT_TRUE(q.exec());
    }
    // The reports of a state and the path its save dialog answers (empty: cancelled).
    QStringList reports;
    // Keeps the text and drops the kind of message; a test that cares whether it was an error
    // needs a report of its own.
    FunctionReport report{[this](ToastType, const QString& message) { reports << message; }};
    // The folder and the files exported into it are removed when the fixture is destroyed.
    QTemporaryDir out;
    QString savePath;
    QStringList suggested;
    // The path is read when the dialog is asked, not when it is handed over, so a test may change
    // savePath between two exports from the same state.
    WorkbookSaveDialog dialog = [this](const QString& name) {
        suggested << name;
        return savePath;
    };

    // Throws if the workbook has too few sheets, which fails the test. The reference is good only
    // as long as the book it came from.
    static const XlsxReader::Sheet& sheet(const std::vector<XlsxReader::Sheet>& book, int index) { return book.at(index); }
    static QStringList names(const std::vector<XlsxReader::Sheet>& book)
    {
        QStringList list;
        for (const XlsxReader::Sheet& s : book)
            list << s.name;
        return list;
    }
    // The cell's text ("" beyond the grid).
    static QString at(const XlsxReader::Sheet& s, int row, int column)
    {
        // Rows and columns count from 0 and must not be negative. Rows can differ in length, so
        // the column is checked against its own row.
        return row < int(s.rows.size()) && column < s.rows[row].size() ? s.rows[row][column] : QString();
    }
};

// Needs no books, so it runs without the fixture.
TEST(TaxReturnPeriodText, WritesTheDaysInEachForm)
{
    const TaxReturnPeriod period{QDate(2026, 12, 1), QDate(2026, 12, 13)};
    EXPECT_EQ(period.text(), "01/12/2026 - 13/12/2026");
    EXPECT_EQ(period.displayText(), "01 Dec 2026 - 13 Dec 2026");
    EXPECT_EQ(period.fileStamp(), "20261201_20261213");
    EXPECT_LE(period.firstSelectable(), QDate(2020, 1, 1));
    EXPECT_GT(period.lastSelectable(), QDate::currentDate());
    // A period that ends far ahead stretches the selectable range to exactly its own last day, so
    // a period already set stays selectable.
    const TaxReturnPeriod late{QDate(2041, 3, 1), QDate(2041, 3, 9)};
    EXPECT_EQ(late.lastSelectable(), QDate(2041, 3, 9));
}

// The desk's figures round as the workbook and the books do: a decimal half goes up even where its binary value
// lies just below it, and a figure that rounds to nothing carries no minus sign.
TEST_F(TaxReturnTest, GstDeskMoneyRoundsAsTheBooksRound)
{
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    // The currency symbol and decimals come from the profile, which this load reads; money() has
    // neither before it.
    state._loadGstComplianceMetrics();
    EXPECT_EQ(state.money(12.825), "₹ 12.83");
    EXPECT_EQ(state.money(1.005), "₹ 1.01");
    EXPECT_EQ(state.money(-0.001), "₹ 0.00");
    // A negative half moves away from zero, so 2394.545 gives the same digits with either sign.
    EXPECT_EQ(state.money(-2394.545), "₹ -2394.55");
    // Until the profile is read there is no currency, so no amount in a made-up one.
    EXPECT_EQ(GstComplianceDeskScreenState().money(12.825), "");
}

TEST_F(TaxReturnTest, GstDeskListsTheInvoicesWithTheirDerivedTextsAndTotals)
{
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    addAccount(100002, "BINA TRADERS", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '32ABCDE1234F1Z5', state_region = 'KERALA' WHERE code = 100001");
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = 'GOA' WHERE code = 100002");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // VAT is stored here on purpose: the taxable amount is 1234.5678 - 94.17 - 94.17 = 1046.2278,
    // and subtracting the 7 as well would show up in the totals.
    document("SALES_INVOICE", "OUTWARD", today + "T09:00:00.000", 1234.5678, "INV/1",
             {{"party_code", 100001}, {"cgst_total", 94.17}, {"sgst_total", 94.17}, {"vat_total", 7}});
    document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 118, QVariant(), {{"party_code", 100002}, {"igst_total", 18}});
    // No account is added for code 999, so the sale has to be listed as a walk-in one, supplied in
    // the company's own state.
    document("SERVICE_INVOICE", "OUTWARD", today, 50, "SRV/1", {{"party_code", 999}});
    document("PURCHASE_BILL", "INWARD", today, 590, "PUR/1", {{"igst_total", 90}});

    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    // With no period set, the desk covers the first of the current month up to today.
    EXPECT_EQ(state.period().from, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(state.period().to, QDate::currentDate());
    state._loadGstComplianceMetrics();
    // Two sales invoices and the service invoice; the purchase bill is not an outward supply.
    ASSERT_EQ(state.gstr1Rows().size(), 3);
    const Gstr1Row& registered = state.gstr1Rows()[1];
    const Gstr1Row& unnumbered = state.gstr1Rows()[2];
    const Gstr1Row& walkIn = state.gstr1Rows()[0]; // a bare day sorts before the same day's times
    using S = GstComplianceDeskScreenState;
    EXPECT_EQ(QStringList({S::invoiceNumber(registered), S::partyName(registered), S::gstinStatus(registered),
                           S::placeOfSupply(registered), state.money(S::taxableAmount(registered))}),
              QStringList({"INV/1", "ASHA STORES", "32ABCDE1234F1Z5", "KERALA", "₹ 1046.23"}));
    // GOA comes from the party's account: a missing GSTIN makes the buyer unregistered but does
    // not replace its state with the company's.
    EXPECT_EQ(QStringList({S::invoiceNumber(unnumbered), S::gstinStatus(unnumbered), S::placeOfSupply(unnumbered)}),
              QStringList({"N/A", "UNREGISTERED (B2C)", "GOA"}));
    EXPECT_EQ(QStringList({S::partyName(walkIn), S::gstinStatus(walkIn), S::placeOfSupply(walkIn)}),
              QStringList({"Walk-In Customer", "UNREGISTERED (B2C)", "KERALA"}));
    const S::Totals t = state.totals();
    // Totals add the unrounded amounts, 1046.2278 + 100 + 50, and are rounded only when shown;
    // adding rounded rows could drift from the books.
    EXPECT_DOUBLE_EQ(t.taxable, 1046.2278 + 100 + 50); // VAT never subtracted
    EXPECT_DOUBLE_EQ(t.gross, 1402.5678);
    EXPECT_DOUBLE_EQ(state.gstr3bSummary().billed.igst, 90);
    EXPECT_EQ(state.money(-12.5), "₹ -12.50");
    // A load that succeeds says nothing.
    EXPECT_TRUE(reports.isEmpty());
}

// A sale paid into the cash or a bank account went to an unregistered person: the ledger that took the money is no
// recipient, and the sale is listed as one without a party, supplied in the company's own state.
TEST_F(TaxReturnTest, CashAndBankSalesAreWalkInSalesOnTheDeskItsPdfAndWorkbook)
{
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    // The bank ledger gets a state of its own, so a sale wrongly treated as made to the bank would
    // show GOA and not KERALA.
    sql::exec(db(), "UPDATE chart_of_accounts SET name = 'FEDERAL BANK', state_region = 'GOA' WHERE code = 1002");
    document("SALES_INVOICE", "OUTWARD", "2026-12-02T10:00:00.000", 118, "INV/1",
             {{"party_code", 1001}, {"cgst_total", 9}, {"sgst_total", 9}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-03T10:00:00.000", 236, "INV/2",
             {{"party_code", 1002}, {"payment_mode", "UPI"}, {"cgst_total", 18}, {"sgst_total", 18}});
    document("SALES_RETURN", "INWARD", "2026-12-04", 11.8, "SRN/1", {{"party_code", 1002}, {"cgst_total", 0.9}, {"sgst_total", 0.9}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    // Setting the period loads the figures, so no separate load call follows.
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    using S = GstComplianceDeskScreenState;
    ASSERT_EQ(state.gstr1Rows().size(), 2);
    for (const Gstr1Row& row : state.gstr1Rows()) {
        EXPECT_EQ(QStringList({S::partyName(row), S::gstinStatus(row), S::placeOfSupply(row)}),
                  QStringList({"Walk-In Customer", "UNREGISTERED (B2C)", "KERALA"}))
            << row.invoiceNo.toStdString();
        // The ledger's code is dropped along with its name, so nothing later can look the bank up
        // again as a buyer.
        EXPECT_TRUE(row.partyCode.isNull());
    }
    ASSERT_EQ(state.creditNoteLines().size(), 1);
    EXPECT_EQ(state.creditNoteLines()[0].placeOfSupply, "KERALA");
    // The query leaves the name empty and already settles the place of supply; "Walk-In Customer"
    // is wording the desk adds.
    for (const TaxReturnRow& row : TaxReturnQueries::invoices(db(), QDate(2026, 12, 1), QDate(2026, 12, 13)))
        EXPECT_EQ(QStringList({row.partyName.toString(), row.placeOfSupply.toString()}), QStringList({"", "KERALA"}));

    const auto print = state._printGstr1Report();
    ASSERT_TRUE(print);
    const QString printed = pdfPageTexts(print->bytes).join('\n');
    // Once for each of the two sales, so the credit note must not print the name a third time.
    EXPECT_EQ(printed.count("Walk-In Customer"), 2);
    // Both ledger names, the bank's state and the company's former state must be absent, in
    // whatever letter case they might be printed.
    for (const char* ledger : {"Cash-in-Hand", "FEDERAL BANK", "TAMIL NADU", "GOA"})
        EXPECT_FALSE(printed.contains(QLatin1String(ledger), Qt::CaseInsensitive)) << ledger;

    savePath = out.filePath("gstr1.xlsx");
    state._exportGstr1ToExcelSpreadsheet();
    const std::vector<XlsxReader::Sheet> book = XlsxReader::readWorkbook(savePath);
    ASSERT_FALSE(book.empty());
    // Rows count from 0: three title rows, a blank one and the headings come first, so the two
    // sales are rows 5 and 6.
    for (int r : {5, 6})
        EXPECT_EQ(sheet(book, 0).rows.at(r).mid(1, 3), QStringList({"Walk-In Customer", "UNREGISTERED (B2C)", "KERALA"})) << r;
}

TEST_F(TaxReturnTest, GstDeskFailedLoadClearsTheFiguresAndSaysSo)
{
    document("SALES_INVOICE", "OUTWARD", QDate::currentDate().toString(Qt::ISODate), 100, "INV/1", {{"igst_total", 18}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    // A good load comes first, so that there are figures for the failed one to clear.
    state._loadGstComplianceMetrics();
    ASSERT_EQ(state.gstr1Rows().size(), 1);
    // Renaming the table makes the next read fail with a message from SQLite that the test can
    // predict.
    sql::exec(db(), "ALTER TABLE inventory_vouchers RENAME TO moved");
    // Must exist before the period is changed, since the failing load writes its console line
    // during that call.
    ConsoleCapture console;
    state.setPeriod(QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_TRUE(state.gstr1Rows().isEmpty());
    EXPECT_EQ(state.gstr3bSummary().invoiced.igst, 0.0);
    // The loading flag has to fall on the failure path too, or the desk would look busy for good.
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(reports, QStringList({"Unable to load GST compliance data: no such table: inventory_vouchers"}));
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().first().startsWith("GST Metrics calculation error: "));
    // Nothing of the earlier period can be exported or printed under the new one; each says the load failed, never
    // "No Data available" as for a period without sales.
    state._exportGstr1ToExcelSpreadsheet();
    EXPECT_FALSE(state._printGstr1Report());
    EXPECT_FALSE(state._printGstr3bReport()); // no return of 0.00 for figures not read
    // The first message belongs to the load itself; the rest answer the export and the two prints,
    // one each and in that order.
    EXPECT_EQ(reports.mid(1),
              QStringList({"The GST figures did not load, so there is nothing to export: no such table: inventory_vouchers",
                           "The GST figures did not load, so there is no return to print: no such table: inventory_vouchers",
                           "The GST figures did not load, so there is no return to print: no such table: inventory_vouchers"}));
}

TEST_F(TaxReturnTest, Gstr1WorkbookReadsBackSheetByCell)
{
    sql::exec(db(), "UPDATE company_profile SET gstin = '33AAACQ1234K1Z9'");
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5' WHERE code = 100001");
    document("SALES_INVOICE", "OUTWARD", "2026-12-01T00:00:00.000", 1234.5678, "INV/1",
             {{"party_code", 100001}, {"cgst_total", 94.17}, {"sgst_total", 94.17}});
    // The two invoices sit at the very edges of the period, the first moment of 1 December and
    // half a second before the end of the 13th; a bound that compared only bare days would lose
    // this one.
    document("SALES_INVOICE", "OUTWARD", "2026-12-13T23:59:59.500", 236, "INV/2", {{"igst_total", 36}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));

    savePath.clear(); // cancelled: nothing written, nothing said
    state._exportGstr1ToExcelSpreadsheet();
    // The name is suggested before the person decides, so it is recorded even for the cancelled
    // export.
    EXPECT_EQ(suggested, QStringList({"Quarvo_GSTR1_20261201_20261213.xlsx"}));
    EXPECT_TRUE(reports.isEmpty());

    savePath = out.filePath("gstr1.xlsx");
    // An older file already stands at the chosen path, so the export has to replace it whole;
    // anything left of it would spoil the workbook read back below.
    QFile stale(savePath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older file");
    stale.close();
    state._exportGstr1ToExcelSpreadsheet();
    EXPECT_EQ(reports, QStringList({"GSTR-1 Report exported to Excel Successfully!"}));
    const std::vector<XlsxReader::Sheet> book = XlsxReader::readWorkbook(savePath);
    ASSERT_EQ(names(book), QStringList({"GSTR-1", "GSTR-1 Credit Notes", "GSTR-1 Summary"}));

    // Title rows name the filer, as the PDF's letterhead does.
    const XlsxReader::Sheet& list = sheet(book, 0);
    // Three title rows, a blank row, the headings, two invoices and the totals.
    ASSERT_EQ(list.rows.size(), 8u);
    EXPECT_EQ(list.rows[0][0], "TEST TRADERS - GSTR-1 REPORT");
    EXPECT_EQ(QStringList({at(list, 1, 0), at(list, 1, 1)}), QStringList({"GSTIN", "33AAACQ1234K1Z9"}));
    EXPECT_EQ(QStringList({at(list, 2, 0), at(list, 2, 1)}), QStringList({"Filing Period", "01/12/2026 - 13/12/2026"}));
    EXPECT_TRUE(list.rows[3].join("").isEmpty());
    EXPECT_EQ(list.rows[4], QStringList({"Invoice No", "Party Name", "GSTIN Status", "Place of Supply", "Taxable Amount",
                                         "CGST", "SGST", "IGST", "Gross Total"}));
    // Amounts in the company's decimals.
    EXPECT_EQ(list.rows[5], QStringList({"INV/1", "ASHA STORES", "33ABCDE1234F1Z5", "TAMIL NADU", "1046.23", "94.17",
                                         "94.17", "0", "1234.57"}));
    EXPECT_EQ(list.rows[6].mid(0, 3), QStringList({"INV/2", "Walk-In Customer", "UNREGISTERED (B2C)"}));
    // Rounded after adding: 1046.2278 + 200 gives 1246.23 and 1234.5678 + 236 gives 1470.57.
    EXPECT_EQ(list.rows[7], QStringList({"TOTALS", "", "", "", "1246.23", "94.17", "94.17", "36", "1470.57"}));
    // The four text columns must be stored as text and the five amounts as numbers, or a
    // spreadsheet could not add them up. The keys are row and column, both from 0.
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(list.numbers.contains({5, column}), column >= 4) << column;
        EXPECT_EQ(list.numbers.contains({7, column}), column >= 4) << column;
    }

    // No credit note in the period: the section has its headings and zero totals.
    const XlsxReader::Sheet& notes = sheet(book, 1);
    ASSERT_EQ(notes.rows.size(), 6u);
    EXPECT_EQ(notes.rows[0][0], "TEST TRADERS - GSTR-1 CREDIT NOTES");
    EXPECT_EQ(notes.rows[1].mid(0, 2), QStringList({"GSTIN", "33AAACQ1234K1Z9"}));
    EXPECT_EQ(notes.rows[4].mid(0, 2), QStringList({"Note No", "Original Invoice No"}));
    EXPECT_EQ(notes.rows[5], QStringList({"TOTALS", "", "", "", "", "0", "0", "0", "0", "0"}));

    const XlsxReader::Sheet& summary = sheet(book, 2);
    ASSERT_EQ(summary.rows.size(), 10u);
    EXPECT_EQ(summary.rows[0][0], "TEST TRADERS - GSTR-1 SUMMARY");
    EXPECT_EQ(at(summary, 2, 1), "01/12/2026 - 13/12/2026");
    EXPECT_EQ(summary.rows[4], QStringList({"Particulars", "Invoices", "Credit Notes", "Net"}));
    // Net is invoices less credit notes, which equals the invoices here because the period has no
    // notes.
    EXPECT_EQ(summary.rows[5], QStringList({"Taxable Outward Supplies", "1246.23", "0", "1246.23"}));
    EXPECT_EQ(summary.rows[9], QStringList({"Gross Total", "1470.57", "0", "1470.57"}));
    EXPECT_TRUE(summary.numbers.contains({9, 3}));

    // A path that cannot be written says why and leaves no file.
    savePath = out.filePath("missing/folder/gstr1.xlsx");
    // The folder does not exist and the export must not create it; the failure is told and nothing
    // is left behind.
    state._exportGstr1ToExcelSpreadsheet();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].startsWith("Export to Excel Failed : ")) << reports[1].toStdString();
    EXPECT_FALSE(QFile::exists(savePath));
}

TEST_F(TaxReturnTest, Gstr1PdfRepeatsItsHeadingOnEveryPageAndNamesUnregisteredBuyers)
{
    sql::exec(db(), "UPDATE company_profile SET gstin = '32AAACQ1234K1Z9'");
    // Sixty invoices are enough to run over one page. The minute is i % 60, so INV/060 gets minute
    // 00 and the time stays valid.
    for (int i = 1; i <= 60; ++i)
        document("SALES_INVOICE", "OUTWARD", QStringLiteral("2026-12-05T10:%1:00.000").arg(i % 60, 2, 10, QLatin1Char('0')),
                 118, QStringLiteral("INV/%1").arg(i, 3, 10, QLatin1Char('0')), {{"igst_total", 18}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    const std::optional<GstComplianceDeskScreenState::PrintOut> print = state._printGstr1Report();
    ASSERT_TRUE(print);
    EXPECT_EQ(print->fileName, "Quarvo_GSTR1_20261201_20261213.pdf");
    const QStringList pages = pdfPageTexts(print->bytes);
    // With a single page the checks on repeated headings would prove nothing.
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains("GSTR-1 REPORT")) << i;
        EXPECT_TRUE(pages[i].contains("TEST TRADERS")) << i; // the company's letterhead
        EXPECT_TRUE(pages[i].contains("32AAACQ1234K1Z9")) << i;
        EXPECT_TRUE(pages[i].contains("Filing Period: 01/12/2026 - 13/12/2026")) << i;
        if (i + 1 < pages.size()) { // the invoice table runs on to the last page, the credit notes after it
            EXPECT_TRUE(pages[i].contains("Taxable Amt")) << i;
        }
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()))) << i;
    }
    const QString all = pages.join("\n");
    // The unregistered buyer is named as the desk and the workbook name it.
    const QString laidOut = pdfLaidOutText(print->bytes);
    // The laid-out text keeps a table row on one line, so this ties the wording to the invoice and
    // not just to the page.
    EXPECT_TRUE(laidOutLine(laidOut, "INV/001").contains("UNREGISTERED (B2C)")) << laidOut.toStdString();
    EXPECT_FALSE(laidOut.contains("B2C RETAIL"));
    // The section title is printed once, while the column headings repeat with the table.
    EXPECT_EQ(all.count("Invoice-wise Outward Supplies"), 1);
    // 60 × 18 = 1080 of tax and 60 × 118 = 7080 gross, both on the last page with the totals.
    EXPECT_TRUE(pages.last().contains("₹ 1080.00")); // total GST
    EXPECT_TRUE(pages.last().contains("₹ 7080.00"));
    EXPECT_TRUE(pages.last().contains("No credit notes in this period."));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TaxReturnTest, VatDeskNetsOutputVatAgainstTheVatOfPurchaseBills)
{
    regime("UAE_VAT", "د.إ");
    document("SALES_INVOICE", "OUTWARD", "2026-12-02T11:00:00.000", 105, "INV/1", {{"vat_total", 5}, {"tax_regime", "UAE_VAT"}});
    // The VAT is larger than the gross, 4 - 6 = -2, to show that the taxable amount stops at 0
    // while the VAT still counts in full.
    document("SALES_INVOICE", "OUTWARD", "2026-12-03T11:00:00.000", 4, "INV/2", {{"vat_total", 6}, {"tax_regime", "UAE_VAT"}});
    document("PURCHASE_BILL", "INWARD", "2026-12-01", 231, "PUR/1", {{"vat_total", 11}, {"tax_regime", "UAE_VAT"}});
    // One day after the period ends, so its 100 of VAT must stay out of the recoverable figure.
    document("PURCHASE_BILL", "INWARD", "2026-12-14", 500, "PUR/2", {{"vat_total", 100}, {"tax_regime", "UAE_VAT"}});

    GccVatComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    ASSERT_TRUE(state.isSupported());
    ASSERT_EQ(state.salesRows().size(), 2);
    EXPECT_EQ(state._readTaxable(state.salesRows()[1]), 0.0); // VAT above the gross: never negative
    EXPECT_EQ(state._totalTaxable(), 100.0);
    EXPECT_EQ(state._totalOutputVat(), 11.0);
    EXPECT_EQ(state._readRecoverableInputVat(), 11.0);
    // 5 + 6 = 11 of output VAT against the 11 of the one bill inside the period.
    EXPECT_EQ(state._netVatPayable(), 0.0);
    EXPECT_EQ(state._money(-3.5), "د.إ -3.50");
    EXPECT_EQ(QStringList({state._countryName(), state._currencyCode(), state._authorityName()}),
              QStringList({"UAE", "AED", "FTA"}));

    // The regime is trimmed and compared without regard to letter case. An unsupported one still
    // answers with the UAE texts, so isSupported() has to be asked before they are relied on.
    const struct {
        const char* regime;
        bool supported;
        const char* country;
        const char* authority;
    } cases[] = {{"oman_vat", true, "Oman", "OTA"}, {"UAE_VAT", true, "UAE", "FTA"},
                 {" UAE_VAT", true, "UAE", "FTA"}, {"INDIAN_GST", false, "UAE", "FTA"}};
    for (const auto& c : cases) {
        regime(c.regime);
        // The regime was changed in the database behind the state's back, so it must be read
        // again.
        state._loadVatComplianceMetrics();
        EXPECT_EQ(state.isSupported(), c.supported) << c.regime;
        EXPECT_EQ(state.taxRegime(), QString(c.regime).trimmed().toUpper()) << c.regime;
        EXPECT_EQ(state._countryName(), c.country) << c.regime;
        EXPECT_EQ(state._authorityName(), c.authority) << c.regime;
        EXPECT_EQ(state.currencySymbol(), QString()) << c.regime; // the profile names none: none is made up
        // The documents are marked UAE_VAT and are still listed under Oman: the company's regime
        // decides whether there is a list, not the mark on each document.
        EXPECT_EQ(state.salesRows().size(), c.supported ? 2 : 0) << c.regime;
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TaxReturnTest, VatWorkbookAndPdfCarryTheReturnInTheCompanysCurrency)
{
    regime("OMAN_VAT", "ر.ع.", 3);
    sql::exec(db(), "UPDATE company_profile SET gstin = 'OM1100012345'");
    addAccount(100001, "AL NOOR LLC", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = 'OM1100223344', state_region = 'MUSCAT' WHERE code = 100001");
    document("SALES_INVOICE", "OUTWARD", "2026-12-02T11:00:00.000", 10.5, "INV/1",
             {{"vat_total", 0.5}, {"party_code", 100001}, {"tax_regime", "OMAN_VAT"}});
    // A bare date on the last day of the period, with no invoice number: it must still be counted,
    // 21 - 1 = 20 taxable, and listed as N/A.
    document("SERVICE_INVOICE", "OUTWARD", "2026-12-13", 21.0, QVariant(), {{"vat_total", 1.0}, {"tax_regime", "OMAN_VAT"}});
    document("PURCHASE_BILL", "INWARD", "2026-12-13", 84.0, "PUR/1", {{"vat_total", 4.0}, {"tax_regime", "OMAN_VAT"}});
    GccVatComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    ASSERT_EQ(state.salesRows().size(), 2);

    savePath = out.filePath("vat.xlsx");
    state._exportVatReturnToExcel();
    // The country in the file name follows the regime, and the dates follow the period.
    EXPECT_EQ(suggested, QStringList({"Quarvo_Oman_VAT_Report_20261201_20261213.xlsx"}));
    EXPECT_EQ(reports, QStringList({"VAT Excel file exported successfully."}));
    const std::vector<XlsxReader::Sheet> book = XlsxReader::readWorkbook(savePath);
    ASSERT_EQ(names(book), QStringList({"VAT Sales Listing", "VAT Return Summary"}));
    const XlsxReader::Sheet& listing = sheet(book, 0);
    ASSERT_EQ(listing.rows.size(), 8u);
    EXPECT_EQ(listing.rows[0][0], "TEST TRADERS - VAT REPORT");
    EXPECT_EQ(listing.rows[1].mid(0, 2), QStringList({"VATIN", "OM1100012345"}));
    EXPECT_EQ(listing.rows[2].mid(0, 2), QStringList({"Tax Period", "01/12/2026 - 13/12/2026"}));
    // The headings carry the currency code and not the profile's symbol, which leaves the cells
    // plain numbers.
    EXPECT_EQ(listing.rows[4], QStringList({"Invoice No", "Customer Name", "VAT Identification Number (VATIN)", "Place of Supply",
                                            "Taxable Amount (OMR)", "VAT Rate (%)", "VAT Amount (OMR)", "Gross Total (OMR)"}));
    // The rate is worked out from the amounts: 0.5 on a taxable 10 is 5 percent.
    EXPECT_EQ(listing.rows[5], QStringList({"INV/1", "AL NOOR LLC", "OM1100223344", "MUSCAT", "10", "5", "0.5", "10.5"}));
    EXPECT_EQ(listing.rows[6].mid(0, 3), QStringList({"N/A", "Walk-In Customer", "UNREGISTERED (B2C)"}));
    EXPECT_EQ(listing.rows[7], QStringList({"TOTALS", "", "", "", "30", "", "1.5", "31.5"}));
    EXPECT_TRUE(listing.numbers.contains({5, 5})); // the rate is the number 5
    // Rates cannot be added, so the totals row leaves that cell without a number.
    EXPECT_FALSE(listing.numbers.contains({7, 5}));
    const XlsxReader::Sheet& summary = sheet(book, 1);
    ASSERT_EQ(summary.rows.size(), 15u);
    EXPECT_EQ(summary.rows[0][0], "TEST TRADERS - VAT RETURN SUMMARY");
    EXPECT_EQ(summary.rows[1].mid(0, 2), QStringList({"VATIN", "OM1100012345"}));
    EXPECT_EQ(summary.rows[4], QStringList({"Tax Regime", "OMAN_VAT"}));
    EXPECT_EQ(summary.rows[5], QStringList({"Tax Authority", "OTA"}));
    EXPECT_EQ(summary.rows[7], QStringList({"Tax Period", "01/12/2026 - 13/12/2026"}));
    EXPECT_EQ(summary.rows[10], QStringList({"Recoverable Input VAT", "4"}));
    // 1.5 - 4: refundable or carried forward, written positive.
    EXPECT_EQ(summary.rows[11], QStringList({"VAT Refundable / Carried Forward", "2.5"}));
    EXPECT_EQ(summary.rows[14], QStringList({"Input VAT Taken Back on Debit Notes", "0"}));

    const std::optional<GccVatComplianceDeskScreenState::PrintOut> print = state._printVatReport();
    ASSERT_TRUE(print);
    EXPECT_EQ(print->fileName, "Quarvo_Oman_VAT_Report_20261201_20261213.pdf");
    const QStringList pages = pdfPageTexts(print->bytes);
    ASSERT_EQ(pages.size(), 1);
    // Amounts print with the three decimals of the profile, as in 2.500 for the 4 - 1.5 that is
    // refundable, while the rate keeps two.
    for (const char* text : {"VAT REPORT", "TEST TRADERS", "Tax Period: 01/12/2026 - 13/12/2026",
                             "VAT Refundable / Carried Forward", "VAT REFUNDABLE / CARRIED FORWARD", "2.500", "ع", "10.000", "5.00%", "31.500", "Page 1 of 1"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
    // Still only the export's message: a print that succeeds adds none.
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(TaxReturnTest, VatDeskWithoutSalesOffersNothingToExportOrPrint)
{
    regime("UAE_VAT");
    GccVatComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    state._loadVatComplianceMetrics();
    state._exportVatReturnToExcel();
    EXPECT_FALSE(state._printVatReport());
    // The refusal comes before the save dialog, so nobody is asked for a path to a file that will
    // not be written.
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_EQ(reports, QStringList({"No data available to export.", "No VAT transactions available to print."}));
}

// A workbook that cannot be written is told as an error, which stays until the person has seen it (never an info
// toast gone in 3 s).
TEST_F(TaxReturnTest, AFailedVatExportStaysUntilSeen)
{
    regime("UAE_VAT");
    document("SALES_INVOICE", "OUTWARD", QDate::currentDate().toString(Qt::ISODate) + "T10:00:00.000", 105, "INV/1",
             {{"vat_total", 5}});
    // This test records the kind of each message too, which the fixture's own report drops.
    QList<std::pair<ToastType, QString>> told;
    FunctionReport kept([&told](ToastType type, const QString& message) { told.append({type, message}); });
    GccVatComplianceDeskScreenState state;
    state.setUserReport(&kept);
    state.setSaveDialog(dialog);
    state._loadVatComplianceMetrics();
    ASSERT_EQ(state.salesRows().size(), 1);
    // The missing folder makes the write fail although there is a sale to export, so the message
    // is about the file and not about missing data.
    savePath = out.filePath("no such folder/vat.xlsx");
    state._exportVatReturnToExcel();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first, ToastType::error);
    EXPECT_TRUE(told[0].second.startsWith("VAT Excel export failed: ")) << told[0].second.toStdString();
}

// The Python reader with openpyxl (Debian's python3-openpyxl, which scripts/setup installs), or empty.
QString openpyxlPython()
{
    // The system's own Python is tried first, because the python3 found on the path may be another
    // installation without the module.
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString& python : candidates) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // A program that does not start or takes longer than 30 seconds counts as unusable, as
        // does one that crashes or cannot import the module; the next candidate is then tried.
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return {};
}

// A workbook as openpyxl opens it: the active sheet's name, then per sheet its name and every filled cell with its
// value (a number as a number) and number format; and the text each number cell holds in the file ("raw": sheet
// part and cell, "xl/worksheets/sheet1.xml!F6").
QJsonObject openpyxlRead(const QString& python, const QString& path)
{
    // The cell texts are taken straight from the sheet's XML because openpyxl hands back parsed
    // numbers, which hide how many digits were written. Cells with a type attribute, such as
    // shared strings, are skipped, leaving only plain numbers.
    static const char* script = R"py(
import json, re, sys, zipfile, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {"active": book.active.title, "sheets": [], "raw": {}}
for sheet in book.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                cells[cell.coordinate] = {"value": cell.value, "format": cell.number_format}
    out["sheets"].append({"name": sheet.title, "cells": cells})
with zipfile.ZipFile(sys.argv[1]) as package:
    for part in package.namelist():
        if part.startswith("xl/worksheets/"):
            for ref, attributes, value in re.findall(r'<c r="([A-Z]+[0-9]+)"([^>]*)><v>([^<]*)</v>', package.read(part).decode()):
                if 't="' not in attributes:
                    out["raw"][part + "!" + ref] = value
print(json.dumps(out))
)py";
    QProcess read;
    read.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A failed run gives an object with only "error", holding what Python printed, so callers must
    // look for that key before reading cells.
    if (!read.waitForFinished(60000) || read.exitCode() != 0)
        return {{"error", QString::fromUtf8(read.readAllStandardError())}};
    return QJsonDocument::fromJson(read.readAllStandardOutput()).object();
}

// Each number cell of a workbook holds its figure as the screen writes it: "8.64", never "8.640000000000001".
void expectRoundedTexts(const QJsonObject& book)
{
    const QJsonObject raw = book["raw"].toObject();
    // Without this an empty list would pass the loop below with nothing checked.
    EXPECT_FALSE(raw.isEmpty());
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const QString text = it.value().toString();
        // The text is read as a number and written back in the fewest digits that still give that
        // number: "8.6400000000000006" would come back as "8.64" and fail.
        EXPECT_EQ(text, QString::number(text.toDouble(), 'g', QLocale::FloatingPointShortest)) << it.key().toStdString();
    }
}

// Workbooks as an office reader opens them: no empty sheet, the list sheet first, amounts stored rounded to the
// company's decimals with a number format of those decimals (India 2, Oman 3), credit notes in their own section,
// each cell holding the rounded figure as its text.
TEST_F(TaxReturnTest, WorkbooksReadBackInOpenpyxlWithRoundedAmountsAndNoEmptySheet)
{
    const QString python = openpyxlPython();
    ASSERT_FALSE(python.isEmpty()) << "python3-openpyxl is not installed: scripts/setup installs it";
    const auto sheetsOf = [](const QJsonObject& book) {
        QStringList list;
        for (const QJsonValue& s : book["sheets"].toArray())
            list << s["name"].toString();
        return list;
    };
    // A missing sheet or cell gives an empty object, so it reads as "" or 0 and fails the
    // comparison without a crash. Sheets count from 0, while the cell names are the spreadsheet's
    // own, with rows from 1.
    const auto cell = [](const QJsonObject& book, int sheet, const char* ref) {
        return book["sheets"].toArray().at(sheet)["cells"][QLatin1String(ref)].toObject();
    };

    sql::exec(db(), "UPDATE company_profile SET gstin = '33AAACQ1234K1Z9'");
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5' WHERE code = 100001");
    const qint64 sold = document("SALES_INVOICE", "OUTWARD", "2026-12-02T10:00:00.000", 1234.5678, "INV/1",
                                 {{"party_code", 100001}, {"cgst_total", 8.64}, {"sgst_total", 8.64}});
    // 0.1 and 0.2 have no exact binary form, so adding them leaves stray digits that only rounding
    // removes.
    document("SALES_INVOICE", "OUTWARD", "2026-12-03T10:00:00.000", 0.1, "INV/2");
    document("SALES_INVOICE", "OUTWARD", "2026-12-04T10:00:00.000", 0.2, "INV/3");
    document("SALES_RETURN", "INWARD", "2026-12-05", 118, "SRN/1",
             {{"party_code", 100001}, {"cgst_total", 9}, {"sgst_total", 9}, {"parent_voucher_id", sold}});
    document("SALES_RETURN", "INWARD", "2026-12-06", 11.8, "SRN/2", {{"igst_total", 1.8}});
    GstComplianceDeskScreenState gst;
    gst.setUserReport(&report);
    gst.setSaveDialog(dialog);
    gst.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    savePath = out.filePath("gstr1.xlsx");
    gst._exportGstr1ToExcelSpreadsheet();
    const QJsonObject gstr1 = openpyxlRead(python, savePath);
    ASSERT_FALSE(gstr1.contains("error")) << gstr1["error"].toString().toStdString();
    EXPECT_EQ(sheetsOf(gstr1), QStringList({"GSTR-1", "GSTR-1 Credit Notes", "GSTR-1 Summary"}));
    EXPECT_EQ(gstr1["active"].toString(), "GSTR-1");
    // Every sheet's title rows name the filer and its GSTIN.
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(cell(gstr1, s, "A1")["value"].toString().startsWith("TEST TRADERS - GSTR-1 ")) << s;
        EXPECT_EQ(cell(gstr1, s, "A2")["value"].toString(), "GSTIN") << s;
        EXPECT_EQ(cell(gstr1, s, "B2")["value"].toString(), "33AAACQ1234K1Z9") << s;
    }
    // Three title rows, a blank one, the headings in row 5 and three invoices put the totals in
    // row 9.
    EXPECT_EQ(cell(gstr1, 0, "A9")["value"].toString(), "TOTALS");
    EXPECT_EQ(cell(gstr1, 0, "I9")["value"].toDouble(), 1234.87); // 1234.8678 unrounded
    EXPECT_EQ(cell(gstr1, 0, "I9")["format"].toString(), "0.00");
    EXPECT_EQ(cell(gstr1, 0, "E6")["value"].toDouble(), 1217.29); // 1234.5678 less 2 × 8.64
    // F6 is the CGST of INV/1, checked as the very characters in the file.
    EXPECT_EQ(gstr1["raw"]["xl/worksheets/sheet1.xml!F6"].toString(), "8.64");
    expectRoundedTexts(gstr1);
    // The registered party's note with its invoice; the others summed.
    EXPECT_EQ(cell(gstr1, 1, "A6")["value"].toString(), "SRN/1");
    EXPECT_EQ(cell(gstr1, 1, "B6")["value"].toString(), "INV/1");
    EXPECT_EQ(cell(gstr1, 1, "D6")["value"].toString(), "33ABCDE1234F1Z5");
    // A single unregistered note is still shown as a summed line, worded in the singular.
    EXPECT_EQ(cell(gstr1, 1, "A7")["value"].toString(), "1 note");
    EXPECT_EQ(cell(gstr1, 1, "D7")["value"].toString(), "UNREGISTERED (B2C)");
    // 118 of the registered party's note and 11.8 of the other.
    EXPECT_EQ(cell(gstr1, 1, "J8")["value"].toDouble(), 129.8);
    EXPECT_EQ(cell(gstr1, 2, "D10")["value"].toDouble(), 1105.07); // net gross: 1105.0678 unrounded
    EXPECT_EQ(cell(gstr1, 2, "D10")["format"].toString(), "0.00");

    // The same books now become an Omani company's, with three decimals and no symbol, to show
    // that the number format follows the profile.
    regime("OMAN_VAT", QVariant(), 3);
    sql::exec(db(), "UPDATE company_profile SET gstin = 'OM1100012345'");
    const qint64 sale = document("SALES_INVOICE", "OUTWARD", "2026-12-02T10:00:00.000", 10.5, "INV/4", {{"vat_total", 0.5}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-03T11:00:00.000", 0.1, "INV/5");
    document("SALES_INVOICE", "OUTWARD", "2026-12-04T11:00:00.000", 0.2, "INV/6");
    document("SALES_RETURN", "INWARD", "2026-12-07", 1.05, "SRN/3", {{"vat_total", 0.05}, {"parent_voucher_id", sale}});
    // The GST documents lie in the same period and would be listed too; INV/4 stays because SRN/3
    // refers to it.
    sql::exec(db(), "DELETE FROM inventory_vouchers WHERE voucher_number IN ('INV/1', 'INV/2', 'INV/3', 'SRN/1', 'SRN/2')");
    GccVatComplianceDeskScreenState vat;
    vat.setUserReport(&report);
    vat.setSaveDialog(dialog);
    vat.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    savePath = out.filePath("vat.xlsx");
    vat._exportVatReturnToExcel();
    const QJsonObject vatBook = openpyxlRead(python, savePath);
    ASSERT_FALSE(vatBook.contains("error")) << vatBook["error"].toString().toStdString();
    EXPECT_EQ(sheetsOf(vatBook), QStringList({"VAT Sales Listing", "VAT Return Summary"}));
    EXPECT_EQ(vatBook["active"].toString(), "VAT Sales Listing");
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(cell(vatBook, s, "A1")["value"].toString().startsWith("TEST TRADERS - VAT ")) << s;
        EXPECT_EQ(cell(vatBook, s, "A2")["value"].toString(), "VATIN") << s;
        EXPECT_EQ(cell(vatBook, s, "B2")["value"].toString(), "OM1100012345") << s;
    }
    // The VAT listing has no section of its own for credit notes: the note follows the sales,
    // names its invoice and carries negative amounts, so the totals come out net.
    EXPECT_EQ(cell(vatBook, 0, "A9")["value"].toString(), "SRN/3 (CN of INV/4)");
    EXPECT_EQ(cell(vatBook, 0, "H9")["value"].toDouble(), -1.05);
    EXPECT_EQ(cell(vatBook, 0, "A10")["value"].toString(), "TOTALS");
    // 10.5 + 0.1 + 0.2 - 1.05 = 9.75 gross, and below it 10 + 0.1 + 0.2 - 1 = 9.3 taxable.
    EXPECT_EQ(cell(vatBook, 0, "H10")["value"].toDouble(), 9.75); // 9.749999999999998 unrounded
    EXPECT_EQ(cell(vatBook, 0, "E10")["value"].toDouble(), 9.3);  // 9.299999999999999 unrounded
    EXPECT_EQ(cell(vatBook, 0, "H10")["format"].toString(), "0.000");
    EXPECT_EQ(cell(vatBook, 0, "F6")["value"].toDouble(), 5.0); // the rate stays a plain number
    // 0.5 of output VAT less the 0.05 given back.
    EXPECT_EQ(cell(vatBook, 1, "B10")["value"].toDouble(), 0.45); // output VAT net of the credit note
    EXPECT_EQ(cell(vatBook, 1, "B10")["format"].toString(), "0.000");
    expectRoundedTexts(vatBook);
    // One message for each export, so neither of them warned about anything on the way.
    EXPECT_EQ(reports, QStringList({"GSTR-1 Report exported to Excel Successfully!", "VAT Excel file exported successfully."}));
}

} // namespace
