#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one purchase order line.
struct PurchaseOrderItem {
    std::optional<qint64> productId; // "product_id", else "id"
    QString name;
    double rate = 0;     // 0 when missing
    double quantity = 0; // 1 when missing
    QString unit;        // "PCS" when missing
    double taxPercent = 0;
};

// Print record of a purchase order, filled by the purchase order screen.
struct PurchaseOrder {
    QString voucherNumber;
    QDateTime voucherDate;
    qint64 partyCode = 0;
    QString partyName;
    QString address;
    QString phone;
    QString taxNumber;
    QString email;
    QString state;              // the supplier's state: the place of supply of the printed tax split
    QDateTime expectedDelivery; // invalid: none
    QList<PurchaseOrderItem> lines;
    bool taxApplicable = false;
};
