#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/reads/db_finance.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"

#include <QMap>
#include <QSqlQuery>
#include <cmath>

namespace FinanceQueries {

namespace {

constexpr int kRetainedEarnings = 3002;
const char* const kClosingType = "CLOSING_ENTRY";

} // namespace

namespace {

QList<NominalBalance> nominalBalances(const QSqlDatabase& db, const QDate& closingDate)
{
    const int decimals = DatabaseHelper::companyDecimals(db);
    QList<NominalBalance> balances;
    // Stored dates are bare days or date-times: everything before the next day's text is on or before the day. The
    // lines are added in minor units (each is stored in them), so the balance is the figure the books hold to its
    // last unit, however large.
    sql::each(db,
              QStringLiteral("SELECT c.code, c.name, c.parent_header, c.account_type, "
                             "(SELECT TOTAL(ROUND(l.amount * ?) * l.account_sign) FROM voucher_lines l JOIN voucher_headers h ON h.id = l.header_id "
                             " WHERE l.account_code = c.code AND h.voucher_date < ? AND date(h.voucher_date) IS NOT NULL) "
                             "FROM chart_of_accounts c WHERE c.parent_header IN ('INCOME', 'EXPENSES') ORDER BY c.code"),
              {Money::detail::kTens[decimals], closingDate.addDays(1).toString(Qt::ISODate)}, [&](const QSqlQuery& q) {
                  const qint64 minor = std::llround(q.value(4).toDouble());
                  if (minor != 0)
                      balances.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                          q.value(3).toString(), Money::fromMinor(minor, decimals)});
              });
    return balances;
}

// The balances a closing brings to zero, per account: debit balances above 0, credit balances below, in minor units.
QMap<int, qint64> signedMinors(const QList<ClosingLine>& lines, int decimals)
{
    QMap<int, qint64> balances;
    for (const ClosingLine& line : lines) {
        const qint64 minor = Money::minor(line.amount, decimals);
        if (line.code != 0 && minor != 0)
            balances[line.code] += (line.accountSign < 0 ? -1 : 1) * std::abs(minor);
    }
    return balances;
}

} // namespace

QList<NominalBalance> getNominalBalancesForClosing(const QDate& closingDate)
{
    return nominalBalances(DatabaseHelper::instance().database(), closingDate);
}

PostedClosing postClosingJournalVoucher(const QList<ClosingLine>& lines, const QString& narration, const QDate& closingDate)
{
    return Posting::run([&](Transaction& txn) {
        const int decimals = Posting::decimals(txn);
        Posting::requireOpenDate(txn, closingDate.toString(Qt::ISODate));
        // The lines are the balances as the screen read them (a line of nothing in minor units is passed over below).
        for (int i = 0; i < lines.size(); ++i)
            Posting::requireHeldFigure(txn, lines.at(i).amount, FigureBound::Kind::amount, QStringLiteral("the amount"),
                                       [&] { return QStringLiteral("Line %1 (%2)").arg(i + 1).arg(lines.at(i).name); });
        // The journal closes exactly the balances the books hold on the day: no fewer (a voucher posted or a closing
        // deleted since they were read) and no more.
        QList<ClosingLine> held;
        for (const NominalBalance& balance : nominalBalances(txn.db(), closingDate))
            held.push_back({balance.code, balance.name, std::abs(balance.netBalance), balance.netBalance >= 0 ? 1 : -1});
        if (held.isEmpty())
            throw AppException(QStringLiteral("Nothing is left to close on %1: no income or expense account holds a balance up to that day.")
                                   .arg(AppDate::format(closingDate)));
        if (signedMinors(lines, decimals) != signedMinors(held, decimals))
            throw AppException(QStringLiteral("The balances to close on %1 have changed since they were read: retrieve them again "
                                              "before posting.")
                                   .arg(AppDate::format(closingDate)));
        PostedClosing posted;
        posted.voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, QStringLiteral("CLOSING_JV"));
        posted.headerId = Posting::insertJournalHeader(txn, posted.voucherNumber, closingDate.toString(Qt::ISODate),
                                                       QString::fromLatin1(kClosingType), narration);
        qint64 balanceMinor = 0; // the net of the balances closed: debit balances less credit balances
        for (const ClosingLine& line : lines) {
            const qint64 minor = Money::minor(line.amount, decimals);
            if (line.code == 0 || minor == 0)
                continue;
            const int side = line.accountSign < 0 ? -1 : 1;
            Posting::postJournalLine(txn, posted.headerId, line.code, Money::fromMinor(std::abs(minor), decimals), -side);
            balanceMinor += side * std::abs(minor);
        }
        // A profit (credit balances above debit ones) is credited to retained earnings, a loss debited.
        if (balanceMinor != 0)
            Posting::postJournalLine(txn, posted.headerId, kRetainedEarnings,
                                     Money::fromMinor(std::abs(balanceMinor), decimals), balanceMinor < 0 ? -1 : 1);
        return posted;
    });
}

QList<PastClosing> getPastClosingVouchersLog()
{
    QList<PastClosing> closings;
    sql::each(DatabaseHelper::instance().database(),
              QStringLiteral("SELECT h.id, h.voucher_number, h.voucher_date, h.narration, "
                             "(SELECT TOTAL(l.amount) FROM voucher_lines l WHERE l.header_id = h.id AND l.account_sign = 1) "
                             "FROM voucher_headers h WHERE h.voucher_type = ? ORDER BY h.id DESC"),
              {QString::fromLatin1(kClosingType)}, [&](const QSqlQuery& q) {
                  closings.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), q.value(4).toDouble()});
              });
    return closings;
}

QList<ClosingSlipLine> closingSlipLines(qint64 headerId)
{
    QList<ClosingSlipLine> lines;
    sql::each(DatabaseHelper::instance().database(),
              QStringLiteral("SELECT l.account_code, c.name, l.amount, l.account_sign FROM voucher_lines l "
                             "LEFT JOIN chart_of_accounts c ON c.code = l.account_code WHERE l.header_id = ? ORDER BY l.id"),
              {headerId}, [&](const QSqlQuery& q) {
                  lines.push_back({q.value(0).toInt(), q.value(1), q.value(2).toDouble(), q.value(3).toInt()});
              });
    return lines;
}

void deleteClosingJournalVoucher(qint64 headerId)
{
    Posting::run([&](Transaction& txn) {
        if (!sql::scalar(txn.db(), QStringLiteral("SELECT 1 FROM voucher_headers WHERE id = ? AND voucher_type = ?"),
                         {headerId, QString::fromLatin1(kClosingType)})
                 .isValid())
            throw AppException(QStringLiteral("Closing Voucher not found or invalid type."));
        Posting::reverseJournal(txn, headerId);
    });
}

} // namespace FinanceQueries
