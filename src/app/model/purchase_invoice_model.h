#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one purchase bill line.
struct PurchaseItem {
    std::optional<qint64> productId; // the line's "product_id", else its "id"
    QString name;                    // "Item" when missing
    double costRate = 0;             // 0 when not a number
    double quantity = 1;             // as received (2.5 stays 2.5)
    QString unit = QStringLiteral("PCS");
    double taxPercent = 18;
};

// Print record of a purchase bill, filled by the purchase screen.
struct PurchaseInvoice {
    QString voucherNumber;
    QDateTime voucherDate; // the supplier's bill date
    qint64 partyCode = 0;
    QString partyName;
    QString address;
    QString phone;
    QString taxNumber;
    QString state;       // "TAMIL NADU" when missing
    QString paymentMode; // "CASH", "UPI" or "CREDIT"
    QList<PurchaseItem> lines;
    bool taxApplicable = false;
};
