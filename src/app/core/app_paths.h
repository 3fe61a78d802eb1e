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
};
