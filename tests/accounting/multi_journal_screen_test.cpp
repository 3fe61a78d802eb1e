#include "multi_journal_fixture.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/accounting/journal_bill_allocation_dialog.h"
#include "presentation/accounting/journal_dialogs.h"
#include "presentation/accounting/journal_job_allocation_dialog.h"
#include "presentation/accounting/journal_voucher_screen.h"
#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/widgets/field_message.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/elided_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace {

class MultiJournalScreenTest : public MultiJournalTest {
protected:
    void SetUp() override
    {
        MultiJournalTest::SetUp();
        stack.setGeometry(0, 0, 1280, 720);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QWidget);
    }
    void TearDown() override
    {
        AppNavigator::attach(nullptr);
        MultiJournalTest::TearDown();
    }
    MultiJournalVoucherScreen* show()
    {
        auto* screen = qobject_cast<MultiJournalVoucherScreen*>(ScreenRegistry::create(QStringLiteral("MultiJournalVoucherScreen")));
        AppNavigator::push(screen);
        stack.show();
        stack.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&stack));
        QCoreApplication::processEvents();
        return screen;
    }
    // F2, the search text and Enter; then the amount, the side and Enter in the line narration.
    void enterLine(MultiJournalVoucherScreen* screen, const QString& search, const QString& amount, int sideIndex)
    {
        activate();
        screen->accountField()->setFocus();
        QTest::keyClick(screen->accountField(), Qt::Key_F2);
        auto* picker = screen->findChild<JournalAccountPickerDialog*>();
        ASSERT_NE(picker, nullptr);
        QTest::keyClicks(picker->searchField(), search);
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QTest::keyClicks(screen->amountEdit(), amount);
        screen->sideBox()->setCurrentIndex(sideIndex);
        emit screen->sideBox()->activated(sideIndex);
        QTest::keyClick(screen->lineNarrationEdit(), Qt::Key_Return);
    }
    // The offscreen platform does not hand activation back to the window when a dialog closes, and shortcuts
    // only reach an active window.
    void activate()
    {
        stack.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    }
    QString toast() const { return DesktopToast::current() ? DesktopToast::current()->message() : QString(); }
    // Two lines through the state: cash debited and sales credited 250 each.
    static void addCashSaleLines(MultiJournalVoucherScreenState& state)
    {
        for (const auto& [code, side] : {std::pair(kCash, 1), std::pair(kSales, -1)}) {
            for (const auto& account : state.allAccounts())
                if (account.code == code)
                    state.selectAccount(account);
            state.setAmountText("250");
            state.setEntrySide(side);
            ASSERT_TRUE(state._addJournalLine());
        }
    }
    QStackedWidget stack;
};

TEST_F(MultiJournalScreenTest, LinesAreEnteredAllocatedAndSavedFromTheKeyboardThenPrinted)
{
    addBill(kCustomer, "INV-1", "2026-05-01", 700, 1);
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->body()->currentIndex(), 1);
    EXPECT_EQ(screen->numberLabel()->text(), "JRN/26-27/0001");
    EXPECT_EQ(screen->accountField()->text(), "Select Account...");
    // Two columns, each read from the top.
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("journalEntry"));
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("journalHistory"));

    enterLine(screen, "direct sales", "1000", 0);
    enterLine(screen, "ravi", "600", 1);
    enterLine(screen, "project exp", "400", 1);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 3);
    EXPECT_EQ(screen->grid()->model()->index(1, 1).data().toString(), "RAVI STORES\nCode: 100001");
    EXPECT_EQ(screen->grid()->model()->index(1, 4).data().toString(), "₹ 600.00");
    EXPECT_TRUE(screen->statusChip()->text().contains("BALANCED"));
    auto* bill = screen->grid()->indexWidget(screen->grid()->model()->index(1, 5))->findChild<QPushButton*>();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->text(), "BILL");
    EXPECT_EQ(screen->grid()->indexWidget(screen->grid()->model()->index(2, 5))->findChild<QPushButton*>()->text(), "JOB");
    EXPECT_EQ(screen->grid()->indexWidget(screen->grid()->model()->index(0, 5))->findChild<QPushButton*>(), nullptr);

    // Unallocated, the party line stops the save, with an error that stays until it is seen.
    activate();
    QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(toast().startsWith("Party line 2 (RAVI STORES) is not fully allocated."));
    EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);

    auto* bills = qobject_cast<JournalBillAllocationDialog*>(screen->openBillAllocation(1));
    ASSERT_NE(bills, nullptr);
    EXPECT_EQ(bills->footer()->text(), "1 open bill");
    auto* model = bills->table()->model();
    EXPECT_EQ(model->index(0, 3).data().toString(), "₹ 700.00 Dr");
    // Text that is no number is refused with what was typed, not taken as 0.
    EXPECT_TRUE(model->setData(model->index(0, 4), "6oo"));
    bills->apply();
    EXPECT_TRUE(bills->message()->fullText().startsWith("The amount \"6oo\" of bill ")) << bills->message()->fullText().toStdString();
    EXPECT_TRUE(screen->state().journalLines().at(1).partyAllocations.isEmpty());
    EXPECT_TRUE(model->setData(model->index(0, 4), "600"));
    bills->apply();
    EXPECT_EQ(screen->state().journalLines().at(1).partyAllocations.size(), 1);

    auto* jobs = qobject_cast<JournalJobAllocationDialog*>(screen->openJobAllocation(2));
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs->statusLabel()->text(), "BALANCED");
    auto* amount = jobs->rowsArea()->findChildren<QLineEdit*>().at(1);
    amount->selectAll();
    QTest::keyClicks(amount, "300");
    EXPECT_EQ(jobs->statusLabel()->text(), "DIFFERENCE ₹ 100.00");
    EXPECT_EQ(jobs->allocatedLabel()->text(), "Allocated: ₹ 300.00");
    EXPECT_EQ(jobs->differenceLabel()->text(), "Difference: ₹ 100.00");
    jobs->addRow();
    amount = jobs->rowsArea()->findChildren<QLineEdit*>().at(3);
    amount->selectAll();
    QTest::keyClicks(amount, "100");
    for (QComboBox* job : jobs->rowsArea()->findChildren<QComboBox*>()) {
        if (job->placeholderText() == "Select job") {
            job->setCurrentIndex(0);
            emit job->activated(0);
        }
    }
    jobs->apply();
    ASSERT_EQ(screen->state().journalLines().at(2).jobAllocations.size(), 2);

    activate();
    QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM job_ledger").toInt(), 2);
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->saveButton()->text(), "SAVING JOURNAL...");
    EXPECT_FALSE(screen->addButton()->isEnabled());
    QString suggested;
    preview->setSaveDialog([&](QWidget*, const QString& name) {
        suggested = name;
        return QString();
    });
    preview->savePdf();
    EXPECT_EQ(suggested, "JournalVoucher_JRN_26-27_0001.pdf");
    AppNavigator::pop();
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->grid()->model()->rowCount(), 0);
    EXPECT_EQ(screen->numberLabel()->text(), "JRN/26-27/0002");
    EXPECT_EQ(screen->historyView()->model()->rowCount(), 1);
}

TEST_F(MultiJournalScreenTest, AJournalIsEnteredSavedAndItsPrintClosedWithTheKeyboardAlone)
{
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key, modifiers);
    };
    const auto type = [&](const QString& text) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text);
    };
    // Enter on the account opens the picker; its search takes the typing and Enter picks the first account found.
    const auto pickAccount = [&](const QString& search) {
        press(Qt::Key_Return);
        auto* picker = screen->findChild<JournalAccountPickerDialog*>();
        ASSERT_NE(picker, nullptr);
        QTest::keyClicks(picker->searchField(), search);
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        activate();
    };

    // The first field has the focus on opening; typing goes into it.
    EXPECT_EQ(focused(), screen->dateField()->edit());
    type("14/06/2026");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->voucherNarrationEdit());
    type("Cash to bank");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->accountField());

    pickAccount("test bank");
    EXPECT_EQ(focused(), screen->amountEdit());
    type("300");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->sideBox());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->lineNarrationEdit());
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), screen->accountField());

    pickAccount("cash-in");
    type("300");
    press(Qt::Key_Tab);
    press(Qt::Key_Down); // Credit (Cr)
    press(Qt::Key_Tab);
    type("deposit");
    press(Qt::Key_Return);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 2);
    EXPECT_EQ(screen->grid()->model()->index(1, 4).data().toString(), "₹ 300.00");
    EXPECT_TRUE(screen->statusChip()->text().contains("BALANCED"));

    // Tab leaves the lines for SAVE, and Shift+Tab comes back.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->addButton());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->grid());
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->saveButton());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), screen->grid());
    press(Qt::Key_Tab);
    press(Qt::Key_Space);

    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_NE(preview, nullptr);
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").value();
    EXPECT_EQ(header["voucher_date"].toString(), "2026-06-14");
    EXPECT_EQ(header["narration"].toString(), "Cash to bank");
    EXPECT_EQ(balance(kBank), 20300);
    EXPECT_EQ(balance(kCash), 4700);
    QString suggested;
    preview->setSaveDialog([&](QWidget*, const QString& name) {
        suggested = name;
        return QString();
    });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(suggested, "JournalVoucher_JRN_26-27_0001.pdf");
    press(Qt::Key_Escape);
    EXPECT_EQ(AppNavigator::top(), screen);
    EXPECT_EQ(screen->grid()->model()->rowCount(), 0);
    EXPECT_EQ(screen->numberLabel()->text(), "JRN/26-27/0002");
    EXPECT_EQ(focused(), screen->dateField()->edit()) << "the next journal is typed from its date, not in the history's search";

    // Ctrl+S saves from anywhere on the screen: an empty journal says why it is not saved.
    activate();
    screen->accountField()->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(toast(), "Add at least one journal line.");
    EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);
}

// A party line and a job line allocated with the keyboard alone: Tab goes from the lines to their BILL and JOB
// buttons; in the allocations Tab goes between the amounts and Enter applies once the allocation is complete.
TEST_F(MultiJournalScreenTest, PartyAndJobLinesAreAllocatedFromTheKeyboardAlone)
{
    addBill(kCustomer, "INV-1", "2026-05-01", 700, 1);
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    enterLine(screen, "direct sales", "1000", 0);
    enterLine(screen, "ravi", "600", 1);
    enterLine(screen, "project exp", "400", 1);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 3);
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&](Qt::Key key) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key);
    };
    // Offscreen, a dialog opened from an active window is not made active by itself.
    const auto activateDialog = [](QDialog* dialog) {
        dialog->windowHandle()->requestActivate();
        QCoreApplication::processEvents();
    };
    const auto caption = [&] {
        auto* button = qobject_cast<QPushButton*>(focused());
        return button ? button->text() : QStringLiteral("(no button)");
    };
    activate();
    screen->grid()->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(caption(), "BILL");

    press(Qt::Key_Return);
    auto* bills = screen->findChild<JournalBillAllocationDialog*>();
    ASSERT_NE(bills, nullptr);
    activateDialog(bills);
    EXPECT_EQ(focused(), bills->table());
    EXPECT_EQ(bills->table()->currentIndex(), bills->table()->model()->index(0, 4)); // the open bill's amount
    for (const char key : {'6', '0', '0'}) // each key to whatever holds the focus as it comes
        QTest::keyClick(focused(), key);
    press(Qt::Key_Tab); // on to the bill's side, kept as it is
    EXPECT_EQ(bills->table()->currentIndex(), bills->table()->model()->index(0, 5));
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->state().journalLines().at(1).partyAllocations.size(), 1);
    EXPECT_EQ(screen->state().journalLines().at(1).partyAllocations.at(0).amount, 600);

    activate();
    EXPECT_EQ(caption(), "BILL") << "the keyboard is back on the line's button";
    press(Qt::Key_Tab);
    EXPECT_EQ(caption(), "JOB");
    press(Qt::Key_Return);
    auto* jobs = screen->findChild<JournalJobAllocationDialog*>();
    ASSERT_NE(jobs, nullptr);
    activateDialog(jobs);
    press(Qt::Key_Return); // no job picked: not applied
    EXPECT_TRUE(screen->state().journalLines().at(2).jobAllocations.isEmpty());
    ASSERT_NE(qobject_cast<QComboBox*>(focused()), nullptr);
    press(Qt::Key_Down); // the first job card listed, JOB-2
    press(Qt::Key_Tab);  // the head
    press(Qt::Key_Tab);  // the narration
    press(Qt::Key_Tab);
    auto* amount = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "400.00");
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->state().journalLines().at(2).jobAllocations.size(), 1);
    EXPECT_EQ(screen->state().journalLines().at(2).jobAllocations.at(0).jobId, job2);
}

// Opened over a window already on screen (as from the dashboard), the journal takes the keyboard at its first field:
// the first keys typed are not lost.
TEST_F(MultiJournalScreenTest, OpenedOverAShownWindowItsFirstFieldHasTheFocus)
{
    stack.show();
    stack.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    auto* screen = qobject_cast<MultiJournalVoucherScreen*>(ScreenRegistry::create(QStringLiteral("MultiJournalVoucherScreen")));
    AppNavigator::push(screen);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), screen->dateField()->edit());
}

TEST_F(MultiJournalScreenTest, HistoryIsSearchedOpenedAndReprintedUnderItsNumber)
{
    MultiJournals::Journal journal;
    journal.voucherDate = "2026-06-10";
    journal.narration = "Rent";
    journal.lines = {line(kSales, 100, 1, "june"), line(kCash, 60, -1), line(kCash, 40, -1)};
    MultiJournals::post(journal);
    journal.narration = "Salary";
    MultiJournals::post(journal);
    auto* screen = show();
    EXPECT_EQ(screen->historyView()->model()->rowCount(), 2);
    QTest::keyClicks(screen->historySearchEdit(), "rent");
    ASSERT_EQ(screen->historyView()->model()->rowCount(), 1);

    auto* detail = qobject_cast<JournalDetailDialog*>(screen->openHistoricalJournal(0));
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->table()->model()->rowCount(), 3);
    EXPECT_EQ(detail->table()->model()->index(0, 2).data().toString(), "june");
    EXPECT_EQ(detail->table()->model()->index(1, 2).data().toString(), "-");
    EXPECT_EQ(detail->table()->model()->index(2, 4).data().toString(), "₹ 40.00");
    EXPECT_TRUE(detail->totalsLabel()->text().contains("TOTAL DEBIT: ₹ 100.00"));
    EXPECT_TRUE(detail->totalsLabel()->text().contains("TOTAL CREDIT: ₹ 100.00"));
    detail->print();
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_NE(preview, nullptr);
    QString suggested;
    preview->setSaveDialog([&](QWidget*, const QString& name) {
        suggested = name;
        return QString();
    });
    preview->savePdf();
    EXPECT_EQ(suggested, "JournalVoucher_JRN_26-27_0001.pdf");
    AppNavigator::pop();
    EXPECT_TRUE(detail->isVisible());
}

// ADD refused says why under the field at fault, which takes the keys; the message goes as that field changes, and
// nothing is said in a toast that leaves.
TEST_F(MultiJournalScreenTest, ARefusedLineIsToldUnderTheFieldAtFaultUntilItChanges)
{
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    activate();
    screen->lineNarrationEdit()->setFocus();
    QTest::keyClick(screen->lineNarrationEdit(), Qt::Key_Return);
    EXPECT_TRUE(screen->accountProblemLabel()->isVisible());
    EXPECT_EQ(screen->accountProblemLabel()->fullText(), "Please select an account.");
    EXPECT_EQ(stack.focusWidget(), screen->accountField());

    enterLine(screen, "direct sales", "0", 0);
    EXPECT_FALSE(screen->accountProblemLabel()->isVisible()) << "gone with the pick";
    EXPECT_TRUE(screen->amountProblemLabel()->isVisible());
    EXPECT_EQ(screen->amountProblemLabel()->fullText(), "Enter an amount greater than zero.");
    EXPECT_EQ(stack.focusWidget(), screen->amountEdit());
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(screen->grid()->model()->rowCount(), 0);

    QTest::keyClicks(screen->amountEdit(), "250");
    EXPECT_FALSE(screen->amountProblemLabel()->isVisible());
    screen->addButton()->click();
    EXPECT_EQ(screen->grid()->model()->rowCount(), 1);
}

// The allocation dialogs say inside themselves, under the bills or the shares, why they do not apply; the message
// stays until what it is about is changed, and nothing goes to the window's toasts. The bills table does not move.
TEST_F(MultiJournalScreenTest, TheAllocationDialogsSayInsideThemselvesWhyTheyDoNotApply)
{
    addBill(kCustomer, "INV-1", "2026-05-01", 700, 1);
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    enterLine(screen, "direct sales", "1000", 0);
    enterLine(screen, "ravi", "600", 1);
    enterLine(screen, "project exp", "400", 1);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 3);

    auto* bills = qobject_cast<JournalBillAllocationDialog*>(screen->openBillAllocation(1));
    ASSERT_NE(bills, nullptr);
    QCoreApplication::processEvents();
    auto* model = bills->table()->model();
    const QRect tableAt = bills->table()->geometry();
    const struct {
        int row;
        const char* amount;
        QString said;
    } billCases[] = {
        {0, "500", "Allocation does not match the journal line.\nRequired: ₹ 600.00 Cr\nNet allocated: ₹ 500.00 Cr"},
        {1, "100", "Please Enter the Bill No for the new bill eg. ADV-1"}, // a new bill with an amount and no number
    };
    for (const auto& c : billCases) {
        SCOPED_TRACE(c.said.toStdString());
        EXPECT_TRUE(model->setData(model->index(c.row, 4), c.amount));
        EXPECT_FALSE(bills->message()->isVisible()) << "an edit takes the earlier message away";
        bills->apply();
        EXPECT_TRUE(bills->message()->isVisible());
        EXPECT_EQ(bills->message()->fullText(), c.said);
        EXPECT_EQ(bills->message()->window(), bills);
        EXPECT_TRUE(bills->isVisible());
        EXPECT_EQ(toast(), "");
        QCoreApplication::processEvents();
        EXPECT_EQ(bills->table()->geometry(), tableAt);
    }
    // The amounts typed are asked about before they go.
    EXPECT_EQ(answering([&] { bills->reject(); }, QStringLiteral("DISCARD")), "The typed details not saved will be lost.");

    auto* jobs = qobject_cast<JournalJobAllocationDialog*>(screen->openJobAllocation(2));
    ASSERT_NE(jobs, nullptr);
    jobs->apply(); // no job picked
    EXPECT_TRUE(jobs->message()->isVisible());
    EXPECT_EQ(jobs->message()->fullText(), "Please Select a Job for Every Row");
    EXPECT_EQ(jobs->message()->window(), jobs);
    auto* job = jobs->rowsArea()->findChildren<QComboBox*>().at(0);
    job->setCurrentIndex(0);
    emit job->activated(0);
    EXPECT_FALSE(jobs->message()->isVisible());
    auto* amount = jobs->rowsArea()->findChildren<QLineEdit*>().at(1);
    amount->selectAll();
    QTest::keyClicks(amount, "300");
    jobs->apply();
    EXPECT_EQ(jobs->message()->fullText(), "Job allocation total must be equal ₹ 400.00.");
    EXPECT_TRUE(jobs->message()->isVisible());
    EXPECT_EQ(toast(), "");
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_FALSE(jobs->message()->isVisible());
    EXPECT_TRUE(screen->state().journalLines().at(2).jobAllocations.isEmpty());
}

// The balance badge keeps the width of the Action column: a difference too wide for it is cut with "…", whole in
// its tooltip; "BALANCED" shows whole.
TEST_F(MultiJournalScreenTest, ADifferenceTooWideForTheBadgeIsCutWithAMarkAndWholeOnHover)
{
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    MultiJournalVoucherScreenState& state = screen->state();
    for (const auto& account : state.allAccounts())
        if (account.code == kCash)
            state.selectAccount(account);
    state.setAmountText("1234567890123.45");
    ASSERT_TRUE(state._addJournalLine());
    QCoreApplication::processEvents();
    ElidedLabel* badge = screen->statusChip();
    const QString whole = "DIFFERENCE: ₹ 1234567890123.45";
    EXPECT_EQ(badge->fullText(), whole);
    ASSERT_GT(badge->fontMetrics().horizontalAdvance(whole), badge->parentWidget()->width()) << "wider than the badge";
    ASSERT_TRUE(badge->isCut());
    EXPECT_TRUE(badge->text().endsWith(QChar(0x2026))) << badge->text().toStdString();
    EXPECT_EQ(badge->toolTip(), whole);
    EXPECT_LE(badge->fontMetrics().horizontalAdvance(badge->text()), badge->contentsRect().width());
    EXPECT_TRUE(QRect(QPoint(0, 0), badge->parentWidget()->size()).contains(badge->geometry())) << "inside the badge";

    state._removeJournalLine(0);
    addCashSaleLines(state);
    QCoreApplication::processEvents();
    EXPECT_EQ(badge->text(), "BALANCED");
    EXPECT_FALSE(badge->isCut());
}

TEST_F(MultiJournalScreenTest, AnEmptyJournalIsNotBalancedAndAnAmountThatIsNoNumberIsSaidSoAsItIsTyped)
{
    auto* screen = show();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->statusChip()->text().contains("BALANCED"));
    EXPECT_EQ(screen->statusChip()->text(), "NO LINES");

    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "12abc");
    EXPECT_TRUE(screen->amountProblemLabel()->isVisible());
    EXPECT_EQ(screen->amountProblemLabel()->text(), "not a number");
    QTest::keyClick(screen->amountEdit(), Qt::Key_Backspace);
    QTest::keyClick(screen->amountEdit(), Qt::Key_Backspace);
    QTest::keyClick(screen->amountEdit(), Qt::Key_Backspace);
    EXPECT_EQ(screen->amountEdit()->text(), "12");
    EXPECT_FALSE(screen->amountProblemLabel()->isVisible());
}

} // namespace

namespace {

// Leaving the journal (the "Dashboard" button, Escape) with lines not saved asks first, and Enter keeps them;
// without lines nothing asks.
TEST_F(MultiJournalScreenTest, LeavingWithUnsavedLinesAsksFirst)
{
    auto* screen = show();
    QPushButton* dashboard = nullptr;
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        if (button->text() == "Dashboard")
            dashboard = button;
    ASSERT_NE(dashboard, nullptr);
    MultiJournalVoucherScreenState& state = screen->state();
    addCashSaleLines(state);

    EXPECT_EQ(answering([&] { dashboard->click(); }), "2 lines not saved will be lost.");
    EXPECT_EQ(AppNavigator::top(), screen) << "kept on Enter";
    EXPECT_EQ(state.journalLines().size(), 2);
    EXPECT_EQ(answering([&] { AppNavigator::close(screen); }), "2 lines not saved will be lost.") << "what Escape on the page runs";
    EXPECT_EQ(AppNavigator::top(), screen);
    answering([&] { dashboard->click(); }, "DISCARD");
    EXPECT_NE(AppNavigator::top(), screen);

    // Nothing entered: no question.
    auto* empty = show();
    EXPECT_EQ(answering([&] { AppNavigator::close(empty); }), QString());
    EXPECT_EQ(AppNavigator::depth(), 1);
}

// A journal dated before the financial year's start (01/04/2026) asks before it is saved, saying it would be numbered
// and counted in the current year; No, the safe answer, saves nothing and keeps the lines. A date in the year asks
// nothing. A year that cannot be read refuses the save.
TEST_F(MultiJournalScreenTest, AJournalDatedBeforeTheYearAsksBeforeItIsSaved)
{
    auto* screen = show();
    QStringList asked;
    bool answer = false;
    screen->setDateQuestion([&](QWidget*, const QString& title, const QString& text, const QString& yes) {
        asked << title + '|' + text + '|' + yes;
        return answer;
    });
    MultiJournalVoucherScreenState& state = screen->state();
    const auto journals = [this] { return sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").toInt(); };
    addCashSaleLines(state);
    state.setVoucherDate(QDate(2026, 3, 15));
    screen->saveButton()->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Date Before the Financial Year|15/03/2026 is before the start of the financial year (01/04/2026).\n\n"
                        "The voucher will be numbered and counted in the current year. Post it anyway?|Yes");
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(state.journalLines().size(), 2);

    answer = true;
    screen->saveButton()->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(journals(), 1);
    AppNavigator::close(AppNavigator::top()); // the print preview

    // In the year: saved without a question.
    addCashSaleLines(state);
    state.setVoucherDate(QDate(2026, 4, 1));
    screen->saveButton()->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(journals(), 2);
    AppNavigator::close(AppNavigator::top()); // the print preview

    // A financial year that cannot be read numbers no voucher: the save is refused with the reason and the step
    // that mends it, and nothing is saved. A profile without the year's start, or no profile at all, the same.
    QStringList told;
    screen->setNotice([&](QWidget*, const QString& title, const QString& text) { told << title + '|' + text; });
    const struct {
        const char* change;
        const char* why;
    } unread[] = {
        {"UPDATE company_profile SET fy_start_date = 'first of April'", "the start of the financial year \"first of April\" is not a date."},
        {"UPDATE company_profile SET fy_start_date = NULL", "the company profile holds no start of the financial year."},
        {"UPDATE company_profile SET fy_start_date = ' '", "the company profile holds no start of the financial year."},
        {"DELETE FROM company_profile", "the company profile is missing."},
    };
    addCashSaleLines(state);
    for (const auto& u : unread) {
        sql::exec(db(), u.change);
        const qsizetype before = told.size();
        screen->saveButton()->click();
        ASSERT_EQ(told.size(), before + 1) << u.change;
        EXPECT_TRUE(told.last().startsWith(QStringLiteral("Financial Year Not Read|The financial year could not be read: %1\n\n"
                                                          "Every voucher is numbered in its financial year")
                                               .arg(QString::fromUtf8(u.why))))
            << told.last().toStdString();
        EXPECT_EQ(asked.size(), 2) << "nothing is asked about the date";
        EXPECT_EQ(journals(), 2);
        EXPECT_EQ(state.journalLines().size(), 2) << "the lines stay";
    }
}

} // namespace

// A click into an amount field showing a figure selects it whole, as Tab does: what is typed replaces "0.00" instead of
// running on from where the click put the caret (the journal's amount and its contra journal's).
TEST_F(MultiJournalScreenTest, AClickIntoAnAmountSelectsItWholeAsTabDoes)
{
    MultiJournalVoucherScreen* screen = show();
    auto* contra = new JournalVoucherScreen;
    contra->resize(1000, 600);
    contra->show();
    for (QLineEdit* amount : {screen->amountEdit(), contra->amountField()}) {
        amount->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(amount->window()));
        amount->setText("0.00");
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 8, amount->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(amount->hasFocus());
        QTest::keyClicks(amount, "50");
        EXPECT_EQ(amount->text(), "50");
    }
    delete contra;
}
