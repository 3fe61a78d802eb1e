#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one sales invoice line.
struct InvoiceItem {
    std::optional<qint64> productId;
    QString name;
    double sellingPrice = 0;
    int quantity = 0;          // the cart quantity cut to a whole number
    QString unit;
    double taxPercent = 0;
    double discountAmount = 0; // the line's share of the document discount
};

// Print record of a sales invoice, filled by the invoice desks from the screen or the saved invoice.
struct SalesInvoice {
    QString voucherNumber;
    QDateTime voucherDate;
    std::optional<qint64> partyCode;
    QString customerName;
    QString address;
    QString phone;
    QString taxNumber;     // the customer's GSTIN or TRN
    QString placeOfSupply; // the customer's state
    QString paymentMode;   // "CASH", "UPI" or "CREDIT"
    QList<InvoiceItem> lines;
    bool taxEnabled = false;
    QString taxRegime;
    QString discountType; // "NONE", "PERCENT" or "AMOUNT"
    double discountPercent = 0;
    double discountAmount = 0; // the document discount in money
    QString referenceDocumentNumber;
    QString narration;
};
