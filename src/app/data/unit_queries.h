#pragma once

#include "data/sql.h"

#include <QSqlDatabase>

// Reads and writes of the units of measure (`units_master`). A unit is never deleted: retiring it
// clears `is_active` and keeps its row, so its code stays taken.
namespace UnitQueries {

// The active units, every column, ordered by unit name.
sql::Rows getActiveUnits(const QSqlDatabase& db);
// Inserts a unit from its column values; returns the new id. A code that any row holds already,
// retired rows included, is refused by the database and the failure is thrown.
qint64 insertUnit(const QSqlDatabase& db, const QVariantMap& values);
// Writes every value of the map except "id" into the row whose id is values["id"]; returns the rows changed.
int updateUnit(const QSqlDatabase& db, const QVariantMap& values);
// Retires a unit; returns the rows changed.
int deactivateUnit(const QSqlDatabase& db, qint64 id);

} // namespace UnitQueries
