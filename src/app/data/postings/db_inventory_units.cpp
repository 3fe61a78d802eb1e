/*
 * Reads and maintains the rows of units_master and answers two lookups that postings and unit
 * screens need. Inserts and updates pass their column names through one check first, since those
 * names go into the SQL text while the values are bound. Units are retired by a flag, and products
 * refer to them by code as text.
 */
#include "data/postings/db_inventory.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

#include <QSet>

namespace {

QSqlDatabase db()
{
    return DatabaseHelper::instance().database();
}

// Column names of a map become part of the statement: only the table's own columns are accepted.
void requireUnitColumns(const QVariantMap& values)
{
    static const QSet<QString> columns{QStringLiteral("id"), QStringLiteral("unit_code"), QStringLiteral("unit_name"),
                                       QStringLiteral("is_active"), QStringLiteral("is_default")};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!columns.contains(it.key()))
            throw AppException(QStringLiteral("Unknown column of units_master: %1").arg(it.key()));
}

} // namespace

namespace InventoryQueries {

QList<QVariantMap> getActiveUnits()
{
    return sql::rows(db(), QStringLiteral("SELECT * FROM units_master WHERE is_active = 1 ORDER BY unit_name ASC"));
}

// The check throws before any statement is built, so an unknown column leaves the table untouched.
qint64 insertUnit(const QVariantMap& values)
{
    requireUnitColumns(values);
    return sql::insert(db(), QStringLiteral("units_master"), values);
}

int updateUnit(const QVariantMap& values)
{
    requireUnitColumns(values);
    QStringList assignments;
    QVariantList binds;
    // Names and values are appended in the same pass, so each placeholder meets its own value; the
    // id bound last fills the WHERE. A map without an id binds a null there, which equals no row.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    binds << values.value(QStringLiteral("id"));
    return sql::exec(db(), QStringLiteral("UPDATE units_master SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
                     binds);
}

// The row stays in the table and only drops out of getActiveUnits, so products holding its code
// still find it.
int deactivateUnit(qint64 unitId)
{
    return sql::exec(db(), QStringLiteral("UPDATE units_master SET is_active = 0 WHERE id = ?"), {unitId});
}

// Case and outer spaces are ignored on both sides: " kg" on a product counts for "KG".
int countProductsWithUnit(const QString& unitCode)
{
    return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM products WHERE UPPER(TRIM(unit)) = UPPER(TRIM(?))"),
                       {unitCode})
        .toInt();
}

// The inner join leaves out lines whose product no longer exists.
QList<QVariantMap> getPurchaseItemsForInvoice(qint64 documentId)
{
    return sql::rows(db(), QStringLiteral("SELECT i.product_id, p.name AS item_name, i.quantity, i.rate, i.tax_rate "
                                          "FROM inventory_voucher_items i JOIN products p ON p.id = i.product_id "
                                          "WHERE i.voucher_id = ?"),
                     {documentId});
}

} // namespace InventoryQueries
