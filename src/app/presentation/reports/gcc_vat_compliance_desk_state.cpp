/*
 * Loads one period's sales, credit notes and input VAT for a UAE or Oman VAT company and turns
 * them into totals, a workbook and a PDF. A load either replaces the rows and both input-side
 * amounts or clears them, then emits changed(). Totals, captions and documents are worked out from
 * that held state on each call, without another query. The row readers give credit notes their
 * minus sign, so the totals are plain sums. Exporting and printing stop with a message when the
 * last load failed or left no rows.
 */
#include "presentation/reports/gcc_vat_compliance_desk_state.h"
#include "core/app_exception.h"
#include "core/tax_regime.h"

#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_tax_return_helper.h"
#include "data/documents_out/xlsx_writer.h"
#include "presentation/framework/app_utils.h"
#include "presentation/reports/tax_return_workbook.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_text.h"
#include "core/company_currency.h"

#include <QDebug>
#include <cmath>

// Reads nothing yet. The loading flag starts out true, so a view shows the busy state until the
// owner starts the first load.
GccVatComplianceDeskScreenState::GccVatComplianceDeskScreenState(QObject* parent) : QObject(parent) {}

// Runs start to finish in one call and emits changed() twice: once with the loading flag up and
// the old figures still held, once with the outcome. Exceptions derived from std::exception end in
// the catch block, so callers look at loadFailure() rather than catching them.
void GccVatComplianceDeskScreenState::_loadVatComplianceMetrics()
{
    _isLoading = true;
    emit changed();
    try {
        const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
        // A missing profile is thrown so that it takes the same path as a failed query: figures
        // cleared, reason kept, user told.
        if (!profile)
            throw AppException(QStringLiteral("The company profile could not be read."));
        _company = *profile;
        // The regime and currency as the profile holds them: a profile that names no regime is no VAT company, and
        // one without a symbol shows amounts without one.
        _taxRegime = profile->value(QStringLiteral("tax_regime")).toString().trimmed().toUpper();
        const CompanyCurrency currency = CompanyCurrency::fromProfile(*profile);
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
        // The comparison is exact, but the text was trimmed and upper-cased first, so " uae_vat "
        // counts as supported. The flag is set before the queries and stays as set if one of them
        // fails.
        _isSupported = _taxRegime == QLatin1String("UAE_VAT") || _taxRegime == QLatin1String("OMAN_VAT");
        if (_isSupported) {
            DatabaseHelper& helper = DatabaseHelper::instance();
            // Rows gather in a local list and reach the member only after all the reads have
            // worked. Credit notes are appended after the invoices, and the listing, workbook and
            // PDF keep that order.
            QList<TaxReturnRow> rows = TaxReturnQueries::invoices(helper.database(), _period.from, _period.to);
            rows += TaxReturnQueries::creditNotes(helper.database(), _period.from, _period.to);
            const TaxReturnSummary summary = TaxReturnQueries::summary(helper.database(), _period.from, _period.to);
            // The input credit already has the debit notes taken off. Their VAT is held separately
            // for display alone; subtracting it again in the net would count it twice.
            _inputVat = summary.inputCredit().vat;
            _debitNoteVat = summary.debitNotes.vat;
            _salesRows = std::move(rows);
        } else {
            _salesRows.clear();
            _inputVat = 0;
            _debitNoteVat = 0;
        }
        // An unsupported regime also gets here: it counts as a load that worked with no rows, so a
        // later export reports missing data and not a load failure.
        _loadFailure.clear();
    } catch (const std::exception& error) {
        // The period may already have been changed by setPeriod(), so the old figures have to go;
        // kept, they would appear under dates they don't belong to.
        _loadFailure = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("GCC VAT Metrics calculation error: ") + _loadFailure;
        _salesRows.clear();
        _inputVat = 0;
        _debitNoteVat = 0;
        userReport().error(QStringLiteral("Unable to load VAT compliance data: ") + _loadFailure);
    }
    // Lowered before the signal, because listeners read the flag while handling changed().
    _isLoading = false;
    emit changed();
}

// Stores both dates as given, then reloads. The new period stays in place even if the load fails,
// so the screen names the period that could not be read.
void GccVatComplianceDeskScreenState::setPeriod(const QDate& from, const QDate& to)
{
    _period.from = from;
    _period.to = to;
    _loadVatComplianceMetrics();
}

QString GccVatComplianceDeskScreenState::_authorityName() const
{
    // Authority, country and currency code share this test: whatever is not Oman answers as the
    // UAE, an unsupported regime included. Check isSupported() before relying on them.
    return _taxRegime == QLatin1String("OMAN_VAT") ? QStringLiteral("OTA") : QStringLiteral("FTA");
}

QString GccVatComplianceDeskScreenState::_countryName() const
{
    return _taxRegime == QLatin1String("OMAN_VAT") ? QStringLiteral("Oman") : QStringLiteral("UAE");
}

QString GccVatComplianceDeskScreenState::_currencyCode() const
{
    // Comes from the regime, not from the profile's currency. The workbook headings use this code,
    // while _money() uses the profile's symbol.
    return _taxRegime == QLatin1String("OMAN_VAT") ? QStringLiteral("OMR") : QStringLiteral("AED");
}

double GccVatComplianceDeskScreenState::_readTaxable(const Gstr1Row& row)
{
    // The floor applies to the amount before the sign. A credit note of 105 with 5 VAT gives -100;
    // flooring after the sign would turn it into 0. An invoice of 3 with 5 VAT gives 0, not -2.
    return sign(row) * std::max(0.0, row.invoiceValue - row.vatTotal);
}

double GccVatComplianceDeskScreenState::_readVatRate(const Gstr1Row&)
{
    // A percentage, not a fraction: it is written as it stands under "VAT Rate (%)" and passed to
    // the percent formatter.
    return 5;
}

QString GccVatComplianceDeskScreenState::_readTrn(const Gstr1Row& row)
{
    return nonBlankTextOr(row.partyGstin, QStringLiteral("UNREGISTERED (B2C)"));
}

QString GccVatComplianceDeskScreenState::_readCustomerName(const Gstr1Row& row)
{
    return nonBlankTextOr(row.partyName, QStringLiteral("Walk-In Customer"));
}

QString GccVatComplianceDeskScreenState::_readPlaceOfSupply(const Gstr1Row& row)
{
    return nonBlankTextOr(row.placeOfSupply, QStringLiteral("N/A"));
}

QString GccVatComplianceDeskScreenState::invoiceNumber(const TaxReturnRow& row)
{
    // Only a null number becomes "N/A"; an empty but non-null one stays blank.
    const QString number = row.invoiceNo.isNull() ? QStringLiteral("N/A") : row.invoiceNo;
    if (!isCreditNote(row))
        return number;
    // Note CN-7 against INV-42 reads "CN-7 (CN of INV-42)", and without a known invoice "CN-7
    // (CN)". Passing both texts to one arg() call keeps a "%2" inside the note's number from being
    // replaced.
    return row.originalInvoiceNo.isEmpty() ? number + QStringLiteral(" (CN)")
                                           : QStringLiteral("%1 (CN of %2)").arg(number, row.originalInvoiceNo);
}

double GccVatComplianceDeskScreenState::_totalGross() const
{
    // Adds signed, unrounded values: invoices of 105 and 210 with a credit note of 52.50 give
    // 262.50. Rounding is left to the formatting.
    double sum = 0;
    for (const Gstr1Row& row : _salesRows)
        sum += _readGross(row);
    return sum;
}

double GccVatComplianceDeskScreenState::_totalTaxable() const
{
    // The floor at 0 works row by row, so this total can differ from gross less VAT once a row has
    // been floored.
    double sum = 0;
    for (const Gstr1Row& row : _salesRows)
        sum += _readTaxable(row);
    return sum;
}

double GccVatComplianceDeskScreenState::_totalOutputVat() const
{
    double sum = 0;
    for (const Gstr1Row& row : _salesRows)
        sum += _readVat(row);
    return sum;
}

double GccVatComplianceDeskScreenState::creditNoteVat() const
{
    double sum = 0;
    for (const Gstr1Row& row : _salesRows)
        if (isCreditNote(row))
            sum += row.vatTotal;
    return sum;
}

bool GccVatComplianceDeskScreenState::netVatIsDue() const
{
    // Deciding on minor units instead of the raw double keeps tiny summing residues from choosing
    // the caption. With two decimals, -40.00 is -4000 and so refundable.
    return Money::minor(_netVatPayable(), _decimalPlaces) >= 0;
}

QString GccVatComplianceDeskScreenState::netVatCaption() const
{
    // The caption stands in for the sign, since callers print the absolute net next to it: output
    // VAT 100 and input VAT 140 show as "VAT Refundable / Carried Forward" with 40.
    return netVatIsDue() ? QStringLiteral("Net VAT Due") : QStringLiteral("VAT Refundable / Carried Forward");
}

QString GccVatComplianceDeskScreenState::_money(double value) const
{
    return NumberText::money(_currencySymbol, value, _decimalPlaces);
}

QString GccVatComplianceDeskScreenState::_formatPdfNumber(double value) const
{
    return NumberText::fixed(value, _decimalPlaces);
}

QString GccVatComplianceDeskScreenState::fileName(const QString& extension) const
{
    return QStringLiteral("Quarvo_%1_VAT_Report_%2.%3").arg(_countryName(), _period.fileStamp(), extension);
}

QByteArray GccVatComplianceDeskScreenState::vatReturnWorkbook() const
{
    XlsxWriter book;
    const int listing = book.addSheet(QStringLiteral("VAT Sales Listing"));
    const int summary = book.addSheet(QStringLiteral("VAT Return Summary"));
    // The returned row is the next one to write. If it were 3, the listing would have its period
    // in row 3, headings in 5 and documents from 6, and the summary would start at row 4.
    const int period = writeTaxReturnTitle(book, listing, _company, QStringLiteral("VAT REPORT"));
    book.setText(listing, period, 0, QStringLiteral("Tax Period"));
    book.setText(listing, period, 1, _period.text());
    const int top = period + 2; // the headings, after a blank row
    const int summaryTop = writeTaxReturnTitle(book, summary, _company, QStringLiteral("VAT RETURN SUMMARY")) + 1;

    const QString code = _currencyCode();
    const QStringList headings{QStringLiteral("Invoice No"), QStringLiteral("Customer Name"),
                               TaxRegime::taxNumberHeading(_taxRegime), QStringLiteral("Place of Supply"),
                               QStringLiteral("Taxable Amount (%1)").arg(code), QStringLiteral("VAT Rate (%)"),
                               QStringLiteral("VAT Amount (%1)").arg(code), QStringLiteral("Gross Total (%1)").arg(code)};
    // One width per heading. The loop is bounded by the headings alone, so a ninth heading without
    // a ninth width would read past this array.
    const double widths[] = {18, 32, 30, 24, 20, 14, 20, 20};
    for (int c = 0; c < headings.size(); ++c) {
        book.setText(listing, top, c, headings[c]);
        book.setColumnWidth(listing, c, widths[c]);
    }
    int r = top + 1;
    for (const TaxReturnRow& row : _salesRows) {
        const QStringList texts{invoiceNumber(row), _readCustomerName(row), _readTrn(row), _readPlaceOfSupply(row)};
        for (int c = 0; c < texts.size(); ++c)
            book.setText(listing, r, c, texts[c]);
        // Columns 4, 6 and 7 must agree with the headings above and the totals row below; moving
        // one means changing all three places.
        book.setAmount(listing, r, 4, _readTaxable(row), _decimalPlaces);
        book.setNumber(listing, r, 5, _readVatRate(row));
        book.setAmount(listing, r, 6, _readVat(row), _decimalPlaces);
        book.setAmount(listing, r, 7, _readGross(row), _decimalPlaces);
        ++r;
    }
    book.setText(listing, r, 0, QStringLiteral("TOTALS"));
    for (int c : {1, 2, 3, 5})
        book.setText(listing, r, c, QString());
    // The totals are written as computed values, not formulas, so editing a row in the saved
    // workbook does not change them.
    book.setAmount(listing, r, 4, _totalTaxable(), _decimalPlaces);
    book.setAmount(listing, r, 6, _totalOutputVat(), _decimalPlaces);
    book.setAmount(listing, r, 7, _totalGross(), _decimalPlaces);

    const double net = _netVatPayable();
    const QStringList labels{QStringLiteral("Country"), QStringLiteral("Tax Regime"), QStringLiteral("Tax Authority"),
                             QStringLiteral("Currency"), QStringLiteral("Tax Period")};
    const QStringList texts{_countryName(), _taxRegime, _authorityName(), code, _period.text()};
    for (int i = 0; i < labels.size(); ++i) {
        book.setText(summary, summaryTop + i, 0, labels[i]);
        book.setText(summary, summaryTop + i, 1, texts[i]);
    }
    const QList<std::pair<QString, double>> amounts{
        {QStringLiteral("Taxable Supplies"), _totalTaxable()},
        {QStringLiteral("Output VAT"), _totalOutputVat()},
        {QStringLiteral("Recoverable Input VAT"), _readRecoverableInputVat()},
        {netVatCaption(), std::abs(net)},
        {QStringLiteral("Output VAT Given Back on Credit Notes"), creditNoteVat()},
        {QStringLiteral("Input VAT Taken Back on Debit Notes"), debitNoteVat()}};
    for (int i = 0; i < amounts.size(); ++i) {
        // The two notes stand apart from the return's figures, which already take them into account.
        const int row = summaryTop + (i < 4 ? 5 + i : 6 + i);
        book.setText(summary, row, 0, amounts[i].first);
        book.setAmount(summary, row, 1, amounts[i].second, _decimalPlaces);
    }
    book.setColumnWidth(summary, 0, 38);
    book.setColumnWidth(summary, 1, 28);
    return book.encode();
}

void GccVatComplianceDeskScreenState::_exportVatReturnToExcel()
{
    // Checked before the rows, because a failed load empties them too and the user would otherwise
    // get "No data available" without the reason.
    if (!_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The VAT figures did not load, so there is nothing to export: ") + _loadFailure);
        return;
    }
    if (_salesRows.isEmpty()) {
        userReport().error(QStringLiteral("No data available to export."));
        return;
    }
    try {
        // Built before the dialog opens, so a failure here is reported without first asking for a
        // file name.
        const QByteArray bytes = vatReturnWorkbook();
        // Without a dialog set the path is empty, which ends the export silently, just as
        // cancelling does.
        const QString path = _saveDialog ? _saveDialog(fileName(QStringLiteral("xlsx"))) : QString();
        if (path.isEmpty())
            return;
        writeFileAtomically(path, bytes);
        userReport().info(QStringLiteral("VAT Excel file exported successfully."));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("GCC VAT Excel export failed: ") + AppUtils::errorText(error);
        userReport().error(QStringLiteral("VAT Excel export failed: ") + AppUtils::errorText(error));
    }
}

// Uses the same readers and totals as the workbook, but hands over finished text: headline and
// summary amounts carry the currency symbol, table cells only the number.
QByteArray GccVatComplianceDeskScreenState::_generateVatReportPdf() const
{
    const double inputVat = _readRecoverableInputVat();
    const double net = _totalOutputVat() - inputVat;
    PdfTaxReturnHelper::VatReport report;
    report.company = _company;
    report.periodText = _period.text();
    report.taxNumberCaption = TaxRegime::taxNumberLabel(_taxRegime);
    report.metrics = {{QStringLiteral("Taxable Supplies"), _money(_totalTaxable())},
                      {QStringLiteral("Output VAT"), _money(_totalOutputVat())},
                      {QStringLiteral("Recoverable Input VAT"), _money(inputVat)},
                      {netVatCaption(), _money(std::abs(net))}};
    for (const TaxReturnRow& row : _salesRows)
        report.rows << QStringList{invoiceNumber(row), _readCustomerName(row), _readTrn(row), _readPlaceOfSupply(row),
                                   _formatPdfNumber(_readTaxable(row)), NumberText::percent(_readVatRate(row), 2),
                                   _formatPdfNumber(_readVat(row)), _formatPdfNumber(_readGross(row))};
    report.totalTaxable = _formatPdfNumber(_totalTaxable());
    report.totalVat = _formatPdfNumber(_totalOutputVat());
    report.totalGross = _formatPdfNumber(_totalGross());
    // The note amounts in brackets explain the figures and are not deducted again. Invoices with
    // 100 VAT and notes with 5 show 5 in the caption and 95 as the amount.
    report.summary = {{QStringLiteral("Output VAT (net of credit notes: ") + _money(creditNoteVat()) + QLatin1Char(')'),
                       _money(_totalOutputVat())},
                      {QStringLiteral("Recoverable Input VAT (net of debit notes: ") + _money(debitNoteVat()) + QLatin1Char(')'),
                       _money(inputVat)},
                      {netVatCaption().toUpper(), _money(std::abs(net))}};
    return PdfTaxReturnHelper::generateVatReportPdf(report);
}

// Only prepares the bytes and a file name; showing them is up to the caller. An empty result comes
// after the user has been told why, so the caller need not report again.
std::optional<GccVatComplianceDeskScreenState::PrintOut> GccVatComplianceDeskScreenState::_printVatReport()
{
    if (!_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The VAT figures did not load, so there is nothing to print: ") + _loadFailure);
        return std::nullopt;
    }
    if (_salesRows.isEmpty()) {
        userReport().error(QStringLiteral("No VAT transactions available to print."));
        return std::nullopt;
    }
    try {
        return PrintOut{_generateVatReportPdf(), fileName(QStringLiteral("pdf"))};
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("GCC VAT PDF generation failed: ") + AppUtils::errorText(error);
        userReport().error(QStringLiteral("VAT PDF generation failed: ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}
