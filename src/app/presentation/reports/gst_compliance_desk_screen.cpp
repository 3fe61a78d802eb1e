#include "presentation/reports/gst_compliance_desk_screen.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/reports/tax_desk_parts.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_range_picker_dialog.h"
#include "presentation/widgets/screen_parts.h"

#include <QFileDialog>
#include <QGuiApplication>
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

GstComplianceDeskScreen::GstComplianceDeskScreen(QWidget* parent) : QWidget(parent)
{
    _state.setUserReport(&_report);
    _state.setSaveDialog([this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("Excel Workbook (*.xlsx)"));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("GST COMPLIANCE DESK")));

    layout->addWidget(TaxDeskParts::periodBar(this, _periodText, nullptr, [this] { _selectDateRange(); }));

    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    _tabs = new QTabWidget(_body);
    _tabs->addTab(_buildGstr1TabPanel(), QStringLiteral("GSTR-1 (OUTWARD)"));
    _tabs->addTab(_buildGstr3bTabPanel(), QStringLiteral("GSTR-3B (SUMMARY)"));
    _body->addWidget(_tabs);
    layout->addWidget(_body, 1);

    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadGstComplianceMetrics(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    connect(&_state, &GstComplianceDeskScreenState::changed, this, &GstComplianceDeskScreen::refresh);
    refresh();
    _state._loadGstComplianceMetrics();
}

QWidget* GstComplianceDeskScreen::_buildGstr1TabPanel()
{
    _gstr1 = new QStackedWidget(this);
    _gstr1->addWidget(TaxDeskParts::emptyNote(QStringLiteral("No sales records logged matching this selected date range."), _gstr1));
    _lines = new StatementLinesModel({QStringLiteral("Invoice No"), QStringLiteral("Party Name"), QStringLiteral("GSTIN Status"),
                                      QStringLiteral("POS"), QStringLiteral("Taxable Amt"), QStringLiteral("CGST"),
                                      QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("Gross Total")},
                                     4, this);
    QPushButton* print = nullptr;
    QPushButton* excel = nullptr;
    _gstr1->addWidget(TaxDeskParts::listingPanel(_gstr1, QStringLiteral("Section 4 & 5: Taxable Outward Supplies"),
                                                 QStringLiteral("PRINT REPORT"), QStringLiteral("EXPORT GSTR-1 TO EXCEL"), _lines,
                                                 {1.8, 2.5, 2.5, 1.8, 1.8, 1.4, 1.4, 1.4, 2.0}, print, excel));
    connect(print, &QPushButton::clicked, this, &GstComplianceDeskScreen::_printGstr1Report);
    connect(excel, &QPushButton::clicked, &_state, &GstComplianceDeskScreenState::_exportGstr1ToExcelSpreadsheet);
    return _gstr1;
}

QWidget* GstComplianceDeskScreen::_buildGstr3bTabPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(TaxDeskParts::summaryBlock(panel, QStringLiteral("3.1 Details of Outward Supplies (Output Tax Liabilities)"), kDark,
                                                 {QStringLiteral("Integrated Tax (IGST Pool)"), QStringLiteral("Central Tax (CGST Pool)"),
                                                  QStringLiteral("State Tax (SGST Pool)")},
                                                 kDark, _gstr3b));
    layout->addSpacing(12);
    layout->addWidget(TaxDeskParts::summaryBlock(panel, QStringLiteral("4. Eligible Input Tax Credit (ITC Ledger Status)"), kGreen,
                                                 {QStringLiteral("Available IGST Credit"), QStringLiteral("Available CGST Credit"),
                                                  QStringLiteral("Available SGST Credit")},
                                                 kGreen, _gstr3b));
    layout->addStretch();
    return TaxDeskParts::scrolling(panel, this);
}

void GstComplianceDeskScreen::refresh()
{
    using S = GstComplianceDeskScreenState;
    const S& s = _state;
    _periodText->setText(QStringLiteral("Filing Period: ") + s.period().displayText());
    _body->setCurrentIndex(s.isLoading() ? 0 : 1);
    _gstr1->setCurrentIndex(s.gstr1Rows().isEmpty() ? 0 : 1);

    QList<StatementLine> lines;
    lines.reserve(s.gstr1Rows().size() + 1);
    for (const Gstr1Row& row : s.gstr1Rows()) {
        const QString status = S::gstinStatus(row);
        StatementLine line{{S::invoiceNumber(row), S::partyName(row), status, S::placeOfSupply(row), S::money(S::taxableAmount(row)),
                            S::money(row.cgstTotal), S::money(row.sgstTotal), S::money(row.igstTotal), S::money(row.invoiceValue)}};
        line.cellForeground = {QColor(), QColor(), status.contains(QLatin1String("B2C")) ? kBlueGrey : kGreen};
        line.boldColumn = 0;
        lines << line;
    }
    const S::Totals t = s.totals();
    StatementLine totals{{QStringLiteral("TOTALS"), QString(), QString(), QString(), S::money(t.taxable), S::money(t.cgst),
                          S::money(t.sgst), S::money(t.igst), S::money(t.gross)}};
    totals.bold = true;
    totals.background = QColor(0xe2, 0xe8, 0xf0);
    totals.cellForeground = {QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), QColor(), kDeepBlue};
    lines << totals;
    _lines->setLines(lines);

    const Gstr3bSummary& g = s.gstr3bSummary();
    const double figures[] = {g.outIgst, g.outCgst, g.outSgst, g.itcIgst, g.itcCgst, g.itcSgst};
    for (int i = 0; i < 6; ++i)
        _gstr3b[i]->setText(S::money(figures[i]));
}

QString GstComplianceDeskScreen::gstr3bFigures() const
{
    QStringList texts;
    for (const QLabel* label : _gstr3b)
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

void GstComplianceDeskScreen::_selectDateRange()
{
    const TaxReturnPeriod& p = _state.period();
    DateRangePickerDialog dialog(this, QStringLiteral("Filing Period"), p.from, p.to, p.firstSelectable(), p.lastSelectable());
    if (dialog.exec() == QDialog::Accepted)
        _state.setPeriod(dialog.fromDate(), dialog.toDate());
}

void GstComplianceDeskScreen::_printGstr1Report()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<GstComplianceDeskScreenState::PrintOut> out = _state._printGstr1Report();
    QGuiApplication::restoreOverrideCursor();
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}
