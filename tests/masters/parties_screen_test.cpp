/*
 * Drives the party screen with simulated mouse and key events and checks what a user would see:
 * messages, widget positions, the register and the edit form. Each test shows the screen inside a
 * window and waits until it is exposed, because the clicks are aimed by widget geometry. Outcomes
 * are read back from the widgets, and the number of saved parties from the company file through
 * the fixture.
 */
#include "party_fixture.h"

#include "support/widget_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using PartiesScreenWidget = PartyMasterTest;

// The steps share one form, so their order matters: the refused save leaves the name blank, and
// the "acme" typed afterwards is what the double click saves.
TEST_F(PartiesScreenWidget, ADoubleClickOnSaveCreatesOneParty)
{
    ShownWindow main;
    auto* screen = new PartiesScreen(&main.window);
    screen->resize(1280, 720);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    EXPECT_EQ(screen->stateBox()->currentText(), "TAMIL NADU");

    // A blank name is refused with its message, which goes once a name is typed; the message has its own room, so
    // the fields under it stay where a click aimed at them lands.
    QWidget* phone = screen->nameEdit()->nextInFocusChain();
    const QPoint phoneAt = phone->mapTo(screen, QPoint(0, 0));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    auto* message = screen->findChild<QLabel*>("partyNameError");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Please enter party name");
    EXPECT_TRUE(message->isVisible());
    // Layout changes are applied from the event loop, so without this turn the position could be
    // compared before a shifted layout had taken effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(phone->mapTo(screen, QPoint(0, 0)), phoneAt);
    QTest::keyClicks(screen->nameEdit(), "acme");
    EXPECT_TRUE(message->isHidden());
    QCoreApplication::processEvents();
    EXPECT_EQ(phone->mapTo(screen, QPoint(0, 0)), phoneAt);

    // So has the bills banner that an opening balance brings: its first digit does not push SAVE away from under
    // the pointer, nor does deleting it pull SAVE back.
    const auto saveAt = [screen] { return QRect(screen->saveButton()->mapTo(screen, QPoint(0, 0)), screen->saveButton()->size()); };
    const QRect save = saveAt();
    QTest::keyClicks(screen->openingEdit(), "1");
    QCoreApplication::processEvents();
    // Confirms the banner really appeared; otherwise an unmoved SAVE would prove nothing.
    ASSERT_TRUE(screen->state().showsBillsBanner());
    EXPECT_EQ(saveAt(), save);
    QTest::keyClick(screen->openingEdit(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->state().showsBillsBanner());
    EXPECT_EQ(saveAt(), save);
    QTest::mouseDClick(screen->saveButton(), Qt::LeftButton);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    // An absolute count, so it relies on the company starting with no customer or supplier.
    EXPECT_EQ(partyCount(), 1);
    EXPECT_EQ(screen->registerView()->model()->rowCount(), 1);
    EXPECT_TRUE(screen->nameEdit()->text().isEmpty());
}

TEST_F(PartiesScreenWidget, TheRegisterOpensDetailsAndTheEditForm)
{
    addCustomer(100001, "DEBTOR");
    // Set before the screen is built, so its register reads -20, shown as "(20.00)" in red.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = -20 WHERE code = 100001");
    ShownWindow main;
    auto* screen = new PartiesScreen(&main.window);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    QAbstractItemModel* model = screen->registerView()->model();
    const QModelIndex balance = model->index(0, PartyRegisterModel::BalanceColumn);
    EXPECT_EQ(balance.data().toString(), "₹ (20.00)");
    EXPECT_EQ(balance.data(Qt::ForegroundRole).value<QColor>(), QColor(0xc6, 0x28, 0x28));

    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view itself.
    QTest::mouseClick(screen->registerView()->viewport(), Qt::LeftButton, {},
                      screen->registerView()->visualRect(model->index(0, PartyRegisterModel::NameColumn)).center());
    EXPECT_EQ(screen->tabs()->currentIndex(), 1);
    QTest::mouseClick(screen->registerView()->viewport(), Qt::LeftButton, {},
                      screen->registerView()->visualRect(model->index(0, PartyRegisterModel::EditColumn)).center());
    EXPECT_EQ(screen->tabs()->currentIndex(), 0);
    EXPECT_EQ(screen->nameEdit()->text(), "DEBTOR");
    EXPECT_FALSE(screen->openingEdit()->isEnabled());
    EXPECT_EQ(screen->saveButton()->text(), "UPDATE PARTY DETAILS");
}

} // namespace
