#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The tax return PDFs of the compliance desks: A4 landscape, on every page the company's letterhead as the other
// report PDFs carry it (name, address, phone, tax number) with the report's title and period, and the footer
// ("<footer>", "Page n of m"); then bands of figures and listing tables whose heading rows repeat on every page. The
// desks hand over the company profile and every text already written; nothing is read from the database. Each
// throws AppException when a font cannot be loaded or the document cannot be written.
namespace PdfTaxReturnHelper {

struct Metric {
    QString label;
    QString value;
};

// The GSTR-1 list: nine texts per invoice (number, party, GSTIN status, place of supply, then five amounts), and
// the credit notes of the period: ten texts per line (note number, original invoice, party, GSTIN status, place of
// supply, then five amounts), registered parties note by note and the others summed.
struct Gstr1Report {
    QVariantMap company;
    QString periodText;
    QList<Metric> metrics; // five
    QList<QStringList> rows;
    QString totalGst;
    QString grossTotal;
    QList<QStringList> creditNotes;
    QString creditNoteGst;
    QString creditNoteValue;
    QString netGst;   // invoices less credit notes
    QString netGross;
};
QByteArray generateGstr1Pdf(const Gstr1Report& report);

// The GSTR-3B summary: tables one below the other, each one line per particular with its amounts.
struct Gstr3bLine {
    QString label;
    QStringList amounts;
    bool emphasis = false; // a net line: bold on a shaded band
};
struct Gstr3bTable {
    QString title;         // above the table; none when empty
    QStringList columns;   // the headings: the particulars' first, then one per amount column
    qreal amountWidth = 110; // of each amount column, in points; the particulars take the rest
    QList<Gstr3bLine> lines;
    QString note;          // small text under the table; none when empty
};
struct Gstr3bReport {
    QVariantMap company;
    QString periodText;
    QList<Gstr3bTable> tables;
};
QByteArray generateGstr3bPdf(const Gstr3bReport& report);

// The VAT return: eight texts per document (number, customer, TRN, place of supply, then taxable, rate, VAT, gross;
// credit notes with their amounts taken away), the totals of taxable, VAT and gross, and the summary box's lines.
struct VatReport {
    QVariantMap company;
    QString periodText;
    QList<Metric> metrics; // four
    QList<QStringList> rows;
    QString totalTaxable;
    QString totalVat;
    QString totalGross;
    QList<Metric> summary;
    QString taxNumberCaption = QStringLiteral("TRN"); // the heading of the customers' tax numbers
};
QByteArray generateVatReportPdf(const VatReport& report);

} // namespace PdfTaxReturnHelper
