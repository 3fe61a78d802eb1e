/*
 * Reads products over the connection the caller passes in. The list read turns each record into a
 * typed row, while the two lookups return one generic row with all columns, or nothing when no
 * product matches.
 */
#include "data/product_master_store.h"

#include "data/app_exception.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ProductMasterStore {

std::vector<ProductListRow> loadProductList(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    // Rows are visited once, in order, so the driver need not cache those already passed.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, name, item_code, barcode, purchase_price, selling_price, stock_quantity, "
                                   "tax_percent FROM products ORDER BY id DESC")))
        throw AppException(query.lastError().text());
    std::vector<ProductListRow> products;
    // The count only sizes the vector; the loop below decides how many rows are returned.
    const QVariant count = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM products"));
    products.reserve(static_cast<size_t>(count.toLongLong()));
    while (query.next()) {
        ProductListRow row(query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                           query.value(3).toString());
        row.purchasePrice = query.value(4).toDouble();
        row.sellingPrice = query.value(5).toDouble();
        row.stockQuantity = query.value(6).toDouble();
        const QVariant tax = query.value(7);
        if (!tax.isNull())
            row.taxPercent = tax.toDouble();
        products.push_back(std::move(row));
    }
    return products;
}

std::optional<sql::Row> productById(const QSqlDatabase& db, qint64 id)
{
    return sql::row(db, QStringLiteral("SELECT * FROM products WHERE id = ?"), {id});
}

std::optional<sql::Row> findCodeClash(const QSqlDatabase& db, const QString& itemCode, const QString& barcode,
                                      std::optional<qint64> excludeId)
{
    // AND binds tighter than OR, so without the parentheses an item_code match could return the
    // excluded product itself.
    if (excludeId)
        return sql::row(db, QStringLiteral("SELECT * FROM products WHERE (item_code = ? OR barcode = ?) AND id != ?"),
                        {itemCode, barcode, *excludeId});
    return sql::row(db, QStringLiteral("SELECT * FROM products WHERE item_code = ? OR barcode = ?"), {itemCode, barcode});
}

} // namespace ProductMasterStore
