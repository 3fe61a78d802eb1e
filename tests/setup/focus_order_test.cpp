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
    QTest::keyClicks(wizard.findChild<QLineEdit*>("phoneField"), "9988776655");
    QTest::keyClicks(wizard.findChild<QLineEdit*>("addressField"), "12 Main Road");
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(wizard.state().currentStep, step);
        expectTabOrderFollowsScreen(&wizard);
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
