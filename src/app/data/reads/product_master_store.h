#pragma once

#include "data/company_file/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVarLengthArray>
#include <optional>
#include <vector>

// Reads of the product master: one product and the checks on item codes and barcodes.
namespace ProductMasterStore {

// The product row with every column, or nothing when it is gone.
std::optional<sql::Row> productById(const QSqlDatabase& db, qint64 id);
// Every product row (every column, by name) whose item code or barcode is the code in the form codes are compared in
// (ProductCode::key), read afresh: the scan lookup of the desks that search the file rather than a loaded catalogue.
sql::Rows productsWithCode(const QSqlDatabase& db, const QString& code);

} // namespace ProductMasterStore

// The item codes and barcodes of the stored products in the form codes are compared in (ProductCode::key), read in
// one query: the one check of a new or changed product's codes, by the product form and the product import alike.
// A code is held by a product when it is that product's item code or barcode, in any letter case.
class StoredProductCodes {
public:
    struct Holder {
        qint64 id = 0;
        QString name;
    };

    // Every stored product's codes; only the codes whose keys are among `wanted` when it is given.
    explicit StoredProductCodes(const QSqlDatabase& db, const std::optional<QSet<QString>>& wanted = std::nullopt);
    bool empty() const { return _byCode.isEmpty(); }
    // The first product (lowest id) other than `except` that holds the code; nothing for a blank code.
    const Holder* holder(const QString& code, std::optional<qint64> except = std::nullopt) const;

private:
    std::vector<Holder> _holders;                      // by id
    QHash<QString, QVarLengthArray<int, 2>> _byCode;   // key → the first two products (places in _holders) holding it
};

namespace ProductMasterStore {

// A product's codes checked against every other product's: the product holding the item code (first), else the one
// holding the barcode, with which of the two it holds; nothing when neither is held by another product.
struct CodeClash {
    StoredProductCodes::Holder holder;
    bool itemCode = false; // the item code is held (else the barcode)
};
std::optional<CodeClash> findCodeClash(const QSqlDatabase& db, const QString& itemCode, const QString& barcode,
                                       std::optional<qint64> excludeId = std::nullopt);

} // namespace ProductMasterStore
