/*
 * Loads one filing period's invoices, credit notes and tax summary, and turns them into what the
 * screen, the workbook and the PDFs show. The load replaces the held rows, summary and currency
 * together; the other methods work their results out from these on each call, so nothing derived
 * can go stale. GSTR-1 totals are summed as doubles, while the GSTR-3B figures and the set-off are
 * worked out in whole minor units and turned back into amounts at the end. Exporting and printing
 * refuse while the last load has failed, and tell the user through the report set by the screen.
 */
#include "presentation/reports/gst_compliance_desk_state.h"

#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_tax_return_helper.h"
#include "data/documents_out/xlsx_writer.h"
#include "presentation/framework/app_utils.h"
#include "presentation/reports/tax_return_workbook.h"
#include "core/company_currency.h"
#include "core/gst_set_off.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>
#include <map>

namespace {

// The screen looks for "B2C" in this text to colour unregistered lines.
const QString kUnregistered = QStringLiteral("UNREGISTERED (B2C)");
// What a head's notes beyond its own side's documents are named on the other side.
const QString kReversedByDebitNotes = QStringLiteral("credit reversed by debit notes beyond the bills");
const QString kFromCreditNotes = QStringLiteral("credit from credit notes beyond the invoices");

// A GSTIN that is null, empty or only spaces counts as unregistered. gstinStatus() must draw the
// same line, or a note could be listed singly and yet be called unregistered.
bool isRegistered(const Gstr1Row& row)
{
    return !row.partyGstin.toString().trimmed().isEmpty();
}

// The value includes the tax, so it goes into gross as it is and the taxable part is worked out
// from it.
void add(GstComplianceDeskScreenState::Totals& t, double value, double cgst, double sgst, double igst)
{
    t.taxable += GstComplianceDeskScreenState::taxableAmount(value, cgst, sgst, igst);
    t.cgst += cgst;
    t.sgst += sgst;
    t.igst += igst;
    t.gross += value;
}

// Reads just the four amounts of each invoice by index and leaves its texts alone, which matters
// for a list that can be very long and is summed on each refresh.
GstComplianceDeskScreenState::Totals sum(const Gstr1Invoices& documents)
{
    GstComplianceDeskScreenState::Totals t;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Gstr1Invoices::Amounts& a = documents.amounts(i);
        add(t, a.value, a.cgst, a.sgst, a.igst);
    }
    return t;
}

GstComplianceDeskScreenState::Totals sum(const QList<TaxReturnRow>& rows)
{
    GstComplianceDeskScreenState::Totals t;
    for (const TaxReturnRow& row : rows)
        add(t, row.invoiceValue, row.cgstTotal, row.sgstTotal, row.igstTotal);
    return t;
}

// The tax of each head (in the set-off's order) in minor units.
GstSetOff::PerHead unitsOf(const TaxComponents& tax, int decimals)
{
    // At two decimals 12.34 becomes 1234. The order IGST, CGST, SGST must match kHeads and the
    // names in setOffRows().
    return {Money::minor(tax.igst, decimals), Money::minor(tax.cgst, decimals), Money::minor(tax.sgst, decimals)};
}

// The held return's output tax and input tax credit set off, each taken net of its notes in minor units.
GstSetOff::Result setOffOf(const TaxReturnSummary& summary, int decimals)
{
    // Both sides are turned into whole units before subtracting, so no binary fraction is left
    // over. The result may be negative: 100.00 invoiced and 130.00 in notes gives -3000, which
    // goes to setOff() as it is.
    const auto net = [decimals](const TaxComponents& tax, const TaxComponents& notes) {
        GstSetOff::PerHead units = unitsOf(tax, decimals);
        const GstSetOff::PerHead back = unitsOf(notes, decimals);
        for (int h = 0; h < GstSetOff::headCount; ++h)
            units[h] -= back[h];
        return units;
    };
    return GstSetOff::setOff(net(summary.invoiced, summary.creditNotes), net(summary.billed, summary.debitNotes));
}

// Lets a loop over the heads reach the matching member of a TaxComponents; entry h here is the
// head that unitsOf() puts at h.
constexpr double TaxComponents::*kHeads[GstSetOff::headCount] = {&TaxComponents::igst, &TaxComponents::cgst,
                                                                 &TaxComponents::sgst};

} // namespace

GstComplianceDeskScreenState::GstComplianceDeskScreenState(QObject* parent) : QObject(parent) {}

// Runs to its end before returning and emits changed() twice: once with isLoading() true, for the
// busy page, and once with the new figures or the failure.
void GstComplianceDeskScreenState::_loadGstComplianceMetrics()
{
    _isLoading = true;
    emit changed();
    try {
        // Whatever reads the database comes before the first member is set, so a failed read
        // cannot leave new figures beside an old company or currency.
        DatabaseHelper& helper = DatabaseHelper::instance();
        QVariantMap company = helper.getCompanyProfile().value_or(QVariantMap());
        // The currency must be taken from the profile before the profile is moved into _company
        // below.
        const CompanyCurrency currency = CompanyCurrency::fromProfile(company);
        GstDeskFigures figures = TaxReturnQueries::gstDesk(helper.database(), _period.from, _period.to);
        _company = std::move(company);
        _decimals = currency.decimals;
        _symbol = currency.symbol;
        _currencyRead = currency.read;
        _gstr1Rows = std::move(figures.invoices);
        _creditNotes = std::move(figures.creditNotes);
        _gstr3bSummary = figures.summary;
        // Cleared on success and not at the start, so until then an earlier failure is still held.
        _loadFailure.clear();
    } catch (const std::exception& error) {
        _loadFailure = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("GST Metrics calculation error: ") + _loadFailure;
        // The figures are emptied so that those of an earlier period cannot stand under the new
        // one. The company and currency of the last good load stay.
        _gstr1Rows = {};
        _creditNotes.clear();
        _gstr3bSummary = {};
        userReport().error(QStringLiteral("Unable to load GST compliance data: ") + _loadFailure);
    }
    // Reached after success and failure alike; were it skipped, the screen would stay on its busy
    // page.
    _isLoading = false;
    emit changed();
}

// The dates are kept even if the load fails, so a reload tries the same period again. Their order
// is not checked here.
void GstComplianceDeskScreenState::setPeriod(const QDate& from, const QDate& to)
{
    _period.from = from;
    _period.to = to;
    _loadGstComplianceMetrics();
}

GstComplianceDeskScreenState::Totals GstComplianceDeskScreenState::totals() const
{
    return sum(_gstr1Rows);
}

GstComplianceDeskScreenState::Totals GstComplianceDeskScreenState::creditNoteTotals() const
{
    return sum(_creditNotes);
}

// Unlike the GSTR-3B figures, these may be negative: invoices of 100 and credit notes of 130 give
// -30.
GstComplianceDeskScreenState::Totals GstComplianceDeskScreenState::netTotals() const
{
    const Totals in = totals();
    const Totals back = creditNoteTotals();
    return {in.taxable - back.taxable, in.cgst - back.cgst, in.sgst - back.sgst, in.igst - back.igst, in.gross - back.gross};
}

// Notes of registered parties come first, one line each, in the order they were read. The rest
// follow as one line for each place of supply, in the map's text order. Three unregistered notes,
// two for one state and one for another, give a line with "2 notes" and a line with "1 note".
QList<GstComplianceDeskScreenState::CreditNoteLine> GstComplianceDeskScreenState::creditNoteLines() const
{
    QList<CreditNoteLine> lines;
    std::map<QString, std::pair<int, CreditNoteLine>> others; // by place of supply
    for (const TaxReturnRow& row : _creditNotes) {
        // The five texts are left empty, as a single note and a sum fill them differently; the
        // amounts serve both.
        const CreditNoteLine amounts{{}, {}, {}, {}, {}, taxableAmount(row), row.cgstTotal, row.sgstTotal, row.igstTotal,
                                     row.invoiceValue};
        if (isRegistered(row)) {
            CreditNoteLine line = amounts;
            line.noteNo = invoiceNumber(row);
            line.originalInvoiceNo = row.originalInvoiceNo.isEmpty() ? QStringLiteral("N/A") : row.originalInvoiceNo;
            line.partyName = partyName(row);
            line.gstinStatus = gstinStatus(row);
            line.placeOfSupply = placeOfSupply(row);
            lines << line;
            // Keeps the note out of the sums below, where it would be counted a second time.
            continue;
        }
        // The first note of a place creates its entry with a count of 0 and zero amounts. A blank
        // place is a key like any other, so notes without one are summed together.
        auto& [count, line] = others[placeOfSupply(row)];
        ++count;
        line.taxable += amounts.taxable;
        line.cgst += amounts.cgst;
        line.sgst += amounts.sgst;
        line.igst += amounts.igst;
        line.value += amounts.value;
    }
    for (auto& [place, entry] : others) {
        auto& [count, line] = entry;
        // The number of notes stands where a single note has its own number.
        line.noteNo = count == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(count);
        line.originalInvoiceNo = QStringLiteral("—");
        line.partyName = QStringLiteral("Unregistered parties");
        line.gstinStatus = kUnregistered;
        line.placeOfSupply = place;
        lines << line;
    }
    return lines;
}

// Gives the parts of each GSTR-3B block so that they add up to its result and none of the parts
// taken from notes is negative. Invoices, bills and notes are converted here; the two results,
// outputTax and inputCredit, come from the same set-off that setOffRows() shows.
GstComplianceDeskScreenState::Gstr3bFigures GstComplianceDeskScreenState::gstr3bFigures() const
{
    const TaxReturnSummary& g = _gstr3bSummary;
    const GstSetOff::PerHead invoiced = unitsOf(g.invoiced, _decimals), creditNotes = unitsOf(g.creditNotes, _decimals);
    const GstSetOff::PerHead billed = unitsOf(g.billed, _decimals), debitNotes = unitsOf(g.debitNotes, _decimals);
    const GstSetOff::Result r = setOffOf(g, _decimals);
    Gstr3bFigures f;
    // Heads are treated one by one. With 100.00 invoiced and 130.00 in credit notes, the notes are
    // shown as 100.00 and the other 30.00 goes to creditFromCreditNotes, on the input credit side.
    // Debit notes beyond the bills go to the output tax side in the same way. One head can have an
    // excess while another has none.
    for (int h = 0; h < GstSetOff::headCount; ++h) {
        const auto set = [this, head = kHeads[h]](TaxComponents& line, qint64 units) {
            line.*head = Money::fromMinor(units, _decimals);
        };
        set(f.invoiced, invoiced[h]);
        set(f.creditNotes, std::min(creditNotes[h], invoiced[h]));
        set(f.creditReversedByDebitNotes, std::max<qint64>(0, debitNotes[h] - billed[h]));
        set(f.outputTax, r.payable[h]);
        set(f.billed, billed[h]);
        set(f.debitNotes, std::min(debitNotes[h], billed[h]));
        set(f.creditFromCreditNotes, std::max<qint64>(0, creditNotes[h] - invoiced[h]));
        set(f.inputCredit, r.credit[h]);
    }
    return f;
}

// Two texts in the order of the screen's blocks: under the output tax, credit reversed by debit
// notes; under the input credit, credit from credit notes. A block without an excess gets an empty
// text, so the list has two entries whatever the figures.
QStringList GstComplianceDeskScreenState::gstr3bNotes() const
{
    const Gstr3bFigures f = gstr3bFigures();
    const auto note = [this](const QString& caption, const TaxComponents& excess) {
        // No head of an excess is below zero, so a total above zero means that at least one head
        // has something to tell; the note then names all three, zeros included.
        return excess.gst() > 0 ? QStringLiteral("Includes %1: IGST %2, CGST %3, SGST %4")
                                      .arg(caption, money(excess.igst), money(excess.cgst), money(excess.sgst))
                                : QString();
    };
    return {note(kReversedByDebitNotes, f.creditReversedByDebitNotes), note(kFromCreditNotes, f.creditFromCreditNotes)};
}

// setOffRows() must give the name and seven amounts in this order. The screen also takes its
// column count from here and colours the last two columns by their index.
QStringList GstComplianceDeskScreenState::setOffHeadings()
{
    return {QStringLiteral("Tax Head"),         QStringLiteral("Tax Payable"),      QStringLiteral("Input Tax Credit"),
            QStringLiteral("IGST Credit Used"), QStringLiteral("CGST Credit Used"), QStringLiteral("SGST Credit Used"),
            QStringLiteral("Payable in Cash"),  QStringLiteral("Credit Carried Forward")};
}

QString GstComplianceDeskScreenState::setOffOrder()
{
    // This is the text for the reader; the set-off itself is done by GstSetOff::setOff(), and a
    // change of order there must be told here too.
    return QStringLiteral("IGST credit is set off first: against IGST, then against CGST and SGST, all of it before any "
                          "CGST or SGST credit is used (shared so that each head's own credit covers what it can). CGST "
                          "credit is then set off against CGST, then IGST; SGST credit against SGST, then IGST. CGST and "
                          "SGST credit are never set off against each other.");
}

// The amounts stay in minor units until a cell is written, so the Total row is the exact sum of
// the rows above it.
QList<QStringList> GstComplianceDeskScreenState::setOffRows() const
{
    using namespace GstSetOff;
    const Result r = setOffOf(_gstr3bSummary, _decimals);
    const auto cells = [this](const QString& head, const std::array<qint64, 7>& units) {
        QStringList row{head};
        for (const qint64 u : units)
            row << money(Money::fromMinor(u, _decimals));
        return row;
    };
    QList<QStringList> rows;
    std::array<qint64, 7> total{};
    const QString names[headCount] = {QStringLiteral("Integrated Tax (IGST)"), QStringLiteral("Central Tax (CGST)"),
                                      QStringLiteral("State Tax (SGST)")};
    for (int h = 0; h < headCount; ++h) {
        // used[a][h] is the credit of head a used against the tax of head h. With IGST tax of 100
        // and IGST credit of 120, the IGST row has 100 under IGST Credit Used, and any more of
        // that credit that is used stands in the same column in the CGST and SGST rows. So a
        // head's credit is followed down its column, while its tax is followed across the row.
        const std::array<qint64, 7> units{r.payable[h],  r.credit[h],  r.used[igst][h],       r.used[cgst][h],
                                          r.used[sgst][h], r.cash[h], r.carriedForward[h]};
        for (int i = 0; i < 7; ++i)
            total[i] += units[i];
        rows << cells(names[h], units);
    }
    rows << cells(QStringLiteral("Total"), total);
    return rows;
}

double GstComplianceDeskScreenState::taxableAmount(const Gstr1Row& row)
{
    return taxableAmount(row.invoiceValue, row.cgstTotal, row.sgstTotal, row.igstTotal);
}

// A value of 118 with CGST 9 and SGST 9 gives 100. Anything else the value contains stays in the
// taxable amount.
double GstComplianceDeskScreenState::taxableAmount(double value, double cgst, double sgst, double igst)
{
    return value - (cgst + sgst + igst);
}

// Only a null number becomes "N/A"; an empty one stays empty.
QString GstComplianceDeskScreenState::invoiceNumber(const Gstr1Row& row)
{
    return row.invoiceNo.isNull() ? QStringLiteral("N/A") : row.invoiceNo;
}

// A null name is taken for a sale without a party; a name that is there but empty is shown empty.
QString GstComplianceDeskScreenState::partyName(const Gstr1Row& row)
{
    return row.partyName.isNull() ? QStringLiteral("Walk-In Customer") : row.partyName.toString();
}

// A registered party's status is its GSTIN itself, not a word for it.
QString GstComplianceDeskScreenState::gstinStatus(const Gstr1Row& row)
{
    return nonBlankTextOr(row.partyGstin, kUnregistered);
}

QString GstComplianceDeskScreenState::placeOfSupply(const Gstr1Row& row)
{
    // The party's state, else (as the query reads it) the company's own; blank when neither names one, never guessed.
    return textOr(row.placeOfSupply);
}

// Uses the currency of the last good load, so the screen and both PDFs write amounts alike.
QString GstComplianceDeskScreenState::money(double value) const
{
    return CompanyCurrency{_symbol, _decimals, _currencyRead}.amount(value);
}

// Writes three sheets from the same methods that feed the screen: the invoices, the credit notes
// with the unregistered ones summed, and a summary of invoices less notes. Amounts go in as
// numbers with the company's decimals, not as formatted text.
QByteArray GstComplianceDeskScreenState::gstr1Workbook() const
{
    XlsxWriter book;
    const int list = book.addSheet(QStringLiteral("GSTR-1"));
    const int notes = book.addSheet(QStringLiteral("GSTR-1 Credit Notes"));
    const int summary = book.addSheet(QStringLiteral("GSTR-1 Summary"));
    const QList<std::pair<int, QString>> titles{{list, QStringLiteral("GSTR-1 REPORT")},
                                                {notes, QStringLiteral("GSTR-1 CREDIT NOTES")},
                                                {summary, QStringLiteral("GSTR-1 SUMMARY")}};
    int top = 0; // the row of the headings, below the title rows, the period and a blank row
    // The title call returns the row for the period: if that is 4, row 5 stays blank and the
    // headings go in row 6. top keeps the value of the last sheet and is used for all three, so
    // their titles must take the same number of rows.
    for (const auto& [sheet, title] : titles) {
        const int period = writeTaxReturnTitle(book, sheet, _company, title);
        book.setText(sheet, period, 0, QStringLiteral("Filing Period"));
        book.setText(sheet, period, 1, _period.text());
        top = period + 2;
    }
    // Fills five columns from the given one: 4 to 8 on the invoice sheet, 5 to 9 on the credit
    // note sheet, which has one more text column.
    const auto amounts = [&](int sheet, int row, int column, const Totals& t) {
        const double values[] = {t.taxable, t.cgst, t.sgst, t.igst, t.gross};
        for (int c = 0; c < 5; ++c)
            book.setAmount(sheet, row, column + c, values[c], _decimals);
    };
    const auto texts = [&](int sheet, int row, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            book.setText(sheet, row, c, cells[c]);
    };

    texts(list, top, {QStringLiteral("Invoice No"), QStringLiteral("Party Name"), QStringLiteral("GSTIN Status"),
                    QStringLiteral("Place of Supply"), QStringLiteral("Taxable Amount"), QStringLiteral("CGST"),
                    QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("Gross Total")});
    int r = top + 1;
    for (const Gstr1Row& row : _gstr1Rows) {
        texts(list, r, {invoiceNumber(row), partyName(row), gstinStatus(row), placeOfSupply(row)});
        amounts(list, r, 4, Totals{taxableAmount(row), row.cgstTotal, row.sgstTotal, row.igstTotal, row.invoiceValue});
        ++r;
    }
    // After the loop r is the first free row. The totals are written as figures, not formulas, so
    // they do not follow later edits in the workbook.
    book.setText(list, r, 0, QStringLiteral("TOTALS"));
    amounts(list, r, 4, totals());

    texts(notes, top, {QStringLiteral("Note No"), QStringLiteral("Original Invoice No"), QStringLiteral("Party Name"),
                     QStringLiteral("GSTIN Status"), QStringLiteral("Place of Supply"), QStringLiteral("Taxable Amount"),
                     QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("Note Value")});
    // r starts again for the second sheet; the two lists differ in length.
    r = top + 1;
    for (const CreditNoteLine& line : creditNoteLines()) {
        texts(notes, r, {line.noteNo, line.originalInvoiceNo, line.partyName, line.gstinStatus, line.placeOfSupply});
        amounts(notes, r, 5, Totals{line.taxable, line.cgst, line.sgst, line.igst, line.value});
        ++r;
    }
    book.setText(notes, r, 0, QStringLiteral("TOTALS"));
    amounts(notes, r, 5, creditNoteTotals());

    texts(summary, top, {QStringLiteral("Particulars"), QStringLiteral("Invoices"), QStringLiteral("Credit Notes"),
                       QStringLiteral("Net")});
    const QStringList particulars{QStringLiteral("Taxable Outward Supplies"), QStringLiteral("CGST"), QStringLiteral("SGST"),
                                  QStringLiteral("IGST"), QStringLiteral("Gross Total")};
    // The order follows the headings Invoices, Credit Notes, Net. The list of values inside the
    // loop must follow particulars in turn, as i picks both the row's name and its amount.
    const Totals columns[] = {totals(), creditNoteTotals(), netTotals()};
    for (int i = 0; i < particulars.size(); ++i) {
        book.setText(summary, top + 1 + i, 0, particulars[i]);
        for (int c = 0; c < 3; ++c) {
            const Totals& t = columns[c];
            const double values[] = {t.taxable, t.cgst, t.sgst, t.igst, t.gross};
            book.setAmount(summary, top + 1 + i, 1 + c, values[i], _decimals);
        }
    }
    // Text columns are wide and amount columns narrower: four text columns on the invoice sheet,
    // five on the credit note sheet. The invoice sheet has nine columns, so its tenth width has no
    // data under it.
    for (int sheet : {list, notes})
        for (int c = 0; c < 10; ++c)
            book.setColumnWidth(sheet, c, c < (sheet == list ? 4 : 5) ? 22 : 15);
    book.setColumnWidth(summary, 0, 28);
    for (int c = 1; c < 4; ++c)
        book.setColumnWidth(summary, c, 16);
    return book.encode();
}

// The failure is tested before the empty list, because a failed load also empties the list and the
// user would be told that there is no data.
void GstComplianceDeskScreenState::_exportGstr1ToExcelSpreadsheet()
{
    if (!_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The GST figures did not load, so there is nothing to export: ") + _loadFailure);
        return;
    }
    if (!hasOutwardRecords()) {
        userReport().error(QStringLiteral("No Data available to export to Excel"));
        return;
    }
    try {
        // The workbook is built before the path is asked for, so a failure to build it is told
        // before the user has chosen a file.
        const QByteArray bytes = gstr1Workbook();
        const QString path = _saveDialog ? _saveDialog(QStringLiteral("Quarvo_GSTR1_%1.xlsx").arg(_period.fileStamp())) : QString();
        // Empty when the user cancels or when no dialog has been set; neither is an error.
        if (path.isEmpty())
            return;
        // Success is told after the write has returned; an exception from it goes to the catch
        // below.
        writeFileAtomically(path, bytes);
        userReport().success(QStringLiteral("GSTR-1 Report exported to Excel Successfully!"));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Export to Excel Failed : ") + AppUtils::errorText(error));
    }
}

// The cells are passed as finished text in the column order of the screen's lists, so the PDF
// helper needs neither the currency nor the rules for missing names.
QByteArray GstComplianceDeskScreenState::_generateGstr1Pdf() const
{
    PdfTaxReturnHelper::Gstr1Report report;
    report.company = _company;
    report.periodText = _period.text();
    for (const Gstr1Row& row : _gstr1Rows) {
        report.rows << QStringList{invoiceNumber(row), partyName(row), gstinStatus(row), placeOfSupply(row), money(taxableAmount(row)),
                                   money(row.cgstTotal), money(row.sgstTotal), money(row.igstTotal), money(row.invoiceValue)};
    }
    // The same folded lines as on the screen and in the workbook, so the three list the notes
    // alike.
    for (const CreditNoteLine& line : creditNoteLines()) {
        report.creditNotes << QStringList{line.noteNo, line.originalInvoiceNo, line.partyName, line.gstinStatus, line.placeOfSupply,
                                          money(line.taxable), money(line.cgst), money(line.sgst), money(line.igst),
                                          money(line.value)};
    }
    const Totals t = totals();
    const Totals back = creditNoteTotals();
    const Totals net = netTotals();
    // These are the invoices before credit notes. The notes and the net amounts are passed apart
    // below, and the net ones may be negative.
    report.metrics = {{QStringLiteral("Taxable Outward Supplies"), money(t.taxable)},
                      {QStringLiteral("CGST"), money(t.cgst)},
                      {QStringLiteral("SGST"), money(t.sgst)},
                      {QStringLiteral("IGST"), money(t.igst)},
                      {QStringLiteral("Gross Total"), money(t.gross)}};
    report.totalGst = money(t.cgst + t.sgst + t.igst);
    report.grossTotal = money(t.gross);
    report.creditNoteGst = money(back.cgst + back.sgst + back.igst);
    report.creditNoteValue = money(back.gross);
    report.netGst = money(net.cgst + net.sgst + net.igst);
    report.netGross = money(net.gross);
    return PdfTaxReturnHelper::generateGstr1Pdf(report);
}

// Returns the PDF with a file name made from the period, or nothing once the reason has been told.
// As in the export, a failed load is tested before an empty list.
std::optional<GstComplianceDeskScreenState::PrintOut> GstComplianceDeskScreenState::_printGstr1Report()
{
    if (!_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The GST figures did not load, so there is no return to print: ") + _loadFailure);
        return std::nullopt;
    }
    if (!hasOutwardRecords()) {
        userReport().error(QStringLiteral("No Data available to Send to Print"));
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

// Lays the figures out as a sum to be read downwards. With bills of 50 and debit notes of 70 under
// one head, the credit block shows 50 less 50, and the other 20 stands as an "Add" line in the
// output tax block.
QByteArray GstComplianceDeskScreenState::_generateGstr3bPdf() const
{
    const Gstr3bFigures g = gstr3bFigures();
    const auto amounts = [this](const TaxComponents& tax) {
        return QStringList{money(tax.igst), money(tax.cgst), money(tax.sgst), money(tax.gst())};
    };
    PdfTaxReturnHelper::Gstr3bReport report;
    report.company = _company;
    report.periodText = _period.text();
    PdfTaxReturnHelper::Gstr3bTable figures;
    figures.columns = {QStringLiteral("Particulars"), QStringLiteral("IGST"), QStringLiteral("CGST"), QStringLiteral("SGST"),
                       QStringLiteral("Total")};
    // A note beyond its own side's documents moves to the other side, so that no figure is negative.
    const auto excess = [&](const QString& name, const TaxComponents& tax) {
        // The line is left out when no head has an excess, so most of the sum's lines are fixed
        // and these two come and go.
        if (tax.gst() > 0)
            figures.lines << PdfTaxReturnHelper::Gstr3bLine{QStringLiteral("Add: ") + name, amounts(tax)};
    };
    // This assignment replaces the whole list, so it must come before the first call of excess(),
    // which appends. The order of the statements from here on is the order of the printed lines.
    figures.lines = {{QStringLiteral("3.1 Output tax on outward supplies (sales and service invoices)"), amounts(g.invoiced)},
                     {QStringLiteral("Less: tax on credit notes (sales returns)"), amounts(g.creditNotes)}};
    excess(kReversedByDebitNotes, g.creditReversedByDebitNotes);
    // The true marks a result line, here and for the eligible credit; the set-off table below
    // marks its last row, the total, in the same way.
    figures.lines << PdfTaxReturnHelper::Gstr3bLine{QStringLiteral("Output Tax Liability"), amounts(g.outputTax), true}
                  << PdfTaxReturnHelper::Gstr3bLine{QStringLiteral("4. Input tax credit on purchase bills"), amounts(g.billed)}
                  << PdfTaxReturnHelper::Gstr3bLine{QStringLiteral("Less: tax on debit notes (purchase returns)"),
                                                    amounts(g.debitNotes)};
    excess(kFromCreditNotes, g.creditFromCreditNotes);
    figures.lines << PdfTaxReturnHelper::Gstr3bLine{QStringLiteral("Eligible Input Tax Credit"), amounts(g.inputCredit), true};
    PdfTaxReturnHelper::Gstr3bTable setOff;
    setOff.title = QStringLiteral("6.1 Payment of Tax: Input Tax Credit Set Off, Tax Payable in Cash");
    setOff.columns = setOffHeadings();
    setOff.amountWidth = 82;
    const QList<QStringList> rows = setOffRows();
    // The first cell of a row is the head's name and the other seven are its amounts, already
    // formatted by setOffRows().
    for (int i = 0; i < rows.size(); ++i)
        setOff.lines << PdfTaxReturnHelper::Gstr3bLine{rows[i].first(), rows[i].mid(1), i == rows.size() - 1};
    setOff.note = setOffOrder();
    report.tables = {figures, setOff};
    return PdfTaxReturnHelper::generateGstr3bPdf(report);
}

// There is no test for outward records as in GSTR-1: a period without sales may still have
// purchase bills, and their credit belongs in this return.
std::optional<GstComplianceDeskScreenState::PrintOut> GstComplianceDeskScreenState::_printGstr3bReport()
{
    if (!_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The GST figures did not load, so there is no return to print: ") + _loadFailure);
        return std::nullopt;
    }
    try {
        return PrintOut{_generateGstr3bPdf(), QStringLiteral("Quarvo_GSTR3B_%1.pdf").arg(_period.fileStamp())};
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("GSTR-3B PDF generation error: ") + AppUtils::errorText(error);
        userReport().error(QStringLiteral("Unable to Generate GSTR-3B PDF : ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}
