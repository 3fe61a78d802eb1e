#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The tax return PDFs of the compliance desks: A4 landscape, their own header ("<title>" and the period) and
// footer ("<footer>", "Page n of m") on every page, a band of metrics, the listing table whose heading row
// repeats on every page, and a closing block. The desks hand over every text already written; nothing is read
// from the database. Each throws AppException when a font cannot be loaded or the document cannot be written.
namespace PdfTaxReturnHelper {

struct Metric {
    QString label;
    QString value;
};

// The GSTR-1 list: nine texts per invoice (number, party, GSTIN status, place of supply, then five amounts).
struct Gstr1Report {
    QString periodText;
    QList<Metric> metrics; // five
    QList<QStringList> rows;
    QString totalGst;
    QString grossTotal;
};
QByteArray generateGstr1Pdf(const Gstr1Report& report);

// The VAT return: eight texts per sale (number, customer, TRN, place of supply, then taxable, rate, VAT, gross),
// the totals of taxable, VAT and gross, and the summary box's three lines.
struct VatReport {
    QString periodText;
    QList<Metric> metrics; // four
    QList<QStringList> rows;
    QString totalTaxable;
    QString totalVat;
    QString totalGross;
    QList<Metric> summary; // three
};
QByteArray generateVatReportPdf(const VatReport& report);

} // namespace PdfTaxReturnHelper
