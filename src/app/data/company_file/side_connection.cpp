/*
 * Opens a SQLite file under a connection name made from a fresh UUID, so several can exist at once
 * without replacing each other or the registry's connection. db() looks the connection up by that
 * name on each call.
 */
#include "data/company_file/side_connection.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"

#include <QSqlError>
#include <QUuid>

SideConnection::SideConnection(const QString& path, bool readOnly)
    : _name(QStringLiteral("side-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
    db.setDatabaseName(path);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        throw AppException(QStringLiteral("Cannot open %1: %2").arg(path, sql::errorText(db.lastError())));
}

SideConnection::~SideConnection()
{
    // Kept queries still refer to the connection, so they are dropped before it is closed and
    // removed; Qt warns when a connection is removed while in use.
    sql::forgetConnection(_name);
    QSqlDatabase::database(_name, false).close();
    QSqlDatabase::removeDatabase(_name);
}

QSqlDatabase SideConnection::db() const
{
    return QSqlDatabase::database(_name, false);
}
