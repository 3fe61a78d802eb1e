/*
 * Builds the desk's widgets once and fills them from the state object, which holds the figures and
 * does the sums. Control runs one way: a key, a button or the date dialog calls the state, a
 * reload makes it emit changed(), and refresh() writes what it then holds into the labels and list
 * models. Labels are kept in flat lists in the order they were built, so the build methods and
 * refresh() must agree on that order. Printing takes finished PDF bytes from the state and opens
 * them in a preview screen.
 */
#include "presentation/reports/gst_compliance_desk_screen.h"

#include "core/gst_set_off.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/reports/tax_desk_parts.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_range_picker_dialog.h"
#include "presentation/widgets/field_message.h"
#include "presentation/framework/screen_parts.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(GstComplianceDeskScreen);

namespace {

const QColor kDark(0x0f, 0x17, 0x2a);
const QColor kGreen(0x15, 0x80, 0x3d);
const QColor kBlueGrey(0x54, 0x6e, 0x7a);
const QColor kDeepBlue(0x1e, 0x3a, 0x8a);

} // namespace

// The state gets its report and save dialog first and the load comes last, because the load runs
// inside this constructor: a failure is told through _report at once, and both of its changed()
// signals run refresh(), which writes to the labels without testing them for null.
GstComplianceDeskScreen::GstComplianceDeskScreen(QWidget* parent) : QWidget(parent)
{
    _state.setUserReport(&_report);
    // The dialog returns an empty path when it is cancelled, and the export then ends without a
    // message.
    _state.setSaveDialog([this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("Excel Workbook (*.xlsx)"));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("GST COMPLIANCE DESK")));

    // periodBar sets _periodText, which is still null here and which refresh() writes to.
    layout->addWidget(TaxDeskParts::periodBar(this, _periodText, nullptr, [this] { _selectDateRange(); }));

    // The page order is fixed, since refresh() picks by index: 0 busy, 1 the tabs, 2 the failure
    // text.
    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    _tabs = new QTabWidget(_body);
    _tabs->addTab(_buildGstr1TabPanel(), QStringLiteral("GSTR-1 (OUTWARD)"));
    _tabs->addTab(_buildGstr3bTabPanel(), QStringLiteral("GSTR-3B (SUMMARY)"));
    _body->addWidget(_tabs);
    _failure = failurePage(_body);
    _body->addWidget(_failure);
    layout->addWidget(_body, 1);

    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadGstComplianceMetrics(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    connect(&_state, &GstComplianceDeskScreenState::changed, this, &GstComplianceDeskScreen::refresh);
    refresh();
    _state._loadGstComplianceMetrics();
}

// Page 0 is the empty note and page 1 holds both the invoice list and the credit note list, so
// while hasOutwardRecords() is false neither list is shown.
QWidget* GstComplianceDeskScreen::_buildGstr1TabPanel()
{
    _gstr1 = new QStackedWidget(this);
    _gstr1->addWidget(TaxDeskParts::emptyNote(QStringLiteral("No sales records logged matching this selected date range."), _gstr1));
    // Four text columns come before the first amount here; the credit note list has five, as it
    // also names the original invoice. The cells made in refresh() must keep to this order.
    _lines = new StatementLinesModel({QStringLiteral("Invoice No"), QStringLiteral("Party Name"), QStringLiteral("GSTIN Status"),
                                      QStringLiteral("POS"), QStringLiteral("Taxable Amt"), QStringLiteral("CGST"),
                                      QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("Gross Total")},
                                     4, this);
    // listingPanel makes both buttons and hands them back through these pointers, so they are
    // connected after the call.
    QPushButton* print = nullptr;
    QPushButton* excel = nullptr;
    auto* page = new QWidget(_gstr1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TaxDeskParts::listingPanel(page, QStringLiteral("Section 4 & 5: Taxable Outward Supplies"),
                                                 QStringLiteral("PRINT REPORT"), QStringLiteral("EXPORT GSTR-1 TO EXCEL"), _lines,
                                                 {1.8, 2.5, 2.5, 1.8, 1.8, 1.4, 1.4, 1.4, 2.0}, print, excel),
                      3);
    // Printing goes through the screen, which shows the wait cursor and opens the preview. The
    // export goes straight to the state, which asks for a path through the dialog set in the
    // constructor.
    connect(print, &QPushButton::clicked, this, &GstComplianceDeskScreen::_printGstr1Report);
    connect(excel, &QPushButton::clicked, &_state, &GstComplianceDeskScreenState::_exportGstr1ToExcelSpreadsheet);

    // Credit notes: registered parties note by note with the invoice they reverse, the others summed.
    auto* caption = new QLabel(QStringLiteral("Section 9B: Credit Notes (Sales Returns)"), page);
    caption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a; padding: 6px 9px 0 9px;"));
    layout->addWidget(caption);
    // The credit notes have an empty page of their own, as a period may have invoices and no
    // notes.
    _creditBody = new QStackedWidget(page);
    _creditBody->addWidget(TaxDeskParts::emptyNote(QStringLiteral("No credit notes in this period."), _creditBody));
    _creditLines = new StatementLinesModel({QStringLiteral("Note No"), QStringLiteral("Original Inv"), QStringLiteral("Party Name"),
                                            QStringLiteral("GSTIN Status"), QStringLiteral("POS"), QStringLiteral("Taxable Amt"),
                                            QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"),
                                            QStringLiteral("Note Value")},
                                           5, this);
    _creditBody->addWidget(TaxDeskParts::listingTable(_creditBody, _creditLines, {1.8, 1.8, 2.3, 2.3, 1.6, 1.8, 1.4, 1.4, 1.4, 2.0}));
    layout->addWidget(_creditBody, 1);
    _gstr1->addWidget(page);
    return _gstr1;
}

// Call order matters: the first call makes the note under the output tax (index 0), the second the
// one under the input tax credit (index 1), and the state returns its two texts in that order.
FieldMessage* GstComplianceDeskScreen::gstr3bNote(QWidget* parent)
{
    // Two lines kept whether a period has a note or not, so the blocks under it never move with the period; a note is
    // told in grey, not as a refusal.
    auto* note = new FieldMessage(parent, 2);
    note->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    note->setContentsMargins(12, 2, 12, 0);
    _gstr3bNotes << note;
    return note;
}

QWidget* GstComplianceDeskScreen::_buildGstr3bTabPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* heading = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("GSTR-3B Summary of the Filing Period"), panel);
    caption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    QPushButton* print = TaxDeskParts::printButton(QStringLiteral("PRINT GSTR-3B"), panel);
    heading->addWidget(caption);
    heading->addStretch();
    heading->addWidget(print);
    layout->addLayout(heading);
    connect(print, &QPushButton::clicked, this, &GstComplianceDeskScreen::_printGstr3bReport);
    // summaryBlock adds its three amount labels to _gstr3b, so the output tax takes 0 to 2 and the
    // input tax credit below takes 3 to 5. refresh() fills them as IGST, CGST, SGST; a block or
    // caption moved here alone would put amounts under the wrong name.
    layout->addWidget(TaxDeskParts::summaryBlock(panel, QStringLiteral("3.1 Details of Outward Supplies (Output Tax Liabilities, net of Credit Notes)"),
                                                 kDark,
                                                 {QStringLiteral("Integrated Tax (IGST Pool)"), QStringLiteral("Central Tax (CGST Pool)"),
                                                  QStringLiteral("State Tax (SGST Pool)")},
                                                 kDark, _gstr3b));
    layout->addWidget(gstr3bNote(panel));
    layout->addSpacing(12);
    layout->addWidget(TaxDeskParts::summaryBlock(panel, QStringLiteral("4. Eligible Input Tax Credit (ITC Ledger Status, net of Debit Notes)"),
                                                 kGreen,
                                                 {QStringLiteral("Available IGST Credit"), QStringLiteral("Available CGST Credit"),
                                                  QStringLiteral("Available SGST Credit")},
                                                 kGreen, _gstr3b));
    layout->addWidget(gstr3bNote(panel));
    layout->addSpacing(12);
    layout->addWidget(_buildSetOffBlock(panel));
    layout->addStretch();
    return TaxDeskParts::scrolling(panel, this);
}

// The set-off: per head (and in total) the tax payable, the input tax credit, the credit of each head used against
// it, the tax left payable in cash and the credit carried forward, with the order of the set-off under it.
QWidget* GstComplianceDeskScreen::_buildSetOffBlock(QWidget* parent)
{
    QVBoxLayout* layout = nullptr;
    QWidget* block = TaxDeskParts::titledBlock(
        parent, QStringLiteral("6.1 Payment of Tax (Input Tax Credit Set Off, Tax Payable in Cash)"), kDeepBlue, layout);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 4);
    grid->setHorizontalSpacing(16);
    // The number of columns comes from the headings here, in refresh() and in setOffFigures(), so
    // the three stay in step when a heading is added.
    const QStringList headings = GstComplianceDeskScreenState::setOffHeadings();
    for (int c = 0; c < headings.size(); ++c) {
        auto* heading = new QLabel(headings[c], block);
        heading->setStyleSheet(QStringLiteral("color: #475569; font-weight: bold;"));
        heading->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignRight | Qt::AlignBottom);
        grid->addWidget(heading, 0, c);
        grid->setColumnStretch(c, c == 0 ? 3 : 2);
    }
    // Row 0 holds the headings, so the heads start at 1 and the total follows them: with three
    // heads, rows 1 to 3 and the total in row 4. setOffRows() returns the same number of rows,
    // without the headings.
    for (int r = 1; r <= GstSetOff::headCount + 1; ++r) {
        const bool total = r == GstSetOff::headCount + 1;
        for (int c = 0; c < headings.size(); ++c) {
            auto* cell = new QLabel(block);
            // Columns 6 and 7 are Payable in Cash and Credit Carried Forward, the outcome of the
            // set-off, and so stand out. A heading put in before them must move these numbers too.
            const QColor colour = c == 6 ? kDeepBlue : c == 7 ? kGreen : kDark;
            cell->setStyleSheet(QStringLiteral("%1 color: %2;%3")
                                    .arg(c == 0 ? QString() : QStringLiteral("font-family: monospace;"), colour.name(),
                                         total || c >= 6 ? QStringLiteral(" font-weight: bold;") : QString()));
            cell->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(cell, r, c);
            // A cell's place in the list is row * columns + column, with the heading row not
            // counted: with eight columns the total's cash cell is 3 * 8 + 6 = 30.
            _setOff << cell;
        }
    }
    layout->addLayout(grid);
    auto* order = new QLabel(GstComplianceDeskScreenState::setOffOrder(), block);
    order->setWordWrap(true);
    order->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; padding: 4px 12px 0 12px;"));
    layout->addWidget(order);
    return block;
}

// Redraws the whole screen from the state on each changed(), whichever page or tab is in front, so
// a hidden page is up to date when it is turned to.
void GstComplianceDeskScreen::refresh()
{
    using S = GstComplianceDeskScreenState;
    const S& s = _state;
    _periodText->setText(QStringLiteral("Filing Period: ") + s.period().displayText());
    _failure->setText(QStringLiteral("Unable to load GST compliance data: ") + s.loadFailure());
    // Loading is tested first because the state keeps the last failure text until a load succeeds:
    // F5 after a failure must turn to the busy page, not stay on the old error.
    _body->setCurrentIndex(s.isLoading() ? 0 : !s.loadFailure().isEmpty() ? 2 : 1);
    _gstr1->setCurrentIndex(s.hasOutwardRecords() ? 1 : 0);

    // Five years of invoices are a hundred thousand lines: each is made when the list shows it.
    const S::Totals t = s.totals();
    StatementLine totals{{QStringLiteral("TOTALS"), QString(), QString(), QString(), s.money(t.taxable), s.money(t.cgst),
                          s.money(t.sgst), s.money(t.igst), s.money(t.gross)}};
    totals.bold = true;
    totals.background = QColor(0xe2, 0xe8, 0xf0);
    totals.cellForeground = {QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), kDeepBlue};
    // One line more than there are invoices, for the totals. The totals are copied into the
    // function while the invoices are read from the state when a line is asked for, so the source
    // must be set again after each load; the changed() that ends a load sees to that.
    _lines->setLineSource(int(s.gstr1Rows().size()) + 1, [this, totals](int at) {
        const Gstr1Invoices& rows = _state.gstr1Rows();
        // With three invoices, 0 to 2 are invoices and 3 is the totals line.
        if (at >= rows.size())
            return totals;
        const Gstr1Row row = rows.at(at);
        const QString status = S::gstinStatus(row);
        StatementLine line{{S::invoiceNumber(row), S::partyName(row), status, S::placeOfSupply(row), _state.money(S::taxableAmount(row)),
                            _state.money(row.cgstTotal), _state.money(row.sgstTotal), _state.money(row.igstTotal), _state.money(row.invoiceValue)}};
        // The colour hangs on the "B2C" in the state's text for unregistered parties; a change of
        // that wording would turn those lines green.
        line.cellForeground = {QColor(), QColor(), status.contains(QLatin1String("B2C")) ? kBlueGrey : kGreen};
        line.boldColumn = 0;
        return line;
    });

    // These lines are all made at once: the state has already folded the unregistered notes into
    // one line for each place of supply.
    const QList<S::CreditNoteLine> notes = s.creditNoteLines();
    _creditBody->setCurrentIndex(notes.isEmpty() ? 0 : 1);
    QList<StatementLine> noteLines;
    noteLines.reserve(notes.size() + 1);
    for (const S::CreditNoteLine& note : notes) {
        StatementLine line{{note.noteNo, note.originalInvoiceNo, note.partyName, note.gstinStatus, note.placeOfSupply,
                            s.money(note.taxable), s.money(note.cgst), s.money(note.sgst), s.money(note.igst),
                            s.money(note.value)}};
        line.cellForeground = {QColor(), QColor(), QColor(), note.gstinStatus.contains(QLatin1String("B2C")) ? kBlueGrey : kGreen};
        line.boldColumn = 0;
        noteLines << line;
    }
    // The totals come from the notes themselves, not from the lines above, so the folding cannot
    // change them. The line is set for an empty period too, where page 0 hides it.
    const S::Totals back = s.creditNoteTotals();
    StatementLine noteTotals{{QStringLiteral("TOTALS"), QString(), QString(), QString(), QString(), s.money(back.taxable),
                              s.money(back.cgst), s.money(back.sgst), s.money(back.igst), s.money(back.gross)}};
    noteTotals.bold = true;
    noteTotals.background = QColor(0xe2, 0xe8, 0xf0);
    noteLines << noteTotals;
    _creditLines->setLines(noteLines);

    const S::Gstr3bFigures g = s.gstr3bFigures();
    // Pools and figures are listed in the order in which the summary blocks and their captions
    // were built, which makes 3 * block + i the right label: input CGST is 3 * 1 + 1 = 4.
    const TaxComponents pools[] = {g.outputTax, g.inputCredit};
    const QStringList notes3b = s.gstr3bNotes();
    for (int block = 0; block < 2; ++block) {
        const double figures[] = {pools[block].igst, pools[block].cgst, pools[block].sgst};
        for (int i = 0; i < 3; ++i)
            _gstr3b[3 * block + i]->setText(s.money(figures[i]));
        // The text is empty when the block has nothing carried over from the other side.
        _gstr3bNotes[block]->showMessage(notes3b[block]);
    }
    const QList<QStringList> setOff = s.setOffRows();
    const qsizetype columns = S::setOffHeadings().size();
    for (qsizetype r = 0; r < setOff.size(); ++r)
        for (qsizetype c = 0; c < columns; ++c)
            _setOff[r * columns + c]->setText(setOff[r][c]);
}

QString GstComplianceDeskScreen::gstr3bFigures() const
{
    QStringList texts;
    for (const QLabel* label : _gstr3b)
        texts << label->text();
    // isHidden() tells whether the note itself was hidden. isVisible() would also be false while
    // the other tab is in front, and the note would then be left out.
    for (const FieldMessage* note : _gstr3bNotes)
        if (!note->isHidden())
            texts << note->fullText();
    return texts.join(QLatin1Char('|'));
}

QList<QStringList> GstComplianceDeskScreen::setOffFigures() const
{
    const qsizetype columns = GstComplianceDeskScreenState::setOffHeadings().size();
    QList<QStringList> rows;
    for (qsizetype at = 0; at < _setOff.size(); ++at) {
        // A new row starts at each multiple of the column count: with eight columns, at labels 0,
        // 8, 16 and 24.
        if (at % columns == 0)
            rows << QStringList();
        rows.last() << _setOff[at]->text();
    }
    return rows;
}

// Cancelling leaves the period and the figures as they are; accepting reloads through setPeriod(),
// even when the dates are the same.
void GstComplianceDeskScreen::_selectDateRange()
{
    const TaxReturnPeriod& p = _state.period();
    DateRangePickerDialog dialog(this, QStringLiteral("Filing Period"), p.from, p.to, p.firstSelectable(), p.lastSelectable());
    if (dialog.exec() == QDialog::Accepted)
        _state.setPeriod(dialog.fromDate(), dialog.toDate());
}

// The state reports its own failures and returns nothing, so there is no message here. It also
// catches standard exceptions, so the cursor is restored after a failed build, and in either case
// before the preview opens.
void GstComplianceDeskScreen::_printGstr3bReport()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<GstComplianceDeskScreenState::PrintOut> out = _state._printGstr3bReport();
    QGuiApplication::restoreOverrideCursor();
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}

// As for GSTR-3B, but the state also returns nothing when the period has no outward records.
void GstComplianceDeskScreen::_printGstr1Report()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<GstComplianceDeskScreenState::PrintOut> out = _state._printGstr1Report();
    QGuiApplication::restoreOverrideCursor();
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}
