#include "purchasing/purchase_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/purchasing/purchase_return_screen.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class PurchaseReturnScreenTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        gear = addProduct("GEAR", 0, 50, 70, 18);
        InventoryQueries::executePurchaseAndAddStock(bill({line(gear, "GEAR", 2.5, 100, 18)}, "CREDIT", localSupplier, std::nullopt));
    }
    QPushButton* button(QWidget& screen, const QString& text)
    {
        for (auto* b : screen.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    QStringList shownLabels(QWidget& screen)
    {
        QStringList texts;
        for (auto* label : screen.findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    }
    qint64 gear = 0;
};

// Keyboard all the way: the supplier and its bill with Enter, a quantity and a fraction typed on the line, Tab in
// screen order; AUTHORIZE posts once and the message bar goes after its 4 seconds.
TEST_F(PurchaseReturnScreenTest, KeyboardDebitNoteAndMessageBar)
{
    PurchaseReturnScreen screen;
    screen.resize(1280, 720);
    screen.show();
    QCoreApplication::processEvents();
    auto* accounts = screen.findChildren<QListWidget*>().at(0);
    auto* bills = screen.findChildren<QListWidget*>().at(1);
    auto* lines = screen.findChild<QTableWidget*>();
    EXPECT_FALSE(button(screen, "AUTHORIZE DEBIT NOTE")->isEnabled());
    EXPECT_FALSE(button(screen, "PRINT")->isEnabled());
    EXPECT_TRUE(shownLabels(screen).contains("PRN/26-27/0001"));

    screen.state().setAccountSearchText("chennai");
    ASSERT_EQ(accounts->count(), 1);
    accounts->setFocus();
    accounts->setCurrentRow(0);
    QTest::keyClick(accounts, Qt::Key_Return);
    EXPECT_TRUE(shownLabels(screen).contains("MODE: CREDIT"));
    ASSERT_EQ(bills->count(), 1);
    bills->setCurrentRow(0);
    QTest::keyClick(bills, Qt::Key_Return);
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_TRUE(lines->isVisible());
    EXPECT_EQ(lines->item(0, 0)->text(), "GEAR\nCap: 2.5 | Tax: 18.0%");
    expectTabOrderFollowsScreen(&screen);

    lines->setFocus();
    lines->setCurrentCell(0, 2);
    // A quantity typed over the cell: its first key opens the editor, Enter takes it.
    QTest::keyClick(lines, '1');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits
    QCoreApplication::processEvents(); // the quantity is applied once it has closed
    EXPECT_EQ(lines->item(0, 2)->text(), "1");
    EXPECT_TRUE(button(screen, "AUTHORIZE DEBIT NOTE")->isEnabled());
    // A typed quantity: F2, the text, Enter.
    QTest::keyClick(lines, Qt::Key_F2);
    auto* editor = lines->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText("1.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits
    QCoreApplication::processEvents(); // the quantity is applied once it has closed
    EXPECT_EQ(lines->item(0, 2)->text(), "1.5");
    EXPECT_EQ(lines->item(0, 3)->text(), "₹ 150.00");
    EXPECT_TRUE(shownLabels(screen).contains("TOTAL DEBIT NOTE VALUE"));
    EXPECT_TRUE(shownLabels(screen).contains("₹ 177.00"));

    button(screen, "AUTHORIZE DEBIT NOTE")->click();
    EXPECT_EQ(screen.messageText(), "Debit Note authorized and logged safely to ledger!");
    EXPECT_FALSE(button(screen, "AUTHORIZE DEBIT NOTE")->isEnabled());
    EXPECT_TRUE(button(screen, "PRINT")->isEnabled());
    EXPECT_FALSE(accounts->isEnabled());
    fireTimer(screen.messageTimer());
    EXPECT_EQ(screen.messageText(), "");

    button(screen, "NEW RETURN")->click();
    EXPECT_TRUE(accounts->isEnabled());
    EXPECT_TRUE(shownLabels(screen).contains("ENTITY: None Selected"));
    EXPECT_TRUE(shownLabels(screen).contains("PRN/26-27/0002"));
}

} // namespace
