#include "domain/update_manager.h"

#include <QMessageBox>

UpdateManager& UpdateManager::instance()
{
    static UpdateManager manager;
    return manager;
}

void UpdateManager::checkForUpdates(CheckCallback done)
{
    // This build is not connected to an update server: there is never a newer version to offer.
    done(std::nullopt);
}

void UpdateManager::showUpdateNotificationPrompt(QWidget* context, const UpdateInfo& info, std::function<void()> closed)
{
    QMessageBox::information(context, QStringLiteral("Update available"),
                             QStringLiteral("Version %1 is available.").arg(info.version));
    if (closed)
        closed();
}
