#pragma once

#include "data/report_rows.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <QVariantMap>

// Ledger reads of the open company for the finance reports, and the year-end closing journal. Like every query
// group it works on DatabaseHelper's connection; only the closing journal's post and delete write.
namespace FinanceQueries {

// The figures of the account's statement for the calendar days from..to (both included), summed in one pass
// over its lines: the net of its lines dated before `from`, the debit and credit totals and the number of its
// lines dated within, and the closing balance. Stored dates are compared as calendar dates, so a bare day and a
// date-time of that day count alike; a date that is no date counts nowhere. A start after the end gives the
// balance before the start and no lines. Throws AppException("Target ledger chart profile not found.") for an
// unknown account.
LedgerSummary ledgerSummary(int accountCode, const QDate& from, const QDate& to);

// Up to `limit` lines of the statement (all when below 0) in statement order (stored date text, then voucher,
// then line): those after the line `after` (none: from the first), less the first `skip` of them; `backwards`
// reads from the last line towards the first instead (`after` then being the line after them). Accounts with many
// lines are read by walking the period's vouchers in date order, so a page costs about what it holds and skips.
QList<LedgerPosting> ledgerPage(const LedgerSummary& statement, const LedgerPosting* after, int skip, int limit,
                                bool backwards = false);

// The account's statement with every line of the period: its summary's balance brought forward and the lines.
GeneralLedgerReport generateGeneralLedgerReport(int accountCode, const QDate& from, const QDate& to);

// Every account (all columns), by parent_header, then name.
QList<QVariantMap> getAccountsForLedgerLookup();

// Every account in code order with the net of all its lines (0 without lines), rounded to the company's decimals.
QList<AccountMovement> accountMovements();

// The balance of a nominal account (under INCOME or EXPENSES) as of a closing date.
struct NominalBalance {
    int code = 0;
    QString name;
    QString parentHeader;
    QString accountType;
    double netBalance = 0; // the net of amount × sign, rounded to the company's decimals; never 0
};

// One balance a closing journal brings to zero: the account, its balance's size (above 0) and side (+1 a debit
// balance, -1 a credit balance). The journal posts it on the other side.
struct ClosingLine {
    int code = 0;
    QString name;
    double amount = 0;
    int accountSign = 1;
};

// A stored closing journal, with the sum of all its lines' amounts (debit and credit alike).
struct PastClosing {
    qint64 id = 0;
    QString voucherNumber;
    QString voucherDate;
    QString narration;
    double totalAmount = 0;
};

// A line of a stored closing journal with its account's name (null when the chart no longer has the account).
struct ClosingSlipLine {
    int accountCode = 0;
    QVariant accountName;
    double amount = 0;
    int accountSign = 1;
};

// Every INCOME and EXPENSES account whose lines dated on or before the closing day (as calendar days: a voucher
// stored with a time of day on that day counts) do not net to zero, in code order.
QList<NominalBalance> getNominalBalancesForClosing(const QDate& closingDate);

// Posts the closing journal (type CLOSING_ENTRY, instrument SYSTEM, numbered from CLOSING_JV inside the
// transaction): every line on the other side of its balance, and the difference, the period's profit (credit)
// or loss (debit), to retained earnings 3002, worked out from the lines' own amounts in minor units so the
// journal always balances. Running balances move as for every journal. Returns the header id and number.
struct PostedClosing {
    qint64 headerId = 0;
    QString voucherNumber;
};
PostedClosing postClosingJournalVoucher(const QList<ClosingLine>& lines, const QString& narration, const QDate& closingDate);

// The stored closing journals, newest (highest id) first.
QList<PastClosing> getPastClosingVouchersLog();

// The lines of one stored journal with their accounts' names, in line order.
QList<ClosingSlipLine> closingSlipLines(qint64 headerId);

// Removes a closing journal and moves back the running balances it moved; its number is not given again. Throws
// "Closing Voucher not found or invalid type." for any other id.
void deleteClosingJournalVoucher(qint64 headerId);

} // namespace FinanceQueries
