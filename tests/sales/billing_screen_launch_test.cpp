/*
 * Clicks the SALES tile on the dashboard under two industry types and checks which billing desk
 * the navigator then has on top: BillingScreen for GENERAL, BillingScreenAuto for AUTOSPARES. Each
 * pass sets the profile before building its own stack and dashboard, then goes back from the desk.
 */
#include "desk_fixture.h"

#include "presentation/sales/billing_screen.h"
#include "presentation/sales/billing_screen_auto.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/framework/app_navigator.h"

#include <QStackedWidget>
#include <QTest>

using BillingScreenLaunchTest = DeskTest;

TEST_F(BillingScreenLaunchTest, SalesTileOpensTheFormOfTheIndustryAndDashboardClosesIt)
{
    addProduct("Brake Pad", 100, 150);
    for (const char* industry : {"GENERAL", "AUTOSPARES"}) {
        SCOPED_TRACE(industry);
        setProfile({{"industry_type", industry}});
        QStackedWidget stack;
        stack.resize(1280, 800);
        AppNavigator::attach(&stack);
        auto* dashboard = new DashboardScreen;
        AppNavigator::setRoot(dashboard);
        stack.show();
        QCoreApplication::processEvents();
        dashboard->state().selectCategory("INVENTORY");
        QWidget* sales = nullptr;
        // Matched by the title property; with no such card the pointer stays null and the assert
        // below stops the test before the click.
        for (QWidget* card : dashboard->tileCards())
            if (card->property("title").toString() == "SALES")
                sales = card;
        ASSERT_NE(sales, nullptr);
        ASSERT_TRUE(sales->isEnabled());

        QTest::mouseClick(sales, Qt::LeftButton);
        QCoreApplication::processEvents(); // the load that the first showing starts
        if (QString(industry) == "GENERAL") {
            // The cast gives null for a desk of another class, so the assert checks which form
            // opened.
            auto* desk = qobject_cast<BillingScreen*>(AppNavigator::top());
            ASSERT_NE(desk, nullptr);
            EXPECT_FALSE(desk->state().isLoading());
            // The product added before the loop, listed with no search typed.
            EXPECT_EQ(desk->state().listedProducts().size(), 1);
        } else {
            auto* desk = qobject_cast<BillingScreenAuto*>(AppNavigator::top());
            ASSERT_NE(desk, nullptr);
            EXPECT_FALSE(desk->state().isLoading());
            EXPECT_TRUE(desk->state().filteredProducts().isEmpty()); // nothing listed before a search
        }
        AppNavigator::top()->findChild<QPushButton*>("back")->click();
        // Just the root dashboard is left.
        EXPECT_EQ(AppNavigator::depth(), 1);
        // The stack is local to this pass, so the navigator is detached before it is destroyed.
        AppNavigator::attach(nullptr);
    }
}
