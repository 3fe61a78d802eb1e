// Report reads of DatabaseHelper: product movements, daily sales and the GST return figures.
#include "data/company_file/database_helper.h"

#include "data/company_file/sql.h"
#include "data/reads/tax_return_figures.h"

#include <QSqlQuery>

namespace {

// A period of calendar days as bounds on stored date texts ("yyyy-MM-dd", alone or followed by a time): the
// first day and the day after the last, compared as text, so every stored form of a day falls on its day and
// the date index serves the range. A stored text that is no date is left out.
QString periodCondition(const QString& column)
{
    return QStringLiteral("%1 >= ? AND %1 < ? AND date(%1) IS NOT NULL").arg(column);
}

QVariantList periodBinds(const QDate& from, const QDate& to)
{
    return {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
}

} // namespace

QList<ProductMovementRow> DatabaseHelper::getProductMovementLedger(qint64 productId)
{
    QList<ProductMovementRow> rows;
    double running = 0;
    sql::each(database(),
              QStringLiteral("SELECT i.product_id, i.item_name, i.quantity * i.stock_multiplier, i.rate, i.cost_rate, "
                             "v.voucher_number, v.voucher_date FROM inventory_voucher_items i "
                             "JOIN inventory_vouchers v ON v.id = i.voucher_id "
                             // By the day, then in entry order: a return entered after its invoice follows it
                             // although one stores its date alone and the other its date and time.
                             "WHERE i.product_id = ? ORDER BY date(v.voucher_date), v.id, i.id"),
              {productId}, [&](const QSqlQuery& q) {
                  ProductMovementRow row;
                  row.productId = q.value(0);
                  row.itemName = q.value(1).toString();
                  row.stock = q.value(2).toDouble();
                  row.rate = q.value(3).toDouble();
                  row.costRate = q.value(4).toDouble();
                  row.voucherNumber = q.value(5).isNull() ? QStringLiteral("SYS-TRK") : q.value(5).toString();
                  row.voucherDate = q.value(6).isNull() ? QStringLiteral("-") : q.value(6).toString();
                  running += row.stock;
                  row.runningTotal = running;
                  rows.push_back(row);
              });
    return rows;
}

QList<SalesReportRow> DatabaseHelper::getInventorySalesReport(const QDate& from, const QDate& to)
{
    QList<SalesReportRow> rows;
    sql::each(database(),
              QStringLiteral("SELECT v.id, v.voucher_number, v.voucher_date, v.total_amount, v.payment_mode, v.party_code, "
                             "a.name FROM inventory_vouchers v LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                             "WHERE v.voucher_direction = 'OUTWARD' AND %1 ORDER BY v.voucher_date DESC, v.id DESC")
                  .arg(periodCondition(QStringLiteral("v.voucher_date"))),
              periodBinds(from, to), [&rows](const QSqlQuery& q) {
                  rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toDouble(), q.value(4).toString(), q.value(5), q.value(6)});
              });
    return rows;
}

QList<Gstr1Row> DatabaseHelper::getGstr1Report(const QDate& from, const QDate& to)
{
    return TaxReturnQueries::gstr1Rows(database(), from, to);
}

Gstr3bSummary DatabaseHelper::getGstr3bSummary(const QDate& from, const QDate& to)
{
    const TaxReturnSummary figures = TaxReturnQueries::summary(database(), from, to);
    Gstr3bSummary summary;
    summary.grossTurnover = figures.grossTurnover;
    summary.outCgst = figures.invoiced.cgst;
    summary.outSgst = figures.invoiced.sgst;
    summary.outIgst = figures.invoiced.igst;
    summary.itcCgst = figures.billed.cgst;
    summary.itcSgst = figures.billed.sgst;
    summary.itcIgst = figures.billed.igst;
    summary.itcVat = figures.billed.vat;
    return summary;
}
