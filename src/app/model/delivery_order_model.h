#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one delivery-order line.
struct DeliveryOrderItem {
    std::optional<qint64> productId;
    QString name;
    double rate = 0;
    double quantity = 0;
    QString unit; // "PCS" when missing
    double taxPercent = 0;
    double discountAmount = 0; // the line's share of the document discount
};

// Print record of a delivery order, filled by the delivery order forms.
struct DeliveryOrder {
    QString voucherNumber;
    QDateTime voucherDate;
    qint64 partyCode = 0;
    QString customerName;
    QString address;   // "Address not specified" when missing
    QString phone;     // "N/A" when missing
    QString taxNumber; // "N/A" when missing
    QString email;     // "N/A" when missing
    QString narration;
    QList<DeliveryOrderItem> lines;
    QString taxRegime;
    bool taxEnabled = false;
    QString discountType;
    double discountPercent = 0; // 0 when the typed value is not a number
    double discountAmount = 0;
    QString referenceDocumentNumber;
    QString placeOfSupply; // the customer's state, which splits the tax; blank: the company's own
};
