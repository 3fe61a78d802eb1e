/*
 * Shows a searchable account list beside the chosen account's postings for a date range, with
 * opening balance, totals and closing balance. User actions go to the state object, whose changed
 * signal runs refresh(), and that rewrites the labels and switches the pages. Both panels must be
 * built before the first refresh, which uses their widgets unchecked. Pages are chosen by index,
 * so the order in which the builders add them has to match refresh() and statementView().
 */
#include "presentation/reports/general_ledger_screen.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/report_list.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFrame>
#include <QHeaderView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(GeneralLedgerScreen);

namespace {

using ReportPanels::note;

const QColor kDark(0x0f, 0x17, 0x2a);

// Gives 5 March 2024 as "05-03-2024". An invalid date gives an empty string, leaving only the
// caption on its button.
QString day(const QDate& date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

GeneralLedgerScreen::GeneralLedgerScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the accounts are loaded further down, so that messages from that first load
    // already have somewhere to go.
    _state.setUserReport(&_report);
    QVBoxLayout* layout = ReportPanels::page(
        this, QStringLiteral("GENERAL LEDGER"),
        QStringLiteral("QPushButton { background: #ea580c; color: white; font-weight: bold; border: none; "
                       "border-radius: 4px; padding: 6px 12px; } QPushButton:focus { border: 2px solid white; }"),
        nullptr);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(12);
    // The stretch factors share the width 2 to 5 between the account list and the statement.
    body->addWidget(buildAccountPanel(), 2);
    body->addWidget(buildStatementPanel(), 5);
    layout->addLayout(body, 1);

    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });

    // Order matters from here: the connection comes before the load so that changes it signals
    // reach refresh(), and the direct refresh gives the labels and pages a valid first state
    // before loading begins.
    connect(&_state, &GeneralLedgerScreenState::changed, this, &GeneralLedgerScreen::refresh);
    refresh();
    _state._loadInitializationDependencies();
    // Puts the cursor in the search box, so the user can type an account name or code at once.
    _search->setFocus();
}

// Builds the search box and the account list, and creates _search, _accountStack, _accounts,
// _accountModel and _accountFailure, which the constructor and refresh() use later.
QWidget* GeneralLedgerScreen::buildAccountPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("accountPanel"));
    panel->setStyleSheet(QStringLiteral("#accountPanel { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(panel);
    auto* caption = new QLabel(QStringLiteral("ACCOUNT SELECTOR LEDGER STREAM"), panel);
    caption->setStyleSheet(QStringLiteral("color: #475569; font-weight: bold; letter-spacing: 1px;"));
    layout->addWidget(caption);
    _search = new QLineEdit(panel);
    _search->setPlaceholderText(QStringLiteral("Search account head name or code..."));
    _search->addAction(Icons::icon(Icons::search, QColor(0x64, 0x74, 0x8b)), QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    layout->addWidget(_search);

    // The pages are 0 busy, 1 no accounts, 2 the list and 3 the failure text. refresh() selects
    // them by these numbers, so a new page belongs at the end unless the numbers there change too.
    _accountStack = new QStackedWidget(panel);
    _accountStack->addWidget(busyPage(_accountStack));
    _accountStack->addWidget(note(QStringLiteral("No charts found."), _accountStack));
    _accountModel = new ReportListModel(this);
    _accounts = new ReportListView(_accountModel, _accountStack);
    _accountStack->addWidget(_accounts);
    _accountFailure = failurePage(_accountStack);
    _accountStack->addWidget(_accountFailure);
    layout->addWidget(_accountStack, 1);
    // Needs both the search box and the list, so it has to stay below the creation of the two.
    _accounts->followFrom(_search);
    // The typed text goes to the state and not to the list model, because refresh() fills the
    // model from shownAccounts(); filtering the model itself would be undone by the next refresh.
    connect(_search, &QLineEdit::textChanged, &_state, &GeneralLedgerScreenState::_filterLeftPanelAccounts);
    connect(_accounts, &ReportListView::picked, this, &GeneralLedgerScreen::pickAccount);
    return panel;
}

// Builds the date buttons and the statement area. Labels are created empty here and get their text
// in refresh(), so this method needs no loaded data.
QWidget* GeneralLedgerScreen::buildStatementPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("statementPanel"));
    panel->setStyleSheet(QStringLiteral("#statementPanel { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(panel);

    auto* filter = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("STATEMENT AUDIT FILTER:"), panel);
    caption->setStyleSheet(QStringLiteral("color: #475569; font-weight: bold; letter-spacing: 1px;"));
    filter->addWidget(caption);
    filter->addStretch();
    // Loops over the addresses of the two members, so each new button is stored in _from or _to
    // itself and not in a copy of the pointer. The captions with the dates come from refresh().
    for (QPushButton** button : {&_from, &_to}) {
        *button = new QPushButton(Icons::icon(Icons::dateRange, kDark, 18), QString(), panel);
        (*button)->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #cbd5e1; border-radius: 4px; padding: 5px 10px; "
                                                "background: #f8fafc; color: #0f172a; font-weight: bold; } "
                                                "QPushButton:focus { border: 2px solid #2563eb; }"));
        filter->addWidget(*button);
    }
    layout->addLayout(filter);
    // Both buttons share one picker method; true means the start of the period, false its end.
    connect(_from, &QPushButton::clicked, this, [this] { _selectFilterDateRangePicker(true); });
    connect(_to, &QPushButton::clicked, this, [this] { _selectFilterDateRangePicker(false); });
    auto* divider = new QFrame(panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    layout->addWidget(divider);

    // The pages are 0 busy, 1 the prompt to select an account and 2 the statement. Both refresh()
    // and statementView() depend on this order.
    _statementStack = new QStackedWidget(panel);
    _statementStack->addWidget(busyPage(_statementStack));
    auto* none = new QWidget(_statementStack);
    auto* noneLayout = new QVBoxLayout(none);
    noneLayout->addStretch();
    auto* book = new QLabel(Icons::text(Icons::menuBook), none);
    book->setStyleSheet(Icons::style(56) + QStringLiteral("color: #cbd5e1;"));
    book->setAlignment(Qt::AlignCenter);
    noneLayout->addWidget(book);
    noneLayout->addWidget(note(QStringLiteral("Select an account ledger head from the left stream view to parse transaction records."), none));
    noneLayout->addStretch();
    _statementStack->addWidget(none);

    auto* statement = new QWidget(_statementStack);
    auto* statementLayout = new QVBoxLayout(statement);
    statementLayout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    _accountName = new QLabel(statement);
    _accountName->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #0f172a;"));
    _accountCode = new QLabel(statement);
    _accountCode->setStyleSheet(QStringLiteral("color: #64748b; font-weight: bold;"));
    names->addWidget(_accountName);
    names->addWidget(_accountCode);
    head->addLayout(names, 1);
    auto* printButton = new QToolButton(statement);
    printButton->setIcon(Icons::icon(Icons::print, QColor(0x25, 0x63, 0xeb), 24));
    printButton->setIconSize(QSize(24, 24));
    printButton->setToolTip(QStringLiteral("Print Ledger Statement Summary Book or Export to PDF File"));
    head->addWidget(printButton);
    _opening = new QLabel(statement);
    _opening->setStyleSheet(QStringLiteral("background: #e0f2fe; color: #0c4a6e; font-weight: bold; padding: 8px 12px; "
                                           "border-radius: 4px;"));
    head->addWidget(_opening);
    statementLayout->addLayout(head);
    connect(printButton, &QToolButton::clicked, this, &GeneralLedgerScreen::print);

    // An inner stack for the postings alone: 0 is the table, 1 the note that nothing matched. The
    // account heading and opening balance lie outside it and stay visible for a period without
    // postings.
    _linesStack = new QStackedWidget(statement);
    // The table reads the state's own postings model, which is why refresh() sets the labels but
    // copies no lines.
    _lines = new StatementTableView(_state.postings(), {2, 3, 5, 2, 2}, _linesStack);
    _lines->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; color: white; "
                                                             "background: #0f172a; border: none; padding: 6px; }"));
    _linesStack->addWidget(_lines);
    _linesStack->addWidget(note(QStringLiteral("No transactional postings matched inside the chosen timeframe constraints."),
                                _linesStack));
    statementLayout->addWidget(_linesStack, 1);
    // Placed below the inner stack, not inside it, so the totals and closing balance still show
    // when the period has no postings.
    statementLayout->addWidget(_buildLedgerStatementSummaryFooterCard());
    _statementStack->addWidget(statement);
    layout->addWidget(_statementStack, 1);
    return panel;
}

// Creates the debit, credit and closing labels that refresh() fills and footerTexts() reads. The
// card starts as a child of the screen and moves to the statement page when the caller adds it to
// that layout.
QWidget* GeneralLedgerScreen::_buildLedgerStatementSummaryFooterCard()
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("ledgerFooter"));
    card->setStyleSheet(QStringLiteral("#ledgerFooter { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(card);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    _debitTotal = new QLabel(card);
    _debitTotal->setStyleSheet(QStringLiteral("color: #1b5e20; font-weight: bold;"));
    _creditTotal = new QLabel(card);
    _creditTotal->setStyleSheet(QStringLiteral("color: #b71c1c; font-weight: bold;"));
    totals->addWidget(new QLabel(QStringLiteral("Total Debits (Dr): "), card));
    totals->addWidget(_debitTotal);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Total Credits (Cr): "), card));
    totals->addWidget(_creditTotal);
    layout->addLayout(totals);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    layout->addWidget(divider);
    auto* closing = new QHBoxLayout;
    auto* shield = new QLabel(Icons::text(Icons::verified), card);
    shield->setStyleSheet(Icons::style(20) + QStringLiteral("color: #0f172a;"));
    closing->addWidget(shield);
    auto* label = new QLabel(QStringLiteral("STATEMENT CLOSING RUNNING BALANCE:"), card);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    closing->addWidget(label);
    closing->addStretch();
    _closing = new QLabel(card);
    _closing->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #0f172a;"));
    closing->addWidget(_closing);
    layout->addLayout(closing);
    return card;
}

// Brings the whole screen in line with the state and changes nothing in it, so it can run after
// any change. The account side is always updated, the statement labels only when a statement is
// held.
void GeneralLedgerScreen::refresh()
{
    const QList<QVariantMap>& shown = _state.shownAccounts();
    const std::optional<int> selected = _state.selectedCode();
    // Entries are made from the state's list by row number. The selected code is captured by value
    // because it is a local; the list is captured by reference to avoid a copy.
    _accountModel->show(int(shown.size()), [&shown, selected](int row) {
        const QVariantMap& account = shown[row];
        const int code = account.value(QStringLiteral("code")).toInt();
        // The second line reads like "Code: 1001 | Assets". With no account selected the optional
        // is empty and equals no code, so no entry is marked.
        return ReportListModel::Entry{account.value(QStringLiteral("name")).toString(),
                                      QStringLiteral("Code: %1 | %2").arg(code).arg(account.value(QStringLiteral("parent_header")).toString()),
                                      QString(), selected == code};
    });
    if (!_state.loadFailure().isEmpty())
        _accountFailure->setText(QStringLiteral("The accounts could not be read: ") + _state.loadFailure());
    // The order of the tests decides what wins: loading hides an earlier failure, and a failure
    // comes before the empty check, so an unreadable list is not presented as "No charts found."
    _accountStack->setCurrentIndex(_state.isLoading()                ? 0
                                   : !_state.loadFailure().isEmpty() ? 3
                                   : shown.isEmpty()                 ? 1
                                                                     : 2);
    _from->setText(QStringLiteral("From: ") + day(_state.periodStart()));
    _to->setText(QStringLiteral("To: ") + day(_state.periodEnd()));

    const std::optional<LedgerSummary>& statement = _state.statement();
    // While a statement is being generated the busy page hides one still held from before.
    // Otherwise the page depends on whether a statement exists.
    _statementStack->setCurrentIndex(_state.isGenerating() ? 0 : statement ? 2 : 1);
    // The lines below dereference the optional, which is undefined when it is empty. The labels
    // keep their old text, but the prompt or busy page covers them.
    if (!statement)
        return;
    _accountName->setText(statement->accountName);
    _accountCode->setText(QStringLiteral("ACCOUNT REFERENCE CODE: %1").arg(statement->accountCode));
    _opening->setText(QStringLiteral("PERIOD OPENING BALANCE: ") + _state._formatToAbsoluteAccountingBalance(statement->openingBalance));
    // Chosen by the statement's posting count, not by the rows in the table's model.
    _linesStack->setCurrentIndex(statement->postingCount > 0 ? 0 : 1);
    _debitTotal->setText(_state.money(statement->debitTotal));
    _creditTotal->setText(_state.money(statement->creditTotal));
    _closing->setText(_state._formatToAbsoluteAccountingBalance(statement->closingBalance));
}

// The row counts within the filtered list, not the full chart of accounts. Rows outside it, such
// as -1, are ignored. The account's code is passed on, since a row number changes its meaning with
// the search text.
void GeneralLedgerScreen::pickAccount(int row)
{
    if (row >= 0 && row < _state.shownAccounts().size())
        _state._fetchAndGenerateLedgerStatementReport(_state.shownAccounts()[row].value(QStringLiteral("code")).toInt());
}

void GeneralLedgerScreen::_selectFilterDateRangePicker(bool start)
{
    const QDate first(2000, 1, 1);
    const QDate last(2101, 1, 1);
    const QDate held = start ? _state.periodStart() : _state.periodEnd();
    // The held date is clamped so the dialog opens on a day it allows: 31 December 1999 becomes 1
    // January 2000, and an invalid date, which sorts before valid ones, also becomes the first
    // day.
    DatePickerDialog picker(this, start ? QStringLiteral("From") : QStringLiteral("To"), std::clamp(held, first, last),
                            first, last);
    // Cancelling leaves the period untouched. Only the chosen end is passed on, with the same flag
    // that selected the date shown.
    if (picker.exec() == QDialog::Accepted)
        _state.setPeriodDate(start, picker.selectedDate());
}

// Serves both the print button and Ctrl+P, and opens a preview instead of sending anything to a
// printer.
void GeneralLedgerScreen::print()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<GeneralLedgerScreenState::PrintOut> out = _state._printLedgerStatementDocument();
    // Override cursors stack up in Qt, so each set needs one restore. It is done before the
    // preview opens, which would otherwise show the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}

// Returns the labels as shown, in the order debits, credits, closing balance. Before the first
// statement they are blank and the result is "||"; later the last statement's texts remain, even
// while another page covers them.
QString GeneralLedgerScreen::footerTexts() const
{
    return _debitTotal->text() + QLatin1Char('|') + _creditTotal->text() + QLatin1Char('|') + _closing->text();
}

// Includes the "PERIOD OPENING BALANCE: " caption, not just the amount, and is empty until a
// statement has been shown.
QString GeneralLedgerScreen::openingText() const
{
    return _opening->text();
}

QString GeneralLedgerScreen::statementView() const
{
    // The outer page is checked first because the inner one has meaning only on the statement
    // page: the inner stack starts at index 0 and would answer "lines" before any account was
    // picked.
    switch (_statementStack->currentIndex()) {
    case 0: return QStringLiteral("busy");
    case 1: return QStringLiteral("none");
    default: return _linesStack->currentIndex() == 0 ? QStringLiteral("lines") : QStringLiteral("empty");
    }
}
