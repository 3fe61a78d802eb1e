/*
 * Reaches SQLite's C API beneath a Qt connection: takes the raw handle, then prepares and steps
 * statements on it, with SQLite errors thrown as AppException. All but the error helper needs
 * QUARVO_DIRECT_SQLITE.
 */
#include "data/direct_sqlite.h"

#include "core/app_exception.h"

void throwQueryError(const QSqlQuery& query)
{
    throw AppException(query.lastError().text());
}

#ifdef QUARVO_DIRECT_SQLITE

#include <QSqlDriver>

// Returns nullptr when the connection cannot be used directly. The library comparison runs once
// per process and its result serves later connections too.
sqlite3* directHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // A driver built on a SQLite of its own (another version) keeps its handles to itself.
    static const bool sameLibrary = [&db] {
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT sqlite_source_id()")) && query.next()
               && query.value(0).toString() == QLatin1String(sqlite3_sourceid());
    }();
    return sameLibrary ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

DirectStatement::DirectStatement(sqlite3* db, const QString& sql) : _db(db)
{
    const QByteArray text = sql.toUtf8();
    // On failure SQLite leaves the statement null, so nothing needs finalizing although the
    // destructor will not run.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &_statement, nullptr) != SQLITE_OK)
        throw AppException(QString::fromUtf8(sqlite3_errmsg(db)));
}

DirectStatement::~DirectStatement()
{
    sqlite3_finalize(_statement);
}

bool DirectStatement::step()
{
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        throw AppException(QString::fromUtf8(sqlite3_errmsg(_db)));
    return false;
}

QString DirectStatement::text(int column) const
{
    if (isNull(column))
        return {};
    // Fetch the text before its length: this call may convert the value to UTF-8, and the byte
    // count must describe the converted text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(_statement, column));
}

#endif
