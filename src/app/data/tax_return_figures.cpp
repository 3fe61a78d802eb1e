#include "data/tax_return_figures.h"

#include "data/sql.h"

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

const QString kSalesDocumentTypes = QStringLiteral("'SALES_INVOICE', 'SERVICE_INVOICE', 'SALES_RETURN'");

// The documents of the tax return lists: their values and tax, the party's name, tax number and state (the
// company's own state when the party has none), and for a credit note the number of the invoice it reverses.
QList<TaxReturnRow> returnRows(const QSqlDatabase& db, const QString& voucherTypes, const QDate& from, const QDate& to)
{
    QList<TaxReturnRow> rows;
    const QVariant companyState = sql::scalar(db, QStringLiteral("SELECT state_region FROM company_profile LIMIT 1"));
    sql::each(db,
              QStringLiteral("SELECT v.voucher_number, v.voucher_date, v.total_amount, COALESCE(v.cgst_total, 0.0), "
                             "COALESCE(v.sgst_total, 0.0), COALESCE(v.igst_total, 0.0), COALESCE(v.vat_total, 0.0), "
                             "v.party_code, a.name, a.gstin, NULLIF(TRIM(a.state_region), ''), v.voucher_type, "
                             "p.voucher_number "
                             "FROM inventory_vouchers v LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                             "LEFT JOIN inventory_vouchers p ON p.id = v.parent_voucher_id "
                             "WHERE v.voucher_type IN (%1) AND %2 "
                             "ORDER BY v.voucher_date ASC, v.id ASC")
                  .arg(voucherTypes, periodCondition(QStringLiteral("v.voucher_date"))),
              periodBinds(from, to), [&rows, &companyState](const QSqlQuery& q) {
                  const QVariant state = q.value(10);
                  TaxReturnRow row;
                  row.invoiceNo = q.value(0).toString();
                  row.invoiceDate = q.value(1).toString();
                  row.invoiceValue = q.value(2).toDouble();
                  row.cgstTotal = q.value(3).toDouble();
                  row.sgstTotal = q.value(4).toDouble();
                  row.igstTotal = q.value(5).toDouble();
                  row.vatTotal = q.value(6).toDouble();
                  row.partyCode = q.value(7);
                  row.partyName = q.value(8);
                  row.partyGstin = q.value(9);
                  row.placeOfSupply = state.isNull() ? companyState : state;
                  row.voucherType = q.value(11).toString();
                  row.originalInvoiceNo = q.value(12).toString();
                  rows.push_back(std::move(row));
              });
    return rows;
}

} // namespace

namespace SalesFigures {

QList<SalesDocumentRow> documents(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    QList<SalesDocumentRow> rows;
    sql::each(db,
              QStringLiteral("SELECT v.id, v.voucher_number, v.voucher_date, v.total_amount, v.payment_mode, v.party_code, "
                             "a.name, v.voucher_type FROM inventory_vouchers v "
                             "LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                             "WHERE v.voucher_type IN (%1) AND %2 ORDER BY v.voucher_date DESC, v.id DESC")
                  .arg(kSalesDocumentTypes, periodCondition(QStringLiteral("v.voucher_date"))),
              periodBinds(from, to), [&rows](const QSqlQuery& q) {
                  SalesDocumentRow row;
                  row.id = q.value(0).toLongLong();
                  row.voucherNumber = q.value(1).toString();
                  row.voucherDate = q.value(2).toString();
                  row.totalAmount = q.value(3).toDouble();
                  row.paymentMode = q.value(4).toString();
                  row.partyCode = q.value(5);
                  row.partyName = q.value(6);
                  row.voucherType = q.value(7).toString();
                  rows.push_back(std::move(row));
              });
    return rows;
}

double total(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT TOTAL(CASE WHEN v.voucher_type = 'SALES_RETURN' THEN -v.total_amount "
                                      "ELSE v.total_amount END) FROM inventory_vouchers v WHERE v.voucher_type IN (%1) AND %2")
                           .arg(kSalesDocumentTypes, periodCondition(QStringLiteral("v.voucher_date"))),
                       periodBinds(from, to))
        .toDouble();
}

} // namespace SalesFigures

namespace TaxReturnQueries {

QList<TaxReturnRow> invoices(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    return returnRows(db, QStringLiteral("'SALES_INVOICE', 'SERVICE_INVOICE'"), from, to);
}

QList<TaxReturnRow> creditNotes(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    return returnRows(db, QStringLiteral("'SALES_RETURN'"), from, to);
}

TaxReturnSummary summary(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    TaxReturnSummary summary;
    sql::each(db,
              QStringLiteral("SELECT voucher_type, TOTAL(total_amount), TOTAL(cgst_total), TOTAL(sgst_total), "
                             "TOTAL(igst_total), TOTAL(vat_total) FROM inventory_vouchers "
                             "WHERE voucher_type IN ('SALES_INVOICE', 'SERVICE_INVOICE', 'SALES_RETURN', 'PURCHASE_BILL', "
                             "'PURCHASE_RETURN') AND %1 GROUP BY voucher_type")
                  .arg(periodCondition(QStringLiteral("voucher_date"))),
              periodBinds(from, to), [&summary](const QSqlQuery& q) {
                  const QString type = q.value(0).toString();
                  const auto add = [&q](TaxComponents& to) {
                      to.cgst += q.value(2).toDouble();
                      to.sgst += q.value(3).toDouble();
                      to.igst += q.value(4).toDouble();
                      to.vat += q.value(5).toDouble();
                  };
                  if (type == QLatin1String("SALES_RETURN")) {
                      summary.creditNoteValue = q.value(1).toDouble();
                      add(summary.creditNotes);
                  } else if (type == QLatin1String("PURCHASE_BILL")) {
                      add(summary.billed);
                  } else if (type == QLatin1String("PURCHASE_RETURN")) {
                      add(summary.debitNotes);
                  } else {
                      summary.grossTurnover += q.value(1).toDouble();
                      add(summary.invoiced);
                  }
              });
    return summary;
}

} // namespace TaxReturnQueries
