/*
 * Drives the expense screen the way a user does, with dialogs, key strokes and clicks, and checks
 * its labels, its enabled state and the bank's balance. The fixture puts the screen on a navigator
 * stack and shows it. The one test is a single run from an empty preview through picking, posting,
 * locking and printing to the next new voucher, so a stage relies on what the stage before it left
 * on the screen.
 */
#include "cash_voucher_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/expenses_payment_dialogs.h"
#include "presentation/accounting/expenses_payment_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class ExpenseScreenTest : public CashVoucherTest {
protected:
    // The head is in the chart before the screen is created, so it is there when the lists load.
    // The stack is attached before setRoot and push, which work on it, and the events are
    // processed at the end so that the test can rely on real visibility.
    void SetUp() override
    {
        CashVoucherTest::SetUp();
        sql::insert(db(), "chart_of_accounts",
                    {{"code", 5100}, {"name", "Office Rent"}, {"parent_header", "EXPENSES"}, {"account_type", "GENERAL_EXPENSE"}});
        stack.setGeometry(0, 0, 1280, 720);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QWidget);
        screen = qobject_cast<ExpensesPaymentScreen*>(ScreenRegistry::create("ExpensesPaymentScreen"));
        AppNavigator::push(screen);
        stack.show();
        QCoreApplication::processEvents();
    }
    // The fixture's members outlive TearDown, so the navigator lets go of the stack while it still
    // exists and is not left with a dangling pointer.
    void TearDown() override
    {
        AppNavigator::attach(nullptr);
        CashVoucherTest::TearDown();
    }
    ExpenseAccountPickerDialog* picker(QWidget* open) { return qobject_cast<ExpenseAccountPickerDialog*>(open); }

    QStackedWidget stack;
    ExpensesPaymentScreen* screen = nullptr;
};

TEST_F(ExpenseScreenTest, AnExpenseIsPickedTypedPostedAndLockedThenPrinted)
{
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->body()->currentIndex(), 1);
    EXPECT_EQ(screen->historyEmptyText()->text(), "No cash expense payments recorded yet.");
    EXPECT_FALSE(screen->supplierRow()->isVisible());
    EXPECT_FALSE(screen->printButton()->isEnabled());
    EXPECT_EQ(screen->saveButton()->text(), "POST EXPENSE");

    // The paying accounts come grouped under their headings; a supplier shows the invoice row, a bank hides it.
    auto* paying = picker(screen->openPayingAccountPicker());
    ASSERT_NE(paying, nullptr);
    EXPECT_EQ(paying->shownRows(), QStringList({"💰 CASH & BANK", "Cash-in-Hand", "TEST BANK", "🏢 SUPPLIERS", "METRO SUPPLY"}));
    // The headings count as rows: 0 is the cash and bank heading, 3 the supplier heading, so 4 is
    // the supplier.
    paying->pick(4);
    EXPECT_TRUE(screen->supplierRow()->isVisible());
    paying = picker(screen->openPayingAccountPicker());
    QTest::keyClicks(paying->searchField(), "test");
    EXPECT_EQ(paying->shownRows(), QStringList({"💰 CASH & BANK", "TEST BANK"}));
    // Return takes the first account among the matches and skips the heading above it.
    QTest::keyClick(paying->searchField(), Qt::Key_Return);
    EXPECT_FALSE(screen->supplierRow()->isVisible());
    EXPECT_EQ(screen->payingAccountButton()->text(), "TEST BANK");

    // The expense heads: no headings; a search that finds none offers to create the head.
    auto* heads = picker(screen->openExpenseHeadPicker());
    EXPECT_EQ(heads->shownRows(), QStringList({"Office Rent"}));
    QTest::keyClicks(heads->searchField(), "fuel");
    EXPECT_EQ(heads->emptyText()->text(), "No expense category matches \"fuel\".");
    // isVisibleTo asks whether the button would show if the dialog did, so the dialog need not be
    // on screen.
    EXPECT_TRUE(heads->createButton()->isVisibleTo(heads));
    EXPECT_EQ(heads->createButton()->text(), "CREATE \"FUEL\"");
    heads->searchField()->clear();
    QTest::keyClick(heads->searchField(), Qt::Key_Return);
    EXPECT_EQ(screen->expenseHeadButton()->text(), "Office Rent");

    QTest::keyClicks(screen->amountField(), "1250.50");
    QTest::keyClicks(screen->descriptionField(), "Rent for May");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);

    EXPECT_EQ(screen->saveButton()->text(), "ENTRY LOCKED");
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_TRUE(screen->amountField()->isReadOnly());
    EXPECT_FALSE(screen->expenseHeadButton()->isEnabled());
    EXPECT_EQ(screen->badge()->text(), "SAVED: EXP/26-27/0001");
    EXPECT_EQ(balance(kBank), 20000 - 1250.5);
    ASSERT_EQ(screen->historyView()->model()->rowCount(), 1);
    EXPECT_EQ(screen->historyView()->model()->index(0, 0).data().toString(), "EXP/26-27/0001");

    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    auto* preview = qobject_cast<PdfPreviewScreen*>(stack.currentWidget());
    ASSERT_NE(preview, nullptr);
    // Popping the preview brings the expense screen back on top for the next click.
    AppNavigator::pop(preview);

    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    EXPECT_EQ(screen->saveButton()->text(), "POST EXPENSE");
    EXPECT_TRUE(screen->amountField()->text().isEmpty());
    EXPECT_EQ(screen->expenseHeadButton()->text(), "Select Expense Category...");
    // Number 0001 is used, so the preview moves on to 0002.
    EXPECT_EQ(screen->badge()->text(), "PREVIEW: EXP/26-27/0002");
}

} // namespace
