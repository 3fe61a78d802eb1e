/*
 * Builds the two-sided screen over OutstandingStatementScreenState and redraws it from that state.
 * User input goes to the state: the filter text directly, a chosen row through selectRow. The
 * state answers with partiesChanged or statementChanged, and showParties or showStatement then
 * rebuilds its side completely, so the widgets hold no figures of their own. The stacked widgets
 * are switched by page number, which ties the order of the addWidget calls in the constructor to
 * the numbers used in the show methods. Export runs the state's PDF routine and opens the result
 * in a preview.
 */
#include "presentation/reports/outstanding_statement_screen.h"
#include "presentation/framework/key_focus.h"

#include "core/app_date.h"
#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/clamped_text_delegate.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(OutstandingStatementScreen);

namespace {

const QColor kDark(0x0f, 0x17, 0x2a);
const QColor kGreen(0x2e, 0x7d, 0x32);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kPurple(0x6a, 0x1b, 0x9a);
const QColor kGrey(0x94, 0xa3, 0xb8);

QLabel* placeholder(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #64748b; font-size: 14px;"));
    return label;
}

} // namespace

// Builds the widgets first, then connects the state's signals, draws the initial state and loads
// the parties last. The show methods use nearly all the widgets made here, so none of them may run
// earlier.
OutstandingStatementScreen::OutstandingStatementScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the load at the end of the constructor, because a failed load reports its error
    // through it.
    _state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topBar = new QWidget(this);
    topBar->setStyleSheet(QStringLiteral("background: #0f172a; color: white;"));
    auto* topLayout = new QHBoxLayout(topBar);
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, Qt::white), QStringLiteral("BACK TO DASHBOARD"), topBar);
    KeyFocus::leaving(back);
    back->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; border: 1px solid #475569; "
                                       "border-radius: 4px; padding: 6px 10px; }"));
    auto* path = new QLabel(QStringLiteral("QUARVO FINANCIAL ENGINE  ›  <b>OUTSTANDING MATRIX SUITE</b>"), topBar);
    path->setStyleSheet(QStringLiteral("color: #cbd5e1;"));
    topLayout->addWidget(back);
    topLayout->addSpacing(12);
    topLayout->addWidget(path);
    topLayout->addStretch();
    layout->addWidget(topBar);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(12);
    layout->addLayout(body, 1);

    // Party panel
    auto* partyPanel = new QWidget(this);
    partyPanel->setFixedWidth(360);
    auto* partyLayout = new QVBoxLayout(partyPanel);
    partyLayout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Party Statements"), partyPanel);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    _search = new QLineEdit(partyPanel);
    _search->setPlaceholderText(QStringLiteral("Filter customers / suppliers..."));
    _search->addAction(Icons::icon(Icons::search, kGrey), QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    // Page 0 is the message and page 1 the table; the modelReset connection below picks between
    // them by row count.
    auto* partyStack = new QStackedWidget(partyPanel);
    _noParties = placeholder(QStringLiteral("No entities mapped."), partyStack);
    partyStack->addWidget(_noParties);
    _parties = new StatementLinesModel({QStringLiteral("Party"), QStringLiteral("Type"), QStringLiteral("Balance")}, 2, this);
    // The name takes what the type and the whole balance leave, over two lines; a name longer still is cut, whole in
    // its tooltip.
    _partyView = new StatementTableView(_parties, {3.3, 1.5, 2.2}, partyStack);
    _partyView->setTextElideMode(Qt::ElideRight);
    clampColumnText(_partyView, 0, 2);
    _partyView->keepWhole(2); // a balance is never cut: "₹ 23600000000.00 Cr" whole
    _partyView->setAlternatingRowColors(true);
    partyStack->addWidget(_partyView);
    partyLayout->addWidget(heading);
    partyLayout->addWidget(_search);
    partyLayout->addWidget(partyStack, 1);
    body->addWidget(partyPanel);
    // Each edit reaches the state at once, which filters its list and emits partiesChanged, so
    // showParties runs for every keystroke.
    connect(_search, &QLineEdit::textChanged, &_state, &OutstandingStatementScreenState::_filterLeftRegistrySearch);
    // Only these two signals load a statement. Moving the current row, as markSelectedParty does,
    // emits neither, so marking a party from code does not read its bills again.
    connect(_partyView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { selectRow(index.row()); });
    connect(_partyView, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { selectRow(index.row()); });
    // Tied to the model's reset rather than to the state's signal, so the pane follows the rows
    // the table really has.
    connect(_parties, &QAbstractItemModel::modelReset, this,
            [this, partyStack] { partyStack->setCurrentIndex(_parties->rowCount() > 0 ? 1 : 0); });

    // Statement area
    _statement = new QStackedWidget(this);
    auto* none = new QWidget(_statement);
    auto* noneLayout = new QVBoxLayout(none);
    auto* folder = new QLabel(none);
    folder->setPixmap(Icons::icon(Icons::findInPage, kGrey).pixmap(64, 64));
    folder->setAlignment(Qt::AlignCenter);
    noneLayout->addStretch();
    noneLayout->addWidget(folder);
    noneLayout->addWidget(placeholder(QStringLiteral("Select a party registry account to generate statement logs."), none));
    noneLayout->addStretch();
    _statement->addWidget(none);

    auto* page = new QWidget(_statement);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("partyCard"));
    card->setStyleSheet(QStringLiteral("#partyCard { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* cardLayout = new QHBoxLayout(card);
    auto* who = new QVBoxLayout;
    // A long name is cut to the card's room (whole in its tooltip): it never widens the window.
    _partyName = new ElidedLabel(QString(), card);
    _partyName->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 17px; color: #0f172a;"));
    _partyClass = new ElidedLabel(QString(), card);
    _partyClass->setStyleSheet(QStringLiteral("color: #475569;"));
    who->addWidget(_partyName);
    who->addWidget(_partyClass);
    auto* position = new QVBoxLayout;
    auto* positionLabel = new QLabel(QStringLiteral("NET STATEMENT POSITION"), card);
    positionLabel->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    positionLabel->setAlignment(Qt::AlignRight);
    _net = new QLabel(card);
    _net->setAlignment(Qt::AlignRight);
    position->addWidget(positionLabel);
    position->addWidget(_net);
    _export = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("Export Statement"), card);
    _export->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; "
                                          "padding: 8px 14px; border-radius: 4px; } "
                                          "QPushButton:disabled { background: #cbd5e1; color: #64748b; }"));
    cardLayout->addLayout(who, 1);
    cardLayout->addLayout(position);
    cardLayout->addSpacing(12);
    cardLayout->addWidget(_export);
    pageLayout->addWidget(card);
    connect(_export, &QPushButton::clicked, this, &OutstandingStatementScreen::exportStatement);

    auto* boxes = new QHBoxLayout;
    // The builder stores each amount label in _ageing, from the youngest bills to the oldest.
    // showStatement fills the labels by the same positions, so its bucket order must change
    // together with these four lines.
    boxes->addWidget(_buildAgingDashboardGridBox(QStringLiteral("0 - 30 Days"), QColor(0x25, 0x63, 0xeb), _ageing[0]));
    boxes->addWidget(_buildAgingDashboardGridBox(QStringLiteral("31 - 60 Days"), QColor(0xea, 0x58, 0x0c), _ageing[1]));
    boxes->addWidget(_buildAgingDashboardGridBox(QStringLiteral("61 - 90 Days"), QColor(0xd9, 0x77, 0x06), _ageing[2]));
    boxes->addWidget(_buildAgingDashboardGridBox(QStringLiteral("Over 90 Days"), QColor(0xdc, 0x26, 0x26), _ageing[3]));
    pageLayout->addLayout(boxes);

    // Page order matters: 0 busy, 1 no bills, 2 the bills, 3 the failure text. showStatement
    // selects the page by these numbers.
    _table = new QStackedWidget(page);
    _table->addWidget(busyPage(_table));
    _table->addWidget(placeholder(QStringLiteral("No transactional journal lines matching search criteria."), _table));
    _bills = new StatementLinesModel({QStringLiteral("Date"), QStringLiteral("Voucher Sequence ID"), QStringLiteral("Ref Invoice"),
                                      QStringLiteral("Debit (+)"), QStringLiteral("Credit (-)"), QStringLiteral("Running Balance")},
                                     3, this);
    auto* billView = new StatementTableView(_bills, {2, 3, 2, 2, 2, 3}, _table);
    billView->setAlternatingRowColors(true);
    // Columns 3, 4 and 5 are debit, credit and running balance; like the party balances, they must
    // not be cut.
    for (int amount : {3, 4, 5})
        billView->keepWhole(amount);
    _table->addWidget(billView);
    _failure = failurePage(_table);
    _table->addWidget(_failure);
    pageLayout->addWidget(_table, 1);
    _statement->addWidget(page);
    body->addWidget(_statement, 1);

    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { _search->setFocus(); _search->selectAll(); });
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { exportStatement(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    // Down from the filter goes into the list.
    auto* down = new QShortcut(QKeySequence(Qt::Key_Down), _search);
    // Limited to the filter field itself, so that Down keeps its normal meaning in the party list.
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, [this] {
        _partyView->setFocus();
        // A first row is offered only when the list has no current one; a party already marked
        // keeps its place. This only moves the cursor, and the statement changes when the row is
        // activated.
        if (_parties->rowCount() > 0 && !_partyView->currentIndex().isValid())
            _partyView->setCurrentIndex(_parties->index(0, 0));
    });

    connect(&_state, &OutstandingStatementScreenState::partiesChanged, this, &OutstandingStatementScreen::showParties);
    connect(&_state, &OutstandingStatementScreenState::statementChanged, this, &OutstandingStatementScreen::showStatement);
    // Both sides are drawn once before the load, since the load emits partiesChanged only and
    // would leave the statement area undrawn.
    showParties();
    showStatement();
    _state._loadAvailableTradingParties();
    _search->setFocus();
}

// Returns the box and hands its amount label back through the reference parameter. The label stays
// empty until showStatement sets its text.
QWidget* OutstandingStatementScreen::_buildAgingDashboardGridBox(const QString& label, const QColor& accent, QLabel*& amount)
{
    auto* box = new QFrame(this);
    // The style sheet selects by this name, so the border is drawn on the frame and not repeated
    // on the labels inside it.
    box->setObjectName(QStringLiteral("ageingBox"));
    box->setStyleSheet(QStringLiteral("#ageingBox { background: white; border: 1px solid #e2e8f0; border-left: 4px solid %1; "
                                      "border-radius: 4px; }")
                           .arg(accent.name()));
    auto* layout = new QVBoxLayout(box);
    auto* caption = new QLabel(label, box);
    caption->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 11px;").arg(accent.name()));
    amount = new QLabel(box);
    layout->addWidget(caption);
    layout->addWidget(amount);
    return box;
}

// Works because showParties writes one line per shown party in the same order, so a row number is
// also an index into shownParties. Sorting or grouping the table would break that.
void OutstandingStatementScreen::selectRow(int row)
{
    if (row >= 0 && row < _state.shownParties().size())
        _state.selectParty(_state.shownParties().at(row));
}

// Rebuilds the list from the state's filtered parties, for a load as well as for a filter change,
// then marks the selected party again.
void OutstandingStatementScreen::showParties()
{
    const OutstandingStatementScreenState& s = _state;
    QList<StatementLine> parties;
    parties.reserve(s.shownParties().size());
    for (const QVariantMap& party : s.shownParties()) {
        const QString type = party.value(QStringLiteral("account_type")).toString();
        const bool supplier = type == QLatin1String("SUPPLIER");
        // What the party stores, or "—": no name, type or balance made up.
        const QString name = party.value(QStringLiteral("name")).toString();
        const std::optional<double> balance = NumberText::stored(party.value(QStringLiteral("current_balance")));
        // The first cell holds two lines, such as "Asha Stores" above "Code: 1204"; a blank name
        // becomes "—" while the code still identifies the party.
        StatementLine line{{(name.trimmed().isEmpty() ? QStringLiteral("—") : name) + QStringLiteral("\nCode: ")
                                + party.value(QStringLiteral("code")).toString(),
                            type, balance ? s.currency().balance(*balance) : QStringLiteral("—")}};
        line.icon = supplier ? Icons::icon(Icons::storefront, QColor(0xea, 0x58, 0x0c))
                             : Icons::icon(Icons::person, QColor(0x25, 0x63, 0xeb));
        // Only a stored balance below zero is red; a missing one keeps the dark colour of its "—".
        line.cellForeground = {kDark, QColor(0x47, 0x55, 0x69), balance && *balance < 0 ? kRed : kDark};
        line.boldColumn = 0;
        parties << line;
    }
    // An empty list has two meanings, nothing to show or a failed read, and the pane's text tells
    // them apart. It is set before the lines so that it is right when the reset brings the pane
    // up.
    _noParties->setText(s.partiesFailure().isEmpty() ? QStringLiteral("No entities mapped.") : s.partiesFailure());
    _parties->setLines(parties);
    // Row heights depend on the text, which has at least the name and code lines, so they are
    // measured anew for each set of lines.
    _partyView->resizeRowsToContents();
    // A model reset drops the view's current row, so the selection has to be restored from the
    // state's party code.
    markSelectedParty();
}

// Finds the selected party by its code, since its row number changes with the filter. When the
// filter hides the party, the list shows no selection while its statement stays open on the right.
void OutstandingStatementScreen::markSelectedParty()
{
    if (!_state.selectedPartyCode())
        return;
    const QList<QVariantMap>& shown = _state.shownParties();
    for (int row = 0; row < shown.size(); ++row)
        if (shown.at(row).value(QStringLiteral("code")).toInt() == *_state.selectedPartyCode()) {
            // An already correct row is left alone, which keeps the cell the user is on instead of
            // jumping to column 0.
            if (_partyView->currentIndex().row() != row)
                _partyView->setCurrentIndex(_parties->index(row, 0));
            return;
        }
    _partyView->clearSelection();
}

// Redraws the right side from the state. It runs several times for one selection: when the party
// is set, when loading starts and when the rows are ready.
void OutstandingStatementScreen::showStatement()
{
    const OutstandingStatementScreenState& s = _state;
    markSelectedParty();
    if (!s.selectedPartyCode()) {
        _statement->setCurrentIndex(0);
        return;
    }
    _statement->setCurrentIndex(1);
    _partyName->setFullText(s.shownPartyName().toUpper());
    _partyClass->setFullText(QStringLiteral("Account Code Segment: %1 | Account Class Mapping: %2")
                             .arg(*s.selectedPartyCode())
                             .arg(s.shownAccountType()));
    const bool debit = s.netBalance() >= 0;
    // After a failed read the state holds no rows and a net of 0. Showing "—" for the net and the
    // ageing boxes keeps those zeros from passing for a settled account.
    const bool failed = !s.loadFailure().isEmpty();
    _net->setText(failed ? QStringLiteral("—") : s.sided(s.netBalance()));
    _net->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; color: %1;").arg((debit ? kGreen : kRed).name()));
    // While a load runs the state still holds the previous rows, so canExport alone could enable
    // the button under the new party's name.
    _export->setEnabled(s.canExport() && !s.isLoading());
    const BillAgeing::Bucket order[] = {BillAgeing::Bucket::upTo30, BillAgeing::Bucket::upTo60, BillAgeing::Bucket::upTo90,
                                        BillAgeing::Bucket::over90};
    for (int i = 0; i < 4; ++i) {
        const double amount = s.buckets().amount(order[i]);
        _ageing[i]->setText(failed ? QStringLiteral("—") : s.sided(amount));
        // A bucket at zero or in credit is greyed, so the boxes with money owed as debit stand
        // out.
        _ageing[i]->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: %1;")
                                      .arg(amount > 0 ? kDark.name() : kGrey.name()));
    }

    QList<StatementLine> bills;
    bills.reserve(s.rows().size());
    const int d = s.currency().decimals;
    for (const OutstandingRow& row : s.rows()) {
        // The state writes "N/A" for a bill without a day; that text is passed through, as it is
        // no date to format.
        StatementLine line{{row.billDate == QLatin1String("N/A") ? row.billDate : AppDate::format(row.billDate),
                            row.voucherNumber, row.billNo,
                            row.dr > 0 ? NumberText::fixed(row.dr, d) : QStringLiteral("-"),
                            row.cr > 0 ? NumberText::fixed(row.cr, d) : QStringLiteral("-"),
                            s.sided(row.balance, false)}};
        line.cellForeground = {QColor(), QColor(), QColor(), QColor(), kPurple, row.balance >= 0 ? kGreen : kRed};
        line.boldColumn = 5;
        bills << line;
    }
    _bills->setLines(bills);
    _failure->setText(QStringLiteral("The bills of %1 could not be read: %2").arg(s.partyLabel(), s.loadFailure()));
    // The order of the tests decides. Loading comes first because the old rows are still there,
    // and failure comes before the empty test because a failed read also leaves no rows and would
    // otherwise claim that there are no bills.
    _table->setCurrentIndex(s.isLoading() ? 0 : failed ? 3 : s.rows().isEmpty() ? 1 : 2);
}

// Joins the label texts themselves, net first and then the boxes from youngest to oldest, so a
// failed load gives five dashes.
QString OutstandingStatementScreen::figures() const
{
    QStringList texts{_net->text()};
    for (const QLabel* label : _ageing)
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

void OutstandingStatementScreen::exportStatement()
{
    // Ctrl+P calls this directly, without passing the button and its disabled state, so the
    // condition is tested here too.
    if (!_state.canExport())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<OutstandingStatementScreenState::PrintOut> out = _state._executePdfPrinterTaskRoutine();
    QGuiApplication::restoreOverrideCursor();
    // Without a result there is nothing to open; the state has already told the user why.
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}
