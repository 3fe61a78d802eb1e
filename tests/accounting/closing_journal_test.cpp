/*
 * Tests the year-end closing journal, first through the finance queries and then through its
 * screen. The first fixture posts small journals, turns the nominal balances of a day into lines
 * to close and reads the written rows back. The screen fixture builds on it: it pushes the screen
 * onto a navigator stack and answers its confirm questions from a flag. The query tests read
 * balances, post, delete and check the books for a profit, a loss and an even result. The screen
 * tests go the same way by clicks and keys, and add typed dates, balances that changed meanwhile
 * and a post that fails.
 */
#include "support/books_checker.h"
#include "presentation/widgets/field_message.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/reads/db_finance.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/accounting/closing_voucher_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace FinanceQueries;

namespace {

// A trading company with sales (4001) and stock adjustment (5003) as the nominal accounts that move.
class ClosingJournalTest : public TradingCompanyTest {
protected:
    static constexpr int kCash = 1001;
    static constexpr int kSales = 4001;
    static constexpr int kExpense = 5003;
    static constexpr int kRetained = 3002;

    // A two-line journal through the posting kernel: debit one account, credit the other.
    void journal(const QString& date, int debit, int credit, double amount)
    {
        // The header and both lines are written inside one run, as parts of one posting.
        Posting::run([&](Transaction& txn) {
            // The number is made from the date, so two journals on the same date would share a
            // number. The tests here give each journal its own date.
            const qint64 header = Posting::insertJournalHeader(txn, "T-" + date, date, "JOURNAL_ENTRY", "");
            Posting::postJournalLine(txn, header, debit, amount, 1);
            Posting::postJournalLine(txn, header, credit, amount, -1);
        });
    }
    // The balances as of the day as the screen turns them into lines to close.
    QList<ClosingLine> closingLines(const QDate& day)
    {
        QList<ClosingLine> lines;
        // Balances count debits as positive: sales of -10,000 become 10,000 with sign -1, an
        // expense of 6,000 becomes 6,000 with sign 1.
        for (const NominalBalance& b : getNominalBalancesForClosing(day))
            lines.push_back({b.code, b.name, qAbs(b.netBalance), b.netBalance >= 0 ? 1 : -1});
        return lines;
    }
    // The running balance over all dates, unlike the balances for closing, which stop at a day. It
    // counts debits as positive, so income shows as a negative figure.
    double balance(int code)
    {
        return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
    }
    // Ordered by id, so that the tests can address the lines by the position in which they were
    // written.
    sql::Rows linesOf(qint64 header)
    {
        return sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id", {header});
    }
    // The last day of a financial year that runs from April to March, and so belongs to the 26-27
    // number series.
    const QDate yearEnd{2027, 3, 31};
};

TEST_F(ClosingJournalTest, ProfitIsClosedToRetainedEarningsAndDeletingReopensTheBalances)
{
    journal("2027-01-10", kCash, kSales, 9000);
    journal("2027-03-31T18:30:00", kCash, kSales, 1000); // a time of day on the closing date counts
    journal("2027-02-01", kExpense, kCash, 6000);
    journal("2027-04-01", kCash, kSales, 500);           // the day after does not
    BooksChecker books(db());

    const QList<NominalBalance> balances = getNominalBalancesForClosing(yearEnd);
    ASSERT_EQ(balances.size(), 2);
    EXPECT_EQ(balances[0].code, kSales);
    // 9,000 + 1,000 on the credit side. The 500 of 1 April lies after the closing date and is left
    // out.
    EXPECT_EQ(balances[0].netBalance, -10000);
    EXPECT_EQ(balances[1].code, kExpense);
    EXPECT_EQ(balances[1].netBalance, 6000);

    const PostedClosing posted = postClosingJournalVoucher(closingLines(yearEnd), "Year end", yearEnd);
    EXPECT_EQ(posted.voucherNumber, "CJV/26-27/0001");
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {posted.headerId}).value();
    EXPECT_EQ(header["voucher_type"].toString(), "CLOSING_ENTRY");
    EXPECT_TRUE(header["instrument_type"].isNull()); // no money moves
    EXPECT_EQ(header["voucher_date"].toString(), "2027-03-31");
    const sql::Rows lines = linesOf(posted.headerId);
    ASSERT_EQ(lines.size(), 3);
    // Each nominal account is written on the side opposite its balance: sales are debited 10,000
    // and the expense credited 6,000. The remaining 4,000 is credited to Retained Earnings, which
    // balances the journal and carries the profit.
    const QList<QList<double>> expected{{kSales, 10000, 1}, {kExpense, 6000, -1}, {kRetained, 4000, -1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["account_code"].toInt(), expected[i][0]);
        EXPECT_EQ(lines[i]["amount"].toDouble(), expected[i][1]);
        EXPECT_EQ(lines[i]["account_sign"].toInt(), expected[i][2]);
    }
    EXPECT_TRUE(books.booksAreSound());
    // From -10,500 over all dates, the closing takes back 10,000.
    EXPECT_EQ(balance(kSales), -500); // only April's sale is left
    EXPECT_EQ(balance(kRetained), -4000);
    EXPECT_TRUE(getNominalBalancesForClosing(yearEnd).isEmpty()); // retrieving again yields nothing

    const QList<PastClosing> past = getPastClosingVouchersLog();
    ASSERT_EQ(past.size(), 1);
    EXPECT_EQ(past[0].totalAmount, 10000); // the journal's total, one side of it
    const QList<ClosingSlipLine> slip = closingSlipLines(posted.headerId);
    ASSERT_EQ(slip.size(), 3);
    EXPECT_EQ(slip[2].accountName.toString(), "Retained Earnings");

    deleteClosingJournalVoucher(posted.headerId);
    EXPECT_TRUE(books.booksAreSound());
    // Deleting the journal undoes its lines: -500 - 10,000 = -10,500, and Retained Earnings goes
    // back to zero.
    EXPECT_EQ(balance(kSales), -10500);
    EXPECT_EQ(balance(kRetained), 0);
    EXPECT_EQ(getNominalBalancesForClosing(yearEnd).size(), 2);
    EXPECT_TRUE(getPastClosingVouchersLog().isEmpty());
    // The number is not given again.
    EXPECT_EQ(postClosingJournalVoucher(closingLines(yearEnd), "", yearEnd).voucherNumber, "CJV/26-27/0002");
}

// The three cases are a loss of 250 debited to 3002, an even result that needs no 3002 line, and a
// profit of a single paisa credited to it.
TEST_F(ClosingJournalTest, LossAndZeroResultAndSkippedLines)
{
    struct Case {
        double income, expense;
        std::optional<std::pair<double, int>> retained; // the 3002 line: amount and side
    };
    for (const Case& c : {Case{1000, 1250, std::pair{250.0, 1}}, Case{1000, 1000, std::nullopt}, Case{1000, 999.99, std::pair{0.01, -1}}}) {
        SCOPED_TRACE(c.expense);
        // Each case starts from empty books for 2027, without the previous closing, which would
        // refuse the new journals. Lines go before headers, because they are found through the
        // headers. Dates compare as text, and '2027' sorts before any date in that year.
        sql::exec(db(), "DELETE FROM voucher_lines WHERE header_id IN (SELECT id FROM voucher_headers WHERE voucher_date >= '2027')");
        sql::exec(db(), "DELETE FROM voucher_headers WHERE voucher_date >= '2027'");
        // The rows were deleted directly, so the stored balances are worked out again from the
        // lines that are left. TOTAL gives 0 rather than null for an account without lines.
        sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = (SELECT TOTAL(amount * account_sign) FROM voucher_lines "
                        "WHERE account_code = code)");
        journal("2027-03-01", kCash, kSales, c.income);
        journal("2027-03-02", kExpense, kCash, c.expense);
        QList<ClosingLine> lines = closingLines(yearEnd);
        lines.push_back({0, "no account", 50, 1});     // skipped: no account
        lines.push_back({kCash, "tiny", 0.0000001, 1}); // skipped: nothing in minor units
        const PostedClosing posted = postClosingJournalVoucher(lines, "", yearEnd);
        const sql::Rows written = linesOf(posted.headerId);
        // One line each for sales and the expense, plus the 3002 line when the result is not zero.
        // A line that should have been skipped would raise the count.
        ASSERT_EQ(written.size(), c.retained ? 3 : 2);
        if (c.retained) {
            // The Retained Earnings line is written last, after the accounts being closed.
            EXPECT_EQ(written[2]["account_code"].toInt(), kRetained);
            // Compared with a small tolerance, since 1000 - 999.99 in floating point need not give
            // exactly the double nearest to 0.01.
            EXPECT_DOUBLE_EQ(written[2]["amount"].toDouble(), c.retained->first);
            EXPECT_EQ(written[2]["account_sign"].toInt(), c.retained->second);
        }
        EXPECT_TRUE(BooksChecker(db()).booksAreSound());
    }
}

TEST_F(ClosingJournalTest, RefusalsLeaveTheFileAsItWas)
{
    journal("2027-03-01", kCash, kSales, 1000);
    BooksChecker books(db());
    const auto before = books.snapshot();
    // A header that exists but is of another type. The delete has to check the type and not just
    // find the id.
    const qint64 sale = sql::scalar(db(), "SELECT id FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").toLongLong();
    try {
        deleteClosingJournalVoucher(sale);
        ADD_FAILURE() << "a sales journal was deleted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Closing Voucher not found or invalid type.");
    }
    EXPECT_TRUE(books.unchangedSince(before));

    // The sequence is kept under CLOSING_JV, while the voucher itself is stored as CLOSING_ENTRY.
    // Without its sequence row a closing can get no number.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'CLOSING_JV'");
    // A second snapshot is needed because the test has just changed the file itself.
    const auto withoutSequence = books.snapshot();
    EXPECT_THROW(postClosingJournalVoucher(closingLines(yearEnd), "", yearEnd), AppException);
    EXPECT_TRUE(books.unchangedSince(withoutSequence));
}

// Balances past what the company's figures hold are refused quoting the figure the books hold to its last paisa:
// they are added in minor units, not as a float sum rounded through fifteen digits.
TEST_F(ClosingJournalTest, ARefusalQuotesTheBalanceTheBooksHold)
{
    // Each amount is accepted on its own, and only the sum passes the bound. In paise it is
    // 999999999999999 + 4410990 = 1000000004410989, sixteen digits, so rounding to fifteen would
    // lose the last one.
    journal("2027-03-01", kCash, kSales, 9999999999999.99);
    journal("2027-03-02", kCash, kSales, 44109.90);
    const QList<NominalBalance> balances = getNominalBalancesForClosing(yearEnd);
    ASSERT_EQ(balances.size(), 1);
    // Compared exactly: one paisa off would mean the balance was not added in minor units.
    EXPECT_EQ(balances[0].netBalance, -10000000044109.89);
    BooksChecker books(db());
    const auto before = books.snapshot();
    try {
        postClosingJournalVoucher(closingLines(yearEnd), "", yearEnd);
        ADD_FAILURE() << "a balance past the bound was closed";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains("₹ 10000000044109.89 is more than")) << e.message().toStdString();
    }
    EXPECT_TRUE(books.unchangedSince(before));
}

// Runs the closing screen in a navigator stack, with the confirm dialog replaced by a callback, so
// a test can post and delete without a dialog waiting for a click.
class ClosingScreenTest : public ClosingJournalTest {
protected:
    void SetUp() override
    {
        ClosingJournalTest::SetUp();
        stack.setGeometry(0, 0, 1280, 720);
        // The navigator needs its stack before it can take a root page, and the root before the
        // screen is pushed on top of it.
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QWidget);
        // Created by name through the registry, as the screen's own registration is then tested as
        // well. A wrong type gives null, and the assertion then keeps the test body from running.
        screen = qobject_cast<ClosingVoucherScreen*>(ScreenRegistry::create(QStringLiteral("ClosingVoucherScreen")));
        ASSERT_NE(screen, nullptr);
        // Keeps title, text and button label in one string, so that a test can compare the whole
        // question, and returns the answer the test has set.
        screen->setConfirm([this](QWidget*, const QString& title, const QString& text, const QString& yes) {
            questions << title + " | " + text + " | " + yes;
            return answer;
        });
        AppNavigator::push(screen);
        stack.show();
        // Lets the events queued by showing the window run before a test looks at the widgets.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Detached while the stack still exists, so the navigator does not keep a pointer to it
        // after the fixture is gone.
        AppNavigator::attach(nullptr);
        ClosingJournalTest::TearDown();
    }
    // Empty when no toast is showing, so a missing toast fails a comparison instead of crashing
    // the test.
    QString toast() const { return DesktopToast::current() ? DesktopToast::current()->message() : QString(); }
    QString cell(int row, int column) const { return screen->table()->model()->index(row, column).data().toString(); }

    QStackedWidget stack;
    ClosingVoucherScreen* screen = nullptr;
    QStringList questions;
    // Set to false by a test to decline the next question.
    bool answer = true;
};

TEST_F(ClosingScreenTest, RetrievePostReviewAndDeleteAClosing)
{
    journal("2027-03-01", kCash, kSales, 10000);
    journal("2027-03-02", kExpense, kCash, 6000);
    ClosingVoucherScreenState& state = screen->state();
    EXPECT_EQ(screen->body()->currentIndex(), 1);
    // A preview: the number is shown before anything is posted, and it moves on only after a post.
    EXPECT_EQ(screen->numberField()->text(), "CJV/26-27/0001");
    EXPECT_EQ(screen->dateField()->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(screen->narrationField()->text(), "Year-end closing journal entry transferring nominal accounts to Retained Earnings.");
    EXPECT_EQ(screen->resultLabel()->text(), "NET PROFIT: ₹ 0.00 (CREDIT)");
    // There is nothing to post until balances are in the table.
    EXPECT_FALSE(screen->postButton()->isEnabled());
    EXPECT_EQ(screen->pastBadge()->text(), "0");

    // Set on the state, not in the field, to show that the field follows the state.
    state.setClosingDate(yearEnd);
    EXPECT_EQ(screen->dateField()->text(), "31/03/2027");
    screen->retrieveButton()->click();
    ASSERT_EQ(screen->table()->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "#4001");
    // Column 2 shows a debit balance and column 3 a credit balance. Sales stand on the credit
    // side, so the debit cell has a dash.
    EXPECT_EQ(cell(0, 2), "-");
    EXPECT_EQ(cell(0, 3), "₹ 10000.00");
    EXPECT_EQ(cell(1, 2), "₹ 6000.00");
    // 10,000 of income less 6,000 of expense.
    EXPECT_EQ(screen->resultLabel()->text(), "NET PROFIT: ₹ 4000.00 (CREDIT)");
    EXPECT_TRUE(screen->postButton()->isEnabled());

    // A new date reads the balances of that day at once.
    state.setClosingDate(QDate(2027, 3, 1));
    // Only the sale is dated by 1 March. The expense of 2 March is not in the table yet, so the
    // profit is the full 10,000.
    EXPECT_EQ(screen->table()->model()->rowCount(), 1);
    EXPECT_EQ(screen->resultLabel()->text(), "NET PROFIT: ₹ 10000.00 (CREDIT)");
    state.setClosingDate(yearEnd);
    EXPECT_EQ(screen->table()->model()->rowCount(), 2);

    // Declining the question must leave the file without a closing journal.
    answer = false;
    screen->postButton()->click();
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'CLOSING_ENTRY'").toInt(), 0);
    answer = true;
    screen->narrationField()->setText("");
    // The spaces around the text are there to show that the narration is trimmed before it is
    // stored.
    QTest::keyClicks(screen->narrationField(), "  FY 26-27  ");
    screen->postButton()->click();
    // One question from the declined post and one from the accepted post.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1], "Confirm Year-End Closing | This will post Voucher #CJV/26-27/0001, zeroing out all nominal accounts "
                            "and posting the net balance to Retained Earnings (A/c 3002). Continue? | CONFIRM & POST");
    EXPECT_EQ(toast(), "Closing Journal Voucher Posted Successfully!");
    EXPECT_EQ(sql::scalar(db(), "SELECT narration FROM voucher_headers WHERE voucher_type = 'CLOSING_ENTRY'").toString(), "FY 26-27");
    // After the post the screen reads the balances again. They are zero now, so the table empties,
    // the result goes back to 0.00 and the next number is shown.
    EXPECT_EQ(screen->table()->model()->rowCount(), 0);
    EXPECT_EQ(screen->resultLabel()->text(), "NET PROFIT: ₹ 0.00 (CREDIT)");
    EXPECT_EQ(screen->numberField()->text(), "CJV/26-27/0002");
    EXPECT_EQ(screen->pastBadge()->text(), "1");
    EXPECT_EQ(screen->pastList()->model()->rowCount(), 1);

    // The day is closed now: nothing more is closed on it.
    screen->retrieveButton()->click();
    EXPECT_TRUE(toast().startsWith("The books are closed up to 31/03/2027 by the closing journal CJV/26-27/0001")) << toast().toStdString();

    auto* slip = qobject_cast<ClosingSlipDialog*>(screen->openPastClosing(0));
    ASSERT_NE(slip, nullptr);
    ASSERT_EQ(slip->table()->model()->rowCount(), 3);
    EXPECT_EQ(slip->table()->model()->index(2, 0).data().toString(), "#3002 - Retained Earnings");
    EXPECT_EQ(slip->table()->model()->index(2, 2).data().toString(), "₹ 4000.00");
    // The debit side is sales of 10,000. The credit side is the expense of 6,000 plus the profit
    // of 4,000.
    EXPECT_EQ(slip->totalsLabel()->text(), "TOTALS:    Dr: ₹ 10000.00    Cr: ₹ 10000.00");
    answer = false;
    // Declined, so the closing stays, and the same slip can be asked to delete it again below.
    slip->deleteVoucher();
    EXPECT_EQ(screen->pastBadge()->text(), "1");
    answer = true;
    slip->deleteVoucher();
    EXPECT_EQ(toast(), "Closing Journal Voucher Deleted Successfully!");
    EXPECT_EQ(screen->pastBadge()->text(), "0");
    // The deleted closing's number is not offered again.
    EXPECT_EQ(screen->numberField()->text(), "CJV/26-27/0002");
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

TEST_F(ClosingScreenTest, ADeletedClosingIsShownAgainAndThePostClosesExactlyWhatIsShown)
{
    journal("2027-03-01", kCash, kSales, 10000);
    journal("2027-03-02", kExpense, kCash, 6000);
    ClosingVoucherScreenState& state = screen->state();
    state.setClosingDate(yearEnd);
    // 31/03/2027 is the last day of the financial year, so there is nothing to warn of.
    EXPECT_TRUE(screen->warningLabel()->isHidden());
    ASSERT_EQ(screen->table()->model()->rowCount(), 2);
    // No click on retrieve is needed before this, as setting the date has already loaded the
    // balances.
    screen->postButton()->click();
    EXPECT_EQ(toast(), "Closing Journal Voucher Posted Successfully!");
    EXPECT_EQ(screen->table()->model()->rowCount(), 0);
    EXPECT_FALSE(screen->postButton()->isEnabled());
    // Ctrl+S reaches the post even though its button is disabled, so the post has to check the
    // date for itself.
    QTest::keyClick(screen->narrationField(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(toast(), "The books are closed up to 31/03/2027 by the closing journal CJV/26-27/0001: a voucher dated 31/03/2027 "
                       "cannot be posted. Date it after 31/03/2027, or delete that closing journal first.");

    // Deleting the closing brings its balances back on screen at once.
    auto* slip = qobject_cast<ClosingSlipDialog*>(screen->openPastClosing(0));
    ASSERT_NE(slip, nullptr);
    slip->deleteVoucher();
    ASSERT_EQ(screen->table()->model()->rowCount(), 2);
    EXPECT_EQ(screen->resultLabel()->text(), "NET PROFIT: ₹ 4000.00 (CREDIT)");
    EXPECT_TRUE(screen->postButton()->isEnabled());

    // A voucher posted behind the screen's back: the post refuses, shows what the books now hold, and posts that.
    journal("2027-03-05", kExpense, kCash, 150);
    // This click posts nothing. The screen compares what it shows with the books, finds the extra
    // 150 and reloads: 6,000 + 150 = 6,150, leaving a profit of 3,850.
    screen->postButton()->click();
    EXPECT_EQ(toast(), "The balances to close have changed since they were shown: the table now shows what the books hold on "
                       "31/03/2027. Check it and post again.");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'CLOSING_ENTRY'").toInt(), 0);
    EXPECT_EQ(cell(1, 2), "₹ 6150.00");
    EXPECT_EQ(screen->resultLabel()->text(), "NET PROFIT: ₹ 3850.00 (CREDIT)");
    // The table now agrees with the books, so the second click goes through.
    screen->postButton()->click();
    const qint64 header = sql::scalar(db(), "SELECT id FROM voucher_headers WHERE voucher_type = 'CLOSING_ENTRY'").toLongLong();
    // The written lines have to match the reloaded table, not the figures first shown.
    const QList<QList<double>> expected{{kSales, 10000, 1}, {kExpense, 6150, -1}, {kRetained, 3850, -1}};
    const sql::Rows lines = linesOf(header);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["account_code"].toInt(), expected[i][0]);
        EXPECT_EQ(lines[i]["amount"].toDouble(), expected[i][1]);
        EXPECT_EQ(lines[i]["account_sign"].toInt(), expected[i][2]);
    }
    EXPECT_TRUE(getNominalBalancesForClosing(yearEnd).isEmpty());
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

TEST_F(ClosingScreenTest, AClosingInMidYearIsWarnedOfAndAnImpossibleDateIsRefused)
{
    journal("2026-12-01", kCash, kSales, 500);
    ClosingVoucherScreenState& state = screen->state();
    state.setClosingDate(QDate(2026, 12, 14));
    const QString warning = "14/12/2026 is not the last day of the financial year (31/03/2027): a closing on it closes the books in mid-year.";
    EXPECT_EQ(screen->warningLabel()->fullText(), warning);
    EXPECT_FALSE(screen->warningLabel()->isHidden());
    // The question is declined, because only its text is tested: the warning has to stand ahead of
    // the usual wording.
    answer = false;
    screen->postButton()->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Confirm Year-End Closing | " + warning + "\n\nThis will post Voucher #CJV/26-27/0001"));

    // Typed dates: the display form is taken, an impossible day is refused with its reason until it is put right.
    stack.activateWindow();
    // Key events and focus changes need an active window. Without one, leaving the field with Tab
    // might not take over the date.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    QLineEdit* date = screen->dateField();
    date->setFocus();
    date->selectAll();
    // Dots are accepted between the parts, so this is refused for its day and not for its form.
    QTest::keyClicks(date, "31.02.2026");
    QTest::keyClick(date, Qt::Key_Return);
    // A refused date leaves the state at the last good one.
    EXPECT_EQ(state.closingDate(), QDate(2026, 12, 14));
    EXPECT_EQ(screen->dateInput()->message(), "Not a date: February 2026 has 28 days.");
    EXPECT_FALSE(screen->dateInput()->findChild<QLabel*>()->isHidden());
    screen->postButton()->click(); // the post stops at the date
    // Still the one question from before, so the post stopped ahead of asking.
    EXPECT_EQ(questions.size(), 1);
    // The four backspaces remove the year, leaving "31.02.". With 2027 typed and the day replaced
    // by 28 the field reads "28.02.2027", which is a date.
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, "2027");
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClicks(date, "28");
    EXPECT_EQ(screen->dateInput()->message(), ""); // put right: the message goes as the text becomes a date
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(state.closingDate(), QDate(2027, 2, 28));
    // Once taken over, the text is rewritten with slashes, whatever separators were typed.
    EXPECT_EQ(date->text(), "28/02/2027");
    date->selectAll();
    // A month of one digit is accepted, and Tab takes the date over just as Return does.
    QTest::keyClicks(date, "31/3/2027");
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(state.closingDate(), yearEnd);
    EXPECT_TRUE(screen->warningLabel()->isHidden());
    for (const auto& [typed, message] : std::vector<std::pair<QString, QString>>{
             {"31/04/2027", "Not a date: April 2027 has 30 days."},
             {"12/13/2027", "Not a date: there is no month 13."},
             {"2027-03-31", "Not a date: type it as dd/MM/yyyy."}}) {
        // The second argument is optional: parse gives no date either way, and the reason only
        // when asked for it.
        EXPECT_FALSE(DateField::parse(typed));
        QString problem;
        DateField::parse(typed, &problem);
        EXPECT_EQ(problem, message);
    }
    // 2028 is a leap year, so 29 February exists. Dashes are accepted as well, as long as the day
    // comes first.
    EXPECT_EQ(DateField::parse("29-02-2028"), QDate(2028, 2, 29));
}

TEST_F(ClosingScreenTest, AFailedPostKeepsTheLinesAndSaysSo)
{
    journal("2027-03-01", kCash, kSales, 700);
    screen->state().setClosingDate(yearEnd);
    screen->retrieveButton()->click();
    // Removed after the balances are loaded, so that the failure comes from the post and not from
    // reading them.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'CLOSING_JV'");
    screen->postButton()->click();
    EXPECT_EQ(toast(), "The closing journal was not posted.\nVoucher sequence not configured for CLOSING_JV");
    // The line stays in the table and the button stays enabled, so the user can try again without
    // retrieving.
    EXPECT_EQ(screen->table()->model()->rowCount(), 1);
    EXPECT_TRUE(screen->postButton()->isEnabled());
}

} // namespace
