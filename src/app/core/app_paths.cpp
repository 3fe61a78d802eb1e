#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
}

QString AppPaths::applicationSupportFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Holvane"));
    if (QCoreApplication::applicationName().isEmpty() || QCoreApplication::applicationName() != QStringLiteral("Quarvo"))
        QCoreApplication::setApplicationName(QStringLiteral("Quarvo"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void AppPaths::setApplicationSupportOverride(const QString& folder)
{
    overrideFolder() = folder;
}

QString AppPaths::assetFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets"));
}
