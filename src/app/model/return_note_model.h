#pragma once

#include "model/sales_invoice_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one line of a return note: a credit note counts whole units (`Quantity` int), a debit note keeps
// the bill's fractions (double).
template <class Quantity>
struct ReturnNoteItem {
    std::optional<qint64> productId;
    QString name;    // "Item" when missing
    double rate = 0; // the price credited (a credit note) or the purchase price returned (a debit note)
    Quantity quantity = 0;
    QString unit;    // "Pcs" when missing
    double taxPercent = 0;
    double discountAmount = 0;       // what the line came to less than rate × quantity (the discount share given back)
    std::optional<double> taxAmount; // the line's tax as stored; none for a line not yet posted
};

// What every printed return note carries, filled by its return screen.
struct ReturnNoteRecord {
    QString voucherNumber;     // the stored note's number
    QDateTime voucherDate;     // the date on the screen
    std::optional<qint64> partyCode;
    QString partyName;         // "Walk-In Customer" / "Vendor Supplier" when missing
    QString address;           // "N/A" when missing
    QString phone;             // "N/A" when missing
    QString taxNumber;         // "N/A" when missing
    QString state;             // blank when the party has none
    QString paymentMode;       // the refund mode
    bool taxEnabled = false;
    // A stored note prints its stored figures: the lines' discount shares and taxes, their sum as the discount, and
    // this tax split.
    double discountAmount = 0;
    std::optional<StoredInvoiceTax> storedTax;
};
