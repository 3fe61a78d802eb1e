#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One line of a trading document as its desk holds it. The save, the print and the tax engine still read lines
// as row maps: toRow() writes the keys they know (id, name, qty, unit, price, cost_rate, tax_percent,
// discount_amount, item_reference) and fromRow() reads them back (missing values take the defaults below).
struct DocumentLine {
    qint64 productId = 0;     // 0: no product (a stored line whose product is gone)
    QString name;
    double quantity = 0;
    QString unit = QStringLiteral("PCS");
    double price = 0;         // per unit, before the document discount
    double cost = 0;          // purchase cost per unit
    double taxPercent = 0;
    double discountShare = 0; // the line's share of the document discount, where the document records one
    QString reference;        // serial or reference text of the line
    qint64 sourceDocumentId = 0; // the stored document the line was imported from (0: typed on the desk)

    double gross() const { return price * quantity; }

    QVariantMap toRow() const;
    static DocumentLine fromRow(const QVariantMap& row);
    static QList<QVariantMap> rows(const QList<DocumentLine>& lines);
    static QList<DocumentLine> fromRows(const QList<QVariantMap>& rows);

    bool operator==(const DocumentLine&) const = default;
};
