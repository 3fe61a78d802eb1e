#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Rows of the report queries of DatabaseHelper and FinanceQueries: plain records, since a report may hold
// hundreds of thousands of them. A column that may be absent (no such account, a null value) is a QVariant.

// One stock movement of a product, with the running stock after it.
struct ProductMovementRow {
    QVariant productId;
    QString itemName;
    double stock = 0;        // quantity × stock_multiplier: positive in, negative out
    double rate = 0;
    double costRate = 0;
    QString voucherNumber;   // "SYS-TRK" when the document has none
    QString voucherDate;     // as stored; "-" when absent
    double runningTotal = 0; // stock of this row and all rows before it
};

// One outward stock document of the daily sales list.
struct SalesReportRow {
    qint64 id = 0;
    QString voucherNumber;
    QString voucherDate;
    double totalAmount = 0;
    QString paymentMode;
    QVariant partyCode;
    QVariant partyName; // null when the party code has no account, or names the cash or a bank account
};

// One open bill of a party's outstanding statement, with the running balance after it (debit above 0).
struct OutstandingRow {
    QString billDate;      // yyyy-MM-dd, or "N/A" when the bill has no readable date
    QString billNo;
    QString voucherNumber; // the voucher that raised the bill
    double dr = 0;
    double cr = 0;
    double balance = 0;
};

// One sales or service invoice of the GSTR-1 list.
struct Gstr1Row {
    QString invoiceNo;
    QString invoiceDate;
    double invoiceValue = 0;
    double cgstTotal = 0;
    double sgstTotal = 0;
    double igstTotal = 0;
    double vatTotal = 0;
    QVariant partyCode;     // null for a sale without a party, and one to the cash or a bank account
    QVariant partyName;     // the account's name and gstin; null when the party code has no account
    QVariant partyGstin;
    QVariant placeOfSupply; // the party's state; the company's own state for an invoice without one
    QString voucherType;
};

// The GSTR-3B figures of a period: output tax on sales and service invoices, input tax on purchase bills
// (GST by component, and the VAT of bills posted under a VAT regime).
struct Gstr3bSummary {
    double grossTurnover = 0;
    double outCgst = 0;
    double outSgst = 0;
    double outIgst = 0;
    double itcCgst = 0;
    double itcSgst = 0;
    double itcIgst = 0;
    double itcVat = 0;
};

// One line of an account's ledger statement. Statement order is the stored date text, then the voucher, then
// the line; the last three fields are that line's place in it.
struct LedgerPosting {
    QString voucherNumber; // null when the voucher has none
    QString voucherDate;
    QString voucherType;
    QString narration;     // null when the voucher has none
    double amount = 0;
    int accountSign = 1;   // 1 debit, anything else credit
    qint64 headerId = 0;
    qint64 lineId = 0;
};

// An account's statement over a period of calendar days, summed over every line of it: the balance brought
// forward, the period's debit and credit totals, the closing balance (each rounded to the company's decimals,
// the closing one worked out in minor units) and the number of the period's lines.
struct LedgerSummary {
    int accountCode = 0;
    QString accountName;
    QString accountType;
    QDate from;
    QDate to;
    double openingBalance = 0;
    double debitTotal = 0;
    double creditTotal = 0;
    double closingBalance = 0;
    int postingCount = 0;
};

// An account's ledger statement over a period with every line of it, as printed.
struct GeneralLedgerReport {
    LedgerSummary summary;
    QList<LedgerPosting> postingsList;
};

// An account with the net of every line ever posted to it (amount × account_sign: debit positive).
struct AccountMovement {
    int code = 0;
    QString name;
    QString parentHeader;
    QString accountType;
    double movement = 0;
};
