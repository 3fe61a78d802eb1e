/*
 * Posts small journals into test books and checks the trial balance, results and balance sheet
 * that FinancialStatements::load() reads back. One test runs a table of cases, emptying the books
 * before each; the other follows single accounts to the section they land in. Amounts are signed:
 * a debit is positive and a credit negative, so income and a profit are negative figures.
 */
#include "report_books.h"

#include "data/reads/financial_statements.h"
#include "data/company_file/sql.h"
#include "support/books_checker.h"

namespace {

class FinancialStatementsTest : public ReportBooksTest {
protected:
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
        addAccount(200001, "BHARAT SUPPLY", "LIABILITIES", "SUPPLIER");
        addAccount(5101, "SHOP RENT", "EXPENSES", "GENERAL_EXPENSE");
        addAccount(9001, "SUSPENSE", "MEMO", "GENERAL");
    }
};

// Points into the caller's list, so the result holds only while that list lives. Null means the
// section has no row for the code, which the tests also use to prove an absence.
const StatementRow* find(const QList<StatementRow>& rows, int code)
{
    for (const StatementRow& row : rows)
        if (row.code == code)
            return &row;
    return nullptr;
}

struct Case {
    const char* name;
    QList<QList<ReportBooksTest::JournalLine>> journals;
    // Filled by position from the table below. The debit and credit totals are of net account
    // balances: in the paisa case cash nets to 100.05 - 0.3 = 99.75, and 99.75 + 0.1 + 0.2 gives
    // 100.05, not the 100.35 posted.
    double totalDebit, totalCredit, totalIncome, costOfSales, operating, netResult, totalAssets;
};

TEST_F(FinancialStatementsTest, FiguresOfSmallBooksAndTheSheetAlwaysBalances)
{
    const QList<Case> cases = {
        {"no lines", {}, 0, 0, 0, 0, 0, 0, 0},
        {"credit sale", {{{100001, 1000, 1}, {4001, 1000, -1}}}, 1000, 1000, -1000, 0, 0, -1000, 1000},
        {"supplier paid in advance", {{{200001, 500, 1}, {1001, 500, -1}}}, 500, 500, 0, 0, 0, 0, -500},
        {"liability in debit", {{{2001, 40, 1}, {1001, 40, -1}}}, 40, 40, 0, 0, 0, 0, -40},
        {"costs by kind and paisa sums",
         {{{5001, 0.1, 1}, {5101, 0.2, 1}, {1001, 0.3, -1}}, {{1001, 100.05, 1}, {4001, 100.05, -1}}},
         100.05, 100.05, -100.05, 0.1, 0.2, -99.75, 99.75},
        {"memo account counts in the trial balance only", {{{9001, 25, 1}, {1001, 25, -1}}}, 25, 25, 0, 0, 0, 0, -25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the vouchers and the balances held on the accounts are
        // both cleared; voucher numbers can then start at JV/1 again.
        sql::exec(db(), "DELETE FROM voucher_lines");
        sql::exec(db(), "DELETE FROM voucher_headers");
        sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 0");
        int n = 0;
        for (const auto& lines : c.journals)
            journal(QStringLiteral("JV/%1").arg(++n), "2026-04-01", lines);

        const FinancialStatements s = FinancialStatements::load();
        EXPECT_EQ(s.totalDebit, c.totalDebit);
        EXPECT_EQ(s.totalCredit, c.totalCredit);
        EXPECT_EQ(s.totalIncome, c.totalIncome);
        EXPECT_EQ(s.totalCostOfSales, c.costOfSales);
        EXPECT_EQ(s.totalOperatingExpenses, c.operating);
        EXPECT_EQ(s.grossResult, c.totalIncome + c.costOfSales);
        EXPECT_EQ(s.netResult, c.netResult);
        EXPECT_EQ(s.totalAssets, c.totalAssets);
        // A memo account stands on neither side of the sheet, so the 25 credited to cash has
        // nothing against it there.
        if (c.journals.isEmpty() || QString(c.name).startsWith("memo"))
            continue;
        EXPECT_EQ(s.totalAssets + s.totalFinancing, 0.0) << "the balance sheet balances";
    }
}

TEST_F(FinancialStatementsTest, AccountsKeepTheSideTheyStandOnAndLandUnderTheirHeader)
{
    journal("JV/1", "2026-04-01", {{200001, 500, 1}, {1001, 500, -1}});
    journal("JV/2", "2026-04-02", {{100001, 200, -1}, {5101, 200, 1}});
    journal("JV/3", "2026-04-03", {{5001, 80, 1}, {1003, 80, -1}});
    const FinancialStatements s = FinancialStatements::load();

    const StatementRow* supplier = find(s.liabilityRows, 200001);
    ASSERT_TRUE(supplier);
    EXPECT_EQ(supplier->balance, 500.0) << "a supplier in debit is shown as the debit it is";
    EXPECT_EQ(supplier->dr, 500.0);
    EXPECT_EQ(supplier->cr, 0.0);
    const StatementRow* customer = find(s.assetRows, 100001);
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->balance, -200.0);
    EXPECT_EQ(customer->cr, 200.0);
    EXPECT_TRUE(find(s.expenseRows, 5101) && !find(s.expenseRows, 5101)->isCostOfSales());
    EXPECT_TRUE(find(s.expenseRows, 5001) && find(s.expenseRows, 5001)->isCostOfSales());
    // No journal touches 9001 in this test: an account without lines still has its trial balance
    // row.
    EXPECT_TRUE(find(s.trialBalanceRows, 9001) && !find(s.assetRows, 9001) && !find(s.liabilityRows, 9001));
    // Comes to -780. Against it stand the supplier's 500 and the loss of 200 + 80 = 280, as the
    // result counts towards financing.
    EXPECT_EQ(s.totalAssets, -500.0 - 200.0 - 80.0);
    EXPECT_EQ(s.totalAssets + s.totalFinancing, 0.0);
    // Every account once in the trial balance, in code order.
    for (int i = 1; i < s.trialBalanceRows.size(); ++i)
        EXPECT_LT(s.trialBalanceRows[i - 1].code, s.trialBalanceRows[i].code);
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

} // namespace
