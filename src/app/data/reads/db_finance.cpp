#include "data/reads/db_finance.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/direct_sqlite.h"
#include "data/company_file/sql.h"
#include "core/money.h"

#include <QSqlQuery>
#include <algorithm>

namespace FinanceQueries {

namespace {

// A statement's lines are paged by walking the period's vouchers in date order when the account has more lines
// than this in the period (or the period has fewer vouchers than the account has lines, walkVouchers); otherwise
// they are read through the account's own lines and sorted, which is quicker for a sparse account.
constexpr int kWalkVouchersAbove = 20000;

// The statement's lines of the period, joined to their vouchers; %1 is the FROM clause that fixes the plan.
const char* const kStatementLines =
    "SELECT h.voucher_number, h.voucher_date, h.voucher_type, h.narration, l.amount, l.account_sign, h.id, l.id "
    "FROM %1 WHERE l.header_id = h.id AND l.account_code = ? AND date(h.voucher_date) >= ? AND date(h.voucher_date) < ?";

// The vouchers by where they lie against the period, as WHERE terms on the day index: before its first day, within
// it, and from the day after its last or without a readable date (both left out of every figure).
enum class Side { Before, Within, Outside };
const char* const kSideTerms[] = {
    "date(h.voucher_date) < ?",
    "date(h.voucher_date) >= ? AND date(h.voucher_date) < ?",
    "(date(h.voucher_date) >= ? OR date(h.voucher_date) IS NULL)",
};

// The values of a side's term: the days it takes (`start` the period's first, `end` the day after its last), then
// what follows the term in the statement.
QVariantList sideBinds(Side side, const QString& start, const QString& end, const QVariant& then)
{
    return side == Side::Before ? QVariantList{start, then}
        : side == Side::Within  ? QVariantList{start, end, then}
                                : QVariantList{end, then};
}

// How many of the side's vouchers there are, counted no further than `limit`.
qint64 countVouchers(const QSqlDatabase& db, Side side, const QString& start, const QString& end, qint64 limit)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM voucher_headers h INDEXED BY "
                                      "idx_voucher_headers_day WHERE %1 LIMIT ?)")
                           .arg(QLatin1String(kSideTerms[int(side)])),
                       sideBinds(side, start, end, limit))
        .toLongLong();
}

// How many lines the account has, counted no further than `limit`.
qint64 countAccountLines(const QSqlDatabase& db, int accountCode, qint64 limit)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM voucher_lines INDEXED BY "
                                      "idx_voucher_lines_account_voucher WHERE account_code = ? LIMIT ?)"),
                       {accountCode, limit})
        .toLongLong();
}

// Whether the period's lines are found quicker by walking the period's vouchers in date order (probing the
// account's lines of each) than by walking all the account's own lines: an account with many lines in the period,
// or one with more lines in all than the period has vouchers (this month of a busy cash account). Both counts stop
// early, so the choice costs little.
bool walkVouchers(const QSqlDatabase& db, const LedgerSummary& statement)
{
    if (statement.postingCount > kWalkVouchersAbove)
        return true;
    const qint64 vouchers = countVouchers(db, Side::Within, statement.from.toString(Qt::ISODate),
                                          statement.to.addDays(1).toString(Qt::ISODate), kWalkVouchersAbove + 1);
    if (vouchers > kWalkVouchersAbove)
        return false;
    const qint64 lines = countAccountLines(db, statement.accountCode, vouchers + 1);
    return lines > vouchers;
}

// An account's figures for a period: the balance brought forward (lines before its first day), its debits and
// credits, and how many lines it holds. A line counts by its voucher's day; a voucher without a readable date
// counts nowhere.
struct PeriodSums {
    double opening = 0, debit = 0, credit = 0;
    qint64 count = 0;
};

// One pass over the account's lines up to the end of the period, in voucher order, each with its voucher's
// date. Bounds are date texts: the first day and the day after the last.
PeriodSums sumsThroughTheLines(const QSqlDatabase& db, int accountCode, const QString& start, const QString& end)
{
    PeriodSums sums;
    sql::each(db,
              QStringLiteral("SELECT TOTAL(CASE WHEN h.voucher_date < ? THEN l.amount * l.account_sign END), "
                             "TOTAL(CASE WHEN h.voucher_date >= ? AND l.account_sign = 1 THEN l.amount END), "
                             "TOTAL(CASE WHEN h.voucher_date >= ? AND l.account_sign <> 1 THEN l.amount END), "
                             "COUNT(CASE WHEN h.voucher_date >= ? THEN 1 END) "
                             "FROM voucher_lines l INDEXED BY idx_voucher_lines_account_voucher CROSS JOIN voucher_headers h "
                             "WHERE h.id = l.header_id AND l.account_code = ? AND h.voucher_date < ? "
                             "AND date(h.voucher_date) IS NOT NULL"),
              {start, start, start, start, accountCode, end}, [&](const QSqlQuery& q) {
                  sums = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toLongLong()};
              });
    return sums;
}

// What the account's lines on the vouchers of one side add up to.
struct SideSums {
    double debit = 0, credit = 0, net = 0;
    qint64 count = 0;
};

// The period's figures from the account's totals over all its lines (read from its index alone) and the lines of
// the vouchers of the smaller side of the period: those before it (the balance brought forward; the period is the
// totals less them and the vouchers left out) or those within it (the period; the balance brought forward is the
// totals less it and the vouchers left out). Nothing when that is not the quicker way: the account is small, or
// both sides hold more vouchers than kVouchersAtMost or than half the account's lines. The counts stop at those
// bounds, so the choice costs little when it falls the other way.
std::optional<PeriodSums> sumsFromTheAccountTotals(const QSqlDatabase& db, int accountCode, const QString& start,
                                                   const QString& end)
{
    constexpr qint64 kLinesWorthIt = 5000, kVouchersAtMost = 60000;
    if (countAccountLines(db, accountCode, kLinesWorthIt) < kLinesWorthIt)
        return std::nullopt;
    const auto vouchers = [&](Side side, qint64 limit) { return countVouchers(db, side, start, end, limit); };
    const qint64 leftOut = vouchers(Side::Outside, kVouchersAtMost + 1);
    if (leftOut > kVouchersAtMost)
        return std::nullopt;
    // The side to walk: the smaller, both counted a step further at a time until one of them ends.
    const qint64 room = kVouchersAtMost - leftOut;
    Side walked = Side::Before;
    qint64 walk = -1;
    for (qint64 step = 1024; walk < 0; step *= 4) {
        const qint64 limit = std::min(step, room + 1);
        const qint64 before = vouchers(Side::Before, limit);
        const qint64 within = vouchers(Side::Within, std::min(limit, before + 1));
        if (within <= before && within < limit)
            walked = Side::Within, walk = leftOut + within;
        else if (before < limit)
            walked = Side::Before, walk = leftOut + before;
        else if (limit > room)
            return std::nullopt;
    }
    if (walk > kLinesWorthIt / 2 && countAccountLines(db, accountCode, 2 * walk) < 2 * walk)
        return std::nullopt;

    const auto sums = [&](const QString& select, const QVariantList& values) {
        SideSums total;
        sql::each(db, select, values, [&](const QSqlQuery& q) {
            total = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toLongLong()};
        });
        return total;
    };
    const QString figures = QStringLiteral("SELECT TOTAL(CASE WHEN l.account_sign = 1 THEN l.amount END), "
                                           "TOTAL(CASE WHEN l.account_sign <> 1 THEN l.amount END), "
                                           "TOTAL(l.amount * l.account_sign), COUNT(*) ");
    const auto side = [&](Side s) {
        return sums(figures + QStringLiteral("FROM voucher_headers h INDEXED BY idx_voucher_headers_day CROSS JOIN "
                                             "voucher_lines l INDEXED BY idx_voucher_lines_account_voucher "
                                             "WHERE %1 AND l.account_code = ? AND l.header_id = h.id")
                                  .arg(QLatin1String(kSideTerms[int(s)])),
                    sideBinds(s, start, end, accountCode));
    };
    const SideSums all = sums(figures + QStringLiteral("FROM voucher_lines l INDEXED BY idx_voucher_lines_account_voucher "
                                                       "WHERE l.account_code = ?"),
                              {accountCode});
    const SideSums outside = side(Side::Outside), walkedSums = side(walked);
    if (walked == Side::Before)
        return PeriodSums{walkedSums.net, all.debit - outside.debit - walkedSums.debit,
                          all.credit - outside.credit - walkedSums.credit, all.count - outside.count - walkedSums.count};
    return PeriodSums{all.net - outside.net - walkedSums.net, walkedSums.debit, walkedSums.credit, walkedSums.count};
}

} // namespace

std::optional<double> uncoveredOutflow(const QSqlDatabase& db, int accountCode, double outflow)
{
    const QVariant stored = sql::scalar(db, QStringLiteral("SELECT current_balance FROM chart_of_accounts WHERE code = ?"), {accountCode});
    bool readable = false;
    double balance = stored.toDouble(&readable);
    if (!readable)
        balance = 0;
    if (Money::compare(outflow, balance, DatabaseHelper::companyDecimals(db)) > 0)
        return balance;
    return std::nullopt;
}

LedgerSummary ledgerSummary(int accountCode, const QDate& from, const QDate& to)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const std::optional<sql::Row> account =
        sql::row(db, QStringLiteral("SELECT name, account_type FROM chart_of_accounts WHERE code = ?"), {accountCode});
    if (!account)
        throw AppException(QStringLiteral("Target ledger chart profile not found."));
    LedgerSummary summary;
    summary.accountCode = accountCode;
    summary.from = from;
    summary.to = to;
    const QVariant name = account->value(QStringLiteral("name"));
    const QVariant type = account->value(QStringLiteral("account_type"));
    summary.accountName = name.isNull() ? QStringLiteral("Unknown Account") : name.toString();
    summary.accountType = type.isNull() ? QStringLiteral("GENERAL") : type.toString();

    const QString start = from.toString(Qt::ISODate);
    const QString end = std::max(from, to.addDays(1)).toString(Qt::ISODate);
    const int decimals = DatabaseHelper::companyDecimals(db);
    const std::optional<PeriodSums> quick = sumsFromTheAccountTotals(db, accountCode, start, end);
    const PeriodSums sums = quick ? *quick : sumsThroughTheLines(db, accountCode, start, end);
    summary.openingBalance = Money::round(sums.opening, decimals);
    summary.debitTotal = Money::round(sums.debit, decimals);
    summary.creditTotal = Money::round(sums.credit, decimals);
    summary.postingCount = int(sums.count);
    summary.closingBalance = Money::fromMinor(Money::minor(summary.openingBalance, decimals) +
                                                  Money::minor(summary.debitTotal, decimals) -
                                                  Money::minor(summary.creditTotal, decimals),
                                              decimals);
    return summary;
}

QList<LedgerPosting> ledgerPage(const LedgerSummary& statement, const LedgerPosting* after, int skip, int limit,
                                bool backwards)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const QString from = walkVouchers(db, statement)
        ? QStringLiteral("voucher_headers h INDEXED BY idx_voucher_headers_day CROSS JOIN voucher_lines l")
        : QStringLiteral("voucher_lines l INDEXED BY idx_voucher_lines_account_voucher CROSS JOIN voucher_headers h");
    QString select = QString::fromLatin1(kStatementLines).arg(from);
    QVariantList binds{statement.accountCode, statement.from.toString(Qt::ISODate),
                       statement.to.addDays(1).toString(Qt::ISODate)};
    if (after) {
        // The first term lets the day index start (or end) at the line's day.
        select += backwards ? QStringLiteral(" AND date(h.voucher_date) <= date(?) AND (date(h.voucher_date) < date(?) OR "
                                             "(date(h.voucher_date) = date(?) AND (h.id < ? OR (h.id = ? AND l.id < ?))))")
                            : QStringLiteral(" AND date(h.voucher_date) >= date(?) AND (date(h.voucher_date) > date(?) OR "
                                             "(date(h.voucher_date) = date(?) AND (h.id > ? OR (h.id = ? AND l.id > ?))))");
        binds << after->voucherDate << after->voucherDate << after->voucherDate << after->headerId << after->headerId
              << after->lineId;
    }
    // The order entries happened in: by the day (a document may store its date alone or with its time), then
    // in entry order.
    select += backwards ? QStringLiteral(" ORDER BY date(h.voucher_date) DESC, h.id DESC, l.id DESC LIMIT ? OFFSET ?")
                        : QStringLiteral(" ORDER BY date(h.voucher_date), h.id, l.id LIMIT ? OFFSET ?");
    binds << limit << skip;
    QList<LedgerPosting> page;
    if (limit > 0)
        page.reserve(limit);
    // A printed statement reads every line of the period: its cells are read without a QVariant each.
    eachRowCells(db, select, binds, [&page](const auto& cells) {
        page.push_back({cells.text(0), cells.text(1), cells.text(2), cells.text(3), cells.real(4),
                        int(cells.integer(5)), cells.integer(6), cells.integer(7)});
    });
    return page;
}

GeneralLedgerReport generateGeneralLedgerReport(int accountCode, const QDate& from, const QDate& to)
{
    GeneralLedgerReport report{ledgerSummary(accountCode, from, to), {}};
    report.postingsList = ledgerPage(report.summary, nullptr, 0, -1);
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
                  accounts.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), Money::round(q.value(4).toDouble(), decimals)});
              });
    return accounts;
}

} // namespace FinanceQueries
