#pragma once

#include "core/sales_return_refund.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace InventoryQueries {

// A stored trading document (its inventory_vouchers row) as a return against it sees it: its products (its item
// rows whose stock_multiplier is `multiplier`: -1 for a sale, +1 for a purchase), what was paid for them, and what
// the earlier returns against it (documents whose parent it is) took back.
SalesReturnRefund::ReturnableSale returnableDocument(const QSqlDatabase& db, const QVariantMap& voucher, int multiplier,
                                                     int decimals);
// The sales document with that id as a credit note against it sees it (getReturnableSale on `db`).
SalesReturnRefund::ReturnableSale readReturnableSale(const QSqlDatabase& db, qint64 voucherId, int decimals);
// The purchase bill with that id as a debit note against it sees it (getReturnableBill on `db`).
SalesReturnRefund::ReturnableSale readReturnableBill(const QSqlDatabase& db, qint64 billId, int decimals);

} // namespace InventoryQueries
