/*
 * Drives the dashboard through its real widgets, with a company database behind it and a
 * QStackedWidget as the page stack. The fixture seeds a profile and one customer account holding
 * 100, swaps screen factories for plain labels and makes the dashboard the root page, so a test
 * can click a tile and read the navigation depth. Several tests write to the database directly and
 * then read the third scorecard to learn whether the figures were recalculated. Tests of geometry
 * and keyboard focus show the stack first. Registered screens and the update-server override
 * outlive a single test, so they are put back afterwards.
 */
#include "support/app_fixture.h"
#include "services/service_endpoints.h"

#include "data/company_file/sql.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/window_scan_guard.h"
#include "presentation/shell/company_home.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/documents/return_desk_widgets.h"

namespace {

// A dashboard as the root page of a page stack, with two stand-in screens registered.
class DashboardScreenTest : public CompanyTest {
protected:
    // The rows go in before the dashboard is built, so its first calculation already finds them.
    // The old factories are saved before the labels replace them.
    void SetUp() override
    {
        CompanyTest::SetUp();
        sql::insert(db(), "company_profile", {{"company_name", "X"}, {"phone", "1"}}); // rupees, as the schema has it
        sql::insert(db(), "chart_of_accounts", {{"code", 1101}, {"name", "Cust"}, {"parent_header", "ASSETS"},
                                                {"account_type", "CUSTOMER"}, {"current_balance", 100.0}});
        // PartiesScreen is saved although no label is put in its place here, because one test
        // removes it and another registers its own.
        for (const char* id : {"InventoryScreen", "UnitsMasterScreen", "PartiesScreen"})
            saved.insert(id, ScreenRegistry::factory(id));
        ScreenRegistry::add("InventoryScreen", [] { return new QLabel("products"); });
        ScreenRegistry::add("UnitsMasterScreen", [] { return new QLabel("units"); });
        stack.resize(1280, 800);
        // The navigator needs its stack before setRoot can place a page on it.
        AppNavigator::attach(&stack);
        dashboard = new DashboardScreen;
        AppNavigator::setRoot(dashboard);
        QCoreApplication::processEvents(); // the loads start after the first frame
    }
    void TearDown() override
    {
        // An empty saved factory means the id was not registered before the test, so it is removed
        // rather than registered with nothing to call.
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value())
                ScreenRegistry::add(it.key(), it.value());
            else
                ScreenRegistry::remove(it.key());
        }
        // The stack is a member and lives until the fixture is destroyed, so the navigator lets go
        // of it while it still exists.
        AppNavigator::attach(nullptr);
        CompanyTest::TearDown();
    }
    // Searches the cards shown at the time of the call and gives null when no title matches, so a
    // test that changes the category has to call it after the change.
    QWidget* tile(const QString& title)
    {
        for (QWidget* card : dashboard->tileCards())
            if (card->property("title").toString() == title)
                return card;
        return nullptr;
    }
    // Goes straight to the table without telling the dashboard. The figure on screen therefore
    // stays old until something makes it recalculate, which is what the tests rely on.
    void setCustomerBalance(double balance)
    {
        sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = ? WHERE code = 1101", {balance});
    }
    // Index 2 is the customers' figure; sales of the day and cash with bank come before it,
    // suppliers after it.
    QString dueFromCustomers() { return dashboard->scorecardValues().at(2)->text(); }

    QStackedWidget stack;
    // Turns null if the page is destroyed, for instance when a test sets another root.
    QPointer<DashboardScreen> dashboard;
    QHash<QString, ScreenRegistry::Factory> saved;
};

TEST_F(DashboardScreenTest, ShowsFiguresAndPanels)
{
    EXPECT_FALSE(dashboard->state().loading);
    EXPECT_EQ(dueFromCustomers(), "₹ 100.00");
    EXPECT_TRUE(dashboard->syncButton()->isHidden());
    EXPECT_TRUE(dashboard->configButton()->isEnabled()); // the configuration screen is registered
    EXPECT_EQ(dashboard->lowStockCount()->text(), "0");
    EXPECT_FALSE(dashboard->lowStockEmptyLabel()->isHidden());
    EXPECT_EQ(dashboard->lowStockEmptyLabel()->text(), Icons::messageHtml("✓ All inventory stocks are healthy.", 16));
    // These are the tiles of MASTERS, the category shown before anything is selected.
    EXPECT_EQ(dashboard->tileCards().size(), 5);
    EXPECT_TRUE(tile("PRODUCTS / ITEMS")->isEnabled());
    // A tile's availability is looked at when the tiles are made, so the test goes to FINANCE and
    // back to have the MASTERS tiles made anew.
    ScreenRegistry::remove("PartiesScreen");
    dashboard->state().selectCategory("FINANCE");
    dashboard->state().selectCategory("MASTERS");
    EXPECT_FALSE(tile("CUSTOMERS / SUPPLIERS")->isEnabled()); // its screen is not available
}

TEST_F(DashboardScreenTest, ClosingAPageRecalculates)
{
    QTest::mouseClick(tile("PRODUCTS / ITEMS"), Qt::LeftButton);
    ASSERT_EQ(AppNavigator::depth(), 2);
    // The write happens while the other page is on top. The old 100.00 must still show, so the
    // 250.00 read later can only come from closing the page.
    setCustomerBalance(250);
    EXPECT_EQ(dueFromCustomers(), "₹ 100.00");
    AppNavigator::close(AppNavigator::top());
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(dueFromCustomers(), "₹ 250.00");
}

TEST_F(DashboardScreenTest, PopupHasItsSizeClosesOnOutsideClickAndRecalculatesNothing)
{
    // A negative balance makes the later refresh easy to tell apart: 100.00 before it, (75.00) in
    // parentheses after it.
    setCustomerBalance(-75);
    QSize box;
    bool wasPopup = false;
    // Queued before the click because a modal popup runs its own event loop: the click does not
    // return until the popup has closed, so the checks have to run from inside that loop.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<OverlayDialog*>(QApplication::activeModalWidget());
        wasPopup = popup != nullptr;
        if (!popup)
            return;
        box = popup->panelSize();
        // The popup widget is larger than its panel, so a point 2 pixels from its corner hits the
        // area around the box.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(2, 2)); // outside the box
        // If the outside click did not close it, this ends the modal loop, so the test can go on
        // instead of hanging.
        if (popup->isVisible())
            popup->reject();
    });
    QTest::mouseClick(tile("UNITS"), Qt::LeftButton);
    EXPECT_TRUE(wasPopup);
    EXPECT_EQ(box, QSize(450, 650));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(dueFromCustomers(), "₹ 100.00");
    dashboard->refreshButton()->click();
    EXPECT_EQ(dueFromCustomers(), "₹ (75.00)");
}

TEST_F(DashboardScreenTest, SidebarCategoryAndOwnerView)
{
    dashboard->state().toggleSidebar();
    dashboard->state().selectCategory("SERVICES");
    EXPECT_EQ(dashboard->tileCards().size(), 9);
    EXPECT_FALSE(dashboard->state().sidebarExpanded);
    EXPECT_EQ(dashboard->state().selectedCategory, "SERVICES");

    // The first dashboard was built without this row and hides its sync button. The second is
    // built after the insert and given a round of events for its load.
    sql::exec(db(), "INSERT INTO owner_view_config (id, enabled) VALUES (1, 1)");
    auto* second = new DashboardScreen;
    AppNavigator::setRoot(second);
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->syncButton()->isHidden());
}

TEST_F(DashboardScreenTest, WhatsNewCarriesNoBadgeInABuildWithoutAnUpdateServer)
{
    // Counts the tool buttons whose badge property holds text; each comparison adds 1 or 0.
    const auto badges = [](QWidget* root) {
        int count = 0;
        for (QToolButton* item : root->findChildren<QToolButton*>())
            count += !item->property("badge").toString().isEmpty();
        return count;
    };
    EXPECT_EQ(badges(dashboard), 1);
    // Set before the second dashboard is built, so that its side bar is made under the override.
    // It is not tied to the fixture, hence the reset at the end.
    ServiceEndpoints::setNoUpdateServerOverride(true);
    auto* plain = new DashboardScreen;
    AppNavigator::setRoot(plain);
    EXPECT_EQ(badges(plain), 0);
    ServiceEndpoints::setNoUpdateServerOverride(false);
}

// Tiles in a scroll area were once laid out one pixel high: check real geometry in a shown window.
TEST_F(DashboardScreenTest, EveryEnabledTileCanBeSeenAtCommonWindowSizes)
{
    // With a screen registered this tile is enabled and gets measured; otherwise the loop below
    // would skip it.
    ScreenRegistry::add("PartiesScreen", [] { return new QLabel("parties"); });
    stack.show();
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        stack.resize(size);
        for (const char* category : {"MASTERS", "INVENTORY", "FINANCE", "SERVICES", "REPORTS"}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(category).toStdString());
            dashboard->state().selectCategory(category);
            // New tiles have their place only once the pending layout requests are handled, so
            // both calls come before any measuring.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            ASSERT_FALSE(dashboard->tileCards().isEmpty());
            for (QWidget* card : dashboard->tileCards()) {
                if (!card->isEnabled())
                    continue;
                SCOPED_TRACE(card->property("title").toString().toStdString());
                EXPECT_TRUE(card->isVisible());
                EXPECT_GE(card->height(), 56);
                // A tile is 2.8 times as wide as it is high, give or take 2 pixels: one 280 wide
                // should be about 100 high.
                EXPECT_NEAR(card->width() / 2.8, card->height(), 2.0);
                // Scrolled to, the whole tile lies inside the scroll area's view.
                auto* area = qobject_cast<QScrollArea*>(card->parentWidget()->parentWidget()->parentWidget());
                // Three parents up from a card are the scrolled content, the viewport and then the
                // scroll area. Another container in between would make this cast fail.
                ASSERT_NE(area, nullptr);
                area->ensureWidgetVisible(card, 0, 0);
                // The position is taken in viewport coordinates after scrolling, so a tile cut off
                // at an edge, or taller than the view, fails the check.
                const QRect inView(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
                EXPECT_TRUE(area->viewport()->rect().contains(inView)) << inView.y() << " " << inView.height();
            }
        }
    }
}

TEST_F(DashboardScreenTest, TilesAndSidebarWorkFromTheKeyboard)
{
    stack.show();
    stack.activateWindow();
    QCoreApplication::processEvents();
    // Tab from the first sidebar entry reaches the first tile; Space on an entry selects its category.
    QToolButton* finance = nullptr;
    for (QToolButton* item : dashboard->findChildren<QToolButton*>())
        if (item->property("label").toString() == "FINANCE")
            finance = item;
    ASSERT_NE(finance, nullptr);
    finance->setFocus();
    QTest::keyClick(finance, Qt::Key_Space);
    EXPECT_EQ(dashboard->state().selectedCategory, "FINANCE");
    // Focus steps back from FINANCE to INVENTORY. The Enter goes to whatever has focus, so the tab
    // order is tested along with the key.
    QTest::keyClick(finance, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(dashboard->state().selectedCategory, "INVENTORY");
    dashboard->state().selectCategory("MASTERS");
    QCoreApplication::processEvents();
    QWidget* products = tile("PRODUCTS / ITEMS");
    // Every available tile takes a Tab: the bound leaves room for the screens still to come.
    for (int i = 0; i < 80 && QApplication::focusWidget() != products; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), products);
    QTest::keyClick(products, Qt::Key_Return);
    EXPECT_EQ(AppNavigator::depth(), 2);
}

// A screen left from the keyboard hands it back to the tile that opened it, never to the side bar's menu button that Qt
// passes it to as the screen goes (a scan's Return there would fold the side bar).
TEST_F(DashboardScreenTest, LeavingAScreenGivesTheKeyboardBackToTheTileThatOpenedIt)
{
    // The plain label cannot show a change of focus. This page passes its focus on to a line edit,
    // as a screen with a scan field would.
    ScreenRegistry::add("InventoryScreen", [] {
        auto* screen = new QWidget;
        auto* scan = new QLineEdit(screen);
        screen->setFocusProxy(scan);
        return screen;
    });
    stack.show();
    stack.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks have to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    dashboard->state().selectCategory("MASTERS");
    QCoreApplication::processEvents();
    QWidget* products = tile("PRODUCTS / ITEMS");
    ASSERT_NE(products, nullptr);
    products->setFocus();
    QTest::keyClick(products, Qt::Key_Return);
    ASSERT_EQ(AppNavigator::depth(), 2);
    // Shows that the focus really left the tile; without this the last check could pass with
    // nothing handed back.
    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    AppNavigator::pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), products);
}

// Opened from the company list, the dashboard has the keyboard on its first tile, not on the side bar's menu button
// (whose Return folds the side bar). A scanner's code typed there opens nothing and folds nothing: it is refused by name.
TEST_F(DashboardScreenTest, OpenedTheKeyboardRestsOnTheFirstTileWhereAScanIsRefused)
{
    stack.show();
    stack.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    // A bare widget stands for the company list and takes the fixture dashboard's place as root.
    auto* companyList = new QWidget;
    AppNavigator::setRoot(companyList);
    CompanyHome::registerDashboard([] { return new DashboardScreen; }); // (another test may have taken it away)
    CompanyHome::openDashboard(companyList);
    // Handling one event can queue another, so a single round may end before the focus has
    // settled.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    auto* opened = qobject_cast<DashboardScreen*>(AppNavigator::top());
    ASSERT_NE(opened, nullptr);
    // Kept in a local so that both iterators, and the end compared with below, belong to the same
    // list.
    const QList<QWidget*> tiles = opened->tileCards();
    const auto first = std::find_if(tiles.cbegin(), tiles.cend(), [](const QWidget* tile) { return tile->isEnabled(); });
    ASSERT_NE(first, tiles.cend());
    EXPECT_EQ(stack.focusWidget(), *first) << stack.focusWidget()->metaObject()->className();

    // A clock of the test's own fixes the gap between keys at 3, however slow the machine is. The
    // 13 digits run from 1003 to 1039 and the Return comes at 1042.
    qint64 now = 1000;
    AppNavigator::scanGuard()->setClock([&now] { return now; });
    for (const char* c = "8901000000011"; *c; ++c) {
        now += 3;
        QTest::keyClick(stack.focusWidget(), *c);
    }
    now += 3;
    QTest::keyClick(stack.focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The Return lands on a focused tile and would open its page, giving depth 2, if the burst
    // were not recognised as a scan.
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(AppNavigator::top(), opened);
    EXPECT_TRUE(opened->state().sidebarExpanded);
    QStringList toasts;
    for (const ToastView* toast : DesktopToast::shown())
        toasts << toast->message();
    EXPECT_TRUE(toasts.contains(WindowScanGuard::refusal("8901000000011"))) << toasts.join(" | ").toStdString();
}

TEST_F(DashboardScreenTest, SwitchCompanyReturnsToTheManager)
{
    dashboard->_switchCompany();
    // Depth 1 means the manager replaced the dashboard as root instead of being stacked on top of
    // it.
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_NE(qobject_cast<CompanyManagerScreen*>(AppNavigator::top()), nullptr);
}

} // namespace

TEST_F(DashboardScreenTest, AMessageOfTwoLinesMovesNeitherTheSidebarNorTheTiles)
{
    stack.show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QToolButton* exit = nullptr;
    for (auto* button : dashboard->findChildren<QToolButton*>())
        if (button->toolTip() == "Exit Application" || button->text().contains("Exit Application"))
            exit = button;
    ASSERT_NE(exit, nullptr);
    ASSERT_FALSE(dashboard->tileCards().isEmpty());
    QWidget* lastTile = dashboard->tileCards().last();
    // Both rectangles are in dashboard coordinates, so a shift of a parent widget shows up as well
    // as a move inside it.
    const QRect exitBefore(exit->mapTo(dashboard, QPoint(0, 0)), exit->size());
    const QRect tileBefore(lastTile->mapTo(dashboard, QPoint(0, 0)), lastTile->size());

    // With the table renamed the balance queries fail, which brings up the message bar with a text
    // of more than one line.
    sql::exec(db(), "ALTER TABLE chart_of_accounts RENAME TO chart_of_accounts_gone");
    dashboard->state()._calculateBusinessMetrics();
    QCoreApplication::processEvents();

    MessageBar* bar = dashboard->messageBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->shownText().contains('\n')) << bar->shownText().toStdString();
    EXPECT_GE(bar->height(), 2 * bar->fontMetrics().lineSpacing());
    EXPECT_EQ(QRect(exit->mapTo(dashboard, QPoint(0, 0)), exit->size()), exitBefore);
    EXPECT_EQ(QRect(lastTile->mapTo(dashboard, QPoint(0, 0)), lastTile->size()), tileBefore);
    // The bar lies over the foot of the content, beside the sidebar and above the footer, whole.
    EXPECT_GE(bar->geometry().left(), exitBefore.right());
    // The bottom 26 pixels belong to the footer and must stay uncovered.
    EXPECT_LE(bar->geometry().bottom(), dashboard->height() - 26);
    EXPECT_GE(bar->geometry().top(), 0);
    sql::exec(db(), "ALTER TABLE chart_of_accounts_gone RENAME TO chart_of_accounts");
}
