/*
 * Lists the companies of a backup folder, checks a company file, and swaps a backed-up company in
 * for a registry entry. restore prepares the new file and logos under ".restoring" names, copies
 * the current file to a safety folder, and then replaces the live file. Up to that swap a failure
 * just drops the staged items; after it, logo trouble becomes a note in the result instead of an
 * error. The checks and adopt work through SideConnection, apart from the connection
 * DatabaseHelper holds. The step hook is state shared by the whole process.
 */
#include "data/company_file/company_restore.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "data/company_file/company_file_facts.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/secrets/secret_protection.h"
#include "data/company_file/side_connection.h"
#include "data/company_file/sql.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <memory>

namespace {

// The tables every company file holds, whatever its version.
const QStringList& companyTables()
{
    static const QStringList tables{QStringLiteral("company_profile"), QStringLiteral("chart_of_accounts"),
                                    QStringLiteral("inventory_vouchers"), QStringLiteral("voucher_headers"),
                                    QStringLiteral("voucher_lines")};
    return tables;
}

bool hasTable(const QSqlDatabase& db, const QString& table)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
               .toInt()
           > 0;
}

// Missing files are ignored. Call it with no connection open on the file: SQLite ties logs to a
// database by name, so one left behind could be applied to whatever file takes that name next.
void removeLogs(const QString& file)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// The restored file made this entry's: its logo path names the entry's folder (or nothing when the backup holds
// no such logo), and owner-view secrets this installation cannot read are cleared, to be asked for again.
void adopt(const QString& file, qint64 targetId, const QString& stagedLogos)
{
    // The connection lasts until this function returns, so the staged file is closed before
    // restore clears its logs and renames it.
    SideConnection connection(file, false);
    const QSqlDatabase db = connection.db();
    const QString logo = sql::scalar(db, QStringLiteral("SELECT logo_path FROM company_profile LIMIT 1")).toString().trimmed();
    if (!logo.isEmpty()) {
        // The backup's path names the company's former id, so just the file name is kept:
        // "company/3/company_logo.png" restored into entry 7 becomes "company/7/company_logo.png".
        const QString name = QFileInfo(logo).fileName();
        // An empty folder name must be ruled out first, because QDir takes it as the current
        // directory.
        const bool held = !stagedLogos.isEmpty() && QFileInfo(QDir(stagedLogos).filePath(name)).isFile();
        sql::exec(db, QStringLiteral("UPDATE company_profile SET logo_path = ?"),
                  {held ? QVariant(QStringLiteral("company/%1/%2").arg(targetId).arg(name)) : QVariant(QMetaType::fromType<QString>())});
    }
    // This table is not among those checkCompanyFile demands, so a valid file may lack it and then
    // has no secrets to clear.
    if (!hasTable(db, QStringLiteral("owner_view_config")))
        return;
    const std::optional<QVariantMap> row =
        sql::row(db, QStringLiteral("SELECT password, device_token FROM owner_view_config WHERE id = 1"));
    if (!row)
        return;
    bool cleared = false;
    for (const QString& column : {QStringLiteral("password"), QStringLiteral("device_token")}) {
        const QString stored = row->value(column).toString();
        // An empty result from unprotect counts as unreadable. An empty column is skipped, so it
        // does not cause the registration to be reset.
        if (stored.isEmpty() || !SecretProtection::unprotect(stored).isEmpty())
            continue;
        // A column name cannot be bound as a parameter; it comes from the two literals above, not
        // from the backup.
        sql::exec(db, QStringLiteral("UPDATE owner_view_config SET %1 = NULL WHERE id = 1").arg(column));
        cleared = true;
    }
    // Losing either secret is enough to mark the owner view as not registered.
    if (cleared)
        sql::exec(db, QStringLiteral("UPDATE owner_view_config SET registered = 0 WHERE id = 1"));
}

} // namespace

namespace CompanyRestore {

QList<BackupCompany> companiesIn(const QString& backupFolder)
{
    const QDir folder(backupFolder);
    const QString registry = folder.filePath(QStringLiteral("registry.db"));
    const QString companies = folder.filePath(QStringLiteral("Companies"));
    if (!QFileInfo(registry).isFile() || !QFileInfo(companies).isDir())
        throw AppException(QStringLiteral("This is not a Quarvo backup folder (it holds no registry.db and Companies folder): ")
                           + backupFolder);
    QList<BackupCompany> found;
    SideConnection connection(registry, true);
    const QList<QVariantMap> rows =
        sql::rows(connection.db(), QStringLiteral("SELECT id, company_name, database_file, setup_status FROM companies "
                                                  "ORDER BY company_name, id"));
    for (const QVariantMap& row : rows) {
        const QString file = row.value(QStringLiteral("database_file")).toString();
        // The name comes from the backup's registry and is joined to a path here and in restore. A
        // separator, as in "../other.db", could lead out of the Companies folder, so such rows are
        // left out, as are rows whose file is absent.
        if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))
            || !QFileInfo(QDir(companies).filePath(file)).isFile())
            continue;
        found << BackupCompany{row.value(QStringLiteral("id")).toLongLong(), row.value(QStringLiteral("company_name")).toString(),
                               file, row.value(QStringLiteral("setup_status")).toString()};
    }
    return found;
}

void checkCompanyFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw AppException(QStringLiteral("The company file was not found: ") + path);
    std::unique_ptr<SideConnection> connection;
    QString integrity;
    // SQLite may notice that a file is not a database only when it first reads it, so the opening
    // and the integrity check share one handler. The pointer lives outside the block so that the
    // later checks can use the same connection.
    try {
        connection = std::make_unique<SideConnection>(path, true);
        integrity = sql::scalar(connection->db(), QStringLiteral("PRAGMA integrity_check")).toString();
    } catch (const AppException& e) {
        throw AppException(QStringLiteral("The file is damaged or is not a database: ") + e.message());
    }
    const QSqlDatabase db = connection->db();
    // Damage is reported as text in place of "ok", not as an SQL error. The text is cut to 300
    // characters to keep the message readable.
    if (integrity != QLatin1String("ok"))
        throw AppException(QStringLiteral("The file is damaged (its integrity check failed): ") + integrity.left(300));
    const int version = sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    // Tables are checked before the version, so an unrelated database is told which table it lacks
    // instead of getting a message about versions.
    for (const QString& table : companyTables())
        if (!hasTable(db, table))
            throw AppException(QStringLiteral("The file is not a Quarvo company file (it has no %1 table).").arg(table));
    // SQLite's user_version is 0 until a program sets it.
    if (version < 1)
        throw AppException(QStringLiteral("The file is not a Quarvo company file (it carries no schema version)."));
    // A file at exactly schemaVersion passes, and so do older ones down to version 1.
    if (version > DatabaseHelper::schemaVersion)
        throw AppException(QStringLiteral("The company file was written by a newer version of Quarvo (file version %1, "
                                          "this version reads up to %2).")
                               .arg(version)
                               .arg(DatabaseHelper::schemaVersion));
}

static StepHook& stepHook()
{
    static StepHook hook = [](const QString&) {};
    return hook;
}

void setStepHookForTests(StepHook hook)
{
    // Calling an empty std::function throws, so an empty hook is replaced by one that does
    // nothing.
    stepHook() = hook ? std::move(hook) : [](const QString&) {};
}

Restored restore(const CompanyInfo& target, const QString& backupFolder, const BackupCompany& source, const QDateTime& moment)
{
    if (!target.id || target.databaseFile.isEmpty())
        throw AppException(QStringLiteral("The company to restore into is not in the registry."));
    const QString sourceFile = QDir(QDir(backupFolder).filePath(QStringLiteral("Companies"))).filePath(source.databaseFile);
    // Checked before anything is closed or locked, so a bad backup does not disturb a company that
    // is open.
    checkCompanyFile(sourceFile);

    const QString support = AppPaths::applicationSupportFolder();
    const QString file = CompanyFile::path(target.databaseFile);
    DatabaseHelper& helper = DatabaseHelper::instance();
    // The program's own connection has to be gone before the file is replaced. restore does not
    // open the company again, whether it succeeds or throws.
    if (helper.selectedFileName() == target.databaseFile)
        helper.closeCurrentDatabase();
    if (CompanyFileLock::isLocked(file))
        throw AppException(QStringLiteral("The company is open in another Quarvo window. Close it there before restoring."));
    CompanyFileLock lock(file); // no other program opens it while it is replaced

    // Everything new is made beside the company first: the file and its logos.
    const QString staged = file + QStringLiteral(".restoring");
    // The live folder goes by the entry's id, while the backup's logos are looked up by source.id;
    // the two can differ.
    const QString logos = QDir(support).filePath(QStringLiteral("company/%1").arg(*target.id));
    const QString stagedLogos = logos + QStringLiteral(".restoring");
    const auto dropStaged = [&] {
        QFile::remove(staged);
        removeLogs(staged);
        QDir(stagedLogos).removeRecursively();
    };
    // Clears what an interrupted restore may have left, so that old logos do not mix with the new
    // ones.
    dropStaged();
    // One stamp serves both the safety copy and the kept logos, so they can be matched: 5 March
    // 2024, 09:07:02 gives "20240305-090702".
    const QString stamp = moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString safetyFolder = QDir(support).filePath(QStringLiteral("Restore_Safety"));
    // Just the last extension is dropped: "north.2024.db" gives "north.2024".
    const QString stem = QFileInfo(target.databaseFile).completeBaseName();
    Restored restored;
    try {
        CompanyMaintenance::copyDatabase(sourceFile, staged);
        const QString backupLogos = QDir(backupFolder).filePath(QStringLiteral("company/%1").arg(source.id));
        if (QFileInfo(backupLogos).isDir()) {
            if (!QDir().mkpath(stagedLogos))
                throw AppException(QStringLiteral("Could not create the folder ") + stagedLogos);
            CompanyMaintenance::copyDirectoryRecursive(backupLogos, stagedLogos);
        }
        adopt(staged, *target.id, QFileInfo(stagedLogos).isDir() ? stagedLogos : QString());
        // The rename below moves the main file alone, so no log may remain under the staged name.
        removeLogs(staged);
        if (QFileInfo(file).isFile()) {
            if (!QDir().mkpath(safetyFolder))
                throw AppException(QStringLiteral("Could not create the folder ") + safetyFolder);
            restored.safetyCopy = QDir(safetyFolder).filePath(QStringLiteral("%1-%2.db").arg(stem, stamp));
            // Two restores of one company within the same second get the same name; the second is
            // refused rather than overwriting the first copy.
            if (QFileInfo::exists(restored.safetyCopy))
                throw AppException(QStringLiteral("The safety copy already exists: ") + restored.safetyCopy);
            CompanyMaintenance::copyDatabase(file, restored.safetyCopy);
        }
    } catch (...) {
        dropStaged();
        throw;
    }

    // The swap: the old file (whose log the safety copy took in) gives way to the staged one. The lock lets go of the
    // old file itself (which Windows would not delete while it is held open); its lock file still keeps others out.
    lock.releaseFile();
    // The old file's logs must go before the staged file takes this name, or SQLite could apply
    // them to the restored books.
    removeLogs(file);
    QFile current(file);
    QFile incoming(staged);
    QString why;
    try {
        stepHook()(QStringLiteral("swap"));
        // QFile::rename does not overwrite, so the current file is removed first. Between the two
        // steps the company has no file, which is the case the put-back below handles.
        if (current.exists() && !current.remove())
            why = current.errorString();
        else if (!incoming.rename(file))
            why = incoming.errorString();
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    if (!why.isEmpty()) {
        const QString reason = QStringLiteral("Could not replace the company file %1: %2").arg(file, why);
        // If the file still exists, its removal failed and nothing needs putting back. An empty
        // safetyCopy means that the entry had no file to begin with.
        if (!restored.safetyCopy.isEmpty() && !QFileInfo::exists(file)) {
            try {
                stepHook()(QStringLiteral("put back"));
                // Copied rather than moved, so the safety copy remains even if this step breaks
                // off.
                CompanyMaintenance::copyDatabase(restored.safetyCopy, file);
            } catch (const std::exception& e) {
                // The books are in the safety copy alone: it is kept, and the person is told where it lies.
                QFile::remove(staged);
                removeLogs(staged);
                throw AppException(QStringLiteral("%1\nPutting the former file back failed too (%2), so the company "
                                                  "file is missing; your data is in the safety copy %3")
                                       .arg(reason, QString::fromUtf8(e.what()), restored.safetyCopy));
            }
        }
        dropStaged();
        throw AppException(reason + QStringLiteral("\nThe company was left as it was."));
    }
    // The old logos move aside even when the backup has none, because adopt has then cleared the
    // logo path in the restored file.
    if (QFileInfo(logos).isDir()) {
        // The logos it had go beside the safety copy.
        const QString keptLogos = QDir(safetyFolder).filePath(QStringLiteral("%1-%2-logo").arg(stem, stamp));
        if (!QDir().mkpath(safetyFolder) || !QDir().rename(logos, keptLogos)) {
            // Nothing is deleted that has no copy: the logos stay where they are, the restored ones are dropped.
            if (QFileInfo(stagedLogos).isDir()) {
                // With the staged folder gone, the rename below is skipped and this note is not
                // overwritten.
                QDir(stagedLogos).removeRecursively();
                restored.logoNote = QStringLiteral("The company's own logo was kept and the backup's logo was not put in "
                                                   "place: its logo folder %1 could not be moved aside to %2.")
                                        .arg(logos, keptLogos);
            }
        }
    }
    // The live folder's name is free here: either it did not exist or it was moved aside above.
    if (QFileInfo(stagedLogos).isDir() && !QDir().rename(stagedLogos, logos))
        restored.logoNote = QStringLiteral("The backup's logo could not be put in place at %1; it is left at %2. "
                                           "Choose the logo again in Configuration.")
                                .arg(logos, stagedLogos);
    // Set after the swap, so a restore that throws earlier leaves the entry's status alone. An
    // empty status in the backup keeps the entry's own.
    if (!source.setupStatus.isEmpty())
        RegistryDatabaseHelper::instance().setCompanySetupStatus(*target.id, source.setupStatus);
    return restored;
}

} // namespace CompanyRestore
