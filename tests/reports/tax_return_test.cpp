#include "report_books.h"

#include "data/sql.h"
#include "data/xlsx_reader.h"
#include "presentation/reports/gcc_vat_compliance_desk_state.h"
#include "presentation/reports/gst_compliance_desk_state.h"
#include "support/console_capture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class TaxReturnTest : public ReportBooksTest {
protected:
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        saveProfile();
    }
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
    FunctionReport report{[this](ToastType, const QString& message) { reports << message; }};
    QTemporaryDir out;
    QString savePath;
    QStringList suggested;
    WorkbookSaveDialog dialog = [this](const QString& name) {
        suggested << name;
        return savePath;
    };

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
        return row < int(s.rows.size()) && column < s.rows[row].size() ? s.rows[row][column] : QString();
    }
};

TEST(TaxReturnPeriodText, WritesTheDaysInEachForm)
{
    const TaxReturnPeriod period{QDate(2026, 12, 1), QDate(2026, 12, 13)};
    EXPECT_EQ(period.text(), "01/12/2026 - 13/12/2026");
    EXPECT_EQ(period.displayText(), "01 Dec 2026 - 13 Dec 2026");
    EXPECT_EQ(period.fileStamp(), "20261201_20261213");
    EXPECT_LE(period.firstSelectable(), QDate(2020, 1, 1));
    EXPECT_GT(period.lastSelectable(), QDate::currentDate());
    const TaxReturnPeriod late{QDate(2041, 3, 1), QDate(2041, 3, 9)};
    EXPECT_EQ(late.lastSelectable(), QDate(2041, 3, 9));
}

TEST_F(TaxReturnTest, GstDeskListsTheInvoicesWithTheirDerivedTextsAndTotals)
{
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    addAccount(100002, "BINA TRADERS", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '32ABCDE1234F1Z5', state_region = 'KERALA' WHERE code = 100001");
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = 'GOA' WHERE code = 100002");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    document("SALES_INVOICE", "OUTWARD", today + "T09:00:00.000", 1234.5678, "INV/1",
             {{"party_code", 100001}, {"cgst_total", 94.17}, {"sgst_total", 94.17}, {"vat_total", 7}});
    document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 118, QVariant(), {{"party_code", 100002}, {"igst_total", 18}});
    document("SERVICE_INVOICE", "OUTWARD", today, 50, "SRV/1", {{"party_code", 999}});
    document("PURCHASE_BILL", "INWARD", today, 590, "PUR/1", {{"igst_total", 90}});

    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    EXPECT_EQ(state.period().from, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(state.period().to, QDate::currentDate());
    state._loadGstComplianceMetrics();
    ASSERT_EQ(state.gstr1Rows().size(), 3);
    const Gstr1Row& registered = state.gstr1Rows()[1];
    const Gstr1Row& unnumbered = state.gstr1Rows()[2];
    const Gstr1Row& walkIn = state.gstr1Rows()[0]; // a bare day sorts before the same day's times
    using S = GstComplianceDeskScreenState;
    EXPECT_EQ(QStringList({S::invoiceNumber(registered), S::partyName(registered), S::gstinStatus(registered),
                           S::placeOfSupply(registered), S::money(S::taxableAmount(registered))}),
              QStringList({"INV/1", "ASHA STORES", "32ABCDE1234F1Z5", "KERALA", "₹1046.23"}));
    EXPECT_EQ(QStringList({S::invoiceNumber(unnumbered), S::gstinStatus(unnumbered), S::placeOfSupply(unnumbered)}),
              QStringList({"N/A", "UNREGISTERED (B2C)", "GOA"}));
    EXPECT_EQ(QStringList({S::partyName(walkIn), S::gstinStatus(walkIn), S::placeOfSupply(walkIn)}),
              QStringList({"Walk-In Customer", "UNREGISTERED (B2C)", "KERALA"}));
    const S::Totals t = state.totals();
    EXPECT_DOUBLE_EQ(t.taxable, 1046.2278 + 100 + 50); // VAT never subtracted
    EXPECT_DOUBLE_EQ(t.gross, 1402.5678);
    EXPECT_DOUBLE_EQ(state.gstr3bSummary().itcIgst, 90);
    EXPECT_EQ(S::money(-12.5), "₹-12.50");
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TaxReturnTest, GstDeskFailedLoadClearsTheFiguresAndSaysSo)
{
    document("SALES_INVOICE", "OUTWARD", QDate::currentDate().toString(Qt::ISODate), 100, "INV/1", {{"igst_total", 18}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    state._loadGstComplianceMetrics();
    ASSERT_EQ(state.gstr1Rows().size(), 1);
    sql::exec(db(), "ALTER TABLE inventory_vouchers RENAME TO moved");
    ConsoleCapture console;
    state.setPeriod(QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_TRUE(state.gstr1Rows().isEmpty());
    EXPECT_EQ(state.gstr3bSummary().outIgst, 0.0);
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(reports, QStringList({"Unable to load GST compliance data."}));
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().first().startsWith("GST Metrics calculation error: "));
    // Nothing of the earlier period can be exported or printed under the new one.
    state._exportGstr1ToExcelSpreadsheet();
    EXPECT_FALSE(state._printGstr1Report());
    EXPECT_EQ(reports.mid(1), QStringList({"No Data available to export to Excel", "No Data available to Send to Print"}));
}

TEST_F(TaxReturnTest, Gstr1WorkbookReadsBackSheetByCell)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5' WHERE code = 100001");
    document("SALES_INVOICE", "OUTWARD", "2026-12-01T00:00:00.000", 1234.5678, "INV/1",
             {{"party_code", 100001}, {"cgst_total", 94.17}, {"sgst_total", 94.17}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-13T23:59:59.500", 236, "INV/2", {{"igst_total", 36}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));

    savePath.clear(); // cancelled: nothing written, nothing said
    state._exportGstr1ToExcelSpreadsheet();
    EXPECT_EQ(suggested, QStringList({"Quarvo_GSTR1_20261201_20261213.xlsx"}));
    EXPECT_TRUE(reports.isEmpty());

    savePath = out.filePath("gstr1.xlsx");
    QFile stale(savePath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older file");
    stale.close();
    state._exportGstr1ToExcelSpreadsheet();
    EXPECT_EQ(reports, QStringList({"GSTR-1 Report exported to Excel Successfully!"}));
    const std::vector<XlsxReader::Sheet> book = XlsxReader::readWorkbook(savePath);
    ASSERT_EQ(names(book), QStringList({"Sheet1", "GSTR-1", "GSTR-1 Summary"}));
    EXPECT_TRUE(sheet(book, 0).rows.empty());

    const XlsxReader::Sheet& list = sheet(book, 1);
    ASSERT_EQ(list.rows.size(), 7u);
    EXPECT_EQ(list.rows[0][0], "Quarvo - GSTR-1 REPORT");
    EXPECT_EQ(QStringList({at(list, 1, 0), at(list, 1, 1)}), QStringList({"Filing Period", "01/12/2026 - 13/12/2026"}));
    EXPECT_TRUE(list.rows[2].join("").isEmpty());
    EXPECT_EQ(list.rows[3], QStringList({"Invoice No", "Party Name", "GSTIN Status", "Place of Supply", "Taxable Amount",
                                         "CGST", "SGST", "IGST", "Gross Total"}));
    EXPECT_EQ(list.rows[4], QStringList({"INV/1", "ASHA STORES", "33ABCDE1234F1Z5", "TAMIL NADU", "1046.2278", "94.17",
                                         "94.17", "0", "1234.5678"}));
    EXPECT_EQ(list.rows[5].mid(0, 3), QStringList({"INV/2", "Walk-In Customer", "UNREGISTERED (B2C)"}));
    EXPECT_EQ(list.rows[6], QStringList({"TOTALS", "", "", "", "1246.2278", "94.17", "94.17", "36", "1470.5678"}));
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(list.numbers.contains({4, column}), column >= 4) << column;
        EXPECT_EQ(list.numbers.contains({6, column}), column >= 4) << column;
    }

    const XlsxReader::Sheet& summary = sheet(book, 2);
    ASSERT_EQ(summary.rows.size(), 9u);
    EXPECT_EQ(summary.rows[0][0], "Quarvo - GSTR-1 SUMMARY");
    EXPECT_EQ(at(summary, 1, 1), "01/12/2026 - 13/12/2026");
    EXPECT_EQ(summary.rows[3], QStringList({"Particulars", "Amount"}));
    EXPECT_EQ(summary.rows[4], QStringList({"Taxable Outward Supplies", "1246.2278"}));
    EXPECT_EQ(summary.rows[8], QStringList({"Gross Total", "1470.5678"}));
    EXPECT_TRUE(summary.numbers.contains({8, 1}));

    // A path that cannot be written says why and leaves no file.
    savePath = out.filePath("missing/folder/gstr1.xlsx");
    state._exportGstr1ToExcelSpreadsheet();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].startsWith("Export to Excel Failed : ")) << reports[1].toStdString();
    EXPECT_FALSE(QFile::exists(savePath));
}

TEST_F(TaxReturnTest, Gstr1PdfRepeatsItsHeadingOnEveryPageAndNamesB2cRetail)
{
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
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains("Quarvo - GSTR-1 REPORT")) << i;
        EXPECT_TRUE(pages[i].contains("Filing Period: 01/12/2026 - 13/12/2026")) << i;
        EXPECT_TRUE(pages[i].contains("Taxable Amt")) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()))) << i;
    }
    const QString all = pages.join("\n");
    EXPECT_TRUE(all.contains("B2C RETAIL"));
    EXPECT_FALSE(all.contains("UNREGISTERED"));
    EXPECT_EQ(all.count("Invoice-wise Outward Supplies"), 1);
    EXPECT_TRUE(pages.last().contains("₹1080.00")); // total GST
    EXPECT_TRUE(pages.last().contains("₹7080.00"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TaxReturnTest, VatDeskNetsOutputVatAgainstTheVatOfPurchaseBills)
{
    regime("UAE_VAT");
    document("SALES_INVOICE", "OUTWARD", "2026-12-02T11:00:00.000", 105, "INV/1", {{"vat_total", 5}, {"tax_regime", "UAE_VAT"}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-03T11:00:00.000", 4, "INV/2", {{"vat_total", 6}, {"tax_regime", "UAE_VAT"}});
    document("PURCHASE_BILL", "INWARD", "2026-12-01", 231, "PUR/1", {{"vat_total", 11}, {"tax_regime", "UAE_VAT"}});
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
    EXPECT_EQ(state._netVatPayable(), 0.0);
    EXPECT_EQ(state._money(-3.5), "د.إ -3.50");
    EXPECT_EQ(QStringList({state._countryName(), state._currencyCode(), state._authorityName()}),
              QStringList({"UAE", "AED", "FTA"}));

    const struct {
        const char* regime;
        bool supported;
        const char* country;
        const char* authority;
        const char* symbol;
    } cases[] = {{"oman_vat", true, "Oman", "OTA", "ر.ع."}, {"UAE_VAT", true, "UAE", "FTA", "د.إ"},
                 {" UAE_VAT", false, "UAE", "FTA", "د.إ"},   {"INDIAN_GST", false, "UAE", "FTA", "د.إ"}};
    for (const auto& c : cases) {
        regime(c.regime);
        state._loadVatComplianceMetrics();
        EXPECT_EQ(state.isSupported(), c.supported) << c.regime;
        EXPECT_EQ(state.taxRegime(), QString(c.regime).toUpper()) << c.regime;
        EXPECT_EQ(state._countryName(), c.country) << c.regime;
        EXPECT_EQ(state._authorityName(), c.authority) << c.regime;
        EXPECT_EQ(state.currencySymbol(), QString::fromUtf8(c.symbol)) << c.regime;
        EXPECT_EQ(state.salesRows().size(), c.supported ? 2 : 0) << c.regime;
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TaxReturnTest, VatWorkbookAndPdfCarryTheReturnInTheCompanysCurrency)
{
    regime("OMAN_VAT", QVariant(), 3);
    addAccount(100001, "AL NOOR LLC", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = 'OM1100223344', state_region = 'MUSCAT' WHERE code = 100001");
    document("SALES_INVOICE", "OUTWARD", "2026-12-02T11:00:00.000", 10.5, "INV/1",
             {{"vat_total", 0.5}, {"party_code", 100001}, {"tax_regime", "OMAN_VAT"}});
    document("SERVICE_INVOICE", "OUTWARD", "2026-12-13", 21.0, QVariant(), {{"vat_total", 1.0}, {"tax_regime", "OMAN_VAT"}});
    document("PURCHASE_BILL", "INWARD", "2026-12-13", 84.0, "PUR/1", {{"vat_total", 4.0}, {"tax_regime", "OMAN_VAT"}});
    GccVatComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    ASSERT_EQ(state.salesRows().size(), 2);

    savePath = out.filePath("vat.xlsx");
    state._exportVatReturnToExcel();
    EXPECT_EQ(suggested, QStringList({"Quarvo_Oman_VAT_Report_20261201_20261213.xlsx"}));
    EXPECT_EQ(reports, QStringList({"VAT Excel file exported successfully."}));
    const std::vector<XlsxReader::Sheet> book = XlsxReader::readWorkbook(savePath);
    ASSERT_EQ(names(book), QStringList({"VAT Sales Listing", "Sheet1", "VAT Return Summary"}));
    EXPECT_TRUE(sheet(book, 1).rows.empty());
    const XlsxReader::Sheet& listing = sheet(book, 0);
    ASSERT_EQ(listing.rows.size(), 4u);
    EXPECT_EQ(listing.rows[0], QStringList({"Invoice No", "Customer Name", "Tax Registration Number (TRN)", "Place of Supply",
                                            "Taxable Amount (OMR)", "VAT Rate (%)", "VAT Amount (OMR)", "Gross Total (OMR)"}));
    EXPECT_EQ(listing.rows[1], QStringList({"INV/1", "AL NOOR LLC", "OM1100223344", "MUSCAT", "10", "5", "0.5", "10.5"}));
    EXPECT_EQ(listing.rows[2].mid(0, 3), QStringList({"N/A", "Walk-In Customer", "UNREGISTERED (B2C)"}));
    EXPECT_EQ(listing.rows[3], QStringList({"TOTALS", "", "", "", "30", "", "1.5", "31.5"}));
    EXPECT_TRUE(listing.numbers.contains({1, 5})); // the rate is the number 5
    EXPECT_FALSE(listing.numbers.contains({3, 5}));
    const XlsxReader::Sheet& summary = sheet(book, 2);
    ASSERT_EQ(summary.rows.size(), 9u);
    EXPECT_EQ(summary.rows[1], QStringList({"Tax Regime", "OMAN_VAT"}));
    EXPECT_EQ(summary.rows[2], QStringList({"Tax Authority", "OTA"}));
    EXPECT_EQ(summary.rows[4], QStringList({"Tax Period", "01/12/2026 - 13/12/2026"}));
    EXPECT_EQ(summary.rows[7], QStringList({"Recoverable Input VAT", "4"}));
    EXPECT_EQ(summary.rows[8], QStringList({"Net VAT Reclaimable", "2.5"})); // 1.5 - 4, written positive

    const std::optional<GccVatComplianceDeskScreenState::PrintOut> print = state._printVatReport();
    ASSERT_TRUE(print);
    EXPECT_EQ(print->fileName, "Quarvo_Oman_VAT_Report_20261201_20261213.pdf");
    const QStringList pages = pdfPageTexts(print->bytes);
    ASSERT_EQ(pages.size(), 1);
    for (const char* text : {"Quarvo - VAT REPORT", "Tax Period: 01/12/2026 - 13/12/2026", "Net VAT Reclaimable",
                             "NET VAT RECLAIMABLE", "2.500", "ع", "10.000", "5.00%", "31.500", "Page 1 of 1"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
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
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_EQ(reports, QStringList({"No data available to export.", "No VAT transactions available to print."}));
}

// The workbook as an office suite opens it: skipped where LibreOffice is not installed.
TEST_F(TaxReturnTest, Gstr1WorkbookOpensInLibreOffice)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    document("SALES_INVOICE", "OUTWARD", "2026-12-05T10:00:00.000", 118, "INV/1", {{"igst_total", 18}});
    GstComplianceDeskScreenState state;
    state.setUserReport(&report);
    state.setSaveDialog(dialog);
    state.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13));
    savePath = out.filePath("gstr1.xlsx");
    state._exportGstr1ToExcelSpreadsheet();
    QProcess convert;
    convert.start(office, {"--headless", "-env:UserInstallation=file://" + out.filePath("profile"), "--convert-to",
                           "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", "--outdir",
                           out.path(), savePath});
    ASSERT_TRUE(convert.waitForFinished(120000));
    QFile csv(out.filePath("gstr1-GSTR-1.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains("INV/1,Walk-In Customer,UNREGISTERED (B2C)")) << text.toStdString();
    EXPECT_TRUE(text.contains("TOTALS,,,,100,0,0,18,118")) << text.toStdString();
}

} // namespace
