#pragma once

#include "data/reads/report_rows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// The sales documents of the period, newest first (stored date text, then document), with the party's name (none
// for a sale to the cash or a bank account).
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
    // Output tax less input tax credit, head by head, before any credit is set off across heads (GstSetOff gives
    // what is payable in cash and what is carried forward).
    TaxComponents netPayable() const { return outputTax() - inputCredit(); }
};

// The invoices of a GSTR-1 list held compactly, since five years of a shop's invoices run to some hundred thousand
// and each byte held is memory the desk must first touch: per invoice its four amounts, its party's place in a
// table of parties (each party's texts held once) and its number in one text buffer shared by all. An invoice reads
// back as the row the list shows, without what the list does not show (its date and VAT).
class Gstr1Invoices {
public:
    struct Amounts {
        double value = 0; // the invoice's total, tax included
        double cgst = 0;
        double sgst = 0;
        double igst = 0;
    };
    // The party of an invoice as the list shows it: its code as stored, the account's name and tax number (null
    // without an account) and the place of supply.
    struct Party {
        QVariant code;
        QVariant name;
        QVariant gstin;
        QVariant placeOfSupply;
    };

    qsizetype size() const { return _entries.size(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    Gstr1Row at(qsizetype i) const;
    Gstr1Row operator[](qsizetype i) const { return at(i); }
    const Amounts& amounts(qsizetype i) const { return _entries.at(i).amounts; }

    class Iterator {
    public:
        Iterator(const Gstr1Invoices* list, qsizetype i) : _list(list), _i(i) {}
        Gstr1Row operator*() const { return _list->at(_i); }
        Iterator& operator++()
        {
            ++_i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return _i != other._i; }

    private:
        const Gstr1Invoices* _list;
        qsizetype _i;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    // Adds an invoice of the type (a place in the voucher types); `party` is its place in the parties (-1 for an
    // invoice without a party code), a null number stays null.
    void append(const Amounts& amounts, QByteArrayView number, bool numberIsNull, int voucherType, int party);
    // The parties, the voucher types and the place of supply of an invoice without a party, as `append` counts
    // them.
    void setParties(QList<Party> parties, QStringList voucherTypes, QVariant ownState);

private:
    struct Entry {
        Amounts amounts;
        quint32 numberAt = 0; // in _numbers; its end is where the next one starts
        qint32 party = -1;
    };
    static constexpr char kNullNumber = 0x40; // in _kinds, besides the voucher type
    QList<Entry> _entries;
    QByteArray _kinds;   // per invoice: its voucher type, and whether its number is null
    QByteArray _numbers; // UTF-8
    QList<Party> _parties;
    QStringList _voucherTypes;
    QVariant _ownState;
};

// What the GST compliance desk shows of a period, read in one pass over the period's documents: its invoices, its
// credit notes (each with the invoice it reverses) and the return figures, exactly as `invoices`, `creditNotes`
// and `summary` give them.
struct GstDeskFigures {
    Gstr1Invoices invoices;
    QList<TaxReturnRow> creditNotes;
    TaxReturnSummary summary;
};

namespace TaxReturnQueries {

// The sales and service invoices of the period, oldest first (stored date text, then document); an invoice whose
// party has no state (or that has no party) takes the company's own state as place of supply, as its posting did.
// An invoice whose party is the cash or a bank account is listed as one without a party.
QList<TaxReturnRow> invoices(const QSqlDatabase& db, const QDate& from, const QDate& to);
// The same invoices as the GSTR-1 list holds them.
QList<Gstr1Row> gstr1Rows(const QSqlDatabase& db, const QDate& from, const QDate& to);
// The credit notes of the period, as the invoices are listed, each with the invoice it reverses.
QList<TaxReturnRow> creditNotes(const QSqlDatabase& db, const QDate& from, const QDate& to);
TaxReturnSummary summary(const QSqlDatabase& db, const QDate& from, const QDate& to);
GstDeskFigures gstDesk(const QSqlDatabase& db, const QDate& from, const QDate& to);

} // namespace TaxReturnQueries
