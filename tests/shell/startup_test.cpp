/*
 * Boots an AppBootRouter in a test folder and checks the status text, the progress and the screen
 * it ends on. Constructing the router sets the first status, the event loop run by qWaitFor takes
 * the sequence to its pause, and after finishBoot() the company manager can be found under the
 * router. A spy on progressChanged records the steps, the text as argument 0 and the progress as
 * argument 1.
 */
#include "support/app_fixture.h"

#include "data/company_file/registry_database_helper.h"
#include "main.h"
#include "presentation/shell/company_manager_screen.h"

#include <QFile>
#include <QSignalSpy>

using Startup = AppFolderTest;

TEST_F(Startup, ShowsTheThreeStepsThenTheCompanyManager)
{
    AppBootRouter router;
    EXPECT_EQ(router.statusMessage(), "Checking for application updates...");
    EXPECT_DOUBLE_EQ(router.progress(), 0.1);
    // The first status is set before the spy is attached, so it is read from the getters above,
    // and steps.at(0) is the second status.
    QSignalSpy steps(&router, &AppBootRouter::progressChanged);
    // The update check finds no server (the closed port every test has), then the sequence runs up to the pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 2; }, 5000));
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps.at(0).at(0).toString(), "Loading application settings...");
    EXPECT_DOUBLE_EQ(steps.at(0).at(1).toDouble(), 0.2);
    EXPECT_EQ(steps.at(1).at(0).toString(), "Loading company manager...");
    EXPECT_DOUBLE_EQ(steps.at(1).at(1).toDouble(), 1.0);
    EXPECT_TRUE(QFile::exists(RegistryDatabaseHelper::instance().databasePath()));
    EXPECT_TRUE(router.booting());
    EXPECT_TRUE(router.pauseTimer().isActive());
    EXPECT_EQ(router.pauseTimer().interval(), 150);
    // Ends the pause by hand, without waiting for the 150 ms timer.
    router.finishBoot();
    EXPECT_FALSE(router.booting());
    auto* manager = router.findChild<CompanyManagerScreen*>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->companies().isEmpty());
}

TEST_F(Startup, RegistryFailureIsReportedAndStartUpGoesOn)
{
    // A folder where the registry file should be makes the open fail.
    QDir().mkpath(RegistryDatabaseHelper::instance().databasePath());
    AppBootRouter router;
    QSignalSpy steps(&router, &AppBootRouter::progressChanged);
    // One step more than in a normal run: the failure comes between the settings step and the
    // company manager step, at index 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 3; }, 5000));
    ASSERT_EQ(steps.size(), 3);
    EXPECT_TRUE(steps.at(1).at(0).toString().startsWith("Application initialization failed: "));
    EXPECT_GT(steps.at(1).at(0).toString().size(), QString("Application initialization failed: ").size()); // the reason
    EXPECT_DOUBLE_EQ(steps.at(1).at(1).toDouble(), 0.9);
    EXPECT_EQ(steps.at(2).at(0).toString(), "Loading company manager...");
    router.finishBoot();
    auto* manager = router.findChild<CompanyManagerScreen*>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->errorText().isEmpty());
    EXPECT_TRUE(manager->showsLoadFailure()); // the reason in place of a spinner that never ends
    EXPECT_FALSE(manager->showsSpinner());
}

TEST_F(Startup, ProgressIsClamped)
{
    AppBootRouter router;
    // Values out of range go to the nearer end: -0.5 gives 0.0, 1.5 gives 1.0.
    router._updateStartupProgress("x", -0.5);
    EXPECT_DOUBLE_EQ(router.progress(), 0.0);
    router._updateStartupProgress("x", 1.5);
    EXPECT_DOUBLE_EQ(router.progress(), 1.0);
}
