#pragma once

#include <QDateTime>
#include <QString>

// The configuration screen's maintenance tools: the manual backup of every database of the installation and the
// factory reset of the open company.
class CompanyMaintenance {
public:
    // "Quarvo_Backup_<yyyy>-<MM>-<dd>T<HH>-<mm>-<ss>-<milliseconds>" for a local moment.
    static QString backupFolderName(const QDateTime& moment);
    // Whether the folder is the given root or lies inside it, after links are resolved (a folder that does not
    // exist yet is placed where its nearest existing parent is); letter case is ignored where the platform does.
    static bool liesInside(const QString& folder, const QString& root);
    // Copies the registry, the Companies folder and the companies' own folders ("company/<id>", their logos) of the
    // application-support folder into a new backup folder inside the destination (created when missing) and returns
    // the backup folder's path; the installation's key file is never copied. Databases are copied
    // whole and consistent while they stay open (SQLite's online backup); their log files are not copied. Throws
    // AppException, and removes a half-made backup folder, when anything fails.
    static QString createBackup(const QString& destination, const QDateTime& moment = QDateTime::currentDateTime());
    // A consistent copy of a SQLite database file (open or not) into a new file at the target path, readable by its
    // owner only.
    static void copyDatabase(const QString& source, const QString& target);
    // Copies the folder's files and sub-folders into the target folder: SQLite databases (".db") through
    // copyDatabase, their log files and the locks of open companies left out, other files as they are, links
    // skipped; every copy is readable by its owner only. The first failure throws; a database of more than one name
    // (a hard link) is refused unopened.
    static void copyDirectoryRecursive(const QString& source, const QString& target);

    // Wipes the open company back to its seed rows and marks it for the setup wizard. The registry row is set to
    // "PENDING" first and put back when the wipe fails, so a wiped company always opens into the wizard and a
    // failed reset leaves the company as it was. Throws AppException when it fails.
    static void factoryReset();
};
