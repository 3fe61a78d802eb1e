/*
 * Reads vouchers for browsing: how many headers match a search on their number, one page of those
 * headers, and the lines of one header. The count and the pages build on the same condition, so
 * for the same text they cover the same vouchers.
 */
#include "data/reads/voucher_audit.h"
#include "core/number_text.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

#include <QSqlQuery>

namespace VoucherAudit {

namespace {

// The search condition and its binds: instr() finds the text anywhere, with no pattern characters to escape.
QString searchCondition(const QString& search, QVariantList& binds)
{
    // A condition that is always true keeps the WHERE valid and lets more terms follow; it adds no
    // bind.
    if (search.isEmpty())
        return QStringLiteral("1");
    binds << search.toLower();
    // A null number is searched as empty text, so it matches no search text.
    return QStringLiteral("instr(lower(COALESCE(voucher_number, '')), ?) > 0");
}

} // namespace

int countHeaders(const QString& search)
{
    QVariantList binds;
    const QString where = searchCondition(search, binds);
    return sql::scalar(DatabaseHelper::instance().database(),
                       QStringLiteral("SELECT COUNT(*) FROM voucher_headers WHERE ") + where, binds)
        .toInt();
}

QList<Header> headers(const QString& search, std::optional<qint64> beforeId, int limit)
{
    QVariantList binds;
    // The search text is bound here, before the id and the limit, in the order of the
    // placeholders.
    QString statement = QStringLiteral("SELECT id, voucher_number, voucher_date, voucher_type, narration FROM voucher_headers WHERE ")
                        + searchCondition(search, binds);
    if (beforeId) {
        // With ids 9, 7, 4 and a limit of 2, the first page ends at 7, and passing 7 gives 4.
        statement += QStringLiteral(" AND id < ?");
        binds << *beforeId;
    }
    statement += QStringLiteral(" ORDER BY id DESC LIMIT ?");
    binds << limit;
    QList<Header> page;
    sql::each(DatabaseHelper::instance().database(), statement, binds, [&page](const QSqlQuery& q) {
        page.push_back({q.value(0).toLongLong(), q.value(1), q.value(2).toString(), q.value(3), q.value(4)});
    });
    return page;
}

QList<Line> lines(qint64 headerId)
{
    QList<Line> lines;
    // The inner join leaves out a line whose account code is not in the chart.
    sql::each(DatabaseHelper::instance().database(),
              QStringLiteral("SELECT l.account_code, c.name, l.amount, l.account_sign, l.quantity FROM voucher_lines l "
                             "JOIN chart_of_accounts c ON c.code = l.account_code WHERE l.header_id = ? ORDER BY l.id"),
              {headerId}, [&lines](const QSqlQuery& q) {
                  lines.push_back({q.value(0).toInt(), q.value(1).toString(), NumberText::stored(q.value(2)),
                                   q.value(3).toInt(), q.value(4).toDouble()});
              });
    return lines;
}

} // namespace VoucherAudit
