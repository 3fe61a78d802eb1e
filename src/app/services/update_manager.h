#pragma once

#include "model/update_info.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Asks the update server for a newer version, offers it to the user, and downloads, checks and installs it.
class UpdateManager {
public:
    using CheckCallback = std::function<void(std::optional<UpdateInfo>)>;

    struct DownloadCallbacks {
        // Only when installing failed after the package was checked, with the reason.
        std::function<void(const QString& reason)> completed;
        std::function<void(const QString&)> error;
        std::function<void(double)> progress;
        std::function<void(const QString&)> status;
    };

    static UpdateManager& instance();

    // Reports the newer version that offers a package, or nothing: when there is none or the check failed
    // (logged as "Background update check skipped: <error>"). A server that does not answer within a few seconds
    // counts as a failure.
    void checkForUpdates(CheckCallback done);
    // Streams the package into a private temporary folder, checks it against `integrity` and installs it. Every
    // failure reaches `callbacks.error`; nothing is reported once `context` is gone.
    void initializeStreamingDownloadPipeline(QObject* context, const QString& packageUrl, const PackageIntegrity& integrity,
                                             DownloadCallbacks callbacks);

    // Whether `offered` is newer than `running` ("2.2.10" > "2.2.1", "2.2.1.0" == "2.2.1"). Throws AppException when
    // a part of either is not a whole number.
    static bool _isRemoteVersionNewer(const QString& offered, const QString& running);

    // The file name of the package inside its private folder.
    static constexpr const char* kPackageFileName = "quarvo_patch_package.zip";

private:
    UpdateManager() = default;
};
