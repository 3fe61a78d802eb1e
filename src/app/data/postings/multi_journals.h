#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The general journal: any number of debit and credit lines on any accounts, posted as one balanced voucher of type
// "JOURNAL_ENTRY"; party lines carry the bills they fall on, job lines may carry the jobs they are spread over.
namespace MultiJournals {

// One bill a party line falls on: an open bill of the party ledger or a new bill.
struct BillAllocation {
    QString billNo;
    QString billDate;     // the open bill's own date, or the day the new bill was entered (neither is posted)
    double amount = 0;    // above 0
    int accountSign = 1;  // the side of the party ledger row: +1 Dr, -1 Cr
    bool isNewBill = false;
};

// One share of a job line: a job card, a cost head and a side.
struct JobAllocation {
    qint64 jobId = 0;
    QString jobNo;
    QString jobTitle;
    QString jobHead;      // one of jobHeads()
    QString narration;
    double amount = 0;    // above 0
    int accountSign = 1;  // +1 Dr, -1 Cr
};

struct Line {
    int accountCode = 0;
    QString accountName;
    double amount = 0;    // above 0, unsigned
    int accountSign = 1;  // +1 Dr, -1 Cr
    QString narration;
    QList<BillAllocation> partyAllocations;
    QList<JobAllocation> jobAllocations;
};

struct Journal {
    QString voucherDate;  // yyyy-MM-dd
    QString narration;    // blank: "Multi-line journal entry"
    QList<Line> lines;
};

struct Posted {
    qint64 headerId = 0;
    QString voucherNumber;
};

// "MATERIAL", "LABOUR", "OVERHEAD", "INCOME".
const QStringList& jobHeads();

// An amount on a side in whole minor units (amount × sign), and the net of a list of allocations the same way.
qint64 signedMinor(double amount, int sign, int decimals);
template <typename Allocation>
qint64 netMinor(const QList<Allocation>& allocations, int decimals)
{
    qint64 net = 0;
    for (const Allocation& a : allocations)
        net += signedMinor(a.amount, a.accountSign, decimals);
    return net;
}

// Posts the journal in one transaction: the next JOURNAL_ENTRY number, the voucher_headers row (its instrument "BANK"
// when a line names a bank account, else "CASH" when one names a cash account, else none), one voucher_lines row per
// line moving its account's running balance, one party_outstanding_ledger row per bill allocation (with the bill's
// own number and date, the date of the row that raised it; a new bill is raised on the journal's date) and one
// job_ledger row per job allocation, each tied to the header and to its line. Refused before anything stays
// written (AppException): no line; a line or allocation whose amount is not a number, finer or larger than the
// company's figures hold (Posting::requireTypedFigure); a line that is not above 0 in minor units or has a side other
// than ±1; debits
// and credits that are not both above 0 or differ in minor units; a line on a PARTY account without allocations;
// allocations that do not add up, amount × side, to their line's amount on its side in minor units; a bill
// allocation without a number, an allocation that is not above 0, a job head outside jobHeads(), a job card that
// does not exist; a date on or before the latest closing journal's; a net credit to a cash account (type CASH)
// above its balance (FinanceQueries::uncoveredOutflow: "Transaction Blocked: ..."); and any numbering or database
// failure.
Posted post(const Journal& journal);

// An account a journal line can take: every account of the chart, with its allocation type as stored.
struct Account {
    int code = 0;
    QString name;
    QVariant allocationType; // "PARTY", "JOB", "NONE" or null
};
// Every account, by name without regard to case.
QList<Account> accounts();

// A saved journal voucher as the history lists it.
struct HistoryRow {
    qint64 id = 0;
    QString voucherNumber;
    QString voucherDate;  // as stored
    QString narration;
    std::optional<double> totalAmount; // the sum of its debit lines; nothing when a line's amount or side cannot be read
    int lineCount = 0;
};
// Every voucher of type JOURNAL_ENTRY (the contra journal's too), latest date first (undated ones last), then by
// id, newest first.
QList<HistoryRow> history();

// The voucher_headers row of a voucher, when there is one.
std::optional<QVariantMap> header(qint64 id);
// A voucher's lines, every column plus the account's name as account_name (null when the account is gone), in
// the order posted.
QList<QVariantMap> detailLines(qint64 headerId);

} // namespace MultiJournals
