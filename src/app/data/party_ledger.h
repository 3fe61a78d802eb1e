#pragma once

#include "data/transaction.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// Party accounts (customers and suppliers) of the chart of accounts and their opening balances.
namespace PartyLedger {

// One bill of a party's opening balance.
struct OpeningBill {
    QString billNo;
    QString billDate;
    double amount = 0;
};

struct NewParty {
    QString partyType;   // "CUSTOMER" or "SUPPLIER"
    QVariantMap values;  // chart_of_accounts columns: name, phone, address, gstin, email, credit_limit, state_region, ...
    double opening = 0;  // unsigned; the customer owes it, or the company owes the supplier
    QList<OpeningBill> bills;
    QDateTime postedAt;  // the opening journal's date-time
};

// Inserts the party under the next free code of its block (customers from 100001, suppliers from 200001) and,
// when it has an opening balance, posts the opening journal "JV/OP/<code>" (party against the owner's capital
// 3001, made when missing) and one bill-wise row per opening bill, inside the caller's transaction. An opening
// that is negative or not finite is refused. Returns the new code.
int createParty(Transaction& txn, const NewParty& party);

} // namespace PartyLedger
