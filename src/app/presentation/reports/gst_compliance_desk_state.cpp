#include "presentation/reports/gst_compliance_desk_state.h"

#include "data/database_helper.h"
#include "data/pdf_tax_return_helper.h"
#include "data/xlsx_writer.h"
#include "presentation/framework/app_utils.h"

#include <QDebug>

GstComplianceDeskScreenState::GstComplianceDeskScreenState(QObject* parent) : QObject(parent) {}

void GstComplianceDeskScreenState::_loadGstComplianceMetrics()
{
    _isLoading = true;
    emit changed();
    try {
        QList<Gstr1Row> rows = DatabaseHelper::instance().getGstr1Report(_period.from, _period.to);
        const Gstr3bSummary summary = DatabaseHelper::instance().getGstr3bSummary(_period.from, _period.to);
        _gstr1Rows = std::move(rows);
        _gstr3bSummary = summary;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("GST Metrics calculation error: ") + AppUtils::errorText(error);
        _gstr1Rows.clear();
        _gstr3bSummary = {};
        userReport().error(QStringLiteral("Unable to load GST compliance data."));
    }
    _isLoading = false;
    emit changed();
}

void GstComplianceDeskScreenState::setPeriod(const QDate& from, const QDate& to)
{
    _period.from = from;
    _period.to = to;
    _loadGstComplianceMetrics();
}

GstComplianceDeskScreenState::Totals GstComplianceDeskScreenState::totals() const
{
    Totals t;
    for (const Gstr1Row& row : _gstr1Rows) {
        t.taxable += taxableAmount(row);
        t.cgst += row.cgstTotal;
        t.sgst += row.sgstTotal;
        t.igst += row.igstTotal;
        t.gross += row.invoiceValue;
    }
    return t;
}

double GstComplianceDeskScreenState::taxableAmount(const Gstr1Row& row)
{
    return row.invoiceValue - (row.cgstTotal + row.sgstTotal + row.igstTotal);
}

QString GstComplianceDeskScreenState::invoiceNumber(const Gstr1Row& row)
{
    return row.invoiceNo.isNull() ? QStringLiteral("N/A") : row.invoiceNo;
}

QString GstComplianceDeskScreenState::partyName(const Gstr1Row& row)
{
    return row.partyName.isNull() ? QStringLiteral("Walk-In Customer") : row.partyName.toString();
}

QString GstComplianceDeskScreenState::gstinStatus(const Gstr1Row& row)
{
    return row.partyGstin.isNull() ? QStringLiteral("UNREGISTERED (B2C)") : row.partyGstin.toString();
}

QString GstComplianceDeskScreenState::placeOfSupply(const Gstr1Row& row)
{
    return row.placeOfSupply.isNull() ? QStringLiteral("TAMIL NADU") : row.placeOfSupply.toString();
}

QString GstComplianceDeskScreenState::money(double value)
{
    return QStringLiteral("₹") + QString::number(value, 'f', 2);
}

QByteArray GstComplianceDeskScreenState::gstr1Workbook() const
{
    XlsxWriter book;
    book.addSheet(QStringLiteral("Sheet1"));
    const int list = book.addSheet(QStringLiteral("GSTR-1"));
    const int summary = book.addSheet(QStringLiteral("GSTR-1 Summary"));
    for (int sheet : {list, summary}) {
        book.setText(sheet, 0, 0, sheet == list ? QStringLiteral("Quarvo - GSTR-1 REPORT") : QStringLiteral("Quarvo - GSTR-1 SUMMARY"));
        book.setText(sheet, 1, 0, QStringLiteral("Filing Period"));
        book.setText(sheet, 1, 1, _period.text());
    }
    const QStringList headings{QStringLiteral("Invoice No"), QStringLiteral("Party Name"),     QStringLiteral("GSTIN Status"),
                               QStringLiteral("Place of Supply"), QStringLiteral("Taxable Amount"), QStringLiteral("CGST"),
                               QStringLiteral("SGST"),       QStringLiteral("IGST"),           QStringLiteral("Gross Total")};
    for (int c = 0; c < headings.size(); ++c)
        book.setText(list, 3, c, headings[c]);
    int r = 4;
    for (const Gstr1Row& row : _gstr1Rows) {
        const QStringList texts{invoiceNumber(row), partyName(row), gstinStatus(row), placeOfSupply(row)};
        for (int c = 0; c < texts.size(); ++c)
            book.setText(list, r, c, texts[c]);
        const double amounts[] = {taxableAmount(row), row.cgstTotal, row.sgstTotal, row.igstTotal, row.invoiceValue};
        for (int c = 0; c < 5; ++c)
            book.setNumber(list, r, 4 + c, amounts[c]);
        ++r;
    }
    const Totals t = totals();
    const double sums[] = {t.taxable, t.cgst, t.sgst, t.igst, t.gross};
    book.setText(list, r, 0, QStringLiteral("TOTALS"));
    for (int c = 0; c < 5; ++c)
        book.setNumber(list, r, 4 + c, sums[c]);

    book.setText(summary, 3, 0, QStringLiteral("Particulars"));
    book.setText(summary, 3, 1, QStringLiteral("Amount"));
    const QStringList particulars{QStringLiteral("Taxable Outward Supplies"), QStringLiteral("CGST"), QStringLiteral("SGST"),
                                  QStringLiteral("IGST"), QStringLiteral("Gross Total")};
    for (int i = 0; i < particulars.size(); ++i) {
        book.setText(summary, 4 + i, 0, particulars[i]);
        book.setNumber(summary, 4 + i, 1, sums[i]);
    }
    return book.encode();
}

void GstComplianceDeskScreenState::_exportGstr1ToExcelSpreadsheet()
{
    if (_gstr1Rows.isEmpty()) {
        userReport().error(QStringLiteral("No Data available to export to Excel"));
        return;
    }
    try {
        const QByteArray bytes = gstr1Workbook();
        const QString path = _saveDialog ? _saveDialog(QStringLiteral("Quarvo_GSTR1_%1.xlsx").arg(_period.fileStamp())) : QString();
        if (path.isEmpty())
            return;
        writeFileAtomically(path, bytes);
        userReport().success(QStringLiteral("GSTR-1 Report exported to Excel Successfully!"));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Export to Excel Failed : ") + AppUtils::errorText(error));
    }
}

QByteArray GstComplianceDeskScreenState::_generateGstr1Pdf() const
{
    PdfTaxReturnHelper::Gstr1Report report;
    report.periodText = _period.text();
    for (const Gstr1Row& row : _gstr1Rows) {
        const QString gstin = row.partyGstin.isNull() ? QStringLiteral("B2C RETAIL") : row.partyGstin.toString();
        report.rows << QStringList{invoiceNumber(row), partyName(row), gstin, placeOfSupply(row), money(taxableAmount(row)),
                                   money(row.cgstTotal), money(row.sgstTotal), money(row.igstTotal), money(row.invoiceValue)};
    }
    const Totals t = totals();
    report.metrics = {{QStringLiteral("Taxable Outward Supplies"), money(t.taxable)},
                      {QStringLiteral("CGST"), money(t.cgst)},
                      {QStringLiteral("SGST"), money(t.sgst)},
                      {QStringLiteral("IGST"), money(t.igst)},
                      {QStringLiteral("Gross Total"), money(t.gross)}};
    report.totalGst = money(t.cgst + t.sgst + t.igst);
    report.grossTotal = money(t.gross);
    return PdfTaxReturnHelper::generateGstr1Pdf(report);
}

std::optional<GstComplianceDeskScreenState::PrintOut> GstComplianceDeskScreenState::_printGstr1Report()
{
    if (_gstr1Rows.isEmpty()) {
        userReport().info(QStringLiteral("No Data available to Send to Print"));
        return std::nullopt;
    }
    try {
        return PrintOut{_generateGstr1Pdf(), QStringLiteral("Quarvo_GSTR1_%1.pdf").arg(_period.fileStamp())};
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("GSTR-1 PDF generation error: ") + AppUtils::errorText(error);
        userReport().error(QStringLiteral("Unable to Generate GSTR-1 PDF : ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}
