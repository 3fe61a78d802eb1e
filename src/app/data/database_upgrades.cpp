#include "data/database_helper.h"

#include "data/sql.h"

bool DatabaseHelper::columnExists(const QSqlDatabase& db, const QString& table, const QString& column)
{
    const sql::Rows columns = sql::rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&](const sql::Row& c) { return c.value(QStringLiteral("name")).toString() == column; });
}

// Brings a company file of an older format to the current one, one version step at a time.
void DatabaseHelper::_onUpgrade(QSqlDatabase& /*db*/, int /*oldVersion*/, int /*newVersion*/)
{
}
