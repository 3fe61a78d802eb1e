/*
 * Reads single products and products by code from the products table, and checks a product's codes
 * against those already stored. Each comparison is settled by ProductCode::key, with SQL used at
 * most to narrow the rows. findCodeClash reduces the codes it is given to a set of keys, has
 * StoredProductCodes read the table once for those keys, then asks it for a holder of each code.
 */
#include "data/reads/product_master_store.h"

#include "core/product_code.h"

#include <QSqlQuery>

#include <algorithm>

namespace ProductMasterStore {

std::optional<sql::Row> productById(const QSqlDatabase& db, qint64 id)
{
    return sql::row(db, QStringLiteral("SELECT * FROM products WHERE id = ?"), {id});
}

sql::Rows productsWithCode(const QSqlDatabase& db, const QString& code)
{
    const QString key = ProductCode::key(code);
    if (key.isEmpty())
        return {};
    // SQLite's upper() changes ASCII letters alone: it narrows the rows, and the key decides among them. A code with
    // other letters is looked for among every coded product.
    const bool ascii = std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const sql::Rows candidates =
        ascii ? sql::rows(db, QStringLiteral("SELECT * FROM products WHERE upper(trim(item_code)) = ? OR upper(trim(barcode)) = ? "
                                             "ORDER BY name, id"),
                          {key, key})
              : sql::rows(db, QStringLiteral("SELECT * FROM products WHERE item_code IS NOT NULL OR barcode IS NOT NULL "
                                             "ORDER BY name, id"));
    sql::Rows found;
    // Filtering in query order keeps the result sorted by name, then id.
    for (const sql::Row& row : candidates)
        if (ProductCode::key(row.value(QStringLiteral("item_code")).toString()) == key
            || ProductCode::key(row.value(QStringLiteral("barcode")).toString()) == key)
            found.append(row);
    return found;
}

std::optional<CodeClash> findCodeClash(const QSqlDatabase& db, const QString& itemCode, const QString& barcode,
                                       std::optional<qint64> excludeId)
{
    // Both codes go in as keys, so a product whose two codes are equal asks for one key, and blank
    // codes ask for none; with nothing wanted the table is not read.
    QSet<QString> wanted;
    for (const QString& code : {itemCode, barcode})
        if (const QString key = ProductCode::key(code); !key.isEmpty())
            wanted.insert(key);
    if (wanted.isEmpty())
        return std::nullopt;
    const StoredProductCodes stored(db, wanted);
    // The item code is asked first, so it is the one reported when both codes are held. The holder
    // is copied into the result because the pointer leads into `stored`, which ends with this
    // function.
    if (const StoredProductCodes::Holder* holder = stored.holder(itemCode, excludeId))
        return CodeClash{*holder, true};
    if (const StoredProductCodes::Holder* holder = stored.holder(barcode, excludeId))
        return CodeClash{*holder, false};
    return std::nullopt;
}

} // namespace ProductMasterStore

StoredProductCodes::StoredProductCodes(const QSqlDatabase& db, const std::optional<QSet<QString>>& wanted)
{
    // Read forward through the rows, a product's name copied only when it holds a code wanted.
    sql::each(db, QStringLiteral("SELECT id, name, item_code, barcode FROM products "
                                 "WHERE item_code IS NOT NULL OR barcode IS NOT NULL ORDER BY id"),
              {}, [&](const QSqlQuery& row) {
                  const QString itemKey = ProductCode::key(row.value(2).toString());
                  const QString barKey = ProductCode::key(row.value(3).toString());
                  // Stays -1 until one of the two keys is wanted, so a product enters _holders at
                  // most once and both its keys share that place.
                  int place = -1;
                  for (const QString& key : {itemKey, barKey}) {
                      if (key.isEmpty() || (wanted && !wanted->contains(key)))
                          continue;
                      if (place < 0) {
                          place = int(_holders.size());
                          _holders.push_back({row.value(0).toLongLong(), row.value(1).toString()});
                      }
                      // Rows arrive by id, so the two places kept are the lowest ids. With a code
                      // on products 3, 7 and 9, 3 and 7 are kept: leaving out 3 still finds 7, and
                      // leaving out any other finds 3.
                      QVarLengthArray<int, 2>& holders = _byCode[key];
                      // Two holders are enough to name one other than a product left out.
                      if (holders.size() < 2 && (holders.isEmpty() || holders.back() != place))
                          holders.append(place);
                  }
              });
}

const StoredProductCodes::Holder* StoredProductCodes::holder(const QString& code, std::optional<qint64> except) const
{
    const QString key = ProductCode::key(code);
    if (key.isEmpty())
        return nullptr;
    // A code outside the `wanted` set given at construction is missing here too, and so reads as
    // held by nobody.
    const auto it = _byCode.constFind(key);
    if (it == _byCode.constEnd())
        return nullptr;
    for (const int place : *it)
        if (!except || _holders[size_t(place)].id != *except)
            return &_holders[size_t(place)];
    return nullptr;
}
