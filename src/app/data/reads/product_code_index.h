#pragma once

#include "data/reads/product_catalogue.h"

#include <QHash>
#include <QString>
#include <optional>

// The exact code lookup of a scanner: each barcode and item code of a catalogue, lower-cased (not trimmed), held
// against the first product in catalogue order that carries it, so a scan is one hash lookup however many
// products there are. Built once per catalogue.
class ProductCodeIndex {
public:
    ProductCodeIndex() = default;
    explicit ProductCodeIndex(const ProductCatalogue& catalogue);
    // The first product (catalogue order) whose barcode or item code, lower-cased, is the key (lower-case).
    std::optional<int> find(const QString& lowerKey) const;

private:
    QHash<QString, int> _products;
};
