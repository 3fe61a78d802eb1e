// The spare-parts invoice desk driven from the keyboard: search, alternate group, quantity dialog, cart.
#include "desk_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/sales/billing_screen_auto.h"
#include "presentation/sales/invoice_desk_pane.h"
#include "presentation/sales/invoice_line_dialogs.h"
#include "support/widget_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

class BillingScreenAutoTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        receive(addProduct("Brake Pad", 100, 150, {{"item_code", "BP-1"}, {"alternate_code", "G1"}}), 10, "2026-01-02T09:00:00.000");
        receive(addProduct("Brake Pad Bosch", 90, 140, {{"item_code", "BP-2"}, {"alternate_code", "G1"}}), 3, "2026-01-02T09:00:00.000");
        addProduct("Oil Filter", 50, 80);
        screen = new BillingScreenAuto(&shown.window);
        screen->resize(1200, 800);
        screen->show();
        shown.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        QCoreApplication::processEvents(); // the load that the first showing starts
        ASSERT_FALSE(screen->state().isLoading());
    }
    // The widget that has the keyboard (the offscreen platform does not activate dialogs by itself).
    QWidget* keyboard()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = modal ? modal : &shown.window;
        if (!window->isActiveWindow())
            QApplication::setActiveWindow(window);
        return QApplication::focusWidget();
    }
    void press(Qt::Key key) { QTest::keyClick(keyboard(), key); }
    // The quantity dialog, shown as a sheet inside the desk's window.
    QuantityAndPriceDialog* dialog()
    {
        for (auto* open : shown.window.findChildren<QuantityAndPriceDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    }

    ShownWindow shown;
    BillingScreenAuto* screen = nullptr;
};

} // namespace

TEST_F(BillingScreenAutoTest, SearchAlternateGroupAndQuantityFromTheKeyboard)
{
    EXPECT_EQ(screen->badge()->text(), "0");
    ASSERT_EQ(keyboard(), screen->searchField());
    QTest::keyClicks(keyboard(), "bosch");
    fireTimer(screen->state().searchDebounce());
    EXPECT_EQ(screen->badge()->text(), "1");
    EXPECT_EQ(screen->resultsView()->model()->index(0, 0).data().toString(), "Brake Pad Bosch\nBP-2");

    press(Qt::Key_Down);
    ASSERT_EQ(keyboard(), screen->resultsView());
    press(Qt::Key_Return); // lists the group of the result
    ASSERT_EQ(keyboard(), screen->alternatesView());
    ASSERT_EQ(screen->alternatesView()->rowCount(), 2);
    EXPECT_EQ(screen->alternatesView()->item(0, 0)->text(), "Brake Pad\nItem Code: BP-1, Location: ");
    EXPECT_EQ(screen->alternatesView()->item(1, 2)->text(), "Stk: 3 PCS");
    EXPECT_TRUE(screen->state().lines().isEmpty()); // a result alone adds nothing

    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->isWindow()); // a sheet in the desk's window
    ASSERT_EQ(keyboard(), dialog()->quantityField());
    QTest::keyClicks(keyboard(), "2");
    press(Qt::Key_Return);
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().lines()[0].name, "Brake Pad Bosch");
    EXPECT_DOUBLE_EQ(screen->state().lines()[0].quantity, 2);
    EXPECT_EQ(keyboard(), screen->searchField());
    EXPECT_EQ(screen->searchField()->text(), ""); // empty for the next scan

    // Typing again empties the group panel until a result is picked.
    QTest::keyClicks(keyboard(), "oil");
    EXPECT_EQ(screen->alternatesView()->rowCount(), 0);

    // After a save the rows on show carry the stock the sale left (what the save does after posting).
    screen->searchField()->clear();
    QTest::keyClicks(screen->searchField(), "bosch");
    fireTimer(screen->state().searchDebounce());
    ASSERT_EQ(screen->state().filteredProducts().size(), 1);
    sql::exec(db(), "UPDATE products SET stock_quantity = 1 WHERE name = 'Brake Pad Bosch'");
    EXPECT_EQ(screen->state().refreshStockOfLines(), std::nullopt);
    EXPECT_DOUBLE_EQ(screen->state().filteredProducts().at(0).value("stock_quantity").toDouble(), 1);
}

// A click on a result lists its group and leaves the highlight on the row clicked, not back on the first; the keyboard
// goes back to the search for the next scan.
TEST_F(BillingScreenAutoTest, AClickedResultKeepsTheHighlight)
{
    QTest::keyClicks(keyboard(), "brake");
    fireTimer(screen->state().searchDebounce());
    QTableView* results = screen->resultsView();
    ASSERT_EQ(results->model()->rowCount(), 2);
    const QModelIndex second = results->model()->index(1, 0);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(second).center());
    EXPECT_EQ(results->currentIndex().row(), 1);
    EXPECT_TRUE(results->selectionModel()->isSelected(results->model()->index(1, 0)));
    EXPECT_EQ(screen->alternatesView()->rowCount(), 2);
    EXPECT_EQ(keyboard(), screen->searchField());
    EXPECT_EQ(screen->searchField()->text(), "brake");
}

// A scan acts at once, though the search runs only after a pause in typing: its code (exact, any case) opens its
// product's quantity dialog. A code scanned while that dialog is open is not typed into Quantity: the open line is
// taken as it stands and the code is the next line, so two part codes in a row give two lines. Escape empties the
// search.
TEST_F(BillingScreenAutoTest, PartCodesScannedInARowBecomeLinesAtOnce)
{
    addProduct("Brake Pad Bosch XL", 95, 145, {{"item_code", "BP-22"}});
    screen->state()._loadBillingScreenData();
    auto* guard = screen->findChild<ScanBurstGuard*>();
    ASSERT_NE(guard, nullptr);
    qint64 now = 1000;
    guard->setClock([&now] { return now; });
    const auto scan = [&](const char* code) {
        now += 500;
        for (const char* c = code; *c; ++c) {
            now += 3; // a scanner, holding Shift for the capitals and the hyphen
            QTest::keyClick(keyboard(), *c, QChar(*c).isUpper() || *c == '-' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += 3;
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    QTest::keyClicks(keyboard(), "dis"); // a person's search, left
    scan("BP-2"); // no search waited for
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Item: Brake Pad Bosch"); // not BP-22, listed by the same text
    ASSERT_EQ(keyboard(), dialog()->quantityField());

    scan("bp-1");
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().lines().at(0).name, "Brake Pad Bosch");
    EXPECT_EQ(screen->state().lines().at(0).quantity, 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Item: Brake Pad");
    now += 300;
    press(Qt::Key_Return); // the person's Enter takes the second line
    ASSERT_EQ(screen->state().lines().size(), 2);
    EXPECT_EQ(screen->state().lines().at(1).name, "Brake Pad");
    EXPECT_EQ(keyboard(), screen->searchField());

    scan("BP"); // a part of two codes
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screen->searchField()->text(), "");
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message(), "Barcode not found: \"BP\"");

    QTest::keyClicks(keyboard(), "brake");
    press(Qt::Key_Escape);
    EXPECT_EQ(screen->searchField()->text(), "");
}
