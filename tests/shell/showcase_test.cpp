#include "support/trading_company.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/shell/screen_registry.h"

namespace {

using ShowcaseTest = TradingCompanyTest;

// Not a check: shows one screen of a trading company in a 1280 x 720 window for a person, or for
// scripts/screenshots, to look at. Runs only when QUARVO_SHOWCASE names the screen ("manager",
// "dashboard", "product", "sales") and QUARVO_SHOWCASE_SECONDS (default 10) says how long to stay.
TEST_F(ShowcaseTest, ShowScreen)
{
    const QString which = qEnvironmentVariable("QUARVO_SHOWCASE");
    if (which.isEmpty())
        GTEST_SKIP() << "set QUARVO_SHOWCASE to look at a screen";
    addCustomer(100001, "Anand Stores");
    addProduct("Brake Pad", 100, 150, 240);
    addProduct("Clutch Plate", 0.4, 900, 1250);
    QStackedWidget stack;
    stack.setWindowTitle(QStringLiteral("Quarvo"));
    stack.setGeometry(0, 0, 1280, 720);
    AppNavigator::attach(&stack);
    if (which == QStringLiteral("manager"))
        AppNavigator::setRoot(new CompanyManagerScreen);
    else
        AppNavigator::setRoot(new DashboardScreen);
    const QString pushed = which == QStringLiteral("product") ? QStringLiteral("InventoryScreen")
                           : which == QStringLiteral("sales") ? QStringLiteral("BillingScreen")
                                                              : QString();
    if (!pushed.isEmpty())
        AppNavigator::push(ScreenRegistry::create(pushed));
    stack.show();
    QTimer::singleShot(qEnvironmentVariableIntValue("QUARVO_SHOWCASE_SECONDS") * 1000 ?: 10000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    AppNavigator::attach(nullptr);
}

} // namespace
