#pragma once

#include "data/company_file/sql.h"

#include <QSqlDatabase>
#include <optional>

// Reads of the product master: one product and the checks on item codes and barcodes.
namespace ProductMasterStore {

// The product row with every column, or nothing when it is gone.
std::optional<sql::Row> productById(const QSqlDatabase& db, qint64 id);
// The first product whose item code equals `itemCode` or whose barcode equals `barcode` (exact text),
// leaving out the product `excludeId` when given.
std::optional<sql::Row> findCodeClash(const QSqlDatabase& db, const QString& itemCode, const QString& barcode,
                                      std::optional<qint64> excludeId = std::nullopt);

} // namespace ProductMasterStore
