/*
 * Runs the SQL for the units of measure on the caller's connection. Inserts and updates take a map
 * from column name to value, and updateUnit() builds its SET list from the keys it finds there.
 */
#include "data/unit_queries.h"

#include "data/app_exception.h"

#include <QRegularExpression>

namespace UnitQueries {

sql::Rows getActiveUnits(const QSqlDatabase& db)
{
    return sql::rows(db, QStringLiteral("SELECT * FROM units_master WHERE is_active = 1 ORDER BY unit_name ASC"));
}

qint64 insertUnit(const QSqlDatabase& db, const QVariantMap& values)
{
    return sql::insert(db, QStringLiteral("units_master"), values);
}

int updateUnit(const QSqlDatabase& db, const QVariantMap& values)
{
    // Column names come from the caller's code; refuse anything that is not a plain identifier.
    static const QRegularExpression identifier(QStringLiteral("^[a-z_]+$"));
    QStringList assignments;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String("id"))
            continue;
        // A column name cannot be bound as a parameter and becomes part of the SQL text, so a key
        // with a digit, a capital or a space is refused.
        if (!identifier.match(it.key()).hasMatch())
            throw AppException(QStringLiteral("Unknown unit column: ") + it.key());
        assignments << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    if (assignments.isEmpty())
        return 0;
    // The id is bound last because its placeholder follows those of the SET list.
    binds << values.value(QStringLiteral("id"));
    return sql::exec(db, QStringLiteral("UPDATE units_master SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
                     binds);
}

int deactivateUnit(const QSqlDatabase& db, qint64 id)
{
    return sql::exec(db, QStringLiteral("UPDATE units_master SET is_active = 0 WHERE id = ?"), {id});
}

} // namespace UnitQueries
