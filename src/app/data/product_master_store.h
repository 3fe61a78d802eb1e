#pragma once

#include "data/sql.h"
#include "model/product_list_row.h"

#include <QSqlDatabase>
#include <optional>
#include <vector>

// Reads of the product master: the list of every product and the checks on item codes and barcodes.
namespace ProductMasterStore {

// Every product, newest first (id descending), with what the list shows and searches.
std::vector<ProductListRow> loadProductList(const QSqlDatabase& db);
// The product row with every column, or nothing when it is gone.
std::optional<sql::Row> productById(const QSqlDatabase& db, qint64 id);
// The first product whose item code equals `itemCode` or whose barcode equals `barcode` (exact text),
// leaving out the product `excludeId` when given.
std::optional<sql::Row> findCodeClash(const QSqlDatabase& db, const QString& itemCode, const QString& barcode,
                                      std::optional<qint64> excludeId = std::nullopt);

} // namespace ProductMasterStore
