#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

// Statement helpers over one connection. Every value is bound; names of tables and columns come
// from the code. Failures throw AppException carrying SQLite's message. Prepared statements are
// kept per connection, so a posting that runs the same statements many times prepares them once.
namespace sql {

using Row = QVariantMap;
using Rows = QList<QVariantMap>;

// Runs a statement that returns no rows; returns the number of rows it changed.
int exec(const QSqlDatabase& db, const QString& statement, const QVariantList& binds = {});
// Runs a statement that returns no rows, kept prepared as exec() keeps it; a failure is handed back in `error`
// (false) instead of thrown, for a caller that tells failures apart.
bool tryExec(const QSqlDatabase& db, const QString& statement, QSqlError& error);
// Runs a statement and returns every row as a map of column name to value.
Rows rows(const QSqlDatabase& db, const QString& statement, const QVariantList& binds = {});
// Runs a statement and returns every row as its values in column order: for a statement run often, its columns
// known to the caller.
QList<QVariantList> valueRows(const QSqlDatabase& db, const QString& statement, const QVariantList& binds = {});
// The first row, if any.
std::optional<Row> row(const QSqlDatabase& db, const QString& statement, const QVariantList& binds = {});
// The first column of the first row; an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& statement, const QVariantList& binds = {});
// Runs a statement and hands each row to `row` in turn (read forward only, nothing kept): for reports that read
// many rows into records of their own.
void each(const QSqlDatabase& db, const QString& statement, const QVariantList& binds,
          const std::function<void(const QSqlQuery& row)>& row);
// Inserts the map's columns into the table and returns the new row id.
qint64 insert(const QSqlDatabase& db, const QString& table, const QVariantMap& values);
// Runs an INSERT statement with its values bound and returns the new row id.
qint64 insertRow(const QSqlDatabase& db, const QString& statement, const QVariantList& binds);
// Runs a script of statements separated by ";" (no values bound), in order.
void script(const QSqlDatabase& db, const QString& statements);
// The text of a failure for the user: the database's own message ("UNIQUE constraint failed: …"), or the
// driver's when the database gave none.
QString errorText(const QSqlError& error);
// Drops the prepared statements kept for a connection (call before closing it).
void forgetConnection(const QString& connectionName);

} // namespace sql
