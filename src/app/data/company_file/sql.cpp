/*
 * Runs SQL on a connection given by the caller, binding values by position and turning failures
 * into AppException. Most helpers go through run(), which fetches the kept query, binds and
 * executes it; they then read what they need and finish() it so it can be used again. each() and
 * script() build queries of their own, and tryExec() uses the kept query but hands the error back.
 * Kept queries hold on to their connection, so forgetConnection() has to run before that
 * connection is removed.
 */
#include "data/company_file/sql.h"

#include "core/app_exception.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sql {
namespace {

// connection name -> statement text -> prepared query, per thread: a connection is used only in the thread that
// opened it, so each thread keeps the statements of its own connections.
QHash<QString, QHash<QString, QSqlQuery>>& cache()
{
    thread_local QHash<QString, QHash<QString, QSqlQuery>> statements;
    return statements;
}

// The kept statement, prepared on first use; none, with `error` set, when it cannot be prepared.
QSqlQuery* kept(const QSqlDatabase& db, const QString& statement, QSqlError& error)
{
    // A connection seen for the first time gets an empty table here. The key is the exact
    // statement text, so a value written into the text instead of bound would add an entry for
    // each value.
    auto& perConnection = cache()[db.connectionName()];
    auto it = perConnection.find(statement);
    if (it == perConnection.end()) {
        QSqlQuery query(db);
        if (!query.prepare(statement)) {
            error = query.lastError();
            return nullptr;
        }
        // Stored only once prepared, so a statement that failed is prepared afresh on the next
        // call.
        it = perConnection.insert(statement, query);
    }
    return &it.value();
}

QSqlQuery& prepared(const QSqlDatabase& db, const QString& statement)
{
    QSqlError error;
    if (QSqlQuery* query = kept(db, statement, error))
        return *query;
    throw AppException(errorText(error));
}

// The returned query is the shared kept one: the caller reads it and calls finish() before
// anything runs the same statement again, which would reset its rows.
QSqlQuery& run(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    QSqlQuery& query = prepared(db, statement);
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
    if (!query.exec()) {
        // The message is taken before finish(), which can clear the query's error.
        const QString message = errorText(query.lastError());
        query.finish();
        throw AppException(message);
    }
    return query;
}

Rows readAll(QSqlQuery& query, int limit)
{
    Rows result;
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names << record.fieldName(c);
    // The limit is tested before next(), so row(), with a limit of 1, never steps to a second row.
    // A limit of -1 reads to the end.
    while ((limit < 0 || result.size() < limit) && query.next()) {
        Row row;
        for (int c = 0; c < columns; ++c)
            row.insert(names.at(c), query.value(c));
        result.append(std::move(row));
    }
    // Resets the statement; a SELECT left half read would keep its read lock on the database.
    query.finish();
    return result;
}

} // namespace

int exec(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    QSqlQuery& query = run(db, statement, binds);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

bool tryExec(const QSqlDatabase& db, const QString& statement, QSqlError& error)
{
    QSqlQuery* query = kept(db, statement, error);
    if (!query)
        return false;
    const bool ok = query->exec();
    if (!ok)
        error = query->lastError();
    query->finish();
    return ok;
}

Rows rows(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    return readAll(run(db, statement, binds), -1);
}

QList<QVariantList> valueRows(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    QSqlQuery& query = run(db, statement, binds);
    QList<QVariantList> result;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(query.value(c));
        result.append(std::move(row));
    }
    query.finish();
    return result;
}

void each(const QSqlDatabase& db, const QString& statement, const QVariantList& binds,
          const std::function<void(const QSqlQuery& row)>& row)
{
    // A query of its own, not the kept one, so the callback may run other statements, even this
    // same one, without disturbing the rows being read.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw AppException(errorText(query.lastError()));
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
    if (!query.exec())
        throw AppException(errorText(query.lastError()));
    while (query.next())
        row(query);
    // next() returns false both after the last row and on a failure midway; only the error tells
    // them apart, and without this check a cut-off read would pass as complete.
    if (query.lastError().isValid())
        throw AppException(errorText(query.lastError()));
}

std::optional<Row> row(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    Rows found = readAll(run(db, statement, binds), 1);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QVariant scalar(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    QSqlQuery& query = run(db, statement, binds);
    // Stays invalid when there is no row, whereas a NULL in the first column gives a valid but
    // null QVariant.
    QVariant value;
    if (query.next())
        value = query.value(0);
    query.finish();
    return value;
}

qint64 insertRow(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    QSqlQuery& query = run(db, statement, binds);
    const qint64 id = query.lastInsertId().toLongLong();
    query.finish();
    return id;
}

qint64 insert(const QSqlDatabase& db, const QString& table, const QVariantMap& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    // The map iterates in key order, so the same set of columns yields the same text and reuses
    // one prepared query. Keys company_uuid and company_name give "(company_name,company_uuid)
    // VALUES (?,?)", with the binds in that order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return insertRow(db, statement, binds);
}

void script(const QSqlDatabase& db, const QString& statements)
{
    // The text is cut at every ";", even one inside a quoted string or a trigger body, so a script
    // must contain neither. Statements run one by one with no transaction here: after a failure
    // the earlier ones stand unless the caller opened one.
    const QStringList parts = statements.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString statement = part.trimmed();
        if (statement.isEmpty())
            continue;
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw AppException(errorText(query.lastError()));
    }
}

QString errorText(const QSqlError& error)
{
    const QString own = error.databaseText().trimmed();
    return own.isEmpty() ? error.text() : own;
}

// Reaches only the calling thread's statements, so it belongs in the thread that used the
// connection.
void forgetConnection(const QString& connectionName)
{
    cache().remove(connectionName);
}

} // namespace sql
