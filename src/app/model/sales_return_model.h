#pragma once

#include "model/return_note_model.h"

// Print record of one credit-note line.
using SalesReturnItem = ReturnNoteItem<int>;

// Print record of a credit note, filled by the sales return screen.
struct SalesReturnVoucher : ReturnNoteRecord {
    QString originalInvoiceNumber; // "N/A" when missing
    QList<SalesReturnItem> lines;
};
