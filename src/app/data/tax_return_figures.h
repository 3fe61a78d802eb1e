#pragma once

#include "data/report_rows.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The sales figures and the tax return figures, read from the stored documents themselves (so books posted before
// and after any change of their journals give the same figures). Periods run over whole calendar days, both ends
// included, whatever the stored date form.

// One document of the sales figures: a sale (sales or service invoice) or a credit note, which takes its total away.
struct SalesDocumentRow : SalesReportRow {
    QString voucherType;

    bool isCreditNote() const { return voucherType == QLatin1String("SALES_RETURN"); }
    // What the document adds to the sales: its total (as stored, positive), taken away for a credit note.
    double signedAmount() const { return isCreditNote() ? -totalAmount : totalAmount; }
};

// What counts as a sale, the one definition behind every sales figure (today's sales of the dashboard and of the
// owner view's snapshot, the daily sales report): sales invoices (the counter's bills are sales invoices too) and
// service invoices add their total, credit notes (sales returns) take theirs away. No other document is a sale: a
// debit note to a supplier is goods going back where they came from, whatever its direction.
namespace SalesFigures {

// The sales documents of the period, newest first (stored date text, then document), with the party's name.
QList<SalesDocumentRow> documents(const QSqlDatabase& db, const QDate& from, const QDate& to);
// Sales less credit notes over the period (0 without any).
double total(const QSqlDatabase& db, const QDate& from, const QDate& to);

} // namespace SalesFigures

// A document of the tax return lists (an invoice or a credit note), with the number of the invoice a credit note
// reverses (empty when it names none).
struct TaxReturnRow : Gstr1Row {
    QString originalInvoiceNo;
};

// The tax of a set of documents by component, as stored on them.
struct TaxComponents {
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double vat = 0;

    double gst() const { return cgst + sgst + igst; }
    TaxComponents operator-(const TaxComponents& other) const
    {
        return {cgst - other.cgst, sgst - other.sgst, igst - other.igst, vat - other.vat};
    }
};

// The tax return figures of a period: output tax of the sales and service invoices less that of the credit notes,
// input tax of the purchase bills less that of the debit notes, by component (GST, and the VAT of documents posted
// under a VAT regime).
struct TaxReturnSummary {
    double grossTurnover = 0;   // value of the sales and service invoices
    double creditNoteValue = 0; // value of the credit notes
    TaxComponents invoiced;     // output tax charged on the invoices
    TaxComponents creditNotes;  // output tax given back on the credit notes
    TaxComponents billed;       // input tax of the purchase bills
    TaxComponents debitNotes;   // input tax taken back on the debit notes

    TaxComponents outputTax() const { return invoiced - creditNotes; }
    TaxComponents inputCredit() const { return billed - debitNotes; }
    // Output tax less input tax credit: payable above 0, carried forward below.
    TaxComponents netPayable() const { return outputTax() - inputCredit(); }
};

namespace TaxReturnQueries {

// The sales and service invoices of the period, oldest first (stored date text, then document); an invoice whose
// party has no state (or that has no party) takes the company's own state as place of supply, as its posting did.
QList<TaxReturnRow> invoices(const QSqlDatabase& db, const QDate& from, const QDate& to);
// The same invoices as the GSTR-1 list holds them.
QList<Gstr1Row> gstr1Rows(const QSqlDatabase& db, const QDate& from, const QDate& to);
// The credit notes of the period, as the invoices are listed, each with the invoice it reverses.
QList<TaxReturnRow> creditNotes(const QSqlDatabase& db, const QDate& from, const QDate& to);
TaxReturnSummary summary(const QSqlDatabase& db, const QDate& from, const QDate& to);

} // namespace TaxReturnQueries
