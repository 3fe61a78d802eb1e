#include "data/company_file/transaction.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

// A transaction begins IMMEDIATE: the write lock is taken at once, so a transaction that reads before it writes never
// finds another writer in its way halfway. While another connection writes, the begin waits up to the connection's
// busy timeout, then throws AppException saying the company file is busy (nothing has been written by then).

namespace {

// SQLite's result codes for a file another connection holds (SQLITE_BUSY, SQLITE_LOCKED).
bool isBusy(const QSqlError& error)
{
    bool ok = false;
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok ? primary == 5 || primary == 6 : error.databaseText().contains(QLatin1String("database is locked"));
}

int busyTimeoutMs(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next())
        return query.value(0).toInt();
    return 0;
}

} // namespace

Transaction::Transaction(QSqlDatabase db) : _db(std::move(db))
{
    QSqlError error;
    if (!sql::tryExec(_db, QStringLiteral("BEGIN IMMEDIATE"), error)) {
        if (isBusy(error))
            throw AppException(
                QStringLiteral("The company file is busy: another program or window kept writing to it for %1 seconds. "
                               "Nothing was saved; try again.")
                    .arg(QString::number(busyTimeoutMs(_db) / 1000.0, 'g', 3)));
        throw AppException(sql::errorText(error));
    }
    _open = true;
}

Transaction::~Transaction()
{
    if (!_open)
        return;
    try {
        sql::exec(_db, QStringLiteral("ROLLBACK"));
    } catch (const std::exception& e) {
        qWarning().noquote() << "Rollback failed:" << e.what();
    }
}

void Transaction::commit()
{
    sql::exec(_db, QStringLiteral("COMMIT"));
    _open = false;
}
