#include "data/reads/product_master_store.h"

namespace ProductMasterStore {

std::optional<sql::Row> productById(const QSqlDatabase& db, qint64 id)
{
    return sql::row(db, QStringLiteral("SELECT * FROM products WHERE id = ?"), {id});
}

std::optional<sql::Row> findCodeClash(const QSqlDatabase& db, const QString& itemCode, const QString& barcode,
                                      std::optional<qint64> excludeId)
{
    if (excludeId)
        return sql::row(db, QStringLiteral("SELECT * FROM products WHERE (item_code = ? OR barcode = ?) AND id != ?"),
                        {itemCode, barcode, *excludeId});
    return sql::row(db, QStringLiteral("SELECT * FROM products WHERE item_code = ? OR barcode = ?"), {itemCode, barcode});
}

} // namespace ProductMasterStore
