#pragma once

#include <QString>

// The newest version that the update server offers.
struct UpdateInfo {
    QString version;
    QString downloadUrl;
    QString releaseNotes;
    bool mandatory = false;
};
