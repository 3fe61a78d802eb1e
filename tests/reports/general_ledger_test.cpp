/*
 * Drives the general ledger both through its state object alone and through the whole screen, over
 * three cash and sales journals placed at the edges of April 2026. The path is the same each time:
 * the profile and accounts are loaded, a period is set, an account's statement is fetched, and its
 * lines are then read in pages or printed. Several tests break the database on purpose between two
 * of these steps, to see which message is told and that no outdated statement is left standing.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/general_ledger_screen.h"
#include "presentation/reports/report_list.h"
#include "support/pdf_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

class GeneralLedgerTest : public ReportBooksTest {
protected:
    // The times test the period's edges: JV/1, on the evening of 31 March, must be brought
    // forward, and JV/3, in the last second of 30 April, must still count. For cash that gives
    // 1000 opening, 500 debit, 2000 credit and a closing balance of -500. The accounts are added
    // before the state loads them, and the To date is set after the load, which moves the From
    // date to the financial year's start.
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        sql::exec(db(), "UPDATE company_profile SET company_name = 'ASHA TRADERS', fy_start_date = '2026-04-01'");
        addAccount(4101, "SALES ACCOUNT", "INCOME", "GENERAL");
        journal("JV/1", "2026-03-31T18:00:00.000", {{1001, 1000, 1}, {4101, 1000, -1}});
        journal("JV/2", "2026-04-01", {{1001, 500, 1}, {4101, 500, -1}});
        journal("JV/3", "2026-04-30T23:59:59.000", {{1001, 2000, -1}, {4101, 2000, 1}});
        state.setUserReport(&report);
        state._loadInitializationDependencies();
        state.setPeriodDate(false, QDate(2026, 4, 30));
    }
    // The order of these three members matters: the report writes to messages and the state keeps
    // a pointer to the report, so the state, declared last, is destroyed first.
    QStringList messages;
    FunctionReport report{[this](ToastType, const QString& message) { messages << message; }};
    GeneralLedgerScreenState state{QDate(2026, 5, 20)};
};

// Takes the display text of every column, so a test compares a whole row at once, including the
// placeholders for empty cells.
QStringList rowTexts(QAbstractItemModel* model, int row)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->index(row, c).data().toString();
    return texts;
}

// The date passed in stands for today: it fixes the To date, and the From date is the first of its
// month until the profile gives the start of the financial year.
TEST_F(GeneralLedgerTest, OpensOnTheFinancialYearAndFindsAccountsByNameCodeOrGroup)
{
    GeneralLedgerScreenState fresh{QDate(2026, 5, 20)};
    EXPECT_EQ(fresh.periodStart(), QDate(2026, 5, 1)) << "before the profile is read";
    EXPECT_TRUE(fresh.isLoading());
    fresh._loadInitializationDependencies();
    EXPECT_EQ(fresh.periodStart(), QDate(2026, 4, 1));
    EXPECT_EQ(fresh.periodEnd(), QDate(2026, 5, 20));
    EXPECT_FALSE(fresh.isLoading());
    const int all = int(fresh.shownAccounts().size());
    EXPECT_EQ(all, int(fresh.allAccounts().size()));

    // The search ignores case and surrounding spaces, so all three forms must find the same
    // account.
    for (const char* query : {"CASH", "cash", "  Cash "}) {
        fresh._filterLeftPanelAccounts(query);
        QStringList names;
        for (const QVariantMap& a : fresh.shownAccounts())
            names << a.value("name").toString();
        EXPECT_TRUE(names.contains("Cash-in-Hand")) << query;
        EXPECT_LT(names.size(), all);
    }
    fresh._filterLeftPanelAccounts("4101");
    ASSERT_EQ(fresh.shownAccounts().size(), 1);
    fresh._filterLeftPanelAccounts("income");
    for (const QVariantMap& a : fresh.shownAccounts())
        EXPECT_EQ(a.value("parent_header"), "INCOME");
    fresh._filterLeftPanelAccounts("");
    EXPECT_EQ(fresh.shownAccounts().size(), all);

    // Typed before the accounts arrive, the search still applies to them.
    GeneralLedgerScreenState early{QDate(2026, 5, 20)};
    early._filterLeftPanelAccounts("sales account");
    early._loadInitializationDependencies();
    EXPECT_EQ(early.shownAccounts().size(), 1);
}

TEST_F(GeneralLedgerTest, AStartUpFailureStaysUntilSeenAndTheAccountPaneSaysSo)
{
    // The profile holds a start date that is no date, next to a good currency symbol, so the load
    // fails partway through.
    sql::exec(db(), "UPDATE company_profile SET fy_start_date = 'first of April', currency_symbol = 'AED'");
    QList<ToastType> kinds;
    FunctionReport kept([&](ToastType type, const QString& message) {
        kinds << type;
        messages << message;
    });
    GeneralLedgerScreen screen;
    GeneralLedgerScreenState& broken = screen.state();
    // The report is attached only after the screen is built, so the single message expected below
    // comes from the explicit load that follows.
    broken.setUserReport(&kept);
    broken._loadInitializationDependencies();
    EXPECT_FALSE(broken.isLoading());
    EXPECT_TRUE(broken.shownAccounts().isEmpty());
    // This screen is given no date, so the fallback period starts in the current month and has to
    // be worked out from the clock.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(broken.periodStart(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(broken.currencySymbol(), "AED") << "settings read before the failure stay";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(kinds[0], ToastType::error) << "a failure stays until the person has seen it";
    EXPECT_TRUE(messages[0].startsWith("Initialization Failure: ")) << messages[0].toStdString();

    // The account pane names the failure, never "No charts found." as for a company without accounts.
    const auto* failure = screen.findChild<QLabel*>("loadFailure");
    ASSERT_NE(failure, nullptr);
    // The screen is never shown, so isVisible() would be false whatever the label's state;
    // isVisibleTo() tells whether the label would appear along with the screen.
    EXPECT_TRUE(failure->isVisibleTo(&screen));
    EXPECT_TRUE(failure->text().startsWith("The accounts could not be read: ")) << failure->text().toStdString();
    EXPECT_TRUE(failure->text().contains("first of April")) << failure->text().toStdString();

    // Read again once the profile is sound: the list comes back in place of the failure.
    sql::exec(db(), "UPDATE company_profile SET fy_start_date = '2026-04-01'");
    broken._loadInitializationDependencies();
    EXPECT_FALSE(failure->isVisibleTo(&screen));
    EXPECT_GT(screen.accountList()->rowCount(), 0);
}

TEST_F(GeneralLedgerTest, AFailedPrintStaysUntilSeen)
{
    // The fixture's report drops the kind of message, so this test attaches one that keeps kind
    // and text together.
    QList<std::pair<ToastType, QString>> told;
    FunctionReport kept([&](ToastType type, const QString& message) { told.append({type, message}); });
    state.setUserReport(&kept);
    state._fetchAndGenerateLedgerStatementReport(1001);
    ASSERT_TRUE(state.statement());
    // The statement is already loaded when the table goes, so the failure shows that printing
    // reads the lines again instead of using what the list holds.
    sql::exec(db(), "ALTER TABLE voucher_lines RENAME TO gone");
    EXPECT_FALSE(state._printLedgerStatementDocument());
    // Put back before the ASSERT below, which would leave the test early and the table renamed.
    sql::exec(db(), "ALTER TABLE gone RENAME TO voucher_lines");
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first, ToastType::error);
    EXPECT_TRUE(told[0].second.startsWith("Print Generation Error: ")) << told[0].second.toStdString();
}

// Follows a person's path: search, pick the one account found, read the statement, then move the
// From date. Closing is 1000 + 500 - 2000 = -500, shown without its sign as 500.00 Cr.
TEST_F(GeneralLedgerTest, ShowsTheBalanceBroughtForwardTheLinesTotalsAndClosingBalance)
{
    GeneralLedgerScreen screen;
    GeneralLedgerScreenState& s = screen.state();
    s.setPeriodDate(false, QDate(2026, 4, 30));
    EXPECT_EQ(screen.statementView(), "none");
    EXPECT_EQ(screen.fromButton()->text(), "From: 01-04-2026");
    EXPECT_EQ(screen.toButton()->text(), "To: 30-04-2026");
    screen.searchField()->setText("cash-in");
    ASSERT_EQ(screen.accountList()->rowCount(), 1);
    EXPECT_EQ(screen.accountList()->index(0).data(ReportListModel::DetailRole), "Code: 1001 | ASSETS");
    screen.pickAccount(0);
    EXPECT_TRUE(screen.accountList()->index(0).data(ReportListModel::ChosenRole).toBool());
    EXPECT_EQ(screen.statementView(), "lines");
    EXPECT_EQ(screen.openingText(), "PERIOD OPENING BALANCE: ₹ 1000.00 Dr.");
    EXPECT_EQ(screen.footerTexts(), "₹ 500.00|₹ 2000.00|₹ 500.00 Cr.");
    LedgerLinesModel* lines = s.postings();
    ASSERT_EQ(lines->rowCount(), 2);
    // The columns are date, number, narration, debit and credit. The side without an amount shows
    // two dashes, and a date held with a time shows its day only.
    EXPECT_EQ(rowTexts(lines, 0), QStringList({"2026-04-01", "JV/2", "JV/2", "₹ 500.00", "--"}));
    EXPECT_EQ(rowTexts(lines, 1), QStringList({"2026-04-30", "JV/3", "JV/3", "--", "₹ 2000.00"}));
    EXPECT_EQ(lines->index(0, LedgerLinesModel::DebitColumn).data(Qt::ForegroundRole).value<QColor>(), LedgerLinesModel::green);
    EXPECT_EQ(lines->index(1, LedgerLinesModel::CreditColumn).data(Qt::ForegroundRole).value<QColor>(), LedgerLinesModel::red);

    // A new start day reads the statement again: the period's first day now brings nothing forward.
    s.setPeriodDate(true, QDate(2026, 3, 31));
    EXPECT_EQ(screen.openingText(), "PERIOD OPENING BALANCE: ₹ 0.00 Dr.");
    EXPECT_EQ(lines->rowCount(), 3);
    EXPECT_EQ(s._formatToAbsoluteAccountingBalance(1250.5), "₹ 1250.50 Dr.");
    EXPECT_EQ(s._formatToAbsoluteAccountingBalance(-80), "₹ 80.00 Cr.");
    // The side is chosen after rounding: -0.001 becomes zero, and zero counts as Dr.
    EXPECT_EQ(s._formatToAbsoluteAccountingBalance(-0.001), "₹ 0.00 Dr.");
}

TEST_F(GeneralLedgerTest, ALineWithoutNumberOrNarrationAndThreeDecimals)
{
    sql::exec(db(), "UPDATE company_profile SET decimal_places = 3, currency_symbol = 'OMR'");
    journal("JV/4", "2026-04-10", {{1001, 12.5, 1}, {4101, 12.5, -1}});
    sql::exec(db(), "UPDATE voucher_headers SET voucher_number = NULL, narration = NULL WHERE voucher_number = 'JV/4'");
    // Currency and decimals are read with the profile, so the state must load again before the new
    // settings show.
    state._loadInitializationDependencies();
    state._fetchAndGenerateLedgerStatementReport(1001);
    // JV/4 of 10 April sorts between JV/2 and JV/3, hence row 1. Closing is 1000 + 500 + 12.5 -
    // 2000 = -487.5.
    EXPECT_EQ(rowTexts(state.postings(), 1), QStringList({"2026-04-10", "--", "General Allocation Entry.", "OMR 12.500", "--"}));
    EXPECT_EQ(state._formatToAbsoluteAccountingBalance(state.statement()->closingBalance), "OMR 487.500 Cr.");
}

// A page of lines that cannot be read is told once, and the statement goes rather than standing with blank lines.
TEST_F(GeneralLedgerTest, APageThatCannotBeReadTakesTheStatementAway)
{
    state._fetchAndGenerateLedgerStatementReport(1001);
    ASSERT_TRUE(state.statement());
    ASSERT_GT(state.postings()->rowCount(), 1);
    messages.clear();
    // Fetching the statement gave the row count but no lines; they are read when first asked for,
    // so the failure comes only at posting().
    sql::exec(db(), "ALTER TABLE voucher_lines RENAME TO lines_gone");
    EXPECT_EQ(state.postings()->posting(0), nullptr);
    EXPECT_EQ(state.postings()->posting(1), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to read the ledger lines: no such table: voucher_lines");
    // Pending events run before the check, so the statement may be taken away from the event loop
    // and not inside the posting() call that failed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.statement());
    EXPECT_EQ(state.postings()->rowCount(), 0);
    sql::exec(db(), "ALTER TABLE lines_gone RENAME TO voucher_lines");
}

TEST_F(GeneralLedgerTest, AFailedLoadLeavesNoStatementOfAnotherAccountOrPeriod)
{
    state._fetchAndGenerateLedgerStatementReport(1001);
    // The state learns of 5999 and the account is then deleted behind its back, so the choice is
    // still known but the fetch fails. The cash statement fetched before must not stay on view in
    // its place.
    addAccount(5999, "GONE", "EXPENSES", "GENERAL");
    state._loadInitializationDependencies();
    sql::exec(db(), "DELETE FROM chart_of_accounts WHERE code = 5999");
    state._fetchAndGenerateLedgerStatementReport(5999);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to load the ledger statement: Target ledger chart profile not found.");
    EXPECT_FALSE(state.isGenerating());
    EXPECT_FALSE(state.statement());
    EXPECT_EQ(state.postings()->rowCount(), 0);
    EXPECT_FALSE(state._printLedgerStatementDocument());
}

// Printing is refused three times with the same message: with no statement, with an empty one, and
// with only a balance brought forward. The refused From date tells a message of its own, removed
// so that exactly those three remain.
TEST_F(GeneralLedgerTest, PrintsEveryLineOfThePeriodAndRefusesAnEmptyStatement)
{
    EXPECT_FALSE(state._printLedgerStatementDocument());
    state._fetchAndGenerateLedgerStatementReport(3002); // no lines, nothing brought forward
    EXPECT_FALSE(state._printLedgerStatementDocument());
    state.setPeriodDate(true, QDate(2026, 5, 1)); // after the To: refused, and the period stays
    EXPECT_EQ(messages.last(), "The From date 01/05/2026 is after the To date 30/04/2026.");
    EXPECT_EQ(state.periodStart(), QDate(2026, 4, 1));
    messages.removeLast();
    // The To date moves first; while it is still 30 April, a From date of 1 May would be refused
    // again.
    state.setPeriodDate(false, QDate(2026, 5, 31));
    state.setPeriodDate(true, QDate(2026, 5, 1)); // cash: a balance brought forward, no line
    state._fetchAndGenerateLedgerStatementReport(1001);
    EXPECT_EQ(state.statement()->openingBalance, -500.0);
    EXPECT_FALSE(state._printLedgerStatementDocument());
    EXPECT_EQ(messages, QStringList(3, "No transaction records available to print."));
    messages.clear();

    // More lines than a page of the list: the list reads pages as rows are shown, the print every line.
    for (int i = 1; i <= 600; ++i)
        journal(QStringLiteral("SL/%1").arg(i, 3, 10, QLatin1Char('0')), "2026-05-02", {{4101, 1, -1}, {1001, 1, 1}});
    // Renamed after the state loaded its accounts, so the file name below shows that the name is
    // read with the statement. Colon, space and slash each become an underscore, which gives two
    // in a row after ACCOUNT.
    sql::exec(db(), "UPDATE chart_of_accounts SET name = 'SALES ACCOUNT: A/B' WHERE code = 4101");
    state._fetchAndGenerateLedgerStatementReport(4101);
    LedgerLinesModel* lines = state.postings();
    ASSERT_EQ(lines->rowCount(), 600);
    // The last, first and a middle row are read out of order; each must land on its own voucher,
    // and three pages are then held.
    EXPECT_EQ(lines->index(599, 1).data().toString(), "SL/600");
    EXPECT_EQ(lines->index(0, 1).data().toString(), "SL/001");
    EXPECT_EQ(lines->index(300, 1).data().toString(), "SL/301");
    EXPECT_EQ(lines->heldPages(), 3);
    EXPECT_EQ(state.statement()->creditTotal, 600.0);
    // 4101 enters May with -1000 - 500 + 2000 = 500 in debit; 600 credits of 1 bring it to -100.
    EXPECT_EQ(state.statement()->closingBalance, -100.0);

    const auto out = state._printLedgerStatementDocument();
    ASSERT_TRUE(out);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(out->fileName, "General_Ledger_SALES_ACCOUNT__A_B.pdf");
    const QString text = pdfPageTexts(out->bytes).join('\n');
    for (const char* expected : {"SL/001", "SL/300", "SL/600", "₹ 600.00", "Statement Period: 01-05-2026 to 31-05-2026"})
        EXPECT_TRUE(text.contains(expected)) << expected;
}

TEST_F(GeneralLedgerTest, ThePrintIconOpensThePreviewOverTheLedger)
{
    QStackedWidget stack;
    AppNavigator::attach(&stack);
    auto* screen = new GeneralLedgerScreen;
    AppNavigator::setRoot(screen);
    screen->state()._fetchAndGenerateLedgerStatementReport(1001);
    screen->print();
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_TRUE(preview);
    // Two deep: the ledger stays beneath the preview, so closing the preview returns to it.
    EXPECT_EQ(AppNavigator::depth(), 2);
    AppNavigator::pop(preview);
    // The navigator is shared by the whole program, so it must let go of this stack before the
    // local variable is destroyed.
    AppNavigator::attach(nullptr);
}

} // namespace
