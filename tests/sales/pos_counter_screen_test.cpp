#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/sql.h"
#include "presentation/sales/fast_pos_billing_screen.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class PosCounterScreenTest : public TradingCompanyTest {};

// The counter by keyboard: a scanner's Enter adds, F7 takes off, F4 returns to the field, F2 completes and prints.
TEST_F(PosCounterScreenTest, KeyboardSale)
{
    const qint64 gear = addProduct("GEAR", 10, 4, 50, 18);
    sql::exec(db(), "UPDATE products SET barcode = '8901' WHERE id = ?", {gear});
    addProduct("BELT", 10, 4, 20, 5);
    ShownWindow shown;
    auto* screen = new FastPosBillingScreen(&shown.window);
    shown.window.resize(1280, 720);
    screen->resize(1280, 720);
    screen->show();
    int printed = 0;
    screen->state().setReceiptPrinter([&printed](const QByteArray&) { ++printed; });
    const auto label = [screen](const QString& prefix) {
        for (auto* l : screen->findChildren<QLabel*>())
            if (l->text().startsWith(prefix))
                return l;
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_TRUE(label("Sequence No: ")); // no number until the load
    QCoreApplication::processEvents(); // the load after the first show
    ASSERT_TRUE(label("Sequence No: INV/26-27/0001"));
    QLineEdit* scan = screen->scanField();
    EXPECT_TRUE(scan->hasFocus());
    EXPECT_GT(screen->basketView()->parentWidget()->height(), 200);

    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(scan, " 8901");
        QTest::keyClick(scan, Qt::Key_Return);
    }
    EXPECT_TRUE(scan->text().isEmpty());
    QTest::keyClicks(scan, "belt");
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_EQ(scan->text(), ""); // not found, cleared all the same
    auto* model = screen->basketView()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "GEAR");
    EXPECT_EQ(model->index(0, 1).data().toString(), "₹ 50.00"); // the company's decimals, as the totals
    EXPECT_EQ(model->index(0, 2).data().toString(), "3 PCS");
    EXPECT_EQ(model->index(0, 3).data().toString(), "₹ 150.00");
    EXPECT_TRUE(label("₹ 177.00")); // grand total with 18 % tax

    // UPI by its button, F4 back to the scan field, F2 completes.
    for (auto* b : screen->findChildren<QPushButton*>())
        if (b->text() == "UPI / BANK")
            b->click();
    EXPECT_EQ(screen->state().paymentMode(), "UPI");
    QTest::keyClick(scan, Qt::Key_F4);
    EXPECT_TRUE(scan->hasFocus());
    EXPECT_EQ(tabStops(screen), QList<QWidget*>{scan}); // the buttons are worked by their keys
    QTest::keyClick(scan, Qt::Key_F2);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(label("Sequence No: INV/26-27/0002"));
    EXPECT_TRUE(scan->hasFocus());
    EXPECT_EQ(sql::scalar(db(), "SELECT payment_mode FROM inventory_vouchers").toString(), "UPI");

    QTest::keyClick(scan, Qt::Key_Return); // blank: nothing
    QTest::keyClicks(scan, "8901");
    QTest::keyClick(scan, Qt::Key_Return);
    ASSERT_EQ(model->rowCount(), 1);
    QTest::keyClick(scan, Qt::Key_F7);
    EXPECT_EQ(model->rowCount(), 0);
}

// After each sale and its printer dialog, closed by Escape, the keys work again at once: focus is back on the
// scan field, so F2 completes the next sale without a click.
TEST_F(PosCounterScreenTest, TheKeysWorkAgainAfterEverySaleAndItsDialog)
{
    const qint64 gear = addProduct("GEAR", 10, 4, 50, 18);
    sql::exec(db(), "UPDATE products SET barcode = '8901' WHERE id = ?", {gear});
    ShownWindow shown;
    auto* screen = new FastPosBillingScreen(&shown.window);
    screen->resize(1280, 720);
    screen->show();
    int printed = 0;
    screen->state().setReceiptPrinter([&](const QByteArray&) {
        ++printed;
        QDialog dialog(screen);
        auto* field = new QLineEdit(&dialog);
        field->setFocus();
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        dialog.exec();
    });
    QCoreApplication::processEvents();
    QLineEdit* scan = screen->scanField();
    for (int sale = 1; sale <= 3; ++sale) {
        QTest::keyClicks(QApplication::focusWidget(), "8901");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(screen->basketView()->model()->rowCount(), 1) << "sale " << sale;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCoreApplication::processEvents();
        EXPECT_EQ(printed, sale);
        EXPECT_TRUE(scan->hasFocus()) << "sale " << sale;
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 3);
}

// A scanner types the code's digits and Enter into whatever holds the focus. Whatever was clicked or tabbed to
// before, the scan adds its line and presses no button: the scan field owns the counter's keyboard.
TEST_F(PosCounterScreenTest, AScanAddsItsLineWhateverWasClickedOrTabbedBefore)
{
    const qint64 gear = addProduct("GEAR", 50, 4, 50, 18);
    const qint64 belt = addProduct("BELT", 50, 4, 20, 5);
    sql::exec(db(), "UPDATE products SET barcode = '8901' WHERE id = ?", {gear});
    sql::exec(db(), "UPDATE products SET barcode = '8902' WHERE id = ?", {belt});
    struct Case {
        const char* before; // how the focus was put somewhere else before the scan
        QString button;     // the button clicked, or tabbed to from the scan field
        int tabs;           // 0: clicked
    };
    const QList<Case> cases = {
        {"DELETE tabbed to", "DELETE [F7]", 1},
        {"CASH tabbed to", "CASH", 2},
        {"UPI / BANK tabbed to", "UPI / BANK", 3},
        {"COMPLETE & PRINT tabbed to", "COMPLETE & PRINT [F2]", 4},
        {"DELETE clicked", "DELETE [F7]", 0},
        {"CASH clicked", "CASH", 0},
        {"UPI / BANK clicked", "UPI / BANK", 0},
        {"the page itself", QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ShownWindow shown;
        auto* screen = new FastPosBillingScreen(&shown.window);
        screen->resize(1280, 720);
        screen->show();
        int printed = 0;
        screen->state().setReceiptPrinter([&printed](const QByteArray&) { ++printed; });
        QCoreApplication::processEvents();
        QLineEdit* scan = screen->scanField();
        // Each key goes to whatever holds the focus as it comes.
        const auto scanCode = [](const char* code) {
            for (const char* digit = code; *digit; ++digit)
                QTest::keyClick(QApplication::focusWidget(), *digit);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        scanCode("8901");
        scanCode("8902");
        QPushButton* button = nullptr;
        for (auto* b : screen->findChildren<QPushButton*>())
            if (!c.button.isEmpty() && b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == c.button)
                button = b;
        ASSERT_TRUE(c.button.isEmpty() || button);
        if (c.button.isEmpty())
            screen->setFocus();
        else if (c.tabs == 0)
            QTest::mouseClick(button, Qt::LeftButton);
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int linesBefore = int(screen->state().lines().size());
        int pressed = 0;
        for (auto* b : screen->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, screen, [&pressed] { ++pressed; });

        scanCode("8901");
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(printed, 0);
        ASSERT_EQ(screen->state().lines().size(), linesBefore);
        EXPECT_EQ(screen->state().lines().front().name, "GEAR");
        EXPECT_EQ(screen->state().lines().front().quantity, 2);
        EXPECT_TRUE(scan->hasFocus());
        EXPECT_TRUE(scan->text().isEmpty());
        EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 0);
    }
}

// A counter that did not load scans nothing: its scan field is off and says why.
TEST_F(PosCounterScreenTest, AFailedLoadTurnsTheScanFieldOffAndSaysWhy)
{
    sql::exec(db(), "DELETE FROM company_profile");
    ShownWindow shown;
    auto* screen = new FastPosBillingScreen(&shown.window);
    screen->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->state().loadFailed());
    EXPECT_FALSE(screen->scanField()->isEnabled());
    EXPECT_EQ(screen->scanField()->placeholderText(), "Counter not loaded: Company profile not found.");
}

} // namespace
