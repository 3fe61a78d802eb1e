/*
 * Reads account balances and statement lines from the stored vouchers and writes nothing. A
 * balance is the sum of amount times account_sign, so a positive figure is a net debit. The
 * statement proves the account exists, then takes the opening balance and the period's lines from
 * two queries that meet at the same start date, so no line is counted in both.
 */
#include "data/db_finance.h"

#include "data/app_exception.h"
#include "data/database_helper.h"
#include "data/sql.h"
#include "domain/money.h"

#include <QSqlQuery>

namespace FinanceQueries {

GeneralLedgerReport generateGeneralLedgerReport(int accountCode, const QDate& from, const QDate& to)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const std::optional<sql::Row> account =
        sql::row(db, QStringLiteral("SELECT name, account_type FROM chart_of_accounts WHERE code = ?"), {accountCode});
    if (!account)
        throw AppException(QStringLiteral("Target ledger chart profile not found."));
    GeneralLedgerReport report;
    const QVariant name = account->value(QStringLiteral("name"));
    const QVariant type = account->value(QStringLiteral("account_type"));
    report.accountName = name.isNull() ? QStringLiteral("Unknown Account") : name.toString();
    report.accountType = type.isNull() ? QStringLiteral("GENERAL") : type.toString();

    const QString start = from.toString(Qt::ISODate);
    // The end is exclusive and one day later, which keeps vouchers stored with a time of day: for
    // a period up to 31 March the bound is 1 April, and 31 March 18:30 still sorts below it as
    // text.
    const QString end = to.addDays(1).toString(Qt::ISODate);
    // TOTAL gives 0.0 rather than null when no line matches, so an account without earlier lines
    // opens at 0.
    report.openingBalance =
        sql::scalar(db, QStringLiteral("SELECT TOTAL(l.amount * l.account_sign) FROM voucher_lines l "
                                       "JOIN voucher_headers h ON h.id = l.header_id "
                                       "WHERE l.account_code = ? AND h.voucher_date < ? AND date(h.voucher_date) IS NOT NULL"),
                    {accountCode, start})
            .toDouble();
    // The callback reads columns by position, so the select list, the q.value indexes and the
    // field order of the posting must change together. Voucher id and line id settle ties between
    // equal moments.
    sql::each(db,
              QStringLiteral("SELECT h.voucher_number, h.voucher_date, h.voucher_type, h.narration, l.amount, "
                             "l.account_sign FROM voucher_lines l JOIN voucher_headers h ON h.id = l.header_id "
                             "WHERE l.account_code = ? AND h.voucher_date >= ? AND h.voucher_date < ? "
                             "AND date(h.voucher_date) IS NOT NULL ORDER BY datetime(h.voucher_date), h.id, l.id"),
              {accountCode, start, end}, [&report](const QSqlQuery& q) {
                  report.postingsList.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString(), q.value(4).toDouble(), q.value(5).toInt()});
              });
    return report;
}

QList<QVariantMap> getAccountsForLedgerLookup()
{
    return DatabaseHelper::instance().getAllChartOfAccounts();
}

QList<AccountMovement> accountMovements()
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const int decimals = DatabaseHelper::companyDecimals(db);
    QList<AccountMovement> accounts;
    // The lines are summed per account from the (account, amount, sign) index alone, then joined to the chart.
    sql::each(db,
              QStringLiteral("SELECT c.code, c.name, c.parent_header, c.account_type, COALESCE(m.flux, 0.0) "
                             "FROM chart_of_accounts c LEFT JOIN (SELECT account_code, TOTAL(amount * account_sign) AS flux "
                             "FROM voucher_lines GROUP BY account_code) m ON m.account_code = c.code ORDER BY c.code"),
              {}, [&](const QSqlQuery& q) {
                  // Rounding the finished sum removes binary residue: 0.1 + 0.2 - 0.3 comes out as
                  // 0 instead of a tiny remainder.
                  accounts.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), Money::round(q.value(4).toDouble(), decimals)});
              });
    return accounts;
}

} // namespace FinanceQueries
