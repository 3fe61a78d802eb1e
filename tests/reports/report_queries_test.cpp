#include "report_books.h"

#include "data/app_exception.h"
#include "data/database_helper.h"
#include "data/db_finance.h"
#include "data/sql.h"

namespace {

class ReportQueriesTest : public ReportBooksTest {};

QStringList numbers(const QList<LedgerPosting>& postings)
{
    QStringList list;
    for (const LedgerPosting& p : postings)
        list << p.voucherNumber;
    return list;
}

TEST_F(ReportQueriesTest, LedgerPeriodTakesWholeCalendarDaysWhateverFormTheDateIsStoredIn)
{
    journal("MAR31", "2026-03-31T23:59:59.900", {{1001, 100, 1}, {4001, 100, -1}});
    journal("MAY01", "2026-05-01", {{1001, 7, 1}, {4001, 7, -1}});
    journal("APR30-T", "2026-04-30T23:59:59.500", {{1001, 30, -1}, {4001, 30, 1}});
    journal("APR30-SPACE", "2026-04-30 08:00:00", {{1001, 20, 1}, {4001, 20, -1}});
    journal("APR01", "2026-04-01", {{1001, 10, 1}, {4001, 10, -1}});
    journal("APR01-T", "2026-04-01T00:00:00.000", {{1001, 5, 1}, {4001, 5, -1}});
    journal("BAD", "01/04/2026", {{1001, 1000, 1}, {4001, 1000, -1}});

    const GeneralLedgerReport report =
        FinanceQueries::generateGeneralLedgerReport(1001, QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_EQ(report.accountName, "Cash-in-Hand");
    EXPECT_EQ(report.accountType, "CASH");
    EXPECT_DOUBLE_EQ(report.openingBalance, 100.0);
    // By date-time, then by posting order: a bare day is the start of its day.
    EXPECT_EQ(numbers(report.postingsList), QStringList({"APR01", "APR01-T", "APR30-SPACE", "APR30-T"}));
    EXPECT_EQ(report.postingsList.last().accountSign, -1);
    EXPECT_DOUBLE_EQ(report.postingsList.last().amount, 30.0);
    EXPECT_EQ(report.postingsList.first().narration, "APR01");
}

TEST_F(ReportQueriesTest, LedgerOfAnAccountWithoutLinesIsEmptyAndAnUnknownAccountIsRefused)
{
    const GeneralLedgerReport empty = FinanceQueries::generateGeneralLedgerReport(3002, QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_EQ(empty.openingBalance, 0.0);
    EXPECT_TRUE(empty.postingsList.isEmpty());
    try {
        FinanceQueries::generateGeneralLedgerReport(99999, QDate(2026, 4, 1), QDate(2026, 4, 30));
        FAIL() << "no error";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Target ledger chart profile not found.");
    }
}

TEST_F(ReportQueriesTest, ProductMovementsRunOldestFirstAndMatchByIdOrExactName)
{
    const qint64 bolt = product("O'BRIEN BOLT");
    const qint64 other = product("NUT");
    item(document("MATERIAL_ISSUE", "OUTWARD", "2026-04-02", 0, "ISS/1"), bolt, "O'BRIEN BOLT", 5, -1);
    item(document("MATERIAL_RETURN", "INWARD", "2026-04-03", 0, QVariant()), other, "O'BRIEN BOLT", 2, 1);
    item(document("SALES_INVOICE", "OUTWARD", "2026-04-01", 0, "INV/1"), other, "NUT", 9, -1);

    const QList<ProductMovementRow> rows = DatabaseHelper::instance().getProductMovementLedger(bolt, "O'BRIEN BOLT");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].voucherNumber, "ISS/1");
    EXPECT_DOUBLE_EQ(rows[0].stock, -5);
    EXPECT_DOUBLE_EQ(rows[0].runningTotal, -5);
    EXPECT_DOUBLE_EQ(rows[0].costRate, 7.5);
    EXPECT_EQ(rows[1].voucherNumber, "SYS-TRK");
    EXPECT_DOUBLE_EQ(rows[1].stock, 2);
    EXPECT_DOUBLE_EQ(rows[1].runningTotal, -3);
}

TEST_F(ReportQueriesTest, DailySalesListsTheDaysOutwardDocumentsInEveryStoredDateForm)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    document("SALES_INVOICE", "OUTWARD", "2026-04-05T14:30:00.000", 118, "INV/1", {{"party_code", 100001}});
    document("SERVICE_INVOICE", "OUTWARD", "2026-04-05", 50, "SRV/1");
    document("PURCHASE_RETURN", "OUTWARD", "2026-04-05 09:00:00", 20, "PRN/1", {{"party_code", 555}});
    document("PURCHASE_BILL", "INWARD", "2026-04-05", 70, "PUR/1");
    document("SALES_INVOICE", "OUTWARD", "2026-04-06T00:00:00.000", 10, "INV/2");
    document("SALES_INVOICE", "OUTWARD", "2026-04-04T23:59:59.999", 10, "INV/0");

    const QList<SalesReportRow> rows = DatabaseHelper::instance().getInventorySalesReport(QDate(2026, 4, 5), QDate(2026, 4, 5));
    QStringList seen;
    for (const SalesReportRow& r : rows)
        seen << r.voucherNumber;
    EXPECT_EQ(seen, QStringList({"INV/1", "PRN/1", "SRV/1"})); // newest stored text first
    EXPECT_EQ(rows[0].partyName.toString(), "ASHA STORES");
    EXPECT_TRUE(rows[1].partyName.isNull()); // a party code without an account
    EXPECT_DOUBLE_EQ(rows[0].totalAmount, 118);
}

TEST_F(ReportQueriesTest, GstFiguresCoverThePeriodsInvoicesAndPurchaseBills)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5', state_region = 'KERALA' WHERE code = 100001");
    document("SERVICE_INVOICE", "OUTWARD", "2026-04-01", 118, "SRV/1", {{"cgst_total", 9}, {"sgst_total", 9}});
    document("SALES_INVOICE", "OUTWARD", "2026-04-30T23:59:59.500", 236, "INV/1",
             {{"igst_total", 36}, {"party_code", 100001}, {"cgst_total", QVariant()}});
    document("SALES_INVOICE", "OUTWARD", "2026-05-01T00:00:00.000", 1000, "INV/2", {{"igst_total", 100}});
    document("SALES_INVOICE", "OUTWARD", "2026-03-31", 1000, "INV/0", {{"igst_total", 100}});
    document("SALES_RETURN", "INWARD", "2026-04-10", 50, "SRN/1", {{"igst_total", 5}});

    const QList<Gstr1Row> rows = DatabaseHelper::instance().getGstr1Report(QDate(2026, 4, 1), QDate(2026, 4, 30));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].invoiceNo, "SRV/1");
    EXPECT_TRUE(rows[0].partyName.isNull());
    EXPECT_EQ(rows[1].invoiceNo, "INV/1");
    EXPECT_EQ(rows[1].cgstTotal, 0.0);
    EXPECT_EQ(rows[1].partyGstin.toString(), "33ABCDE1234F1Z5");
    EXPECT_EQ(rows[1].placeOfSupply.toString(), "KERALA");

    Gstr3bSummary summary = DatabaseHelper::instance().getGstr3bSummary(QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(summary.grossTurnover, 354);
    EXPECT_DOUBLE_EQ(summary.outCgst, 9);
    EXPECT_DOUBLE_EQ(summary.outIgst, 36);
    EXPECT_EQ(summary.itcCgst + summary.itcSgst + summary.itcIgst, 0.0);

    document("PURCHASE_BILL", "INWARD", "2026-04-15", 590, "PUR/1", {{"igst_total", 90}});
    summary = DatabaseHelper::instance().getGstr3bSummary(QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(summary.itcIgst, 90);
}

TEST_F(ReportQueriesTest, FinanceAccountListLeavesOutParties)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    addAccount(200001, "BHARAT SUPPLY", "LIABILITIES", "SUPPLIER");
    QList<int> codes;
    for (const QVariantMap& row : DatabaseHelper::instance().getAllFinanceChartOfAccounts())
        codes << row.value("code").toInt();
    EXPECT_TRUE(codes.contains(5002));
    EXPECT_FALSE(codes.contains(100001));
    EXPECT_FALSE(codes.contains(200001));
    EXPECT_EQ(FinanceQueries::getAccountsForLedgerLookup().size(), codes.size() + 2);
}

} // namespace
