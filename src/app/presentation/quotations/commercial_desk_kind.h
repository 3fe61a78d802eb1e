#pragma once

#include "presentation/framework/desktop_toast.h"

#include <QString>

// What tells the four quotation and delivery-order desks apart: the document kind, the form (general or spare
// parts) and the texts. Everything else is one desk state.
struct CommercialDeskKind {
    QString voucherType;       // "QUOTATION" or "DELIVERY_ORDER"
    bool isQuotation = true;
    bool spareParts = false;   // a database search after a pause in typing instead of the catalogue in memory
    QString customerPrompt;    // the customer button before a customer is linked
    QString rateCaption;       // the capture dialog's rate label, before " (<symbol>) *"
    QString rejection;
    ToastType noCustomerType = ToastType::error;
    QString noCustomer;
    QString emptyDocument;
    QString savedMessage;
    QString updatedMessage;
    QString saveFailed;        // before the failure's text
    QString notFound;          // the document to update is gone
    QString ready;             // after NEW
    QString loadFailed;        // a failed load, before its reason
    QString openFailed;        // a stored document that could not be opened, before the reason
    QString historyTitle;      // the OPEN window
    QString numberCaption;     // its number column
    QString noHistory;         // nothing stored yet
    QString printGuard;        // PRINT before a save or reopen
    QString printFailed;       // a failed PRINT, before its reason
    QString notStored;         // PRINT of a document that is gone
    QString filePrefix;        // the PDF's file name, before the number
    bool newKeepsContacts = false; // NEW keeps the contact person and number and the reference date
    bool referenceDateByDefault = true; // a new document's reference date is today (else none)

    static const CommercialDeskKind& quotation(bool spareParts);
    static const CommercialDeskKind& deliveryOrder(bool spareParts);
};
