/*
 * Shows the VAT of one tax period as a sales listing and a return summary, or a card when the
 * company's tax regime is not supported. The state holds the period and the figures, and refresh()
 * redraws every part from it whenever it emits changed. User actions go the other way, into the
 * state: a new period, a reload, an export or a print. The widgets must all be built before the
 * first refresh(), which uses them without null checks.
 */
#include "presentation/reports/gcc_vat_compliance_desk_screen.h"
#include "presentation/framework/key_focus.h"
#include "core/tax_regime.h"

#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/reports/tax_desk_parts.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_range_picker_dialog.h"
#include "presentation/framework/screen_parts.h"

#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

QUARVO_REGISTER_SCREEN(GccVatComplianceDeskScreen);

namespace {

const QColor kDark(0x0f, 0x17, 0x2a);
const QColor kGreen(0x15, 0x80, 0x3d);
const QColor kBlue(0x1d, 0x4e, 0xd8);
const QColor kBlueGrey(0x54, 0x6e, 0x7a);
const QColor kRed(0xb9, 0x1c, 0x1c);

} // namespace

GccVatComplianceDeskScreen::GccVatComplianceDeskScreen(QWidget* parent) : QWidget(parent)
{
    // The report and the save dialog are handed over before the load at the end of this
    // constructor, so a failure there already has somewhere to be shown. The dialog returns an
    // empty string when the user cancels.
    _state.setUserReport(&_report);
    _state.setSaveDialog([this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("Excel Workbook (*.xlsx)"));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("VAT COMPLIANCE DESK")));

    // The order of addWidget() fixes the page numbers refresh() uses: 0 is the desk, 1 the
    // unsupported-regime card.
    _page = new QStackedWidget(this);
    auto* desk = new QWidget(_page);
    auto* deskLayout = new QVBoxLayout(desk);
    deskLayout->setContentsMargins(0, 0, 0, 0);
    deskLayout->addWidget(TaxDeskParts::periodBar(desk, _periodText, &_countryText, [this] { _selectDateRange(); }));

    // Here too the order matters to refresh(): 0 is the busy page, 1 the tabs, 2 the failure text.
    // A page inserted between them would shift those numbers.
    _body = new QStackedWidget(desk);
    _body->addWidget(busyPage(_body));
    _tabs = new QTabWidget(_body);
    _tabs->addTab(_buildVatSalesTabPanel(), QStringLiteral("STANDARD-RATED SUPPLIES (OUTWARD VAT)"));
    _tabs->addTab(_buildVatReturnSummaryTabPanel(), QStringLiteral("VAT RETURN SUMMARY"));
    _body->addWidget(_tabs);
    _failure = failurePage(_body);
    _body->addWidget(_failure);
    deskLayout->addWidget(_body, 1);
    _page->addWidget(desk);
    _page->addWidget(_buildUnsupportedRegimePanel());
    layout->addWidget(_page, 1);

    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadVatComplianceMetrics(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    // Connected before the load, so the signals it emits reach refresh(). The direct call first
    // draws the state as it stands before any data has been read.
    connect(&_state, &GccVatComplianceDeskScreenState::changed, this, &GccVatComplianceDeskScreen::refresh);
    refresh();
    _state._loadVatComplianceMetrics();
}

QWidget* GccVatComplianceDeskScreen::_buildVatSalesTabPanel()
{
    _listing = new QStackedWidget(this);
    _listing->addWidget(TaxDeskParts::emptyNote(QStringLiteral("No VAT sales recorded for the selected period."), _listing));
    // Columns go by position: these eight headings, the eight widths below and the eight cells
    // built in refresh() must stay in the same order. Heading 2 is only a starting text, which
    // refresh() replaces with the regime's own name for the tax number.
    _lines = new StatementLinesModel({QStringLiteral("Invoice No"), QStringLiteral("Customer Name"), QStringLiteral("TRN"),
                                      QStringLiteral("Place of Supply"), QStringLiteral("Taxable Amount"), QStringLiteral("VAT Rate"),
                                      QStringLiteral("VAT Amount"), QStringLiteral("Gross Total")},
                                     4, this);
    // listingPanel() has to fill in both pointers, because the connects below need real buttons.
    QPushButton* print = nullptr;
    QPushButton* excel = nullptr;
    _listing->addWidget(TaxDeskParts::listingPanel(_listing, QStringLiteral("Standard-Rated Supplies (%1% VAT)").arg(5),
                                                   QStringLiteral("PRINT VAT REPORT"), QStringLiteral("EXPORT VAT TO EXCEL"), _lines,
                                                   {1.5, 2.6, 2.2, 1.7, 1.8, 1.2, 1.7, 1.8}, print, excel));
    // Printing goes through the screen because the result opens in a preview page. The export goes
    // straight to the state, which has the save dialog from the constructor.
    connect(print, &QPushButton::clicked, this, &GccVatComplianceDeskScreen::_printVatReport);
    connect(excel, &QPushButton::clicked, &_state, &GccVatComplianceDeskScreenState::_exportVatReturnToExcel);
    return _listing;
}

QWidget* GccVatComplianceDeskScreen::_buildVatReturnSummaryTabPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    // Both blocks add their value labels to _summary, four here and two from the next block.
    // refresh() fills them by index, so a line added, removed or moved here needs the same change
    // in its figures array.
    layout->addWidget(TaxDeskParts::summaryBlock(panel, QStringLiteral("OUTPUT VAT"), kDark,
                                                 {QStringLiteral("Standard-Rated Output VAT"),
                                                  QStringLiteral("Taxable Value of Standard-Rated Supplies"),
                                                  QStringLiteral("Gross Value of Supplies"),
                                                  QStringLiteral("Output VAT Given Back on Credit Notes (deducted above)")},
                                                 kDark, _summary));
    layout->addSpacing(12);
    layout->addWidget(TaxDeskParts::summaryBlock(panel, QStringLiteral("RECOVERABLE INPUT VAT"), kGreen,
                                                 {QStringLiteral("Recoverable Input VAT"),
                                                  QStringLiteral("Input VAT Taken Back on Debit Notes (deducted above)")},
                                                 kGreen, _summary));
    layout->addSpacing(12);
    _netBox = new QFrame(panel);
    // The name lets the style sheet set in refresh() match this frame alone, leaving the labels
    // inside without a background of their own.
    _netBox->setObjectName(QStringLiteral("netBox"));
    auto* netLayout = new QHBoxLayout(_netBox);
    _netCaption = new QLabel(_netBox);
    _netCaption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    _net = new QLabel(_netBox);
    _net->setStyleSheet(QStringLiteral("color: white; font-family: monospace; font-weight: bold; font-size: 18px;"));
    netLayout->addWidget(_netCaption);
    netLayout->addStretch();
    netLayout->addWidget(_net);
    layout->addWidget(_netBox);
    _authority = new QLabel(panel);
    _authority->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_authority);
    layout->addStretch();
    return TaxDeskParts::scrolling(panel, this);
}

QWidget* GccVatComplianceDeskScreen::_buildUnsupportedRegimePanel()
{
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    auto* card = new QFrame(page);
    // QLabel is itself a QFrame, so a style written for the class would also draw the border round
    // the labels; the object name keeps it on the card.
    card->setObjectName(QStringLiteral("unsupportedCard"));
    card->setStyleSheet(QStringLiteral("#unsupportedCard { background: white; border: 1px solid #cbd5e1; border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 24, 32, 24);
    auto* icon = new QLabel(card);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto* text = new QLabel(QStringLiteral("GCC VAT Compliance is not available for this company."), card);
    text->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    _regimeText = new QLabel(card);
    _regimeText->setStyleSheet(QStringLiteral("color: #475569;"));
    auto* back = new QPushButton(QStringLiteral("BACK TO DASHBOARD"), card);
    KeyFocus::leaving(back);
    back->setStyleSheet(primaryButtonStyle());
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    // The casts give the braced list one element type; with QLabel and QPushButton pointers mixed,
    // the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(text), static_cast<QWidget*>(_regimeText),
                       static_cast<QWidget*>(back)})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    return page;
}

// Rewrites every text, row and colour from the state and keeps nothing from the previous call, so
// it can run after any change and in any state, loading and failed included.
void GccVatComplianceDeskScreen::refresh()
{
    using S = GccVatComplianceDeskScreenState;
    const S& s = _state;
    // The card waits until loading is over, so it does not flash up while the regime may still
    // change.
    _page->setCurrentIndex(s.isSupported() || s.isLoading() ? 0 : 1);
    _regimeText->setText(QStringLiteral("Current tax regime: ") + s.taxRegime());
    _lines->setHeading(2, TaxRegime::taxNumberLabel(s.taxRegime()));
    _periodText->setText(QStringLiteral("Tax Period: ") + s.period().displayText());
    _countryText->setText(s._countryName() + QStringLiteral(" • ") + s._currencyCode());
    const bool failed = !s.loadFailure().isEmpty();
    _failure->setText(QStringLiteral("Unable to load VAT compliance data: ") + s.loadFailure());
    // Loading is tested first, so a reload after a failure shows the busy page rather than the old
    // error.
    _body->setCurrentIndex(s.isLoading() ? 0 : failed ? 2 : 1);
    // Without sales rows the note is shown in place of the table, so the totals line added below
    // is not seen alone.
    _listing->setCurrentIndex(s.salesRows().isEmpty() ? 0 : 1);

    QList<StatementLine> lines;
    lines.reserve(s.salesRows().size() + 1);
    for (const TaxReturnRow& row : s.salesRows()) {
        const QString trn = S::_readTrn(row);
        StatementLine line{{S::invoiceNumber(row), S::_readCustomerName(row), trn, S::_readPlaceOfSupply(row),
                            s._money(S::_readTaxable(row)), NumberText::percent(S::_readVatRate(row), 2),
                            s._money(S::_readVat(row)), s._money(S::_readGross(row))}};
        // Only the third cell, the tax number, gets a colour of its own. The choice rests on the
        // text _readTrn() returns and is case-sensitive, so a change of that wording would turn
        // unregistered customers green.
        line.cellForeground = {QColor(), QColor(), trn.contains(QLatin1String("UNREGISTERED")) ? kBlueGrey : kGreen};
        if (S::isCreditNote(row))
            line.foreground = kRed; // taken away from the supplies
        lines << line;
    }
    // The totals come from the state rather than from adding up the formatted cells. The rate
    // column gets a dash because percentages of separate invoices do not add up to a figure.
    StatementLine totals{{QStringLiteral("TOTALS"), QString(), QString(), QString(), s._money(s._totalTaxable()),
                          QStringLiteral("-"), s._money(s._totalOutputVat()), s._money(s._totalGross())}};
    totals.bold = true;
    totals.background = QColor(0xe2, 0xe8, 0xf0);
    lines << totals;
    _lines->setLines(lines);

    // Same order as the labels in _summary: the first four belong to the output block, the last
    // two to the input block. Index 4, for example, is the recoverable input VAT, the first line
    // of the second block.
    const double figures[] = {s._totalOutputVat(), s._totalTaxable(),           s._totalGross(),
                              s.creditNoteVat(),    s._readRecoverableInputVat(), s.debitNoteVat()};
    // A failed load shows no figure: a dash where each would be.
    const auto money = [&s, failed](double value) { return failed ? QStringLiteral("—") : s._money(value); };
    for (int i = 0; i < 6; ++i)
        _summary[i]->setText(money(figures[i]));
    // Never a negative "due": below 0 the net is refundable or carried forward, shown without its sign.
    const double net = s._netVatPayable();
    _netCaption->setText(s.netVatCaption().toUpper());
    // A net of -250 appears as 250, so the caption and the box colour alone tell the user which
    // way the money goes.
    _net->setText(money(std::abs(net)));
    _netColour = s.netVatIsDue() ? kBlue : kGreen;
    _netBox->setStyleSheet(QStringLiteral("#netBox { background: %1; border-radius: 6px; }").arg(_netColour.name()));
    _authority->setText(QStringLiteral("Reporting authority: ") + s._authorityName());
}

// Returns the texts as they stand on screen, joined by "|": the six summary figures, then the net
// caption and the net amount. After a failed load the figures are dashes here as well.
QString GccVatComplianceDeskScreen::summaryFigures() const
{
    QStringList texts;
    for (const QLabel* label : _summary)
        texts << label->text();
    texts << _netCaption->text() << _net->text();
    return texts.join(QLatin1Char('|'));
}

bool GccVatComplianceDeskScreen::showsUnsupportedCard() const
{
    return _page->currentIndex() == 1;
}

// The dialog opens on the current period and is given the state's first and last selectable dates.
// Cancelling leaves the period untouched.
void GccVatComplianceDeskScreen::_selectDateRange()
{
    const TaxReturnPeriod& p = _state.period();
    DateRangePickerDialog dialog(this, QStringLiteral("Tax Period"), p.from, p.to, p.firstSelectable(), p.lastSelectable());
    if (dialog.exec() == QDialog::Accepted)
        _state.setPeriod(dialog.fromDate(), dialog.toDate());
}

void GccVatComplianceDeskScreen::_printVatReport()
{
    // Override cursors stack, so each set needs its restore. It comes before the preview opens,
    // which would otherwise appear with the wait cursor still on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<GccVatComplianceDeskScreenState::PrintOut> out = _state._printVatReport();
    QGuiApplication::restoreOverrideCursor();
    // Without a finished PDF no preview is opened and the desk stays in front.
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}
