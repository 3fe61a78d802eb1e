/*
 * Keeps one named connection to the selected company file, together with the lock on that file.
 * openCompanyDatabase() selects a file and opens it; database() returns the open connection or
 * opens the selected file again. Both go through _initDB(), which locks the file, opens it and
 * adds the lookup indexes before it marks the connection as usable.
 */
#include "data/company_file/database_helper.h"

#include "core/app_exception.h"
#include "core/owner_only_files.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/company_schema.h"
#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace {
const QString kConnectionName = QStringLiteral("company");

// The lock of the open company's file: held from the open to the close, so no second program opens it meanwhile.
std::unique_ptr<CompanyFileLock>& companyLock()
{
    static std::unique_ptr<CompanyFileLock> lock;
    return lock;
}
}

DatabaseHelper& DatabaseHelper::instance()
{
    static DatabaseHelper helper;
    return helper;
}

bool DatabaseHelper::hasOpenConnection() const
{
    return _connected && QSqlDatabase::contains(kConnectionName)
        && QSqlDatabase::database(kConnectionName, false).isOpen();
}

QSqlDatabase DatabaseHelper::database()
{
    if (hasOpenConnection())
        return QSqlDatabase::database(kConnectionName, false);
    return _initDB();
}

QSqlDatabase DatabaseHelper::_initDB(const std::optional<CompanyLockHolder>& takeOverFrom)
{
    if (_selectedFileName.isEmpty())
        throw AppException(QStringLiteral("Company database not selected."));
    const QString folder = QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("Companies"));
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path = QDir(folder).filePath(_selectedFileName);
    qDebug().noquote() << QStringLiteral("Opening Company Database : ") + path;
    // The former lock goes first; otherwise it would still be held while the new one is taken.
    companyLock().reset();
    // A file of two names is refused before anything, its permissions included, is touched.
    CompanyFileLock::refuseOtherNames(path);
    // A new company's file is made (empty, its owner's alone) before it is locked, so that the lock is held on the
    // file itself from the start.
    OwnerOnlyFiles::prepare(path);
    // Held locally until all has succeeded, so an exception below destroys it and does not leave a
    // lock without a connection.
    auto lock = std::make_unique<CompanyFileLock>(path, takeOverFrom);
    QSqlDatabase db = SqliteStore::open(path, kConnectionName, schemaVersion, &DatabaseHelper::_createDB,
                                        &DatabaseHelper::_onUpgrade);
    try {
        Transaction txn(db);
        for (const QString& index : CompanySchema::lookupIndexes())
            sql::exec(db, index);
        txn.commit();
    } catch (...) {
        // Qt needs all handles to a connection gone before it is removed, so this copy is cleared
        // first.
        db = QSqlDatabase();
        SqliteStore::close(kConnectionName);
        throw;
    }
    companyLock() = std::move(lock);
    _connected = true;
    // The static initializer runs once, so reopening files does not register the closing routine
    // again.
    static const bool closedWithTheApplication = [] {
        qAddPostRoutine([] { DatabaseHelper::instance().closeCurrentDatabase(); });
        return true;
    }();
    Q_UNUSED(closedWithTheApplication)
    return db;
}

void DatabaseHelper::dropConnection()
{
    // The lock goes last, so the file stays locked for as long as it is open.
    _connected = false;
    SqliteStore::close(kConnectionName);
    companyLock().reset();
}

void DatabaseHelper::openCompanyDatabase(int companyId, const QString& fileName,
                                         const std::optional<CompanyLockHolder>& takeOverFrom)
{
    // Set before the opening, as _initDB() reads the name; after a failure it stays selected, so
    // database() tries the same file.
    _openCompanyId = companyId;
    _selectedFileName = fileName;
    dropConnection();
    _initDB(takeOverFrom);
    qDebug().noquote() << QStringLiteral("Opened Company Database : %1 (Company ID : %2)").arg(fileName).arg(companyId);
}

void DatabaseHelper::closeCurrentDatabase()
{
    if (hasOpenConnection())
        dropConnection();
}
