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
    double quantity = 0;       // with its fraction (a delivery order's 2.5 units)
    QString unit;
    double taxPercent = 0;
    double discountAmount = 0; // the line's share of the document discount
    std::optional<double> taxAmount; // the line's tax as stored; none for a line not yet posted
};

// The tax totals of a stored invoice, as posted.
struct StoredInvoiceTax {
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double vat = 0;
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
    // A stored invoice prints its stored figures: the lines carry their discount shares and taxes, the discount
    // amount is the one posted, and this holds the tax split. None for an invoice not yet posted, whose
    // discount is spread over the lines as the posting would.
    std::optional<StoredInvoiceTax> storedTax;
};
