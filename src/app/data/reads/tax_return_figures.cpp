#include "data/reads/tax_return_figures.h"

#include "data/company_file/direct_sqlite.h"
#include "data/company_file/sql.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>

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

// The party's texts on a row; without a party (no party code) the company's own state is the place of supply.
void setParty(Gstr1Row& row, const Gstr1Invoices::Party* party, const QVariant& ownState)
{
    if (!party) {
        row.placeOfSupply = ownState;
        return;
    }
    row.partyCode = party->code;
    row.partyName = party->name;
    row.partyGstin = party->gstin;
    row.placeOfSupply = party->placeOfSupply;
}

const QString kSalesDocumentTypes = QStringLiteral("'SALES_INVOICE', 'SERVICE_INVOICE', 'SALES_RETURN'");

// A sale whose party is the cash or a bank account went to an unregistered person: the ledger that took the money
// is no recipient, and the sale is listed as one without a party.
bool isCashOrBank(QStringView accountType)
{
    return accountType == QLatin1String("CASH") || accountType == QLatin1String("BANK");
}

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
                                "p.voucher_number, a.code, a.account_type "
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
                     const bool walkIn = !cells.isNull(14) && isCashOrBank(cells.text(14));
                     if (!cells.isNull(7) && !walkIn)
                         row.partyCode = cells.integer(7);
                     if (!cells.isNull(13) && !walkIn) {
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
                             "a.name, v.voucher_type, a.account_type FROM inventory_vouchers v "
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
                  if (!isCashOrBank(q.value(8).toString()))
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

namespace {

// Hands `read` the rows of `select` (its "%1" the list of codes) for the codes, a few hundred at a time.
template <typename Read>
void eachOfCodes(const QSqlDatabase& db, const QString& select, const QList<qint64>& codes, Read&& read)
{
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < codes.size(); at += kChunk) {
        QStringList list;
        for (qsizetype i = at; i < std::min(at + kChunk, codes.size()); ++i)
            list << QString::number(codes.at(i));
        eachRowCells(db, select.arg(list.join(QLatin1Char(','))), read);
    }
}

} // namespace

GstDeskFigures gstDesk(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    // The documents of the return, in the order of the summary's groups (its figures are added in that order).
    enum Type { bill, debitNote, salesInvoice, creditNote, serviceInvoice, typeCount };
    static const QByteArrayView kTypes[typeCount] = {"PURCHASE_BILL", "PURCHASE_RETURN", "SALES_INVOICE", "SALES_RETURN",
                                                     "SERVICE_INVOICE"};
    QStringList typeNames;
    for (const QByteArrayView type : kTypes)
        typeNames << QString::fromLatin1(type);

    GstDeskFigures figures;
    struct Sums {
        double value = 0, cgst = 0, sgst = 0, igst = 0, vat = 0;
    };
    Sums sums[typeCount];
    bool present[typeCount] = {};
    QHash<qint64, int> partyAt;
    QList<qint64> partyCodes;
    QList<std::pair<int, std::optional<qint64>>> noteLinks; // per credit note: its party, the invoice it reverses
    // One walk over the date index (its entries end with the id, so the rows come in list order unsorted), the
    // type checked on the row; the parties and the reversed invoices are read afterwards, each once.
    eachRowCells(db,
                 QStringLiteral("SELECT v.voucher_type, v.voucher_number, v.voucher_date, v.total_amount, v.cgst_total, "
                                "v.sgst_total, v.igst_total, v.vat_total, v.party_code, v.parent_voucher_id "
                                "FROM inventory_vouchers v WHERE +v.voucher_type IN ('PURCHASE_BILL', 'PURCHASE_RETURN', "
                                "'SALES_INVOICE', 'SALES_RETURN', 'SERVICE_INVOICE') AND %1 "
                                "ORDER BY v.voucher_date ASC, v.id ASC")
                     .arg(periodCondition(QStringLiteral("v.voucher_date"))),
                 periodBinds(from, to), [&](const auto& cells) {
                     const auto typeText = cells.utf8(0);
                     int type = 0;
                     while (type < typeCount && QByteArrayView(typeText) != kTypes[type])
                         ++type;
                     if (type == typeCount)
                         return;
                     // A null amount reads as 0, which the sums pass over.
                     const Gstr1Invoices::Amounts amounts{cells.real(3), cells.real(4), cells.real(5), cells.real(6)};
                     const double vat = cells.real(7);
                     Sums& sum = sums[type];
                     present[type] = true;
                     sum.value += amounts.value;
                     sum.cgst += amounts.cgst;
                     sum.sgst += amounts.sgst;
                     sum.igst += amounts.igst;
                     sum.vat += vat;
                     if (type != salesInvoice && type != serviceInvoice && type != creditNote)
                         return;
                     int party = -1;
                     if (!cells.isNull(8)) {
                         const qint64 code = cells.integer(8);
                         auto known = partyAt.constFind(code);
                         if (known == partyAt.constEnd()) {
                             known = partyAt.insert(code, int(partyCodes.size()));
                             partyCodes << code;
                         }
                         party = *known;
                     }
                     if (type != creditNote) {
                         figures.invoices.append(amounts, cells.utf8(1), cells.isNull(1), type, party);
                         return;
                     }
                     TaxReturnRow note;
                     note.invoiceNo = cells.text(1);
                     note.invoiceDate = cells.text(2);
                     note.invoiceValue = amounts.value;
                     note.cgstTotal = amounts.cgst;
                     note.sgstTotal = amounts.sgst;
                     note.igstTotal = amounts.igst;
                     note.vatTotal = vat;
                     note.voucherType = typeNames.at(type);
                     figures.creditNotes.push_back(std::move(note));
                     noteLinks.push_back({party, cells.isNull(9) ? std::nullopt : std::optional<qint64>(cells.integer(9))});
                 });

    // The parties: the account's name and tax number, its state as place of supply (the company's own state when
    // it has none, or when the code names no account); the cash and bank accounts as no party at all.
    const QVariant ownState = sql::scalar(db, QStringLiteral("SELECT state_region FROM company_profile LIMIT 1"));
    QList<Gstr1Invoices::Party> parties;
    parties.reserve(partyCodes.size());
    for (const qint64 code : partyCodes)
        parties.push_back({code, QVariant(), QVariant(), ownState});
    const auto textOrNull = [](const auto& cells, int column) {
        return cells.isNull(column) ? QVariant() : QVariant(cells.text(column));
    };
    eachOfCodes(db,
                QStringLiteral("SELECT code, name, gstin, NULLIF(TRIM(state_region), ''), account_type "
                               "FROM chart_of_accounts WHERE code IN (%1)"),
                partyCodes, [&](const auto& cells) {
                    Gstr1Invoices::Party& party = parties[partyAt.value(cells.integer(0))];
                    if (!cells.isNull(4) && isCashOrBank(cells.text(4))) {
                        party.code = QVariant();
                        return;
                    }
                    party.name = textOrNull(cells, 1);
                    party.gstin = textOrNull(cells, 2);
                    if (!cells.isNull(3))
                        party.placeOfSupply = cells.text(3);
                });
    figures.invoices.setParties(parties, typeNames, ownState);

    // The credit notes' parties and the invoices they reverse.
    QSet<qint64> reversedIds;
    for (const auto& [party, invoice] : noteLinks)
        if (invoice)
            reversedIds.insert(*invoice);
    QHash<qint64, QString> invoiceNumbers;
    eachOfCodes(db, QStringLiteral("SELECT id, voucher_number FROM inventory_vouchers WHERE id IN (%1)"),
                QList<qint64>(reversedIds.cbegin(), reversedIds.cend()),
                [&](const auto& cells) { invoiceNumbers.insert(cells.integer(0), cells.text(1)); });
    for (qsizetype i = 0; i < figures.creditNotes.size(); ++i) {
        TaxReturnRow& note = figures.creditNotes[i];
        const auto& [party, invoice] = noteLinks.at(i);
        setParty(note, party >= 0 ? &parties.at(party) : nullptr, ownState);
        if (invoice)
            note.originalInvoiceNo = invoiceNumbers.value(*invoice);
    }

    // The return figures, added up as `summary` adds them.
    TaxReturnSummary& summary = figures.summary;
    const auto add = [](TaxComponents& to, const Sums& from) {
        to.cgst += from.cgst;
        to.sgst += from.sgst;
        to.igst += from.igst;
        to.vat += from.vat;
    };
    for (int type = 0; type < typeCount; ++type) {
        if (!present[type])
            continue;
        switch (type) {
        case creditNote:
            summary.creditNoteValue = sums[type].value;
            add(summary.creditNotes, sums[type]);
            break;
        case bill:
            add(summary.billed, sums[type]);
            break;
        case debitNote:
            add(summary.debitNotes, sums[type]);
            break;
        default:
            summary.grossTurnover += sums[type].value;
            add(summary.invoiced, sums[type]);
        }
    }
    return figures;
}

} // namespace TaxReturnQueries

Gstr1Row Gstr1Invoices::at(qsizetype i) const
{
    const Entry& entry = _entries.at(i);
    const char kind = _kinds.at(i);
    Gstr1Row row;
    if (!(kind & kNullNumber)) {
        const quint32 end = i + 1 < _entries.size() ? _entries.at(i + 1).numberAt : quint32(_numbers.size());
        // An empty number stays empty, not null.
        row.invoiceNo = QString::fromUtf8(QByteArrayView(_numbers.constData() + entry.numberAt, end - entry.numberAt));
    }
    row.invoiceValue = entry.amounts.value;
    row.cgstTotal = entry.amounts.cgst;
    row.sgstTotal = entry.amounts.sgst;
    row.igstTotal = entry.amounts.igst;
    setParty(row, entry.party >= 0 ? &_parties.at(entry.party) : nullptr, _ownState);
    row.voucherType = _voucherTypes.value(kind & ~kNullNumber);
    return row;
}

void Gstr1Invoices::append(const Amounts& amounts, QByteArrayView number, bool numberIsNull, int voucherType, int party)
{
    Entry entry;
    entry.amounts = amounts;
    entry.numberAt = quint32(_numbers.size());
    entry.party = party;
    _entries.push_back(entry);
    _numbers.append(number);
    _kinds.append(char(voucherType | (numberIsNull ? kNullNumber : 0)));
}

void Gstr1Invoices::setParties(QList<Party> parties, QStringList voucherTypes, QVariant ownState)
{
    _parties = std::move(parties);
    _voucherTypes = std::move(voucherTypes);
    _ownState = std::move(ownState);
}
