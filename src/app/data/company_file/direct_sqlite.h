#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/number_text.h"

#include <cmath>
#include <memory>
#include <optional>

// Hot paths (the product catalogue) read through SQLite itself where Qt's driver runs on the SQLite this module
// links, skipping a QVariant per cell; elsewhere they read through QSqlQuery. Both read a cell alike.

// Throws AppException with the query's error.
[[noreturn]] void throwQueryError(const QSqlQuery& query);

// The cells of a query's current row.
struct QueryCells {
    const QSqlQuery& query;
    qint64 integer(int column) const { return query.value(column).toLongLong(); }
    double real(int column) const { return query.value(column).toDouble(); }
    // A stored figure as NumberText::stored reads it: nothing for NULL, a blank or a text that is no number.
    std::optional<double> figure(int column) const { return NumberText::stored(query.value(column)); }
    // Null where the cell is NULL.
    QString text(int column) const { return query.value(column).toString(); }
    // The text's UTF-8 (empty where the cell is NULL).
    QByteArray utf8(int column) const { return query.value(column).toString().toUtf8(); }
    bool isNull(int column) const { return query.isNull(column); }
};

// One statement run many times with its values bound by position (from 0), for bulk writes inside a transaction:
// through SQLite itself where the connection allows it (no QVariant per value), else through one prepared QSqlQuery.
// Throws AppException with the database's message when it cannot be prepared or run.
class RepeatedStatement {
public:
    RepeatedStatement(const QSqlDatabase& db, const QString& statement);
    ~RepeatedStatement();
    RepeatedStatement(const RepeatedStatement&) = delete;
    RepeatedStatement& operator=(const RepeatedStatement&) = delete;

    void bindNull(int position);
    void bind(int position, double value);
    // UTF-8 text, which must stay unchanged until run() returns.
    void bindText(int position, QByteArrayView utf8);
    // Runs the statement with the values bound; returns the row id of the row it inserted.
    qint64 run();

private:
    struct Direct;
    std::unique_ptr<Direct> _direct;
    std::unique_ptr<QSqlQuery> _query;
};

#ifdef QUARVO_DIRECT_SQLITE
#include <sqlite3.h>

// The connection's SQLite handle when Qt's driver uses this module's SQLite, else nullptr.
sqlite3* directHandle(const QSqlDatabase& db);

// One prepared statement on a direct handle; a failure to prepare or step throws AppException.
class DirectStatement {
public:
    DirectStatement(sqlite3* db, const QString& sql);
    ~DirectStatement();
    DirectStatement(const DirectStatement&) = delete;
    DirectStatement& operator=(const DirectStatement&) = delete;

    // Binds the values to the statement's "?" in order (null, whole numbers, numbers and text as they are).
    void bind(const QVariantList& values);
    // Moves to the next row: false when there is none.
    bool step();
    qint64 integer(int column) const { return sqlite3_column_int64(_statement, column); }
    double real(int column) const { return sqlite3_column_double(_statement, column); }
    // A stored figure as NumberText::stored reads it: nothing for NULL, a blank or a text that is no number.
    std::optional<double> figure(int column) const
    {
        switch (sqlite3_column_type(_statement, column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(_statement, column);
            return std::isfinite(value) ? std::optional(value) : std::nullopt;
        }
        case SQLITE_NULL: return std::nullopt;
        default: return NumberText::stored(text(column));
        }
    }
    QString text(int column) const;
    // The text's UTF-8, valid until the next step (empty where the cell is NULL).
    QByteArrayView utf8(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return {bytes, sqlite3_column_bytes(_statement, column)};
    }
    bool isNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

    sqlite3_stmt* handle() const { return _statement; }
    // Throws AppException with the connection's message unless `result` is SQLITE_OK.
    void check(int result) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};
#endif

// Runs the query with its values bound and hands each row's cells (DirectStatement or QueryCells) to `read`:
// through SQLite itself where this file is built with QUARVO_DIRECT_SQLITE and the connection allows it, else
// through QSqlQuery. Throws AppException when the query fails.
template <typename Read>
void eachRowCells(const QSqlDatabase& db, const QString& select, const QVariantList& binds, Read&& read)
{
#ifdef QUARVO_DIRECT_SQLITE
    if (sqlite3* handle = directHandle(db)) {
        DirectStatement statement(handle, select);
        statement.bind(binds);
        while (statement.step())
            read(statement);
        return;
    }
#endif
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(select))
        throwQueryError(query);
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
    if (!query.exec())
        throwQueryError(query);
    const QueryCells cells{query};
    while (query.next())
        read(cells);
    if (query.lastError().isValid())
        throwQueryError(query);
}

template <typename Read>
void eachRowCells(const QSqlDatabase& db, const QString& select, Read&& read)
{
    eachRowCells(db, select, QVariantList(), std::forward<Read>(read));
}

