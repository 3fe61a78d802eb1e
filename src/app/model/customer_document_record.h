#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one line of a document made out to a customer (a delivery order, a quotation).
struct CustomerDocumentLine {
    std::optional<qint64> productId;
    QString name;
    double rate = 0;
    double quantity = 0;
    QString unit; // "PCS" when missing
    double taxPercent = 0;
    double discountAmount = 0; // the line's share of the document discount
};

// Print record of a document made out to a customer, with its lines of type `Line`; filled by the document's forms.
template <class Line>
struct CustomerDocumentRecord {
    QString voucherNumber;
    QDateTime voucherDate;
    qint64 partyCode = 0;
    QString customerName;
    QString address;   // "Address not specified" when missing
    QString phone;     // "N/A" when missing
    QString taxNumber; // "N/A" when missing
    QString email;     // "N/A" when missing
    QString narration;
    QList<Line> lines;
    QString taxRegime;
    bool taxEnabled = false;
    QString discountType;
    double discountPercent = 0; // 0 when the typed value is not a number
    double discountAmount = 0;
    QString referenceDocumentNumber;
    QString placeOfSupply; // the customer's state, which splits the tax; blank: the company's own
};
