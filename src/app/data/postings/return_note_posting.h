#pragma once

#include "core/sales_return_refund.h"
#include "data/postings/posting.h"

#include <QString>
#include <QVariantMap>

namespace InventoryQueries {

// What a credit note and a debit note write alike.

// The inventory_vouchers row of a return note of `voucherType` (voucher_direction `direction`) numbered
// `voucherNumber` and dated `date`, against `document` (its parent): the refund's total, tax split and discount
// (its lines' discounts together: a partial return can come to a minor unit less than rate × quantity, what was paid
// being shared out by quantity), the document's tax regime and tax flag. The caller adds the party, the payment mode
// and the narration.
Posting::VoucherRow returnNoteRow(const QString& voucherType, const QString& direction, const QString& voucherNumber,
                                  const QString& date, const SalesReturnRefund::ReturnableSale& document,
                                  const SalesReturnRefund::Refund& refund);
// The name a return's refusal gives a product: its name on the document, else the product's own, else its id.
QString returnedProductName(Transaction& txn, const SalesReturnRefund::ReturnableSale& document, qint64 productId);

// Refuses a returned quantity that is not a number, below zero, finer than six decimals or beyond what the company's
// figures hold, naming the product: "BOLT: the return quantity -2 is below zero."
void requireReturnQuantity(Transaction& txn, const SalesReturnRefund::ReturnableSale& document, qint64 productId,
                           double quantity);

// The result of a return posting: "voucher_number", "inventory_voucher_id", "voucher_header_id", "net_returned",
// "tax", "total_amount", "cgst_total", "sgst_total", "igst_total", "vat_total".
QVariantMap returnNoteResult(const QString& voucherNumber, qint64 voucherId, qint64 headerId,
                             const SalesReturnRefund::Refund& refund);

} // namespace InventoryQueries
