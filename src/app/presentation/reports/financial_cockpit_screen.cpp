/*
 * Shows the trial balance, the profit and loss and the balance sheet on three tabs, all drawn from
 * one state object. The constructor builds empty tables, connects the state's changed() to
 * refresh() and then starts the load, so figures reach the screen through refresh() alone. There
 * the page is chosen and the tables are filled anew, with small builders turning accounts,
 * headings and totals into styled lines. Results are held with credits negative: a net result of
 * zero or below is a profit, and naturalText turns a figure into what its side of the books reads
 * as. Printing asks the state for a document and opens it in a preview.
 */
#include "presentation/reports/financial_cockpit_screen.h"
#include "presentation/framework/key_focus.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

QUARVO_REGISTER_SCREEN(FinancialCockpitScreen);

namespace {

// The shade backs section headings and the amber pair the balance sheet's subheadings. The pale
// pair backs an ordinary result strip, the dark pair an accented one.
const QColor kShade(0xF1, 0xF5, 0xF9);
const QColor kAmber(0xFF, 0xF4, 0xD6);
const QColor kAmberText(0x92, 0x40, 0x0E);
const QColor kPaleGreen(0xE8, 0xF5, 0xE9);
const QColor kPaleRed(0xFF, 0xEB, 0xEE);
const QColor kDarkGreen(0x1B, 0x5E, 0x20);
const QColor kDarkRed(0xB7, 0x1C, 0x1C);
// Shares for code, name and amount, used by the tables of three columns; the trial balance has
// four and keeps its own.
const QList<double> kAccountShares{1.2, 3.4, 1.4};
// The account lists of the profit and loss and the balance sheet have no heading row.
const QStringList kAccountColumns{QString(), QString(), QString()};

// Takes the horizontal alignment only; vertical centring is added here, so callers need not pass
// it.
QLabel* footerLabel(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    return label;
}

} // namespace

FinancialCockpitScreen::FinancialCockpitScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the load at the end of the constructor, which may already have something to
    // report.
    _state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);

    auto* topBar = new QHBoxLayout;
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("Dashboard"), this);
    // Marks this as a button that leaves the screen; print() relies on the mark to keep the
    // keyboard off it.
    KeyFocus::leaving(back);
    auto* crumb = new QLabel(QStringLiteral("Dashboard › <b>FINANCIAL REPORTS</b>"), this);
    crumb->setStyleSheet(QStringLiteral("color: #475569;"));
    auto* printButton = new QPushButton(Icons::icon(Icons::print, QColor(0x25, 0x63, 0xeb)), QStringLiteral("PRINT"), this);
    auto* refreshButton = new QPushButton(Icons::icon(Icons::refresh, QColor(0x04, 0x78, 0x57)), QStringLiteral("REFRESH"), this);
    topBar->addWidget(back);
    topBar->addWidget(crumb);
    topBar->addStretch();
    topBar->addWidget(printButton);
    topBar->addWidget(refreshButton);
    layout->addLayout(topBar);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    connect(printButton, &QPushButton::clicked, this, &FinancialCockpitScreen::print);
    _printButton = printButton;
    connect(refreshButton, &QPushButton::clicked, &_state, &FinancialCockpitScreenState::_loadVectorFinancialStatements);

    _body = new QStackedWidget(this);
    // The order of the pages is fixed: refresh() picks busy as 0, the tabs as 1 and the failure as
    // 2.
    _body->addWidget(busyPage(_body));

    _tabs = new QTabWidget(_body);
    // Trial balance: the accounts with a balance, then the fixed totals line.
    _trialBalance = new StatementLinesModel({QStringLiteral("CODE"), QStringLiteral("ACCOUNT DESCRIPTION"),
                                             QStringLiteral("DEBIT (DR)"), QStringLiteral("CREDIT (CR)")},
                                            2, this);
    // Shared by the table and the footer under it, so the totals stand below their columns.
    const QList<double> trialShares{1.2, 3.4, 1.4, 1.4};
    auto* trialTab = new QWidget(_tabs);
    auto* trialLayout = new QVBoxLayout(trialTab);
    trialLayout->addWidget(new StatementTableView(_trialBalance, trialShares, trialTab), 1);
    auto* trialFooter = new QWidget(trialTab);
    trialFooter->setStyleSheet(QStringLiteral("background: #e3f2fd;"));
    auto* trialFooterLayout = new QHBoxLayout(trialFooter);
    for (int c = 0; c < 4; ++c) {
        _trialBalanceFooter << footerLabel(QString(), trialFooter, c >= 2 ? Qt::AlignRight : Qt::AlignLeft);
        // Stretch factors are whole numbers, hence the ten: 1.2, 3.4, 1.4 and 1.4 become 12, 34,
        // 14 and 14. Without it the code column and both amounts would all be cut to 1.
        trialFooterLayout->addWidget(_trialBalanceFooter.last(), int(trialShares[c] * 10));
    }
    trialLayout->addWidget(trialFooter);
    _tabs->addTab(trialTab, QStringLiteral("TRIAL BALANCE"));

    _profitAndLoss = new StatementLinesModel(kAccountColumns, 2, this);
    // The doubled ampersand shows as one; Qt reads a single one in a tab's text as the mark of a
    // shortcut letter.
    _tabs->addTab(new StatementTableView(_profitAndLoss, kAccountShares, _tabs), QStringLiteral("PROFIT && LOSS"));

    _assets = new StatementLinesModel(kAccountColumns, 2, this);
    _financing = new StatementLinesModel(kAccountColumns, 2, this);
    auto* sheet = new QWidget(_tabs);
    auto* sheetLayout = new QHBoxLayout(sheet);
    // Kept as members because the texts change with each refresh, while the captions beside them
    // are fixed.
    _assetsTotal = footerLabel(QString(), sheet, Qt::AlignRight);
    _financingTotal = footerLabel(QString(), sheet, Qt::AlignRight);
    sheetLayout->addWidget(panel(QStringLiteral("ASSETS APPLICATION MATRIX"),
                                 new StatementTableView(_assets, kAccountShares, sheet),
                                 footerLabel(QStringLiteral("TOTAL ASSETS DEPLOYED"), sheet), _assetsTotal));
    sheetLayout->addWidget(panel(QStringLiteral("LIABILITIES & CAPITAL SOURCES"),
                                 new StatementTableView(_financing, kAccountShares, sheet),
                                 footerLabel(QStringLiteral("TOTAL FINANCING LIAB & EQUITY"), sheet), _financingTotal));
    _tabs->addTab(sheet, QStringLiteral("BALANCE SHEET"));
    _body->addWidget(_tabs);
    _failure = failurePage(_body);
    _body->addWidget(_failure);
    layout->addWidget(_body, 1);
    // Connected after the tabs are added: the first one added makes itself current, and that
    // signal would overwrite the state's selected tab.
    connect(_tabs, &QTabWidget::currentChanged, &_state, &FinancialCockpitScreenState::setSelectedTab);

    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadVectorFinancialStatements(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });

    // Connected before the load below, or the changes it announces would be missed.
    connect(&_state, &FinancialCockpitScreenState::changed, this, &FinancialCockpitScreen::refresh);
    // Brings the page, the tab and the footers in line with the state as it stands before the
    // load.
    refresh();
    _state._loadVectorFinancialStatements();
}

// Frames a table with a title bar and a footer. The layouts take the passed widgets over into the
// box, whatever parent they were created with; the caller keeps its pointer to footerAmount to
// fill it in later.
QWidget* FinancialCockpitScreen::panel(const QString& title, StatementTableView* table, QLabel* footerLabel,
                                       QLabel* footerAmount)
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QLabel(title, box);
    bar->setStyleSheet(QStringLiteral("background: #0f172a; color: white; font-weight: bold; padding: 8px;"));
    layout->addWidget(bar);
    layout->addWidget(table, 1);
    auto* footer = new QWidget(box);
    footer->setStyleSheet(QStringLiteral("background: #f1f5f9;"));
    auto* footerLayout = new QHBoxLayout(footer);
    // The caption takes the spare width, which pushes the amount to the right edge.
    footerLayout->addWidget(footerLabel, 1);
    footerLayout->addWidget(footerAmount);
    layout->addWidget(footer);
    return box;
}

void FinancialCockpitScreen::refresh()
{
    // The state decides which tab is shown. A switch made here comes back through currentChanged
    // with the index the state already holds.
    if (_tabs->currentIndex() != _state.selectedTab())
        _tabs->setCurrentIndex(_state.selectedTab());
    const bool failed = !_state.loadFailure().isEmpty();
    _failure->setText(QStringLiteral("Unable to load the statements: ") + _state.loadFailure());
    // Loading goes before failure, so a reload after a failed one shows the busy page and not the
    // old reason.
    _body->setCurrentIndex(_state.isLoading() ? 0 : failed ? 2 : 1);
    // Held back while the figures are being read or could not be read.
    _printButton->setEnabled(!_state.isLoading() && !failed);
    // The tables are filled on every change, even behind the busy or failure page, so they match
    // the state when the tabs come into view.
    _buildTrialBalanceTabWithProfessionalTotals();
    _buildGroupedProfitAndLossStatementView();
    _buildDualColumnBalanceSheetView();
}

void FinancialCockpitScreen::_buildTrialBalanceTabWithProfessionalTotals()
{
    const FinancialStatements& s = _state.statements();
    QList<StatementLine> lines;
    for (const StatementRow& row : s.trialBalanceRows) {
        // An account with nothing on either side is left out. The footer is not affected, as its
        // totals come from the statements and are not summed from these lines.
        if (row.dr == 0 && row.cr == 0)
            continue;
        // An account 12 with 500 in debit and 0 in credit reads "#12", its name, the amount of 500
        // and "-".
        lines.push_back({{QStringLiteral("#%1").arg(row.code), row.name,
                          row.dr > 0 ? _state.amountText(row.dr) : QStringLiteral("-"),
                          row.cr > 0 ? _state.amountText(row.cr) : QStringLiteral("-")}});
    }
    _trialBalance->setLines(lines);
    // The order must match the four labels made in the constructor: code, description, debit,
    // credit.
    const QStringList footer{QString(), QStringLiteral("CONSOLIDATED TRIAL BALANCES"), _state.amountText(s.totalDebit),
                             _state.amountText(s.totalCredit)};
    for (int c = 0; c < footer.size(); ++c)
        _trialBalanceFooter[c]->setText(footer[c]);
}

void FinancialCockpitScreen::_buildGroupedProfitAndLossStatementView()
{
    const FinancialStatements& s = _state.statements();
    QList<StatementLine> lines;
    // Appends the accounts that pass the filter and have a balance; it writes into the list above,
    // so the calls below must stay in the order of the statement.
    const auto accounts = [&](const QList<StatementRow>& rows, NaturalBalance side, auto keep) {
        for (const StatementRow& row : rows)
            if (keep(row) && row.balance != 0)
                lines << _buildSimpleAccountingRow(row.code, row.name, side, row.balance);
    };
    const auto all = [](const StatementRow&) { return true; };
    // Headings and totals are added even when no account stands between them, so the statement
    // keeps its shape in an empty year.
    lines << _buildStatementHeaderSection(QStringLiteral("OPERATING REVENUE / INCOME"));
    accounts(s.incomeRows, NaturalBalance::credit, all);
    lines << _buildSummaryTotalMetricTile(QStringLiteral("TOTAL OPERATING REVENUE"), NaturalBalance::credit, s.totalIncome);
    lines << _buildStatementHeaderSection(QStringLiteral("COST OF GOODS SOLD"));
    // The expense accounts are split by one test, here as it stands and further down negated, so
    // an expense with a balance appears in exactly one of the two sections.
    accounts(s.expenseRows, NaturalBalance::debit, [](const StatementRow& r) { return r.isCostOfSales(); });
    lines << _buildSummaryTotalMetricTile(QStringLiteral("TOTAL COST OF SALES"), NaturalBalance::debit, s.totalCostOfSales);
    // A gross result of -400 counts as a profit and reads as a plain figure. The label stays the
    // same for a loss, which shows by its red colour and the brackets.
    lines << _buildResultBadgeSummaryStrip(QStringLiteral("GROSS PROFIT"), s.grossResult <= 0, s.grossResult);
    lines << _buildStatementHeaderSection(QStringLiteral("OPERATING EXPENSES"));
    accounts(s.expenseRows, NaturalBalance::debit, [](const StatementRow& r) { return !r.isCostOfSales(); });
    lines << _buildSummaryTotalMetricTile(QStringLiteral("TOTAL OPERATING EXPENSES"), NaturalBalance::debit,
                                          s.totalOperatingExpenses);
    // Zero falls on the profit side, as it does for the gross result. Here the label changes along
    // with the colour.
    const bool profit = s.netResult <= 0;
    lines << _buildResultBadgeSummaryStrip(profit ? QStringLiteral("NET PROFIT") : QStringLiteral("NET LOSS"), profit,
                                           s.netResult, true);
    _profitAndLoss->setLines(lines);
}

void FinancialCockpitScreen::_buildDualColumnBalanceSheetView()
{
    const FinancialStatements& s = _state.statements();
    QList<StatementLine> assets;
    for (const StatementRow& row : s.assetRows)
        if (row.balance != 0)
            assets << _buildSimpleAccountingRow(row.code, row.name, NaturalBalance::debit, row.balance);
    _assets->setLines(assets);
    // Both subheadings are placed whether or not accounts follow them.
    QList<StatementLine> financing{_buildInlineSubClassificationStickyHeader(QStringLiteral("EXTERNAL CREDITORS & LIABILITIES"))};
    for (const StatementRow& row : s.liabilityRows)
        if (row.balance != 0)
            financing << _buildSimpleAccountingRow(row.code, row.name, NaturalBalance::credit, row.balance);
    financing << _buildInlineSubClassificationStickyHeader(QStringLiteral("OWNERS CAPITAL & RETAINED EARNINGS"));
    for (const StatementRow& row : s.equityRows)
        if (row.balance != 0)
            financing << _buildSimpleAccountingRow(row.code, row.name, NaturalBalance::credit, row.balance);
    // The year's result is not among the equity rows read above, so it gets a line of its own.
    // Code 0 makes the row builder write "P&L" in place of an account number.
    if (s.netResult != 0)
        financing << _buildSimpleAccountingRow(0, QStringLiteral("Current Retained Profit (P&L Current Year)"),
                                               NaturalBalance::credit, s.netResult);
    _financing->setLines(financing);
    // Taken from the statements, not added up from the lines. Assets are read as debits and
    // financing as credits, so both totals are plain figures when they lie on their usual side.
    _assetsTotal->setText(_state.naturalText(NaturalBalance::debit, s.totalAssets));
    _financingTotal->setText(_state.naturalText(NaturalBalance::credit, s.totalFinancing));
}

// The side is the one on which the account normally stands; it decides both how the amount is
// written and which colour it gets. Code 0 is reserved for a line without an account.
StatementLine FinancialCockpitScreen::_buildSimpleAccountingRow(int code, const QString& name, NaturalBalance side,
                                                                double amount) const
{
    StatementLine line{{code == 0 ? QStringLiteral("P&L") : QStringLiteral("#%1").arg(code), name,
                        _state.naturalText(side, amount)}};
    line.foreground = FinancialCockpitScreenState::sideColour(side, amount);
    // Set apart from the amount's colour, so the name stays dark whatever the figure is.
    line.labelForeground = QColor(0x0f, 0x17, 0x2a);
    return line;
}

StatementLine FinancialCockpitScreen::_buildInlineSubClassificationStickyHeader(const QString& title) const
{
    // One text for the whole row, so the span covers all columns; without it the title would be
    // held to the narrow code column.
    StatementLine line{{title}, kAmberText, {}, kAmber, true, StatementLine::Span::all};
    return line;
}

StatementLine FinancialCockpitScreen::_buildStatementHeaderSection(const QString& title) const
{
    return {{title}, QColor(0x0f, 0x17, 0x2a), {}, kShade, true, StatementLine::Span::all};
}

StatementLine FinancialCockpitScreen::_buildSummaryTotalMetricTile(const QString& label, NaturalBalance side, double amount) const
{
    // Two texts in a table of three columns: the label spans, which leaves the last column to the
    // amount.
    return {{label, _state.naturalText(side, amount)}, FinancialCockpitScreenState::sideColour(side, amount), {}, {}, true,
            StatementLine::Span::label};
}

// The profit flag picks only the colours, while the brackets follow from the sign of the amount,
// so callers must derive the flag from that same amount, as amount <= 0.
StatementLine FinancialCockpitScreen::_buildResultBadgeSummaryStrip(const QString& label, bool profit, double amount,
                                                                    bool heavyDutyAccent) const
{
    // A result is credit-natured: a profit reads as a plain figure, a loss in brackets.
    const QString text = _state.naturalText(NaturalBalance::credit, amount);
    // The accented form, used for the net result, sets white text on a dark band; the ordinary one
    // below colours the amount alone and keeps the label dark.
    if (heavyDutyAccent)
        return {{label, text}, Qt::white, {}, profit ? kDarkGreen : kDarkRed, true, StatementLine::Span::label};
    const QColor colour = profit ? FinancialCockpitScreenState::green : FinancialCockpitScreenState::red;
    return {{label, text}, colour, QColor(0x0f, 0x17, 0x2a), profit ? kPaleGreen : kPaleRed, true, StatementLine::Span::label};
}

// The four footer texts as shown, joined by bars. The code cell is empty, so the result begins
// with a bar.
QString FinancialCockpitScreen::trialBalanceFooter() const
{
    QStringList texts;
    for (const QLabel* label : _trialBalanceFooter)
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

QString FinancialCockpitScreen::assetsFooter() const
{
    return _assetsTotal->text();
}

QString FinancialCockpitScreen::financingFooter() const
{
    return _financingTotal->text();
}

void FinancialCockpitScreen::print()
{
    // The document is produced within the next call, which holds up the window until it returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<FinancialCockpitScreenState::PrintOut> out = _state._triggerDirectReportPrintingPipeline();
    // Override cursors stack, so this one is taken off before the preview opens; left on, the wait
    // cursor would cover the whole application.
    QGuiApplication::restoreOverrideCursor();
    // The keyboard stays on the report (PRINT), never on "Dashboard", here and when the preview is closed.
    KeyFocus::offLeaving(this);
    // Without a document there is nothing to preview, and the report simply stays open.
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}
