/*
 * Checks the trial balance, the profit and loss account and the balance sheet, first as table
 * models on the screen and then as printed PDFs. The fixture posts one credit sale of 1000, and
 * each test either reads it as it is or adds journals to it. Screens load when they are created,
 * while a bare state has to be told to load. The selected tab decides which report is printed, and
 * the last test follows a print through the navigator to the preview and back.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/financial_cockpit_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "support/pdf_text.h"

#include <QPushButton>
#include <QStackedWidget>

namespace {

class FinancialCockpitTest : public ReportBooksTest {
protected:
    // The sale debits customer 100001 and credits revenue account 4001 with 1000; the last number
    // of a journal line is the side, 1 for debit and -1 for credit.
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
        journal("INV/1", "2026-04-05T10:00:00.000", {{100001, 1000, 1}, {4001, 1000, -1}});
    }
    QList<ToastType> kinds;
    QStringList messages;
    FunctionReport report{[this](ToastType type, const QString& message) {
        kinds << type;
        messages << message;
    }};
};

// The column is cut back to the line's last cell, since lines may have fewer cells than the table
// has columns. A line with one cell gives that cell for whatever column is asked.
QStringList texts(const StatementLinesModel* model, int column)
{
    QStringList list;
    for (const StatementLine& line : model->lines())
        list << line.cells.value(std::min<int>(column, line.cells.size() - 1));
    return list;
}

// Takes the first line whose first cell matches. With no match it returns an invalid colour, which
// equals none of the expected ones, so a missing line fails the test.
QColor colourOf(const StatementLinesModel* model, const QString& firstCell, int column)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->lines()[r].cells.value(0) == firstCell)
            return model->data(model->index(r, column), Qt::ForegroundRole).value<QColor>();
    return {};
}

TEST_F(FinancialCockpitTest, ShowsTheThreeStatementsOfACreditSale)
{
    FinancialCockpitScreen screen;
    EXPECT_FALSE(screen.state().isLoading());
    // Accounts are ordered by code as a number; ordered as text, 100001 would come before 4001.
    EXPECT_EQ(texts(screen.trialBalanceModel(), 0), QStringList({"#4001", "#100001"}));
    EXPECT_EQ(texts(screen.trialBalanceModel(), 2), QStringList({"-", "₹ 1000.00"}));
    EXPECT_EQ(texts(screen.trialBalanceModel(), 3), QStringList({"₹ 1000.00", "-"}));
    EXPECT_EQ(screen.trialBalanceFooter(), "|CONSOLIDATED TRIAL BALANCES|₹ 1000.00|₹ 1000.00");

    const StatementLinesModel* pl = screen.profitAndLossModel();
    // Cost of goods and expenses have no accounts in these books, yet their headings and totals
    // stay, so the statement keeps its shape.
    EXPECT_EQ(texts(pl, 0), QStringList({"OPERATING REVENUE / INCOME", "#4001", "TOTAL OPERATING REVENUE", "COST OF GOODS SOLD",
                                         "TOTAL COST OF SALES", "GROSS PROFIT", "OPERATING EXPENSES",
                                         "TOTAL OPERATING EXPENSES", "NET PROFIT"}));
    // Skips the section heading and takes the account line and the total under it.
    EXPECT_EQ(texts(pl, 2).mid(1, 2), QStringList({"₹ 1000.00", "₹ 1000.00"}));
    EXPECT_EQ(texts(pl, 2)[5], "₹ 1000.00");
    EXPECT_EQ(colourOf(pl, "#4001", 2), FinancialCockpitScreenState::green);
    EXPECT_EQ(colourOf(pl, "TOTAL COST OF SALES", 2), FinancialCockpitScreenState::green);
    EXPECT_EQ(colourOf(pl, "GROSS PROFIT", 2), FinancialCockpitScreenState::green);

    EXPECT_EQ(texts(screen.assetsModel(), 2), QStringList({"₹ 1000.00"}));
    EXPECT_EQ(colourOf(screen.assetsModel(), "#100001", 2), FinancialCockpitScreenState::green);
    // The year's result is a line of its own under equity. Without it the financing side would be
    // empty against assets of 1000.00.
    EXPECT_EQ(texts(screen.financingModel(), 0).last(), "P&L");
    EXPECT_EQ(texts(screen.financingModel(), 2).last(), "₹ 1000.00");
    EXPECT_EQ(screen.assetsFooter(), "₹ 1000.00");
    EXPECT_EQ(screen.financingFooter(), "₹ 1000.00");
}

// Each section reads in its natural sign; only a figure against its section's nature is bracketed, on screen and
// in the prints alike.
TEST_F(FinancialCockpitTest, FiguresReadInTheirSectionsNaturalSign)
{
    addAccount(200001, "BHARAT SUPPLY", "LIABILITIES", "SUPPLIER");
    addAccount(5101, "SHOP RENT", "EXPENSES", "GENERAL_EXPENSE");
    // The cases build on each other, as no journal is removed between them. Result and supplier's
    // balance make the financing total: 1000, then 1000 - 300 = 700, then a result of 1000 - 1500
    // = -500 and -500 - 300 = -800.
    const struct {
        const char* name;
        QList<JournalLine> lines;
        const char* result;      // the net result line's label
        const char* resultText;  // its figure
        const char* supplier;    // the supplier's line on the balance sheet, "" when it has no balance
        const char* financing;   // the total of liabilities and equity
    } cases[] = {
        {"profit", {}, "NET PROFIT", "₹ 1000.00", "", "₹ 1000.00"},
        {"liability in debit", {{200001, 300, 1}, {1001, 300, -1}}, "NET PROFIT", "₹ 1000.00", "₹ (300.00)", "₹ 700.00"},
        {"loss", {{5101, 1500, 1}, {1001, 1500, -1}}, "NET LOSS", "₹ (500.00)", "₹ (300.00)", "₹ (800.00)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case posts nothing and reads the sale from the set-up alone.
        if (!c.lines.isEmpty())
            journal(QStringLiteral("JV/%1").arg(++n), "2026-04-06", c.lines);
        FinancialCockpitScreen screen;
        const StatementLinesModel* pl = screen.profitAndLossModel();
        EXPECT_EQ(texts(pl, 0).last(), c.result);
        EXPECT_EQ(texts(pl, 2).last(), c.resultText);
        EXPECT_EQ(texts(pl, 2)[1], "₹ 1000.00") << "revenue is positive";
        EXPECT_EQ(texts(screen.financingModel(), 2).last(), c.resultText) << "the year's result under equity";
        const int supplier = int(texts(screen.financingModel(), 0).indexOf("#200001"));
        // A supplier without a balance has no line at all, so a missing index is compared as empty
        // text and is not looked up.
        EXPECT_EQ(supplier < 0 ? QString() : texts(screen.financingModel(), 2)[supplier], c.supplier);
        EXPECT_EQ(screen.financingFooter(), c.financing);

        FinancialCockpitScreenState& state = screen.state();
        state.setSelectedTab(FinancialCockpitScreenState::ProfitAndLoss);
        const QString profitAndLoss = pdfPageTexts(state._triggerDirectReportPrintingPipeline()->bytes).join('\n');
        EXPECT_EQ(profitAndLoss.contains("₹ (1000.00)"), false) << "revenue is not bracketed in print";
        // Expected from the case's own result text, so the bracketed 500.00 has to appear for the
        // loss and must not for the two profits.
        EXPECT_EQ(profitAndLoss.contains("₹ (500.00)"), QString(c.resultText).contains('(')) << "a loss is bracketed";
        EXPECT_TRUE(profitAndLoss.contains(c.resultText)) << "the result reads in print as on screen";
        state.setSelectedTab(FinancialCockpitScreenState::BalanceSheet);
        const QString sheet = pdfPageTexts(state._triggerDirectReportPrintingPipeline()->bytes).join('\n');
        EXPECT_EQ(sheet.contains("₹ (300.00)"), *c.supplier != 0) << "only the supplier in debit is bracketed";
        EXPECT_FALSE(sheet.contains("#0000")) << "the year's result has no account code";
        EXPECT_TRUE(sheet.contains("As at " + QDate::currentDate().toString("dd-MM-yyyy")));
        EXPECT_TRUE(profitAndLoss.contains("For the period since the last year-end closing, up to"));
    }
}

TEST_F(FinancialCockpitTest, AFailedLoadReportsAndClearsTheFigures)
{
    FinancialCockpitScreenState state;
    state.setUserReport(&report);
    state._loadVectorFinancialStatements();
    // Proves there were figures to clear; a state that never loaded would pass the checks below as
    // well.
    ASSERT_EQ(state.statements().totalDebit, 1000.0);
    sql::exec(db(), "ALTER TABLE voucher_lines RENAME TO voucher_lines_gone");
    state._loadVectorFinancialStatements();
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.statements().totalDebit, 0.0);
    EXPECT_TRUE(state.statements().trialBalanceRows.isEmpty());
    ASSERT_EQ(kinds, QList<ToastType>({ToastType::error}));
    // The message carries the database's reason, which names the table it could not find.
    EXPECT_TRUE(messages[0].contains("voucher_lines")) << messages[0].toStdString();
}

TEST_F(FinancialCockpitTest, PrintsTheSelectedTabUnderATimeStampedName)
{
    FinancialCockpitScreenState state;
    state.setUserReport(&report);
    qint64 now = 1767225600123;
    // Every reading of the clock moves it on by one millisecond. The names below end in 123, 124
    // and 125, so each print must read it exactly once.
    state.setClock([&now] { return now++; });
    state._loadVectorFinancialStatements();
    const struct {
        int tab;
        const char* name;
        const char* title;
    } cases[] = {{0, "Trial_Balance_1767225600123.pdf", "TRIAL BALANCE STATEMENT"},
                 {1, "Profit_And_Loss_1767225600124.pdf", "PROFIT & LOSS STATEMENT"},
                 {2, "Balance_Sheet_1767225600125.pdf", "BALANCE SHEET STATEMENT"}};
    for (const auto& c : cases) {
        state.setSelectedTab(c.tab);
        const auto out = state._triggerDirectReportPrintingPipeline();
        ASSERT_TRUE(out);
        EXPECT_EQ(out->fileName, c.name);
        // Only the first page is searched, as the title has to stand there; a PDF without pages
        // gives empty text and fails.
        EXPECT_TRUE(pdfPageTexts(out->bytes).value(0).contains(c.title)) << c.title;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FinancialCockpitTest, PrintOpensThePreviewOverTheCockpit)
{
    QStackedWidget stack;
    stack.resize(1280, 720);
    // The navigator needs its stack before it can be given a root screen.
    AppNavigator::attach(&stack);
    auto* screen = new FinancialCockpitScreen;
    AppNavigator::setRoot(screen);
    stack.show();
    QCoreApplication::processEvents();
    // Changes the tab through the widget, not the state, to show that the state follows the user's
    // click.
    screen->tabs()->setCurrentIndex(2);
    EXPECT_EQ(screen->state().selectedTab(), 2);
    QPushButton* printButton = nullptr;
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        if (button->text() == "PRINT")
            printButton = button;
    ASSERT_NE(printButton, nullptr);
    // Puts the keyboard on a known button before the preview covers the cockpit, so that its
    // return can be checked.
    printButton->setFocus();
    screen->print();
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_TRUE(preview);
    // The cockpit stays underneath the preview; it is not replaced by it.
    EXPECT_EQ(AppNavigator::depth(), 2);
    AppNavigator::pop(preview);
    // Lets pending events run after the pop, before the focus is looked at.
    QCoreApplication::processEvents();
    // Back from the preview, the keyboard is on the report again, not on "Dashboard".
    auto* keyboard = qobject_cast<QPushButton*>(stack.focusWidget());
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard, printButton) << keyboard->text().toStdString();
    // The stack is a local of this test, so the navigator is detached before it goes out of scope
    // and later tests do not meet a destroyed widget.
    AppNavigator::attach(nullptr);
}

} // namespace
