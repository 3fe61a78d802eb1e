/*
 * Checks a multi-line journal in full, writes it as one voucher with its bill and job rows, and
 * reads saved vouchers back. Inside a single transaction, post() runs every check before it draws
 * a number. The header id then goes into each line, and the line id into the allocations of that
 * line, so the inserts have to keep that order. Amounts are compared as signed whole minor units
 * rather than as doubles. The reading functions at the end work on the shared database connection
 * and keep no state between calls.
 */
#include "data/postings/multi_journals.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/number_text.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"

#include <QMap>
#include <QSqlQuery>

namespace MultiJournals {
namespace {

// The same text picks the number series, marks the header and the job ledger rows, and filters
// history(). That query compares it with the trimmed, upper-case stored type, so it has to be
// upper case itself.
const QString kJournalType = QStringLiteral("JOURNAL_ENTRY");

// The side is used as a multiplier in signedMinor(), so a 0 would wipe an amount out and a 2 would
// double it.
bool validSign(int sign)
{
    return sign == 1 || sign == -1;
}

// The allocation type of an account (upper case; empty when there is no such account).
QString allocationType(Transaction& txn, int code)
{
    return sql::scalar(txn.db(), QStringLiteral("SELECT allocation_type FROM chart_of_accounts WHERE code = ?"), {code})
        .toString().trimmed().toUpper();
}

// Works for bills and jobs alike, needing just an amount and a side from either. Allocations may
// sit on the opposite side as long as the net agrees: at two decimals, a debit line of 100.00 can
// carry bills of 120.00 Dr and 20.00 Cr, since 12000 - 2000 = 10000.
template <typename Allocation>
void checkAllocations(Transaction& txn, const QList<Allocation>& allocations, const Line& line, int number, int d,
                      const QString& what)
{
    for (const Allocation& a : allocations) {
        Posting::requireTypedFigure(txn, a.amount, FigureBound::Kind::amount, QStringLiteral("the %1 allocation").arg(what),
                                    [&] { return QStringLiteral("Line %1").arg(number); });
        // A reduction is expressed by the opposite side, not by a negative amount, so zero and
        // below are refused here.
        if (Money::minor(a.amount, d) <= 0 || !validSign(a.accountSign))
            throw AppException(QStringLiteral("Line %1: a %2 allocation of %3 on side %4 cannot be posted.")
                                   .arg(number)
                                   .arg(what, Posting::currency(txn).amount(a.amount))
                                   .arg(a.accountSign));
    }
    // Whole units make this an exact test: 0.10 and 0.20 against 0.30 is 10 + 20 = 30, where the
    // doubles would differ in their last bits.
    if (netMinor(allocations, d) != signedMinor(line.amount, line.accountSign, d))
        throw AppException(QStringLiteral("Line %1: the %2 allocations do not add up to the line.").arg(number).arg(what));
}

// Reads but never writes, and stops at the first failure. Messages count lines from 1, as a user
// would.
void checkJournal(Transaction& txn, const Journal& journal, int d)
{
    if (journal.lines.isEmpty())
        throw AppException(QStringLiteral("A journal needs at least one line."));
    qint64 debit = 0;
    qint64 credit = 0;
    for (int i = 0; i < journal.lines.size(); ++i) {
        const Line& line = journal.lines.at(i);
        const int number = i + 1;
        Posting::requireTypedFigure(txn, line.amount, FigureBound::Kind::amount, QStringLiteral("the amount"),
                                    [&] { return QStringLiteral("Line %1").arg(number); });
        // The side must be proved before the totals below, because whatever is not 1 is added to
        // the credits there.
        if (Money::minor(line.amount, d) <= 0 || !validSign(line.accountSign))
            throw AppException(QStringLiteral("Line %1: %2 on side %3 cannot be posted.")
                                   .arg(number)
                                   .arg(Posting::currency(txn).amount(line.amount))
                                   .arg(line.accountSign));
        (line.accountSign == 1 ? debit : credit) += Money::minor(line.amount, d);
        // Only the PARTY type makes allocations compulsory; a line without job allocations passes
        // whatever the type of its account.
        if (allocationType(txn, line.accountCode) == QLatin1String("PARTY") && line.partyAllocations.isEmpty())
            throw AppException(QStringLiteral("Line %1: a party line needs its bills.").arg(number));
        if (!line.partyAllocations.isEmpty())
            checkAllocations(txn, line.partyAllocations, line, number, d, QStringLiteral("bill"));
        // Tested after trimming because post() stores the trimmed number; one made of spaces would
        // otherwise end up blank on the ledger.
        for (const BillAllocation& bill : line.partyAllocations) {
            if (bill.billNo.trimmed().isEmpty())
                throw AppException(QStringLiteral("Line %1: a bill allocation has no bill number.").arg(number));
        }
        if (!line.jobAllocations.isEmpty())
            checkAllocations(txn, line.jobAllocations, line, number, d, QStringLiteral("job"));
        for (const JobAllocation& job : line.jobAllocations) {
            // The match is exact, case included: "MATERIAL" passes and "Material" is refused.
            if (!jobHeads().contains(job.jobHead))
                throw AppException(QStringLiteral("Line %1: \"%2\" is not a job head.").arg(number).arg(job.jobHead));
            if (!sql::scalar(txn.db(), QStringLiteral("SELECT id FROM job_card WHERE id = ?"), {job.jobId}).isValid())
                throw AppException(QStringLiteral("Line %1: job card %2 does not exist.").arg(number).arg(job.jobId));
        }
    }
    if (debit <= 0 || credit <= 0 || debit != credit)
        throw AppException(QStringLiteral("The journal's debits and credits must be equal and above zero."));
}

// Cash in hand never goes below zero through a journal: the net that the journal takes out of each cash account
// must be covered by its balance, by the rule the expense payments follow.
void checkCashCovers(Transaction& txn, const Journal& journal, int d)
{
    QMap<int, qint64> net; // per account, debits less credits in minor units
    // A new key starts at 0, so several lines on one account are netted whatever their order. Cash
    // credited 500.00 and debited 200.00 in the same journal comes to -30000 at two decimals, and
    // only 300.00 needs cover.
    for (const Line& line : journal.lines)
        net[line.accountCode] += signedMinor(line.amount, line.accountSign, d);
    for (auto it = net.cbegin(); it != net.cend(); ++it) {
        if (it.value() >= 0)
            continue;
        const std::optional<sql::Row> account = sql::row(
            txn.db(), QStringLiteral("SELECT name, account_type FROM chart_of_accounts WHERE code = ?"), {it.key()});
        // Accounts of other types, banks included, are not held to this limit.
        if (!account || account->value(QStringLiteral("account_type")).toString().trimmed().toUpper() != QLatin1String("CASH"))
            continue;
        const double outflow = Money::fromMinor(-it.value(), d);
        // A value comes back only when the outflow is not covered, and it is the available balance
        // to show; an empty result lets the account pass.
        if (const std::optional<double> balance = FinanceQueries::uncoveredOutflow(txn.db(), it.key(), outflow)) {
            const CompanyCurrency currency = Posting::currency(txn);
            throw AppException(QStringLiteral("Transaction Blocked: %1 out of %2 exceeds its available balance (%3). Cash in hand "
                                              "cannot go below zero.")
                                   .arg(NumberText::money(currency.symbol, outflow, d), account->value(QStringLiteral("name")).toString(),
                                        NumberText::money(currency.symbol, *balance, d)));
        }
    }
}

// How the journal's money moved: through a bank ("BANK") when a line names a bank account, else through cash ("CASH")
// when one names a cash account; nothing when no line names either (no money moved).
QVariant instrumentOf(Transaction& txn, const Journal& journal)
{
    QVariant instrument = Posting::noInstrument();
    for (const Line& line : journal.lines) {
        const QVariant through = Posting::instrumentOf(txn, line.accountCode);
        if (through.isNull())
            continue;
        // Anything but cash settles the answer at once, while cash is merely remembered in case a
        // later line names a bank. The order of the lines therefore does not matter.
        if (through.toString() != QLatin1String("CASH"))
            return through;
        instrument = through;
    }
    return instrument;
}

// The date of an open bill of the party: that of the row that raised it (its first). Empty when the party has no
// such bill.
QString billDateOf(Transaction& txn, int partyCode, const QString& billNo)
{
    // The bill number is compared as given, so the caller passes it trimmed, the way post() stores
    // it.
    return sql::scalar(txn.db(),
                       QStringLiteral("SELECT bill_date FROM party_outstanding_ledger WHERE party_code = ? AND bill_no = ? "
                                      "ORDER BY id LIMIT 1"),
                       {partyCode, billNo})
        .toString();
}

} // namespace

const QStringList& jobHeads()
{
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList heads = {QStringLiteral("MATERIAL"), QStringLiteral("LABOUR"), QStringLiteral("OVERHEAD"),
                                      QStringLiteral("INCOME")};
    return heads;
}

// Converts first and applies the side afterwards, so both sides round alike: 12.50 on side -1 at
// two decimals gives -1250. netMinor() adds up through this function too, which keeps a line and
// its allocations comparable.
qint64 signedMinor(double amount, int sign, int decimals)
{
    return Money::minor(amount, decimals) * sign;
}

Posted post(const Journal& journal)
{
    return Posting::run([&](Transaction& txn) {
        const int d = Posting::decimals(txn);
        // Comes first because the later steps rely on its result: valid sides, amounts above zero
        // and bill numbers that are not blank.
        checkJournal(txn, journal, d);
        Posting::requireOpenDate(txn, journal.voucherDate);
        // Has to run while the balances still stand as they were before this journal; once the
        // lines are posted, the outflow would be counted twice.
        checkCashCovers(txn, journal, d);
        Posted posted;
        // Drawn inside the transaction and after the checks, so a refused journal does not use up
        // a number.
        posted.voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kJournalType);
        const QString narration = journal.narration.trimmed();
        posted.headerId = Posting::insertJournalHeader(txn, posted.voucherNumber, journal.voucherDate, kJournalType,
                                                       narration.isEmpty() ? QStringLiteral("Multi-line journal entry") : narration,
                                                       QVariant(), instrumentOf(txn, journal));
        for (const Line& line : journal.lines) {
            // The 0.0 is the stock quantity, which a general journal does not move. The returned
            // id ties the bills and jobs below to this line.
            const qint64 lineId = Posting::postJournalLine(txn, posted.headerId, line.accountCode, line.amount,
                                                           line.accountSign, 0.0, QVariant(), line.narration.trimmed());
            for (const BillAllocation& bill : line.partyAllocations) {
                Posting::PartyBill row;
                row.voucherNumber = posted.voucherNumber;
                // The line's account code doubles as the party code, the same key billDateOf()
                // searches by.
                row.partyCode = line.accountCode;
                row.billNo = bill.billNo.trimmed();
                // A bill settled keeps its own date; a new bill is raised by the journal, on its date.
                const QString billDate = bill.isNewBill ? QString() : billDateOf(txn, line.accountCode, row.billNo);
                // The journal's date also steps in when a bill not marked as new has no row on the
                // ledger, or its row has no date.
                row.billDate = AppDate::isoDay(billDate.isEmpty() ? journal.voucherDate : billDate);
                row.amount = Money::round(bill.amount, d);
                // The side is the allocation's own and may differ from the line's, as
                // checkAllocations() compares only the net.
                row.accountSign = bill.accountSign;
                row.voucherLineId = lineId;
                Posting::insertPartyBill(txn, row, posted.headerId);
            }
            for (const JobAllocation& job : line.jobAllocations) {
                Posting::JobLedgerEntry entry;
                entry.jobId = job.jobId;
                entry.postingDate = journal.voucherDate;
                entry.voucherType = kJournalType;
                entry.voucherId = posted.headerId;
                entry.voucherLineId = lineId;
                entry.jobHead = job.jobHead;
                entry.narration = job.narration.trimmed();
                entry.amount = job.amount;
                entry.accountSign = job.accountSign;
                // A null of string type, so the entry names no creator.
                entry.createdBy = QVariant(QMetaType::fromType<QString>());
                Posting::insertJobLedgerEntry(txn, entry);
            }
        }
        return posted;
    });
}

QList<Account> accounts()
{
    QList<Account> accounts;
    // The values are read by position and must follow the column order of the SELECT. The type
    // stays a QVariant so that a null remains distinct from an empty text.
    sql::each(DatabaseHelper::instance().database(),
              QStringLiteral("SELECT code, name, allocation_type FROM chart_of_accounts ORDER BY name COLLATE NOCASE ASC"), {},
              [&](const QSqlQuery& q) { accounts.append({q.value(0).toInt(), q.value(1).toString(), q.value(2)}); });
    return accounts;
}

QList<HistoryRow> history()
{
    QList<HistoryRow> rows;
    // The left join keeps a voucher without lines, with total 0 and count 0; the test on vl.id
    // stops its empty joined row from counting as unreadable. Only debits are summed, since
    // credits equal them: 60 Dr, 40 Dr and 100 Cr list as 100 with three lines.
    sql::each(DatabaseHelper::instance().database(),
              QStringLiteral("SELECT vh.id, vh.voucher_number, vh.voucher_date, vh.narration, "
                             // no total when a line's amount or side is no number: the sum would leave it out
                             "CASE WHEN SUM(vl.id IS NOT NULL AND (typeof(vl.amount) NOT IN ('integer', 'real') "
                             "OR abs(vl.amount) > 1.7976931348623157e308 OR typeof(vl.account_sign) NOT IN ('integer', 'real'))) > 0 "
                             "THEN NULL ELSE COALESCE(SUM(CASE WHEN vl.account_sign = 1 THEN vl.amount ELSE 0 END), 0) END AS total_amount, "
                             "COUNT(vl.id) AS line_count "
                             "FROM voucher_headers vh LEFT JOIN voucher_lines vl ON vl.header_id = vh.id "
                             "WHERE UPPER(TRIM(COALESCE(vh.voucher_type, ''))) = ? "
                             "GROUP BY vh.id, vh.voucher_number, vh.voucher_date, vh.narration "
                             "ORDER BY date(vh.voucher_date) DESC, vh.id DESC"),
              {kJournalType}, [&](const QSqlQuery& q) {
                  // The order follows the fields of HistoryRow, and a null total becomes an empty
                  // optional rather than 0.
                  rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               NumberText::stored(q.value(4)), q.value(5).toInt()});
              });
    return rows;
}

std::optional<QVariantMap> header(qint64 id)
{
    // Finds a voucher of any type, not just journals.
    return sql::row(DatabaseHelper::instance().database(), QStringLiteral("SELECT * FROM voucher_headers WHERE id = ?"), {id});
}

QList<QVariantMap> detailLines(qint64 headerId)
{
    // An unknown voucher and one without lines both give an empty list; header() tells them apart.
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT vl.*, coa.name AS account_name FROM voucher_lines vl "
                                    "LEFT JOIN chart_of_accounts coa ON coa.code = vl.account_code "
                                    "WHERE vl.header_id = ? ORDER BY vl.id"),
                     {headerId});
}

} // namespace MultiJournals
