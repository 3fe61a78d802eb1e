#pragma once

#include <QString>

// Folders the program reads and writes.
class AppPaths {
public:
    // The per-user application-support folder (organisation "Holvane", application "Quarvo").
    static QString applicationSupportFolder();
    // Tests point the program at a folder of their own; an empty text restores the real one.
    static void setApplicationSupportOverride(const QString& folder);
    // The asset folder of the module (fonts, images): data/assets next to the executable.
    static QString assetFolder();
    // The folder backups go to unless the user picks another: "Quarvo_Backups" in the user's documents folder.
    static QString defaultBackupFolder();
    // A stored backup folder as this system can use it: on a system other than Windows a Windows drive path
    // (profiles hold "C:\Quarvo_Backups" from setup) reads as the default folder; anything else stays as stored.
    static QString usableBackupFolder(const QString& stored);
};
