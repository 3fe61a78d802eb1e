#pragma once

#include "model/return_note_model.h"

#include <QDate>

// Print record of one credit-note line.
using SalesReturnItem = ReturnNoteItem<int>;

// Print record of a credit note, filled by the sales return screen.
struct SalesReturnVoucher : ReturnNoteRecord {
    QString originalInvoiceNumber; // "N/A" when missing
    QDate originalInvoiceDate;     // the day of that invoice; invalid when unknown
    QList<SalesReturnItem> lines;
};
