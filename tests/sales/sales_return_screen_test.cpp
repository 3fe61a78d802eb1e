#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/sales/sales_return_screen.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class SalesReturnScreenTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "LOCAL TRADERS", "TAMIL NADU");
        gear = addProduct("GEAR", 100, 40, 100, 18);
        sell({{{"id", gear}, {"name", "GEAR"}, {"qty", 2}, {"price", 100}, {"tax_percent", 18}}}, "CREDIT", 100001);
    }
    QPushButton* button(QWidget& screen, const QString& text)
    {
        for (auto* b : screen.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    qint64 gear = 0;
};

// Keyboard all the way: pick the customer and its invoice with Enter, a quantity typed on the line, Tab in screen order;
// the footer and buttons follow the state, and the message bar goes after its 4 seconds.
TEST_F(SalesReturnScreenTest, KeyboardReturnAndMessageBar)
{
    SalesReturnScreen screen;
    screen.resize(1280, 720);
    screen.show();
    QCoreApplication::processEvents();
    auto* accounts = screen.findChildren<QListWidget*>().at(0);
    auto* invoices = screen.findChildren<QListWidget*>().at(1);
    auto* lines = screen.findChild<QTableWidget*>();
    ASSERT_GT(accounts->count(), 0);
    EXPECT_FALSE(button(screen, "POST CREDIT NOTE")->isEnabled());

    screen.state().setAccountSearchText("local");
    ASSERT_EQ(accounts->count(), 1);
    accounts->setFocus();
    accounts->setCurrentRow(0);
    QTest::keyClick(accounts, Qt::Key_Return);
    EXPECT_EQ(screen.state().paymentMode(), "CREDIT");
    ASSERT_EQ(invoices->count(), 1);
    invoices->setCurrentRow(0);
    QTest::keyClick(invoices, Qt::Key_Return);
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_TRUE(lines->isVisible());
    EXPECT_TRUE(button(screen, "POST CREDIT NOTE")->isEnabled());
    expectTabOrderFollowsScreen(&screen);

    // A quantity typed over the cell: its first key opens the editor, Enter takes it.
    lines->setFocus();
    lines->setCurrentCell(0, 2);
    QTest::keyClick(lines, '1');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits
    QCoreApplication::processEvents(); // the quantity is applied once it has closed
    EXPECT_EQ(lines->item(0, 2)->text(), "1");
    EXPECT_EQ(lines->item(0, 3)->text(), "₹ 100.00");
    QStringList footer;
    for (auto* label : screen.findChildren<QLabel*>())
        if (label->isVisible())
            footer << label->text();
    EXPECT_TRUE(footer.contains("TOTAL CREDIT NOTE VALUE"));
    EXPECT_TRUE(footer.contains("₹ 118.00"));

    // Posted from the keyboard (Tab to POST, Return): the keyboard goes on to PRINT, never to NEW RETURN.
    button(screen, "POST CREDIT NOTE")->setFocus(Qt::TabFocusReason);
    button(screen, "POST CREDIT NOTE")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.messageText(), "Credit Note posted successfully! Actions unlocked below.");
    EXPECT_FALSE(button(screen, "POST CREDIT NOTE")->isEnabled());
    EXPECT_TRUE(button(screen, "PRINT")->isEnabled());
    EXPECT_EQ(screen.focusWidget(), button(screen, "PRINT"));
    EXPECT_FALSE(accounts->isEnabled());
    fireTimer(screen.messageTimer());
    EXPECT_EQ(screen.messageText(), "");

    // With the company's tax off and no invoice picked, the last caption reads as a return without tax.
    sql::exec(db(), "UPDATE company_profile SET tax_enabled = 0");
    button(screen, "NEW RETURN")->click();
    EXPECT_TRUE(accounts->isEnabled());
    footer.clear();
    for (auto* label : screen.findChildren<QLabel*>())
        if (label->isVisible())
            footer << label->text();
    EXPECT_TRUE(footer.contains("TOTAL RETURN VALUE"));
    EXPECT_FALSE(footer.contains("EST. TAX POOL"));
}

// A rate held with three decimals reads as held on the returned line; the line's value keeps the company's
// decimals: "₹ 99.995 × 2 = ₹ 199.99".
TEST_F(SalesReturnScreenTest, ARateHeldWithMoreDecimalsReadsAsHeldAndTheLineAddsUp)
{
    addCustomer(100002, "SEAL HOUSE", "TAMIL NADU");
    const qint64 seal = addProduct("SEAL KIT", 10, 40, 99.995, 0);
    sell({{{"id", seal}, {"name", "SEAL KIT"}, {"qty", 2}, {"price", 99.995}, {"tax_percent", 0}}}, "CREDIT", 100002);
    SalesReturnScreen screen;
    screen.resize(1280, 720);
    screen.show();
    QCoreApplication::processEvents();
    auto* accounts = screen.findChildren<QListWidget*>().at(0);
    auto* invoices = screen.findChildren<QListWidget*>().at(1);
    auto* lines = screen.findChild<QTableWidget*>();
    screen.state().setAccountSearchText("seal house");
    ASSERT_EQ(accounts->count(), 1);
    accounts->setFocus();
    accounts->setCurrentRow(0);
    QTest::keyClick(accounts, Qt::Key_Return);
    ASSERT_EQ(invoices->count(), 1);
    invoices->setCurrentRow(0);
    QTest::keyClick(invoices, Qt::Key_Return);
    ASSERT_EQ(lines->rowCount(), 1);
    lines->setFocus();
    lines->setCurrentCell(0, 2);
    QTest::keyClick(lines, '2');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(lines->item(0, 1)->text(), "₹ 99.995");
    EXPECT_EQ(lines->item(0, 2)->text(), "2");
    EXPECT_EQ(lines->item(0, 3)->text(), "₹ 199.99");
}

} // namespace
