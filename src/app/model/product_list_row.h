#pragma once

#include <QString>
#include <optional>

// One product as the product list shows and searches it. Missing texts stay null QStrings.
struct ProductListRow {
    qint64 id = 0;
    QString name;
    QString itemCode;
    QString barcode;
    double purchasePrice = 0.0;
    double sellingPrice = 0.0;
    double stockQuantity = 0.0;
    std::optional<double> taxPercent;
    // name, item code and barcode in lower case, separated by a character a search text never holds.
    QString searchKey;
};
