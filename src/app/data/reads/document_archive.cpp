/*
 * Turns stored voucher rows into what a document viewer shows, working only with SELECT
 * statements. Control runs in two steps: documents() lists headers page by page, then details()
 * takes one of those headers and loads its lines, its party account and, for service work, its job
 * card. The header's voucher type decides which line table is read. Figures pass through figure(),
 * so one that cannot be read stays empty instead of turning into 0, and the hasUnreadFigure()
 * checks build on that.
 */
#include "data/reads/document_archive.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/number_text.h"
#include "core/stored_text.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace DocumentArchive {
namespace {

// A stored figure read strictly: nothing when it is not stored or cannot be read (shown as "—").
std::optional<double> figure(const QVariant& value)
{
    return NumberText::stored(value);
}

// Table and column are pasted into the SQL text, so they must be fixed names from the code; only
// the key is bound as a value.
std::optional<QVariantMap> firstRow(const QSqlDatabase& db, const QString& table, const QString& column, const QVariant& key)
{
    // A document without a party or job has a null key, which "= ?" could never match, so the
    // query is spared.
    if (key.isNull())
        return std::nullopt;
    return sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column), {key});
}

} // namespace

// The exact, case-sensitive comparison works because documents() trims and uppercases the account
// type when it fills the row. A document without a party account has an empty type and gives
// false.
bool Document::partyHoldsMoney() const
{
    return partyAccountType == QLatin1String("CASH") || partyAccountType == QLatin1String("BANK");
}

// Tests whether each figure is present, not its value: a stored 0 counts as read, while a null
// column counts as unread.
bool Document::hasUnreadFigure() const
{
    return !totalAmount || !cgstTotal || !sgstTotal || !igstTotal || !vatTotal || !discountAmount;
}

std::optional<double> DisplayLine::total() const
{
    if (service && amount)
        return amount;
    // An item line of quantity 3 at price 2.50 gives 7.50; with either figure missing the result
    // is nothing, not 0.
    if (!qty || !price)
        return std::nullopt;
    return *price * *qty;
}

bool DisplayLine::hasUnreadFigure() const
{
    return !qty || !price || (service ? !total() : !taxPercent);
}

// False for a document without lines.
bool Details::hasUnreadFigure() const
{
    return std::any_of(lines.begin(), lines.end(), [](const DisplayLine& line) { return line.hasUnreadFigure(); });
}

bool isServiceDocument(const QString& voucherType)
{
    const QString type = voucherType.toUpper();
    return type == QLatin1String("SERVICE_QUOTATION") || type == QLatin1String("SERVICE_DELIVERY_ORDER")
           || type == QLatin1String("SERVICE_INVOICE");
}

bool isStockAdjustment(const QString& voucherType)
{
    return voucherType.compare(QLatin1String("STOCK_ADJUSTMENT"), Qt::CaseInsensitive) == 0;
}

bool isLabourVoucher(const QString& voucherType)
{
    return voucherType.compare(QLatin1String("LABOUR"), Qt::CaseInsensitive) == 0;
}

QList<Document> documents(const QDate& from, const QDate& to, std::optional<qint64> beforeId, int limit)
{
    // The day is the date text's first ten characters; a text whose start is no day keeps its document.
    const QString day = QStringLiteral("substr(v.voucher_date, 1, 10)");
    // Cutting the date to ten characters lets "2024-03-31 18:45" fall within a period ending on
    // 2024-03-31. BETWEEN then compares text, which orders year-first, zero-padded dates
    // correctly. The LEFT JOIN keeps documents whose party code is null or has no account.
    QString statement = QStringLiteral(
        "SELECT v.id, v.voucher_number, v.voucher_type, v.voucher_date, v.payment_mode, v.total_amount, v.cgst_total, "
        "v.sgst_total, v.igst_total, v.vat_total, v.discount_amount, v.party_code, v.job_id, a.name, a.phone, "
        "a.state_region, a.account_type "
        "FROM inventory_vouchers v LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
        "WHERE v.voucher_date IS NOT NULL AND (%1 NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
        "OR %1 BETWEEN ? AND ?)")
        .arg(day);
    // The binds must stay in the order of the question marks: from, to, the optional id, then the
    // limit.
    QVariantList binds{from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    if (beforeId) {
        // The bound is exclusive: after a page that ended with id 120, passing 120 continues with
        // the next lower id, so no document is repeated.
        statement += QStringLiteral(" AND v.id < ?");
        binds << *beforeId;
    }
    statement += QStringLiteral(" ORDER BY v.id DESC LIMIT ?");
    binds << limit;
    QList<Document> rows;
    sql::each(DatabaseHelper::instance().database(), statement, binds, [&rows](const QSqlQuery& q) {
        // Values are read by position and fill Document in the order its fields are declared, so
        // the SELECT list, these indexes and the struct must change together.
        rows.append({q.value(0).toLongLong(), q.value(1), q.value(2).toString(), q.value(3), q.value(4), figure(q.value(5)),
                     figure(q.value(6)), figure(q.value(7)), figure(q.value(8)), figure(q.value(9)), figure(q.value(10)),
                     q.value(11),
                     q.value(12), q.value(13), q.value(14), q.value(15), q.value(16).toString().trimmed().toUpper()});
    });
    return rows;
}

Details details(const Document& document)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    Details result;
    // Labour vouchers keep their lines in the service table too, so one flag picks both the line
    // query and the job card lookup.
    const bool service = isServiceDocument(document.voucherType) || isLabourVoucher(document.voucherType);
    if (service) {
        sql::each(db,
                  QStringLiteral("SELECT description, cost_head, quantity, rate, amount FROM service_voucher_items "
                                 "WHERE voucher_id = ?"),
                  {document.id}, [&result](const QSqlQuery& q) {
                      DisplayLine line;
                      line.name = textOr(q.value(0), QString());
                      line.costHead = textOr(q.value(1), QStringLiteral("GENERAL"));
                      line.qty = figure(q.value(2));
                      line.unit = QStringLiteral("SERVICE");
                      line.price = figure(q.value(3));
                      line.service = true;
                      // A line that stores no amount is its quantity × rate; one that stores an unreadable one shows "—".
                      if (!q.value(4).isNull())
                          line.amount = figure(q.value(4));
                      else if (line.qty && line.price)
                          line.amount = *line.qty * *line.price;
                      result.lines.append(line);
                  });
    } else {
        sql::each(db,
                  QStringLiteral("SELECT i.item_name, i.quantity, COALESCE(i.unit, p.unit), i.rate, i.tax_rate, i.stock_multiplier "
                                 "FROM inventory_voucher_items i LEFT JOIN products p ON p.id = i.product_id "
                                 "WHERE i.voucher_id = ? ORDER BY i.id"),
                  {document.id}, [&result](const QSqlQuery& q) {
                      DisplayLine line;
                      line.name = textOr(q.value(0), QString());
                      // The sign is dropped for display, so a stored -3 shows as 3; the direction
                      // of the stock movement stays available in stockMultiplier.
                      if (const std::optional<double> quantity = figure(q.value(1)))
                          line.qty = std::fabs(*quantity);
                      // The line's own unit wins, then the product's, then "PCS". The LEFT JOIN
                      // keeps a line whose product no longer exists.
                      line.unit = textOr(q.value(2), QStringLiteral("PCS"));
                      line.price = figure(q.value(3));
                      line.taxPercent = figure(q.value(4));
                      line.stockMultiplier = q.value(5).toInt();
                      result.lines.append(line);
                  });
    }
    result.party = firstRow(db, QStringLiteral("chart_of_accounts"), QStringLiteral("code"), document.partyCode);
    // An item document gets no job card here even when its jobId is set.
    if (service)
        result.jobCard = firstRow(db, QStringLiteral("job_card"), QStringLiteral("id"), document.jobId);
    return result;
}

} // namespace DocumentArchive
