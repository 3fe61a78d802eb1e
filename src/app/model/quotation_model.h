#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one quotation line.
struct QuotationItem {
    std::optional<qint64> productId;
    QString name;
    double rate = 0;
    double quantity = 0;
    QString unit; // "PCS" when missing
    double taxPercent = 0;
    double discountAmount = 0; // the line's share of the document discount
    QString itemReference;     // "" when missing
};

// Print record of a quotation, filled by the quotation forms.
struct CommercialQuotation {
    QString voucherNumber;
    QDateTime voucherDate;
    QDateTime validUntil;
    qint64 partyCode = 0;
    QString customerName;
    QString address;   // "Address not specified" when missing
    QString phone;     // "N/A" when missing
    QString taxNumber; // "N/A" when missing
    QString email;     // "N/A" when missing
    QString narration;
    QList<QuotationItem> lines;
    QString taxRegime;
    bool taxEnabled = false;
    QString discountType;
    double discountPercent = 0; // 0 when the typed value is not a number
    double discountAmount = 0;
    QString referenceDocumentNumber;
    QString placeOfSupply; // the customer's state, which splits the tax; blank: the company's own
};
