#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <optional>
#include <utility>

// The exact code lookup of a scanner, shared by every desk that takes scans: each item code and barcode of a list
// of products in the form codes are compared in (ProductCode::key), held against every product that carries it, so
// a scan is one hash lookup however many products there are.
class ProductCodeIndex {
public:
    // What a code names: the one product (its place in the list), or every product carrying it where several do,
    // or nothing.
    struct Match {
        QVarLengthArray<int, 2> products; // in list order

        std::optional<int> one() const { return products.size() == 1 ? std::optional<int>(products.front()) : std::nullopt; }
        bool shared() const { return products.size() > 1; }
        bool none() const { return products.isEmpty(); }
        // The refusal of a shared code (ProductCode::sharedRefusal), the products named by `nameOf`; empty otherwise.
        QString refusal(const QString& code, const std::function<QString(int)>& nameOf) const;
    };

    ProductCodeIndex() = default;
    // The codes of `count` products, product i's item code and barcode given by `codesOf(i)` (null or empty: none).
    ProductCodeIndex(int count, const std::function<std::pair<QString, QString>(int)>& codesOf);
    // The products whose item code or barcode is the code, in any letter case, blanks around it ignored.
    Match find(const QString& code) const;

private:
    QHash<QString, QVarLengthArray<int, 2>> _products;
};
