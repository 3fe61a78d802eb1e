#pragma once

#include "data/company_file/transaction.h"
#include "core/bill_ageing.h"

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
// that is negative or not finite, and opening bills that share a number (letter case aside), are refused. Returns
// the new code.
int createParty(Transaction& txn, const NewParty& party);

// An open bill of a party: its bill-wise rows of one bill number, whatever their dates (a settlement dated later
// belongs to the bill it settles).
struct OpenBill {
    QString billNo;
    QString billDate;      // the earliest stored bill date, as stored; going by the latest, the bill's own (first row's)
    QString billDay;       // that date's day as yyyy-MM-dd; empty when it is no readable date
    QString voucherNumber; // the voucher of the bill's first row
    double balance = 0;    // amount × account_sign summed, in the company's minor units: debit above 0
};
// Which date of its rows a bill goes by, and what orders bills of one day: the earliest date and posting order
// (receipts, payments, statements), or the latest date and the bill number (journals; each bill still shows the
// date of the row that raised it).
enum class BillDate { Earliest, Latest };
// The party's bills whose balance is not 0 in the company's minor units, oldest first (undated bills first). A stored
// amount or sign that cannot be read throws AppException naming the bill: no balance leaves it out.
QList<OpenBill> openBills(int partyCode, BillDate billDate = BillDate::Earliest);

// A party of one account type with its open bills aged at `now`.
struct PartyAgeing {
    int code = 0;
    QString name;
    BillAgeing::Buckets buckets;
};
// Every account of the type ("CUSTOMER" or "SUPPLIER") by parent_header, then name, also those without open
// bills, with the open amount of their bills by age: one pass over the bill-wise ledger for all parties. A stored
// amount or sign that cannot be read throws AppException naming the bill.
QList<PartyAgeing> ageing(const QString& accountType, const QDateTime& now);

} // namespace PartyLedger
