#include "data/reads/document_archive.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/stored_text.h"

#include <QSqlQuery>
#include <cmath>

namespace DocumentArchive {
namespace {

double real(const QVariant& value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

std::optional<QVariantMap> firstRow(const QSqlDatabase& db, const QString& table, const QString& column, const QVariant& key)
{
    if (key.isNull())
        return std::nullopt;
    return sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column), {key});
}

} // namespace

bool Document::partyHoldsMoney() const
{
    return partyAccountType == QLatin1String("CASH") || partyAccountType == QLatin1String("BANK");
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
    QString statement = QStringLiteral(
        "SELECT v.id, v.voucher_number, v.voucher_type, v.voucher_date, v.payment_mode, v.total_amount, v.cgst_total, "
        "v.sgst_total, v.igst_total, v.vat_total, v.discount_amount, v.party_code, v.job_id, a.name, a.phone, "
        "a.state_region, a.account_type "
        "FROM inventory_vouchers v LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
        "WHERE v.voucher_date IS NOT NULL AND (%1 NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
        "OR %1 BETWEEN ? AND ?)")
        .arg(day);
    QVariantList binds{from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    if (beforeId) {
        statement += QStringLiteral(" AND v.id < ?");
        binds << *beforeId;
    }
    statement += QStringLiteral(" ORDER BY v.id DESC LIMIT ?");
    binds << limit;
    QList<Document> rows;
    sql::each(DatabaseHelper::instance().database(), statement, binds, [&rows](const QSqlQuery& q) {
        rows.append({q.value(0).toLongLong(), q.value(1), q.value(2).toString(), q.value(3), q.value(4), real(q.value(5)),
                     real(q.value(6)), real(q.value(7)), real(q.value(8)), real(q.value(9)), real(q.value(10)), q.value(11),
                     q.value(12), q.value(13), q.value(14), q.value(15), q.value(16).toString().trimmed().toUpper()});
    });
    return rows;
}

Details details(const Document& document)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    Details result;
    const bool service = isServiceDocument(document.voucherType) || isLabourVoucher(document.voucherType);
    if (service) {
        sql::each(db,
                  QStringLiteral("SELECT description, cost_head, quantity, rate, amount FROM service_voucher_items "
                                 "WHERE voucher_id = ?"),
                  {document.id}, [&result](const QSqlQuery& q) {
                      DisplayLine line;
                      line.name = textOr(q.value(0), QString());
                      line.costHead = textOr(q.value(1), QStringLiteral("GENERAL"));
                      line.qty = real(q.value(2));
                      line.unit = QStringLiteral("SERVICE");
                      line.price = real(q.value(3));
                      line.amount = q.value(4).isNull() ? line.qty * line.price : q.value(4).toDouble();
                      result.lines.append(line);
                  });
    } else {
        sql::each(db,
                  QStringLiteral("SELECT i.item_name, i.quantity, COALESCE(i.unit, p.unit), i.rate, i.tax_rate, i.stock_multiplier "
                                 "FROM inventory_voucher_items i LEFT JOIN products p ON p.id = i.product_id "
                                 "WHERE i.voucher_id = ? ORDER BY i.id"),
                  {document.id}, [&result](const QSqlQuery& q) {
                      result.lines.append({textOr(q.value(0), QString()), QString(), std::fabs(real(q.value(1))),
                                           textOr(q.value(2), QStringLiteral("PCS")), real(q.value(3)), std::nullopt,
                                           real(q.value(4)), q.value(5).toInt()});
                  });
    }
    result.party = firstRow(db, QStringLiteral("chart_of_accounts"), QStringLiteral("code"), document.partyCode);
    if (service)
        result.jobCard = firstRow(db, QStringLiteral("job_card"), QStringLiteral("id"), document.jobId);
    return result;
}

} // namespace DocumentArchive
