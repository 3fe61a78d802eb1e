#include "data/tax_return_figures.h"

#include "data/direct_sqlite.h"
#include "data/sql.h"

#include <QHash>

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
// Five years of invoices are read at once, so the cells are read without a QVariant each (direct_sqlite.h) and
// the party's texts, read once per party, are shared by all its documents.
template <typename Row>
QList<Row> returnRows(const QSqlDatabase& db, const QString& voucherTypes, const QDate& from, const QDate& to)
{
    QList<Row> rows;
    // Room for every row at once (a few more when stored texts are no dates): five years of rows are not moved
    // again and again as the list grows.
    rows.reserve(sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type IN (%1) "
                                                "AND voucher_date >= ? AND voucher_date < ?").arg(voucherTypes),
                             periodBinds(from, to)).toLongLong());
    const QVariant companyState = sql::scalar(db, QStringLiteral("SELECT state_region FROM company_profile LIMIT 1"));
    struct Party {
        QVariant name, gstin, placeOfSupply;
    };
    QHash<qint64, Party> parties;
    QHash<QString, QString> types;
    const auto textOrNull = [](const auto& cells, int column) {
        return cells.isNull(column) ? QVariant() : QVariant(cells.text(column));
    };
    eachRowCells(db,
                 QStringLiteral("SELECT v.voucher_number, v.voucher_date, v.total_amount, COALESCE(v.cgst_total, 0.0), "
                                "COALESCE(v.sgst_total, 0.0), COALESCE(v.igst_total, 0.0), COALESCE(v.vat_total, 0.0), "
                                "v.party_code, a.name, a.gstin, NULLIF(TRIM(a.state_region), ''), v.voucher_type, "
                                "p.voucher_number, a.code "
                                "FROM inventory_vouchers v LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                                "LEFT JOIN inventory_vouchers p ON p.id = v.parent_voucher_id "
                                // Walked in date order on the date index (its entries end with the id), so five
                                // years of rows are not sorted again; the type is checked on the row.
                                "WHERE +v.voucher_type IN (%1) AND %2 "
                                "ORDER BY v.voucher_date ASC, v.id ASC")
                     .arg(voucherTypes, periodCondition(QStringLiteral("v.voucher_date"))),
                 periodBinds(from, to), [&](const auto& cells) {
                     Row row;
                     row.invoiceNo = cells.text(0);
                     row.invoiceDate = cells.text(1);
                     row.invoiceValue = cells.real(2);
                     row.cgstTotal = cells.real(3);
                     row.sgstTotal = cells.real(4);
                     row.igstTotal = cells.real(5);
                     row.vatTotal = cells.real(6);
                     if (!cells.isNull(7))
                         row.partyCode = cells.integer(7);
                     if (!cells.isNull(13)) {
                         const qint64 code = cells.integer(13);
                         auto party = parties.find(code);
                         if (party == parties.end()) {
                             const QVariant state = textOrNull(cells, 10);
                             party = parties.insert(code, {textOrNull(cells, 8), textOrNull(cells, 9),
                                                           state.isNull() ? companyState : state});
                         }
                         row.partyName = party->name;
                         row.partyGstin = party->gstin;
                         row.placeOfSupply = party->placeOfSupply;
                     } else {
                         row.placeOfSupply = companyState;
                     }
                     QString type = cells.text(11);
                     auto known = types.find(type);
                     if (known == types.end())
                         known = types.insert(type, type);
                     row.voucherType = *known;
                     if constexpr (std::is_same_v<Row, TaxReturnRow>)
                         if (!cells.isNull(12))
                             row.originalInvoiceNo = cells.text(12);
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

namespace {
const QString kInvoiceTypes = QStringLiteral("'SALES_INVOICE', 'SERVICE_INVOICE'");
} // namespace

QList<TaxReturnRow> invoices(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    return returnRows<TaxReturnRow>(db, kInvoiceTypes, from, to);
}

QList<Gstr1Row> gstr1Rows(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    return returnRows<Gstr1Row>(db, kInvoiceTypes, from, to);
}

QList<TaxReturnRow> creditNotes(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    return returnRows<TaxReturnRow>(db, QStringLiteral("'SALES_RETURN'"), from, to);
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
