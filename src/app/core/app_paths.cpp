/*
 * Works out folder paths as text and creates none of them. The application-support folder is the
 * override when one is set, otherwise Qt's standard location for the names set here. Backup paths
 * fall back on the default folder.
 */
#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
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
    // Qt builds AppDataLocation from both names, so they must be set before the query. An
    // organisation name already set is kept; the application name is forced.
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

QString AppPaths::defaultBackupFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir(QDir::homePath()).filePath(QStringLiteral("Documents"));
    return QDir(documents).filePath(QStringLiteral("Quarvo_Backups"));
}

QString AppPaths::usableBackupFolder(const QString& stored)
{
#ifndef Q_OS_WIN
    // Matches "C:\x", "C:/x" and a bare "C:", but not "C:x", which goes back as stored.
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    if (drivePath.match(stored.trimmed()).hasMatch())
        return defaultBackupFolder();
#endif
    return stored;
}

QString AppPaths::assetFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets"));
}
