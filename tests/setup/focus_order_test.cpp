/*
 * Takes the setup wizard through its three steps, then opens the voucher configuration, and checks
 * on both screens that Tab visits the controls in the order they stand on screen.
 */
#include "setup_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/setup/voucher_configuration.h"

#include <QPushButton>
#include <QTest>

namespace {

using SetupFocusOrderTest = SetupWizardTest;

TEST_F(SetupFocusOrderTest, WizardStepsAndVoucherConfigurationTabInScreenOrder)
{
    SetupScreen wizard(QStringLiteral("Test Traders"), QStringLiteral("test.db"));
    wizard.resize(1280, 720);
    wizard.show();
    QCoreApplication::processEvents();
    auto* primary = wizard.findChild<QPushButton*>("primaryStep");
    ASSERT_NE(primary, nullptr);
    // Step 1 refuses an empty phone or address, so without these two texts the first click would
    // leave the wizard there and the check of currentStep would fail in the second round.
    QTest::keyClicks(wizard.findChild<QLineEdit*>("phoneField"), "9988776655");
    QTest::keyClicks(wizard.findChild<QLineEdit*>("addressField"), "12 Main Road");
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(wizard.state().currentStep, step);
        // The way back to the company list comes after the step's own buttons, never right after the last field.
        auto* companyList = wizard.findChild<QPushButton*>("companyList");
        expectTabOrderFollowsScreen(&wizard, {companyList});
        const QList<QWidget*> stops = tabStops(&wizard);
        EXPECT_EQ(stops.value((stops.indexOf(primary) + 1) % stops.size()), companyList); // Tab wraps round
        // On step 3 the primary action commits the setup, so the loop clicks only from 1 to 2 and
        // from 2 to 3.
        if (step < 3)
            QTest::mouseClick(primary, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    VoucherConfiguration configuration;
    configuration.resize(800, 700);
    configuration.show();
    QCoreApplication::processEvents();
    expectTabOrderFollowsScreen(&configuration);
}

} // namespace
