#pragma once

#include "services/product_import.h"

#include <QDateTime>

class Transaction;

namespace ProductImport {

struct PostedImport {
    qint64 inventoryVoucherId = 0; // 0 when no product brings stock
    qint64 journalId = 0; // 0 when the stock has no value
};

// Stores every record as a product, records the opening stock in one inward inventory voucher (one line per
// product with stock above zero; no voucher when none has stock) and books the stock value by journal: stock account 1003 debited, owner's
// capital 3001 credited, each account's balance moving by amount x sign. All inside the caller's transaction.
// `watch` hears the products inserted and stops the posting (the caller's transaction then rolls back).
PostedImport post(Transaction& txn, const ValidatedImport& import, const QDateTime& now, const Watch& watch = {});
// The posting in a transaction of its own on the given connection: every row or none.
PostedImport postImport(const QSqlDatabase& db, const ValidatedImport& import,
                        const QDateTime& now = QDateTime::currentDateTime(), const Watch& watch = {});

}
