#pragma once

#include "model/sales_invoice_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one debit-note line.
struct PurchaseReturnItem {
    std::optional<qint64> productId;
    QString name;    // "Item" when missing
    double rate = 0; // the purchase price returned
    double quantity = 0;
    QString unit;    // "Pcs" when missing
    double taxPercent = 0;
    double discountAmount = 0;       // what the line came to less than rate × quantity (a minor unit at most)
    std::optional<double> taxAmount; // the line's tax as stored
};

// Print record of a debit note (purchase return), filled by the purchase return screen.
struct PurchaseReturnVoucher {
    QString voucherNumber;      // "PRN-TEMP" before the return is saved
    QString originalBillNumber; // "N/A" when missing
    QDateTime voucherDate;      // the date chosen on the screen
    std::optional<qint64> partyCode;
    QString partyName; // "Vendor Supplier" when missing
    QString address;   // "N/A" when missing
    QString phone;     // "N/A" when missing
    QString taxNumber; // "N/A" when missing
    QString state;     // "TAMIL NADU" when missing
    QString paymentMode;
    QList<PurchaseReturnItem> lines;
    bool taxEnabled = false;
    // A stored debit note prints its stored figures: the lines' differences and taxes, and this tax split.
    double discountAmount = 0;
    std::optional<StoredInvoiceTax> storedTax;
};
