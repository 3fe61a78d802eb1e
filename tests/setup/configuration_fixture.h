#pragma once

#include "setup_fixture.h"

#include "presentation/setup/configuration_screen_state.h"

// A set-up company (profile saved, its bank the default settlement bank, registry row completed) and a configuration state over it whose reports are
// collected as "<kind>: <message>".
class ConfigurationTest : public SetupWizardTest {
protected:
    using Text = ConfigurationScreenState::Text;
    using Tab = ConfigurationScreenState::Tab;

    void SetUp() override;
    // A state with the company loaded.
    ConfigurationScreenState& loaded();
    QVariant profileValue(const char* column);

    ConfigurationScreenState state;
    QStringList reports;
    // Collects into reports (a second state can report here too).
    FunctionReport _report{[this](ToastType type, const QString& message) {
        static const char* const kinds[] = {"success", "error", "warning", "info"};
        reports << QString::fromLatin1(kinds[int(type)]) + QStringLiteral(": ") + message;
    }};
};
