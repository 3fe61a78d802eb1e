#include "data/company_file/sqlite_store.h"

#include "core/app_exception.h"
#include "core/owner_only_files.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

QSqlDatabase SqliteStore::open(const QString& path, const QString& connectionName, int version,
                               const CreateCallback& onCreate, const UpgradeCallback& onUpgrade)
{
    close(connectionName);
    // The file and its log files are the owner's alone: SQLite gives the log files the permissions of the database.
    OwnerOnlyFiles::prepare(path);
    for (const char* log : {"-wal", "-shm", "-journal"})
        OwnerOnlyFiles::restrict(path + QLatin1String(log));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        const QString message = sql::errorText(db.lastError());
        close(connectionName);
        throw AppException(message);
    }
    try {
        // Write-ahead log with a flush at every commit: each commit is durable and waits for the disk once.
        sql::scalar(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        sql::exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
        Transaction txn(db);
        const int stored = sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
        if (stored == 0)
            onCreate(db, version);
        else if (stored < version)
            onUpgrade(db, stored, version);
        if (stored < version)
            sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        txn.commit();
    } catch (...) {
        db = QSqlDatabase();
        close(connectionName);
        throw;
    }
    return db;
}

void SqliteStore::close(const QString& connectionName)
{
    sql::forgetConnection(connectionName);
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen()) {
            // Everything the log holds goes into the file, so the file alone is whole once closed.
            QSqlQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}
