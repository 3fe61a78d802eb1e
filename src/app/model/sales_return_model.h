#pragma once

#include "model/sales_invoice_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one credit-note line.
struct SalesReturnItem {
    std::optional<qint64> productId;
    QString name;      // "Item" when missing
    double rate = 0;   // the selling price credited
    int quantity = 0;
    QString unit;      // "Pcs" when missing
    double taxPercent = 0;
    double discountAmount = 0;       // the discount share of the sale given back with the line
    std::optional<double> taxAmount; // the line's tax as stored; none for a line not yet posted
};

// Print record of a credit note, filled by the sales return screen.
struct SalesReturnVoucher {
    QString voucherNumber;          // "SRN-TEMP" before the return is saved
    QString originalInvoiceNumber;  // "N/A" when missing
    QDateTime voucherDate;          // the moment of printing
    std::optional<qint64> partyCode;
    QString partyName;              // "Walk-In Customer" when missing
    QString address;                // "N/A" when missing
    QString phone;                  // "N/A" when missing
    QString taxNumber;              // "N/A" when missing
    QString state;                  // "TAMIL NADU" when missing
    QString paymentMode;            // the refund mode
    QList<SalesReturnItem> lines;
    bool taxEnabled = false;
    // A stored credit note prints its stored figures: the lines' discount shares and taxes, their sum as the
    // discount, and this tax split.
    double discountAmount = 0;
    std::optional<StoredInvoiceTax> storedTax;
};
