/*
 * Posts an expense paid from a money account or owed to a supplier, with or without a job card,
 * and reads back the accounts and past expenses. Both public posting functions fill one Expense
 * and hand it to a shared routine, which works inside a single transaction. There the checks come
 * first, then the voucher number, the header and its two journal lines, and last the supplier's
 * bill and the job's ledger entry, which need the ids made before them. The remaining functions
 * only query.
 */
#include "data/reads/db_finance.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"

namespace FinanceQueries {
namespace {

// Filled by position in the two callers below, so a field added or moved here must be matched
// there.
struct Expense {
    QString voucherType;       // "EXPENSES" or "JOB_EXPENSE"
    // When set, the job card must exist, the header is linked to it and a job ledger entry is
    // written.
    std::optional<qint64> jobId;
    int expenseAccountCode = 0;
    int payingAccountCode = 0;
    // Taken as the caller gives it, not looked up from the account; exactly "SUPPLIER" turns on
    // the bill checks and the bill itself.
    QString payingAccountType;
    double amount = 0;
    QDateTime voucherDate;
    QString narration;
    QString billNo;
    std::optional<QDate> billDate;
};

// Returns the voucher number. Every write goes through the one transaction, so the number,
// journal, bill and job entry stand or fall together.
QString post(const Expense& e)
{
    return Posting::run([&](Transaction& txn) {
        Posting::requireTypedFigure(txn, e.amount, FigureBound::Kind::amount, QStringLiteral("the expense amount"),
                                    [] { return QString(); });
        // Tested in minor units, not on the raw figure: at two decimals 0.004 is no unit at all
        // and counts as zero.
        if (Money::minor(e.amount, Posting::decimals(txn)) <= 0)
            throw AppException(QStringLiteral("The expense amount must be greater than zero."));
        const bool supplier = e.payingAccountType == QLatin1String("SUPPLIER");
        // The supplier's bill is known by its number: bills without one would run together in the supplier's ledger,
        // so a supplier payment without a bill number is refused like one without a bill date.
        if (supplier && e.billNo.trimmed().isEmpty())
            throw AppException(QStringLiteral("Enter the supplier's invoice number."));
        // The date must be both present and valid, because the bill further down dereferences it
        // without asking again.
        if (supplier && !(e.billDate && e.billDate->isValid()))
            throw AppException(QStringLiteral("Select the supplier's invoice date."));
        // An absent row gives an invalid value, which is what marks the job card as missing.
        if (e.jobId && !sql::scalar(txn.db(), QStringLiteral("SELECT id FROM job_card WHERE id = ?"), {*e.jobId}).isValid())
            throw AppException(QStringLiteral("Job card %1 does not exist.").arg(*e.jobId));
        // Taken once the checks above have passed; the header and the supplier's bill both carry
        // it.
        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, e.voucherType);
        // The time of day is dropped; the header and the job ledger entry share this bare day.
        const QString day = e.voucherDate.date().toString(Qt::ISODate);
        const QString narration = e.narration.trimmed();
        // A blank narration gets the general text here, while the job ledger entry keeps the
        // narration as it was given. A supplier account carries no payment instrument, since the
        // amount is owed to it and not paid out of it.
        const qint64 headerId = Posting::insertJournalHeader(
            txn, number, day, e.voucherType, narration.isEmpty() ? QStringLiteral("General Overhead Expense Payment") : narration,
            e.jobId ? QVariant(*e.jobId) : QVariant(),
            supplier ? Posting::noInstrument() : Posting::instrumentOf(txn, e.payingAccountCode));
        // The same amount goes on both sides, which keeps the voucher balanced: an expense of
        // 1,200 debits the expense account 1,200 and credits the paying account 1,200.
        Posting::postJournalLine(txn, headerId, e.expenseAccountCode, e.amount, +1);
        const qint64 creditLine = Posting::postJournalLine(txn, headerId, e.payingAccountCode, e.amount, -1);
        if (supplier) {
            Posting::PartyBill bill;
            bill.voucherNumber = number;
            bill.partyCode = e.payingAccountCode;
            bill.billNo = e.billNo.trimmed();
            bill.billDate = e.billDate->toString(Qt::ISODate);
            bill.amount = Money::round(e.amount, Posting::decimals(txn));
            // The sign matches the journal's credit line: the bill adds to what is owed to the
            // supplier.
            bill.accountSign = -1;
            // The expense history finds a bill through this link to the credit line. A job's bill
            // is left without it, and that history lists no job expenses.
            if (!e.jobId)
                bill.voucherLineId = creditLine;
            Posting::insertPartyBill(txn, bill);
        }
        // Repeats the expense in the job's own ledger, pointing back to the header by its id.
        if (e.jobId) {
            Posting::JobLedgerEntry entry;
            entry.jobId = *e.jobId;
            entry.postingDate = day;
            entry.voucherType = e.voucherType;
            entry.voucherId = headerId;
            entry.jobHead = QStringLiteral("OVERHEAD");
            entry.narration = e.narration;
            entry.amount = e.amount;
            Posting::insertJobLedgerEntry(txn, entry);
        }
        return number;
    });
}

} // namespace

QString executeExpensePayment(int expenseAccountCode, const QString& narration, const QString& payingAccountType,
                              int payingAccountCode, const std::optional<QDate>& billDate, double amount,
                              const QString& billNo, const QDateTime& voucherDate)
{
    return post({QStringLiteral("EXPENSES"), std::nullopt, expenseAccountCode, payingAccountCode, payingAccountType, amount,
                 voucherDate, narration, billNo, billDate});
}

// The parameters stand in a different order from the function above: here the amount comes before
// the paying account's code and the bill date before the bill number. The account codes are plain
// integers, so a swapped pair would compile unnoticed.
QString executeJobExpensePayment(int expenseAccountCode, qint64 jobId, const QString& narration,
                                 const QDateTime& voucherDate, const QString& payingAccountType, double amount,
                                 int payingAccountCode, const std::optional<QDate>& billDate, const QString& billNo)
{
    return post({QStringLiteral("JOB_EXPENSE"), jobId, expenseAccountCode, payingAccountCode, payingAccountType, amount,
                 voucherDate, narration, billNo, billDate});
}

QList<QVariantMap> fetchAccountsByTypes(const QStringList& accountTypes)
{
    // With no types asked for there is nothing to match, so no query is run.
    if (accountTypes.isEmpty())
        return {};
    // One placeholder is made per type and the types are bound, never written into the SQL: two
    // types give "IN (?, ?)". Marks and binds must therefore grow together.
    QStringList marks;
    QVariantList binds;
    for (const QString& type : accountTypes) {
        marks << QStringLiteral("?");
        binds << type;
    }
    // Cash accounts come first, then bank, supplier and the rest, each group by name regardless of
    // case.
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT * FROM chart_of_accounts WHERE account_type IN (%1) "
                                    "ORDER BY CASE account_type WHEN 'CASH' THEN 1 WHEN 'BANK' THEN 2 WHEN 'SUPPLIER' THEN 3 "
                                    "ELSE 99 END, name COLLATE NOCASE")
                         .arg(marks.join(QStringLiteral(", "))),
                     binds);
}

std::optional<QString> getAccountNameByCode(int accountCode)
{
    const QVariant name = sql::scalar(DatabaseHelper::instance().database(),
                                      QStringLiteral("SELECT name FROM chart_of_accounts WHERE code = ?"), {accountCode});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

// Relies on each voucher having one debit and one credit line, as the posting above writes them; a
// second line on either side would repeat the voucher in the list. The left joins keep expenses
// without a supplier bill, with their bill columns null.
QList<QVariantMap> expenseHistory()
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral(
                         "SELECT h.id, h.voucher_number, h.voucher_date, h.narration, dr.account_code AS expense_code, "
                         "cr.account_code AS asset_code, coa.account_type AS asset_account_type, ABS(dr.amount) AS total_amount, "
                         "pol.id AS party_outstanding_id, pol.party_code, pol.bill_no, pol.bill_date, "
                         "pol.amount AS outstanding_amount, pol.voucher_line_id "
                         "FROM voucher_headers h "
                         "LEFT JOIN voucher_lines dr ON dr.header_id = h.id AND dr.account_sign = 1 "
                         "LEFT JOIN voucher_lines cr ON cr.header_id = h.id AND cr.account_sign = -1 "
                         "LEFT JOIN chart_of_accounts coa ON coa.code = cr.account_code "
                         "LEFT JOIN party_outstanding_ledger pol ON pol.voucher_line_id = cr.id "
                         "WHERE h.voucher_type = 'EXPENSES' ORDER BY h.voucher_date DESC, h.id DESC"));
}

} // namespace FinanceQueries
