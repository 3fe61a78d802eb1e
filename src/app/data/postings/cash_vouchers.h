#pragma once

#include "data/company_file/database_helper.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Receipts from customers and payments to suppliers through a cash or bank account, with the bills each one
// settles: their posting and the reads of the receipt and payment screens.
namespace CashVouchers {

enum class Kind { Receipt, Payment };

// The voucher_type stored ("RECEIPT" / "PAYMENT") and the numbering sequence ("CASH_RECEIPT" / "CASH_PAYMENT").
QString voucherType(Kind kind);
QString sequenceType(Kind kind);
// The side of the party line: -1 (credit) for a receipt from a customer, +1 (debit) for a payment to a supplier.
// The settlement rows of a voucher add up, amount × side, to the party line's amount on this side.
int partySide(Kind kind);

// One bill settled by the voucher: an open bill of the party ledger or a manual row (an advance, or a bill the
// ledger does not hold).
struct Settlement {
    QString billNo;       // empty: an advance; it is numbered "ADVANCE-<voucher number>-<position>"
    QString billDate;
    double amount = 0;    // above 0; stored in the company's minor units
    int side = -1;        // +1 Dr, -1 Cr
};

struct CashVoucher {
    Kind kind = Kind::Receipt;
    int accountCode = 0;      // the cash or bank account received into or paid from
    int partyCode = 0;        // the customer (receipt) or supplier (payment)
    double amount = 0;        // above 0
    QString voucherDate;      // yyyy-MM-dd
    QString narration;
    // The instrument as entered; a cash account stores none of it (type "CASH", date NULL, number and bank empty).
    QVariant instrumentType;
    QString instrumentNo;
    QVariant instrumentDate;  // yyyy-MM-dd or null
    QString instrumentBank;   // receipt only: a payment stores the paying account's code here
    QList<Settlement> settlements;
};

struct Posted {
    qint64 headerId = 0;
    QString voucherNumber;
};

// Posts the voucher in one transaction: the next number of its sequence, the voucher_headers row, the account line
// and the party line (with party_link_code) moving both running balances, and one party_outstanding_ledger row per
// settlement tied to the header (clearing_voucher_id) and the party line (voucher_line_id). Refused before anything
// stays written (AppException): an amount (the voucher's or a settlement's) that is not a number, finer or larger than
// the company's figures hold (Posting::requireTypedFigure) or not above 0 in minor units, an account that is not a cash or
// bank account, a party that is not a customer (receipt) or supplier (payment), a settlement that is not above 0 or
// has a side other than ±1, settlements that do not add up to the voucher's amount on the party's side, a date on or
// before the latest closing journal's (Posting::requireOpenDate), and any numbering or database failure.
Posted post(const CashVoucher& voucher);

// Saved receipts (or payments), newest first (by id), one row per voucher, a page at a time (the rows after
// `page.after`'s id): id, voucher_number, voucher_date, narration, instrument_type, instrument_no, instrument_date,
// instrument_bank (receipts only), total_received, the party's name as customer_name (receipts) or supplier_name
// (payments), asset_name and party_link_code.
QList<QVariantMap> history(Kind kind, const HistoryPage& page = {});
// How many vouchers of the kind there are, each a row of the history.
int historyCount(Kind kind);

// The settlement rows a voucher wrote (bill_no, bill_date, amount, account_sign), in the order written.
QList<QVariantMap> settledBills(qint64 headerId);

} // namespace CashVouchers
