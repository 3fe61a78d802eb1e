#pragma once

#include "presentation/setup/setup_screen.h"
#include "support/app_fixture.h"

#include <memory>

// A new company registered as "test.db" with its setup pending, and a wizard over it whose three steps
// hold valid entries.
class SetupWizardTest : public CompanyTest {
protected:
    void SetUp() override;
    // A wizard with its masters loaded, "today" fixed to 14 December 2026 and valid entries on every step.
    std::unique_ptr<SetupScreenState> filledWizard();
    // Chooses the region of the seed data with this code (IN-TN, AE, OMAN).
    static void chooseRegion(SetupScreenState& wizard, const QString& regionCode);
    QString setupStatus();
    int count(const QString& table, const QString& where = QStringLiteral("1"));
};
