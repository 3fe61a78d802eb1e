#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Print record of one line of a service document.
struct ServiceInvoiceItem {
    QString description; // "" when missing
    double quantity = 0; // 1 when missing
    double rate = 0;
    double amount = 0;
    std::optional<QString> remarks;
};

// Print record of a service quotation, service delivery order or service invoice, filled by the service
// document print service from the stored document and its customer account.
struct ServiceInvoice {
    QString voucherNumber;
    QDateTime voucherDate;
    qint64 partyCode = 0;
    QString partyName;   // "Account #<party code>" when missing
    QString address;     // "N/A"
    QString taxNumber;   // "N/A"; "" when the account is missing
    QString phone;       // "Not Registered"
    QString email;       // "Not entered"
    QString paymentMode; // "CREDIT"
    QString narration;
    QString referenceDocumentNumber;
    QString referenceDocumentDate; // as stored
    QString contactPerson;
    QString contactNumber;
    int validityDays = 0;
    double discountAmount = 0;
    QList<ServiceInvoiceItem> lines;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double vat = 0;
    double totalAmount = 0;
};
