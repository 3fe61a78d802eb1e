#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Where the company manager hands over once a company database is open: the setup wizard for a company whose setup
// is pending, the dashboard otherwise. The setup wizard is built here by default; the dashboard registers its page
// builder (from its own source file). Without a builder the hand-off only shows an information toast (and a wizard
// counts as closed at once).
class CompanyHome {
public:
    using SetupWizardBuilder = std::function<QWidget*(const QString& companyName, const QString& databaseFile)>;
    using DashboardBuilder = std::function<QWidget*()>;

    // Replaces how the setup wizard page is built (for the company's name and its database file name).
    static void registerSetupWizard(SetupWizardBuilder builder);
    // Registers how the dashboard page is built.
    static void registerDashboard(DashboardBuilder builder);

    // Shows the setup wizard as a new page above the current one; `onClosed` runs when that page closes.
    static void openSetupWizard(QWidget* context, const QString& companyName, const QString& databaseFile,
                                std::function<void()> onClosed = {});
    // Replaces the current page (the company manager's) with the dashboard.
    static void openDashboard(QWidget* context);
};
