/*
 * Copies the installation's databases and folders into a timestamped backup folder, and resets the
 * open company. createBackup checks its paths and makes the folder, then sends the registry
 * through copyDatabase and the folder trees through copyDirectoryRecursive, which hands ".db"
 * files back to copyDatabase. copyDatabase is built either on SQLite's backup API or on Qt's
 * driver, with the same contract for its callers. Failures travel as exceptions: createBackup and
 * factoryReset catch them to undo their own earlier steps before passing them on.
 */
#include "data/company_file/company_maintenance.h"

#include "core/app_exception.h"
#include "core/owner_only_files.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "core/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#ifdef QUARVO_DIRECT_SQLITE
#include <sqlite3.h>
#else
#include "data/company_file/sql.h"

#include <QSqlDatabase>
#include <QUuid>
#endif

namespace {

// The path with links resolved; the part below the nearest existing folder is kept as written.
QString resolvedPath(const QString& path)
{
    // canonicalFilePath gives an empty string for a path that does not exist, so the loop first
    // climbs to an existing folder and collects the names it passes. With only "/data" present, as
    // a link to "/mnt/d", the path "/data/new/sub" collects "new" and "sub" and comes out as
    // "/mnt/d/new/sub".
    QString existing = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    QStringList below;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        // A root is its own parent, so a path on a drive that is not there ends the climb here
        // instead of looping forever.
        if (parent == existing)
            break;
        below.prepend(info.fileName());
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    below.prepend(canonical.isEmpty() ? existing : canonical);
    // When the existing part is "/", the join gives "//new"; cleanPath reduces that to "/new".
    return QDir::cleanPath(below.join(QLatin1Char('/')));
}

// SQLite's companion files of a database: their content is in the consistent copy of the database.
bool isDatabaseLog(const QString& fileName)
{
    // A log from another moment must not lie beside a copy, because SQLite could replay it into
    // that copy when it is opened.
    return fileName.endsWith(QLatin1String("-wal")) || fileName.endsWith(QLatin1String("-shm"))
           || fileName.endsWith(QLatin1String("-journal"));
}

// The lock a running program holds on a company file (and the helper lock taken while a stale one is cleared):
// it belongs to that program, not to the data.
bool isCompanyLock(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".lock")) || fileName.endsWith(QLatin1String(".rmlock"));
}

// A copy is the owner's alone, as the data it copies.
void restrictCopy(const QString& path)
{
    if (!OwnerOnlyFiles::restrict(path))
        throw AppException(QStringLiteral("Could not make the copy readable by its owner only: ") + path);
}

} // namespace

QString CompanyMaintenance::backupFolderName(const QDateTime& moment)
{
    // Windows forbids colons in file names, hence the hyphens in the time. 5 March 2024,
    // 09:07:02.045 gives "Quarvo_Backup_2024-03-05T09-07-02-045".
    return QStringLiteral("Quarvo_Backup_") + moment.toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss-zzz"));
}

bool CompanyMaintenance::liesInside(const QString& folder, const QString& root)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString path = resolvedPath(folder);
    QString base = resolvedPath(root);
    if (path.compare(base, cs) == 0)
        return true;
    // The slash makes the prefix end at a folder boundary: without it "/a/app2" would count as
    // inside "/a/app". A root such as "/" already ends in one. The root itself would fail the
    // prefix test, so it is matched above.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return path.startsWith(base, cs);
}

#ifdef QUARVO_DIRECT_SQLITE
void CompanyMaintenance::copyDatabase(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw AppException(QStringLiteral("Database file was not found: ") + source);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    // Closing a null handle does nothing, so the guard also covers exits before either open. A
    // thrown message is built from the handle's error text before the guard closes that handle.
    const auto closeBoth = qScopeGuard([&] {
        sqlite3_close(from);
        sqlite3_close(to);
    });
    const auto failure = [&](sqlite3* handle) {
        return AppException(QStringLiteral("Could not copy %1: %2").arg(source, QString::fromUtf8(sqlite3_errmsg(handle))));
    };
    if (!OwnerOnlyFiles::prepare(target))
        throw AppException(QStringLiteral("Could not create the copy ") + target);
    // Without SQLITE_OPEN_CREATE, a source that vanishes after the check above is an error rather
    // than a new empty database.
    if (sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw failure(from);
    // A source locked by another connection is waited for up to 5 seconds before the copy fails as
    // busy.
    sqlite3_busy_timeout(from, 5000);
    if (sqlite3_open_v2(target.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw failure(to);
    // One step over every page: the copy is the database as one read transaction sees it, its log included.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    // SQLite records backup errors on the destination connection, so the message is read from that
    // handle, not from the source.
    if (!backup)
        throw failure(to);
    const int stepped = sqlite3_backup_step(backup, -1);
    // Finish runs whatever the step returned: it releases the backup object, which must happen
    // before the guard closes the two connections.
    const int finished = sqlite3_backup_finish(backup);
    // A complete copy reports SQLITE_DONE, not SQLITE_OK. A busy or locked result counts as
    // failure too, since the step is not repeated.
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw failure(to);
    restrictCopy(target);
}
#else
void CompanyMaintenance::copyDatabase(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw AppException(QStringLiteral("Database file was not found: ") + source);
    // Builds whose Qt carries a SQLite of its own copy through it: VACUUM INTO writes the database as one read
    // transaction sees it.
    if (!OwnerOnlyFiles::prepare(target))
        throw AppException(QStringLiteral("Could not create the copy ") + target);
    // addDatabase replaces a connection that has the same name, so each copy gets a name of its
    // own.
    const QString name = QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // removeDatabase expects that no QSqlDatabase object still uses the connection. The inner
    // block destroys db first, and this guard runs after it.
    const auto drop = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        if (!db.open())
            throw AppException(QStringLiteral("Could not copy %1: %2").arg(source, sql::errorText(db.lastError())));
        const auto close = qScopeGuard([&] {
            sql::forgetConnection(name);
            db.close();
        });
        // VACUUM INTO accepts a target that is missing or empty and refuses one with content. The
        // path is bound as a parameter, so quotes in it need no escaping.
        sql::exec(db, QStringLiteral("VACUUM INTO ?"), {target});
    }
    restrictCopy(target);
}
#endif

void CompanyMaintenance::copyDirectoryRecursive(const QString& source, const QString& target)
{
    const QDir from(source);
    const QDir to(target);
    const QFileInfoList entries = from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                     QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString destination = to.filePath(entry.fileName());
        // Tested before isDir and isFile, which follow links: a link to a parent folder would
        // otherwise recurse without end.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!QDir().mkpath(destination))
                throw AppException(QStringLiteral("Could not create the folder ") + destination);
            copyDirectoryRecursive(entry.filePath(), destination);
        } else if (entry.isFile()) {
            if (isDatabaseLog(entry.fileName()) || isCompanyLock(entry.fileName()))
                continue;
            // QFile::copy does not overwrite, so an older file of that name has to go first.
            if (QFileInfo::exists(destination) && !QFile::remove(destination))
                throw AppException(QStringLiteral("Could not replace the file ") + destination);
            // The suffix is compared without regard to case, so "Books.DB" is copied as a database
            // as well. A plain file copy could miss changes that are still in its log.
            if (entry.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0) {
                // A company file of two names is not opened, not even to copy it (SQLite would take in, and
                // checkpoint into it, the log its other name left).
                if (CompanyFileLock::hasOtherNames(entry.filePath()))
                    throw AppException(QStringLiteral("Could not copy %1: %2")
                                           .arg(QDir::toNativeSeparators(entry.filePath()), CompanyFileLock::otherNamesText(entry.filePath())));
                copyDatabase(entry.filePath(), destination);
                continue;
            }
            QFile file(entry.filePath());
            if (!file.copy(destination))
                throw AppException(QStringLiteral("Could not copy %1: %2").arg(entry.filePath(), file.errorString()));
            restrictCopy(destination);
        }
    }
}

QString CompanyMaintenance::createBackup(const QString& destination, const QDateTime& moment)
{
    const QString support = AppPaths::applicationSupportFolder();
    const QString registry = RegistryDatabaseHelper::instance().databasePath();
    const QString companies = QDir(support).filePath(QStringLiteral("Companies"));
    if (!QFileInfo(registry).isFile())
        throw AppException(QStringLiteral("Registry database was not found."));
    if (!QFileInfo(companies).isDir())
        throw AppException(QStringLiteral("Companies folder was not found."));
    // A relative path would land in whatever folder the program happens to run in.
    if (QDir::isRelativePath(QDir::fromNativeSeparators(destination)))
        throw AppException(QStringLiteral("Choose a full backup folder path: ") + destination);
    // A destination inside the Companies folder would make the recursive copy run into its own
    // output.
    if (liesInside(destination, support))
        throw AppException(QStringLiteral("Choose a backup folder outside the application data directory."));
    if (!QDir().mkpath(destination))
        throw AppException(QStringLiteral("Could not create the backup destination ") + destination);
    const QString backup = QDir(QFileInfo(destination).absoluteFilePath()).filePath(backupFolderName(moment));
    // The cleanup below deletes this folder with all its content, so it must be one that this call
    // made.
    if (QFileInfo::exists(backup))
        throw AppException(QStringLiteral("The backup folder already exists: ") + backup);
    if (!QDir().mkpath(backup))
        throw AppException(QStringLiteral("Could not create the backup folder ") + backup);
    try {
        const QString registryCopy = QDir(backup).filePath(QStringLiteral("registry.db"));
        copyDatabase(registry, registryCopy);
        const QString companiesCopy = QDir(backup).filePath(QStringLiteral("Companies"));
        if (!QDir().mkpath(companiesCopy))
            throw AppException(QStringLiteral("Could not create the folder ") + companiesCopy);
        copyDirectoryRecursive(companies, companiesCopy);
        // The companies' own folders (their logos), where there are any.
        const QString logos = QDir(support).filePath(QStringLiteral("company"));
        if (QFileInfo(logos).isDir()) {
            const QString logosCopy = QDir(backup).filePath(QStringLiteral("company"));
            if (!QDir().mkpath(logosCopy))
                throw AppException(QStringLiteral("Could not create the folder ") + logosCopy);
            copyDirectoryRecursive(logos, logosCopy);
        }
        // Checks no more than that the registry copy has content; the copying itself reports its
        // failures by throwing.
        if (QFileInfo(registryCopy).size() <= 0)
            throw AppException(QStringLiteral("Registry backup verification failed."));
    } catch (const std::exception& error) {
        if (!QDir(backup).removeRecursively()) {
            qDebug().noquote() << QStringLiteral("Backup cleanup failed: could not remove ") + backup;
            // Both facts are told at once: why the backup failed, and that an incomplete folder
            // remains which could be mistaken for a good one.
            throw AppException(QString::fromUtf8(error.what()) + QStringLiteral("\nThe incomplete backup at %1 could not be removed.").arg(backup));
        }
        throw;
    }
    return backup;
}

void CompanyMaintenance::factoryReset()
{
    const int companyId = DatabaseHelper::instance().openCompanyId();
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    // Read before the row changes, because the catch block below needs this value to put back. An
    // empty status is taken to mean that the registry has no such company.
    const QString former = registry.companySetupStatus(companyId);
    if (former.isEmpty())
        throw AppException(QStringLiteral("The open company was not found in the company registry."));
    registry.updateCompanySetupStatus(companyId);
    try {
        DatabaseHelper::instance().wipeAndReinitializeDatabase();
    } catch (const std::exception& wipe) {
        // Putting the status back can fail as well. The row then still sends the company to the
        // setup wizard, so the message carries both errors.
        try {
            registry.setCompanySetupStatus(companyId, former);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("Could not restore the setup status: ") + QString::fromUtf8(e.what());
            throw AppException(QString::fromUtf8(wipe.what())
                               + QStringLiteral("\nThe company could not be marked as set up again (%1): it will open in the setup wizard.")
                                     .arg(QString::fromUtf8(e.what())));
        }
        // Reached when the status was put back; it passes on the wipe's own exception with its
        // type intact.
        throw;
    }
}
