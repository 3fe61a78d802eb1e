#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// Stock documents of the open company and the stock reads around them. Like every
// query group it works on DatabaseHelper's connection.
namespace InventoryQueries {

// Stored stock of a product; 0 when there is no such product.
double getCurrentStockQuantity(qint64 productId);

// A product whose quantity over all lines of a document exceeds its stock.
struct StockShortage {
    qint64 productId = 0;
    QString name;          // the name on the product's first line
    double required = 0;   // the product's quantity summed over all lines
    double available = 0;
};
// Lines ("id", "name", "qty") against the stored stock, or with a moment against the stock as of that moment.
// A product on several lines is compared once, with its whole quantity. In the order products first appear.
QList<StockShortage> findStockShortages(const QList<QVariantMap>& lines, const QString& moment = QString());

} // namespace InventoryQueries
