/*
 * Runs SQL straight on the SQLite handle inside Qt's connection when that handle belongs to the
 * SQLite library linked here, and through QSqlQuery otherwise. directHandle decides which, and a
 * RepeatedStatement asks it once, in its constructor, then keeps to that path. Its use is a cycle:
 * bind every position, run, bind again. A failed prepare or run throws AppException on either
 * path.
 */
#include "data/company_file/direct_sqlite.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"

void throwQueryError(const QSqlQuery& query)
{
    throw AppException(query.lastError().text());
}

#ifdef QUARVO_DIRECT_SQLITE

#include <QScopeGuard>
#include <QSqlDriver>

sqlite3* directHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast below because constData() is untyped: another
    // driver's handle would be read as the wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // A driver built on a SQLite of its own (another version) keeps its handles to itself.
    static const bool sameLibrary = [&db] {
        // Asked once per process, on the first connection that gets here; later connections reuse
        // the answer. The query reports the driver's library, sqlite3_sourceid() the one linked
        // here.
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT sqlite_source_id()")) && query.next()
               && query.value(0).toString() == QLatin1String(sqlite3_sourceid());
    }();
    return sameLibrary ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

DirectStatement::DirectStatement(sqlite3* db, const QString& sql) : _db(db)
{
    const QByteArray text = sql.toUtf8();
    // A constructor that throws never reaches its destructor, but nothing leaks: SQLite leaves the
    // statement null when preparing fails.
    check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &_statement, nullptr));
}

void DirectStatement::check(int result) const
{
    if (result != SQLITE_OK)
        throw AppException(QString::fromUtf8(sqlite3_errmsg(_db)));
}

DirectStatement::~DirectStatement()
{
    sqlite3_finalize(_statement);
}

void DirectStatement::bind(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        int result = SQLITE_OK;
        // Null is tested before the type, since a null int would otherwise take the integer branch
        // and be stored as 0.
        switch (value.isNull() ? QMetaType::UnknownType : value.metaType().id()) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(_statement, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            result = sqlite3_bind_int64(_statement, i + 1, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            result = sqlite3_bind_double(_statement, i + 1, value.toDouble());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as `text` is gone before the statement
            // is stepped.
            result = sqlite3_bind_text(_statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
        check(result);
    }
}

bool DirectStatement::step()
{
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    // check() does not fit here: SQLITE_DONE is a success, yet differs from SQLITE_OK.
    if (result != SQLITE_DONE)
        throw AppException(QString::fromUtf8(sqlite3_errmsg(_db)));
    return false;
}

QString DirectStatement::text(int column) const
{
    if (isNull(column))
        return {};
    // The text is fetched before its length because fetching may convert the cell: an integer 42
    // becomes two bytes of text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(_statement, column));
}

#endif

#ifdef QUARVO_DIRECT_SQLITE
struct RepeatedStatement::Direct : DirectStatement {
    using DirectStatement::DirectStatement;
};
#else
struct RepeatedStatement::Direct {};
#endif

RepeatedStatement::RepeatedStatement(const QSqlDatabase& db, const QString& statement)
{
#ifdef QUARVO_DIRECT_SQLITE
    if (sqlite3* handle = directHandle(db)) {
        // Just one of _direct and _query is set, so the other methods test _direct and otherwise
        // rely on _query.
        _direct = std::make_unique<Direct>(handle, statement);
        return;
    }
#endif
    _query = std::make_unique<QSqlQuery>(db);
    if (!_query->prepare(statement))
        throw AppException(sql::errorText(_query->lastError()));
}

// Defaulted here, where Direct is a complete type, as unique_ptr needs to delete it.
RepeatedStatement::~RepeatedStatement() = default;

void RepeatedStatement::bindNull(int position)
{
#ifdef QUARVO_DIRECT_SQLITE
    if (_direct)
        return _direct->check(sqlite3_bind_null(_direct->handle(), position + 1));
#endif
    _query->bindValue(position, QVariant(QMetaType::fromType<QString>()));
}

void RepeatedStatement::bind(int position, double value)
{
#ifdef QUARVO_DIRECT_SQLITE
    if (_direct)
        return _direct->check(sqlite3_bind_double(_direct->handle(), position + 1, value));
#endif
    _query->bindValue(position, value);
}

void RepeatedStatement::bindText(int position, QByteArrayView utf8)
{
#ifdef QUARVO_DIRECT_SQLITE
    // A null pointer would bind NULL, so an empty view without data passes "" and stays an empty
    // text.
    if (_direct)
        return _direct->check(sqlite3_bind_text(_direct->handle(), position + 1, utf8.data() ? utf8.data() : "",
                                                int(utf8.size()), SQLITE_STATIC));
#endif
    _query->bindValue(position, QString::fromUtf8(utf8));
}

// Resetting keeps the bindings, including pointers given to bindText, so each position must be
// bound again before the next run.
qint64 RepeatedStatement::run()
{
#ifdef QUARVO_DIRECT_SQLITE
    if (_direct) {
        // Reset after the step, failed or not, so that the statement is ready for the next values.
        const auto reset = qScopeGuard([this] { sqlite3_reset(_direct->handle()); });
        _direct->step();
        return sqlite3_last_insert_rowid(sqlite3_db_handle(_direct->handle()));
    }
#endif
    if (!_query->exec()) {
        // The message is read before finish(), which can clear the query's error.
        const QString message = sql::errorText(_query->lastError());
        _query->finish();
        throw AppException(message);
    }
    // The id is read while the query is still active, which finish() ends.
    const qint64 id = _query->lastInsertId().toLongLong();
    _query->finish();
    return id;
}
