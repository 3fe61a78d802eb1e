/*
 * Keeps one replaceable builder for each of two pages and hands the built page to AppNavigator.
 * The wizard is pushed above the current page, while the dashboard replaces it. A builder
 * registered later affects only pages opened after that.
 */
#include "presentation/shell/company_home.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/setup/setup_screen.h"

namespace {

CompanyHome::SetupWizardBuilder& wizardBuilder()
{
    // Created on first use, so a registration made during another source file's static
    // initialisation already finds it.
    static CompanyHome::SetupWizardBuilder builder = [](const QString& companyName, const QString& databaseFile) {
        return new SetupScreen(companyName, databaseFile);
    };
    return builder;
}

CompanyHome::DashboardBuilder& dashboardBuilder()
{
    // Starts empty, which openDashboard tests for; calling an empty std::function would throw.
    static CompanyHome::DashboardBuilder builder;
    return builder;
}

} // namespace

void CompanyHome::registerSetupWizard(SetupWizardBuilder builder)
{
    wizardBuilder() = std::move(builder);
}

void CompanyHome::registerDashboard(DashboardBuilder builder)
{
    dashboardBuilder() = std::move(builder);
}

void CompanyHome::openSetupWizard(QWidget* context, const QString& companyName, const QString& databaseFile,
                                  std::function<void()> onClosed)
{
    if (!wizardBuilder()) {
        AppUtils::toastInfo(context, QStringLiteral("Company setup is not available yet."));
        // As if the wizard had closed at once: the caller reloads and lists the company with its setup pending.
        if (onClosed)
            onClosed();
        // onClosed has already run, so going on would use it twice.
        return;
    }
    AppNavigator::push(wizardBuilder()(companyName, databaseFile), std::move(onClosed));
}

void CompanyHome::openDashboard(QWidget* context)
{
    if (!dashboardBuilder()) {
        AppUtils::toastInfo(context, QStringLiteral("The dashboard is not available yet."));
        return;
    }
    AppNavigator::replace(dashboardBuilder()());
}
