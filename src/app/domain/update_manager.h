#pragma once

#include "model/update_info.h"

#include <QWidget>
#include <functional>
#include <optional>

// Asks the update server for a newer version and offers it to the user.
class UpdateManager {
public:
    using CheckCallback = std::function<void(std::optional<UpdateInfo>)>;

    static UpdateManager& instance();

    // Reports the newer version, or nothing when there is none or the check failed.
    void checkForUpdates(CheckCallback done);
    // Shows the offer for the update; `closed` runs when the user has answered.
    void showUpdateNotificationPrompt(QWidget* context, const UpdateInfo& info, std::function<void()> closed);

private:
    UpdateManager() = default;
};
