/*
 * Keeps the list of companies, and a table of settings, in one SQLite file reached through a
 * single named connection. Each query asks database() for that connection, which hands back the
 * open one or has SqliteStore open the file, creating the tables when it is new. Deleting a
 * company only clears is_active, so queries for the visible list filter on it, while lookups by id
 * do not. Methods that move the is_default mark between rows do so inside a Transaction, and they
 * choose the heir before touching the row that loses the mark.
 */
#include "data/company_file/registry_database_helper.h"
#include "core/app_date.h"

#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"

#include <QDebug>
#include <QDir>

namespace {
const QString kConnectionName = QStringLiteral("registry");
}

RegistryDatabaseHelper& RegistryDatabaseHelper::instance()
{
    static RegistryDatabaseHelper helper;
    return helper;
}

QString RegistryDatabaseHelper::databasePath() const
{
    return QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("registry.db"));
}

QSqlDatabase RegistryDatabaseHelper::database()
{
    // The flag alone is not enough, since the connection can also be gone from Qt's list or
    // closed. Passing false stops Qt from reopening a closed connection by itself, which would
    // skip the journal settings and the schema check done in SqliteStore::open.
    if (_open && QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        if (db.isOpen())
            return db;
    }
    return _openDatabase();
}

QSqlDatabase RegistryDatabaseHelper::_openDatabase()
{
    const QString path = databasePath();
    qDebug().noquote() << QStringLiteral("Opening Registry Database : ") + path;
    // SQLite creates a missing file but not a missing folder, so the folder has to exist before
    // the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = SqliteStore::open(path, kConnectionName, schemaVersion, &RegistryDatabaseHelper::_onCreate,
                                        &RegistryDatabaseHelper::_onUpgrade);
    // Reached only when the open succeeded; after a throw, the next call to database() tries
    // again.
    _open = true;
    return db;
}

// Runs inside the transaction of SqliteStore::open when user_version is 0, so a failure on the
// second table undoes the first. It must use the db it is given: calling database() here would
// start a second open, as the first has not finished.
void RegistryDatabaseHelper::_onCreate(QSqlDatabase& db, int /*version*/)
{
    sql::exec(db, QStringLiteral(R"(CREATE TABLE companies (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        company_uuid TEXT NOT NULL UNIQUE,
        company_name TEXT NOT NULL,
        database_file TEXT NOT NULL,
        created_at TEXT,
        last_opened TEXT,
        is_default INTEGER DEFAULT 0,
        is_active INTEGER DEFAULT 1,
        setup_status TEXT NOT NULL DEFAULT 'PENDING'))"));
    sql::exec(db, QStringLiteral("CREATE TABLE app_settings (setting_key TEXT PRIMARY KEY, setting_value TEXT)"));
    qDebug().noquote() << "Registry Database Created.";
}

// Called for a stored version below schemaVersion other than 0. SqliteStore writes the new
// user_version after this returns, in the same transaction.
void RegistryDatabaseHelper::_onUpgrade(QSqlDatabase& /*db*/, int oldVersion, int newVersion)
{
    qDebug().noquote() << QStringLiteral("Registry DB upgraded from %1 to %2").arg(oldVersion).arg(newVersion);
}

QList<CompanyInfo> RegistryDatabaseHelper::getCompanies()
{
    QList<CompanyInfo> companies;
    const auto rows = sql::rows(database(), QStringLiteral(
        "SELECT * FROM companies WHERE is_active = 1 ORDER BY company_name COLLATE NOCASE"));
    for (const auto& row : rows)
        companies << CompanyInfo::fromMap(row);
    return companies;
}

// Returns the new row's id. A company_uuid already in the table breaks its UNIQUE rule and throws
// AppException.
qint64 RegistryDatabaseHelper::addCompany(const CompanyInfo& company)
{
    return sql::insert(database(), QStringLiteral("companies"), company.toMap());
}

// Deleted companies count too, as there is no is_active filter, so their names stay taken.
// SQLite's built-in LOWER folds ASCII letters only: "ACME" matches "acme", but "É" does not match
// "é".
bool RegistryDatabaseHelper::companyExists(const QString& name)
{
    return sql::scalar(database(), QStringLiteral("SELECT COUNT(*) FROM companies WHERE LOWER(company_name) = LOWER(?)"),
                       {name}).toInt() > 0;
}

int RegistryDatabaseHelper::totalCompanies()
{
    return sql::scalar(database(), QStringLiteral("SELECT COUNT(*) FROM companies WHERE is_active = 1")).toInt();
}

// Also true when rows exist but all of them are deleted.
bool RegistryDatabaseHelper::isFirstCompany()
{
    return totalCompanies() == 0;
}

void RegistryDatabaseHelper::renameCompany(qint64 id, const QString& newName)
{
    sql::exec(database(), QStringLiteral("UPDATE companies SET company_name = ? WHERE id = ?"), {newName, id});
}

std::optional<CompanyInfo> RegistryDatabaseHelper::companyById(qint64 id)
{
    const std::optional<QVariantMap> row = sql::row(database(), QStringLiteral("SELECT * FROM companies WHERE id = ?"), {id});
    return row ? std::optional<CompanyInfo>(CompanyInfo::fromMap(*row)) : std::nullopt;
}

std::optional<CompanyInfo> RegistryDatabaseHelper::defaultHeirOf(qint64 id)
{
    const std::optional<CompanyInfo> company = companyById(id);
    if (!company || !company->isDefault)
        return std::nullopt;
    // "last_opened IS NULL" is 0 for an opened company and 1 for one never opened, so opened ones
    // sort first. With A opened in March, B in May and C never, the order is B, A, C and B is
    // taken. The id settles equal names, so the choice is repeatable.
    const std::optional<QVariantMap> heir = sql::row(
        database(),
        QStringLiteral("SELECT * FROM companies WHERE is_active = 1 AND id <> ? "
                       "ORDER BY last_opened IS NULL, last_opened DESC, company_name COLLATE NOCASE, id LIMIT 1"),
        {id});
    return heir ? std::optional<CompanyInfo>(CompanyInfo::fromMap(*heir)) : std::nullopt;
}

void RegistryDatabaseHelper::deleteCompany(qint64 id)
{
    // The heir is looked up while the row still carries its mark; after the update below,
    // defaultHeirOf would see a company that is not the default and return nothing, leaving the
    // list without one.
    const std::optional<CompanyInfo> heir = defaultHeirOf(id);
    Transaction txn(database());
    sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_active = 0, is_default = 0 WHERE id = ?"), {id});
    if (heir)
        sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_default = 1 WHERE id = ?"), {*heir->id});
    txn.commit();
}

QList<CompanyInfo> RegistryDatabaseHelper::getDeletedCompanies()
{
    QList<CompanyInfo> companies;
    for (const auto& row : sql::rows(database(), QStringLiteral(
             "SELECT * FROM companies WHERE is_active = 0 ORDER BY company_name COLLATE NOCASE, id")))
        companies << CompanyInfo::fromMap(row);
    return companies;
}

void RegistryDatabaseHelper::restoreCompany(qint64 id)
{
    Transaction txn(database());
    sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_active = 1 WHERE id = ?"), {id});
    // Counted after the row is active again, so a mark it still carried would count as well. If
    // company 2 is the listed default, restoring 1 counts 1 and leaves 1 unmarked; if no listed
    // company has the mark, the count is 0 and company 1 gets it.
    const int defaults = sql::scalar(txn.db(), QStringLiteral("SELECT COUNT(*) FROM companies WHERE is_active = 1 AND is_default = 1")).toInt();
    if (defaults == 0)
        sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_default = 1 WHERE id = ?"), {id});
    txn.commit();
}

void RegistryDatabaseHelper::setDefaultCompany(qint64 id)
{
    Transaction txn(database());
    // Clears the mark on every row, deleted ones included, so the old default need not be known.
    // Should the second update fail, the rollback brings the old mark back.
    sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_default = 0"));
    sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_default = 1 WHERE id = ?"), {id});
    txn.commit();
}

// The time stored here decides which company defaultHeirOf prefers.
void RegistryDatabaseHelper::updateLastOpened(qint64 id)
{
    sql::exec(database(), QStringLiteral("UPDATE companies SET last_opened = ? WHERE id = ?"),
              {isoDateTimeText(QDateTime::currentDateTime()), id});
}

// Finds the row by its file rather than its id. From then on removePendingCompany no longer
// matches it.
void RegistryDatabaseHelper::markSetupCompleted(const QString& databaseFile)
{
    sql::exec(database(), QStringLiteral("UPDATE companies SET setup_status = 'COMPLETED' WHERE database_file = ?"),
              {databaseFile});
}

bool RegistryDatabaseHelper::removePendingCompany(const QString& databaseFile)
{
    const QVariant id = sql::scalar(database(), QStringLiteral("SELECT id FROM companies WHERE database_file = ? AND setup_status = 'PENDING'"),
                                    {databaseFile});
    // scalar() gives an invalid QVariant when no row matched, which covers both an unknown file
    // and a company whose setup is completed.
    if (!id.isValid() || id.isNull())
        return false;
    // Must come before the DELETE, because defaultHeirOf reads the company's own row to see
    // whether it is the default.
    const std::optional<CompanyInfo> heir = defaultHeirOf(id.toLongLong());
    Transaction txn(database());
    // The row is really removed, unlike in deleteCompany, so restoreCompany cannot bring it back.
    // AUTOINCREMENT keeps its id from being given to a later company.
    sql::exec(txn.db(), QStringLiteral("DELETE FROM companies WHERE id = ?"), {id});
    if (heir)
        sql::exec(txn.db(), QStringLiteral("UPDATE companies SET is_default = 1 WHERE id = ?"), {*heir->id});
    txn.commit();
    return true;
}

// Writes PENDING whatever the row held before, which makes the company removable by
// removePendingCompany again.
void RegistryDatabaseHelper::updateCompanySetupStatus(qint64 id)
{
    sql::exec(database(), QStringLiteral("UPDATE companies SET setup_status = 'PENDING' WHERE id = ?"), {id});
    qDebug().noquote() << QStringLiteral("Company #%1 setup_status updated to 'PENDING'").arg(id);
}

QString RegistryDatabaseHelper::companySetupStatus(qint64 id)
{
    return sql::scalar(database(), QStringLiteral("SELECT setup_status FROM companies WHERE id = ?"), {id}).toString();
}

void RegistryDatabaseHelper::setCompanySetupStatus(qint64 id, const QString& status)
{
    sql::exec(database(), QStringLiteral("UPDATE companies SET setup_status = ? WHERE id = ?"), {status, id});
}

void RegistryDatabaseHelper::close()
{
    // Cleared first, so the next database() call opens the file anew. SqliteStore::close then
    // drops the kept statements before it removes the connection.
    _open = false;
    SqliteStore::close(kConnectionName);
}
