#pragma once

#include "data/reads/report_rows.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Ledger reads of the open company for the finance reports, the year-end closing journal and the expense payments.
// Like every query group it works on DatabaseHelper's connection; only the postings and the closing journal's delete
// write.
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

// A stored closing journal, with its total: the sum of its debit lines (which equals that of its credit lines).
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

// Posts the closing journal (type CLOSING_ENTRY, without an instrument as no money moves, numbered from CLOSING_JV
// inside the transaction): every line on the other side of its balance, and the difference, the period's profit (credit)
// or loss (debit), to retained earnings 3002, worked out from the lines' own amounts in minor units so the
// journal always balances. Running balances move as for every journal. Returns the header id and number.
// Refused, writing nothing (AppException): a date on or before the latest closing's (Posting::requireOpenDate),
// a line's amount that is not a number or beyond the company's figures, nothing left to close on the date, and lines that differ from the balances the books hold on the date (lines
// of account 0 or of no amount in minor units aside), so that what was shown is exactly what is posted.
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

// An expense paid from a cash or bank account, or owed to a supplier, in one transaction: the next EXPENSES number,
// the voucher_headers row (narration trimmed, "General Overhead Expense Payment" when blank), the expense head
// debited and the paying account credited (both running balances moved), and, when the paying account's type is
// "SUPPLIER", the payable bill of the amount (sign -1) under the bill number and date, tied to the credit line. The
// paying account's balance is not checked here (the screens check it). Refused, writing nothing (AppException): an
// amount that is not a number, finer or larger than the company's figures hold, or not above 0 in minor units, a supplier payment without a bill date, any numbering or database failure.
// Returns the voucher number.
QString executeExpensePayment(int expenseAccountCode, const QString& narration, const QString& payingAccountType,
                              int payingAccountCode, const std::optional<QDate>& billDate, double amount,
                              const QString& billNo, const QDateTime& voucherDate);

// The same charged to a job card: the next JOB_EXPENSE number, the header carrying the job, the supplier's bill
// without its line, and the job's OVERHEAD cost (+1) in the job ledger with the narration as passed. Also refused for
// a job card that does not exist.
QString executeJobExpensePayment(int expenseAccountCode, qint64 jobId, const QString& narration,
                                 const QDateTime& voucherDate, const QString& payingAccountType, double amount,
                                 int payingAccountCode, const std::optional<QDate>& billDate, const QString& billNo);

// The rule that keeps cash (and, on the expense screen, bank) from being paid out below zero: an outflow above the
// account's running balance, compared in the company's minor units (an equal outflow passes). Returns the balance
// when the account cannot cover the outflow; nothing when it can. Read on `db` (a posting passes its transaction's).
std::optional<double> uncoveredOutflow(const QSqlDatabase& db, int accountCode, double outflow);

// Every account (all columns) of one of the types: CASH first, then BANK, then SUPPLIER, then any other, each by
// name without regard to case.
QList<QVariantMap> fetchAccountsByTypes(const QStringList& accountTypes);

// The account's name; nothing when no account has the code.
std::optional<QString> getAccountNameByCode(int accountCode);

// Every expense voucher, latest date first, then newest first: one row per pair of debit and credit lines with id,
// voucher_number, voucher_date, narration, expense_code (debit), asset_code (credit), asset_account_type,
// total_amount, and its supplier's bill (party_outstanding_id, party_code, bill_no, bill_date, outstanding_amount,
// voucher_line_id; null without one).
QList<QVariantMap> expenseHistory();

} // namespace FinanceQueries
