#pragma once

#include "model/return_note_model.h"

// Print record of one debit-note line (quantities keep the bill's fractions).
using PurchaseReturnItem = ReturnNoteItem<double>;

// Print record of a debit note (purchase return), filled by the purchase return screen.
struct PurchaseReturnVoucher : ReturnNoteRecord {
    QString originalBillNumber; // "N/A" when missing
    QList<PurchaseReturnItem> lines;
};
