/*
 * Builds a hash from comparison key to the list places of the products carrying it, then answers
 * scans from it. Building and lookup both go through ProductCode::key, so a scan matches only
 * where the two sides reduce to the same key.
 */
#include "data/reads/product_code_index.h"

#include "core/product_code.h"

QString ProductCodeIndex::Match::refusal(const QString& code, const std::function<QString(int)>& nameOf) const
{
    if (!shared())
        return {};
    QStringList names;
    for (const int product : products)
        names << nameOf(product);
    return ProductCode::sharedRefusal(code, names);
}

ProductCodeIndex::ProductCodeIndex(int count, const std::function<std::pair<QString, QString>(int)>& codesOf)
{
    _products.reserve(qsizetype(count) * 2);
    for (int index = 0; index < count; ++index) {
        const auto [itemCode, barcode] = codesOf(index);
        const QString itemKey = ProductCode::key(itemCode);
        const QString barKey = ProductCode::key(barcode);
        for (const QString& key : {itemKey, barKey}) {
            if (key.isEmpty())
                continue;
            // Indices only rise, so checking the last carrier is enough to spot a repeat: when
            // product 4 has one key for both codes, the second pass finds 4 at the back and adds
            // nothing.
            QVarLengthArray<int, 2>& carriers = _products[key];
            // A product whose barcode is its item code is one product carrying the code.
            if (carriers.isEmpty() || carriers.back() != index)
                carriers.append(index);
        }
    }
}

ProductCodeIndex::Match ProductCodeIndex::find(const QString& code) const
{
    Match match;
    const QString key = ProductCode::key(code);
    if (key.isEmpty())
        return match;
    if (const auto it = _products.constFind(key); it != _products.constEnd())
        match.products = *it;
    return match;
}
