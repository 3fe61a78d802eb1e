/*
 * Builds the screen on which a journal of many debit and credit lines is entered, balanced, saved
 * and looked up again. What the user types goes to the state object, and the state's three signals
 * bring it back through syncForm, syncLines and syncHistory, which redraw the form, the grid with
 * its totals, and the history. Lines are known by their position in the state's list, and the
 * grid's buttons and the allocation dialogs hand that position back. A save takes the date being
 * typed, stores the journal, offers the preview and only then starts the next voucher.
 */
#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/text_limit.h"

#include "core/number_text.h"
#include "presentation/accounting/entry_list.h"
#include "presentation/accounting/journal_bill_allocation_dialog.h"
#include "presentation/accounting/journal_dialogs.h"
#include "presentation/accounting/journal_job_allocation_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/printing/voucher_preview.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/widgets/figure_field.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(MultiJournalVoucherScreen);

namespace {

// Icons of the icon font that only this screen draws.
constexpr char16_t kWorkIcon = 0xe8f9, kPdfIcon = 0xe415;

// The property naming the line of a BILL or JOB button.
constexpr char kAllocateLine[] = "journalLine";

// The history model's own roles, filled in syncHistory and read in paintEntry; they start above
// Qt::UserRole to keep clear of the roles Qt uses itself.
enum HistoryRole { NumberRole = Qt::UserRole + 1, DateRole, NarrationRole, CountRole, AmountRole };
// The order has to match the header labels in buildEntry and the items appended in syncLines.
// ColumnCount stays last, since its value, 6, is the model's column count.
enum Column { NumberColumn, AccountColumn, NarrationColumn, DebitColumn, CreditColumn, ActionColumn, ColumnCount };
// Shared by the Debit and Credit columns and the totals under them, as kActionWidth is by the
// Action column and the badge; separate values would put them out of line.
constexpr int kAmountWidth = 150;
constexpr int kActionWidth = 190;

// A history entry: the number (blue) with a PDF mark, the date, the narration, and the line count with the total.
class HistoryEntryDelegate : public EntryDelegate {
public:
    // Matches the geometry of paintEntry: four rows of text, and 24 pixels besides them, made of 6
    // above, 6 below and three gaps of 4. A row added there needs both numbers changed.
    HistoryEntryDelegate() : EntryDelegate(4, 24) {}

protected:
    bool paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        fillCurrent(painter, option, QColor(0xef, 0xf6, 0xff));
        const QRect area = option.rect.adjusted(10, 6, -10, -6);
        const int h = option.fontMetrics.height();
        // The rectangle of text row n, counted from 0. With a font height of 16 each row takes 20
        // pixels, so row 2 starts 40 below the top of the area.
        const auto row = [&](int n) { return QRect(area.left(), area.top() + n * (h + 4), area.width(), h); };
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(QColor(0x1d, 0x4e, 0xd8));
        // The number gives up the font height and 4 pixels on the right, the place where the PDF
        // mark is drawn next.
        painter->drawText(row(0).adjusted(0, 0, -h - 4, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data(NumberRole).toString());
        painter->setFont(Icons::font(h));
        painter->setPen(QColor(0xdc, 0x26, 0x26));
        painter->drawText(QRect(row(0).right() - h, row(0).top(), h, h), Qt::AlignCenter, Icons::text(kPdfIcon));
        // The icon font is still set from the mark; without going back to the option's font the
        // date would be drawn with it.
        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(row(1), Qt::AlignLeft | Qt::AlignVCenter, index.data(DateRole).toString());
        painter->setPen(option.palette.color(QPalette::Text));
        // The narration has no fixed length, so it is cut to the row's width with "…" and does not
        // run out of the entry.
        painter->drawText(row(2), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(NarrationRole).toString(), Qt::ElideRight, area.width()));
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(row(3), Qt::AlignLeft | Qt::AlignVCenter, index.data(CountRole).toString());
        // The total shares the last row with the line count, one aligned to the right and the
        // other to the left.
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(row(3), Qt::AlignRight | Qt::AlignVCenter, index.data(AmountRole).toString());
        return true;
    }
};

// Makes one label of the totals bar without any text. The caption is kept as a property, because
// syncLines writes caption and figure together each time the lines change.
QLabel* total(const QString& caption, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedWidth(kAmountWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setProperty("caption", caption);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
    return label;
}

} // namespace

MultiJournalVoucherScreen::MultiJournalVoucherScreen(QWidget* parent)
    : VoucherScreenFrame(QStringLiteral("MULTI LINE JOURNAL ENTRY"), parent), _state(new MultiJournalVoucherScreenState(this))
{
    // The panes have to be built before the rest of the constructor: the F2 key needs _account,
    // and the three sync methods write to widgets that are null until then.
    layOutPanes(*_state, {{buildHistoryPane(), 0}, {buildEntry(), 1}});
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addPickerKey(QKeySequence(Qt::Key_F2), _account, [this] { openAccountPicker(); });

    // Three signals keep the redraws apart, so a change of the form or the history does not by
    // itself rebuild the grid and its buttons.
    connect(_state, &MultiJournalVoucherScreenState::formChanged, this, &MultiJournalVoucherScreen::syncForm);
    connect(_state, &MultiJournalVoucherScreenState::linesChanged, this, &MultiJournalVoucherScreen::syncLines);
    connect(_state, &MultiJournalVoucherScreenState::historyChanged, this, &MultiJournalVoucherScreen::syncHistory);
    // Leaving by Escape or the "Dashboard" button with lines not saved asks first.
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });
    // The connections only bring later changes, so the state's starting values are put on the
    // widgets once by hand.
    syncForm();
    syncLines();
    syncHistory();
}

void MultiJournalVoucherScreen::firstShown()
{
    _state->open();
    focusSelected(_date->edit());
}

QWidget* MultiJournalVoucherScreen::buildHistoryPane()
{
    QFrame* pane = whitePane(QStringLiteral("journalHistory"), this);
    pane->setFixedWidth(280);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 6);
    auto* strip = new QLabel(QStringLiteral("<b>JOURNAL HISTORY</b><br><span style='color:#cbd5e1'>View and print saved journals</span>"), pane);
    strip->setStyleSheet(QStringLiteral("background: #0f172a; color: white; padding: 10px; border-top-left-radius: 6px; border-top-right-radius: 6px;"));
    layout->addWidget(strip);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(6, 0, 6, 0);
    _historySearch = new QLineEdit(pane);
    _historySearch->setPlaceholderText(QStringLiteral("Search voucher..."));
    _historySearch->addAction(Icons::icon(Icons::search, QColor(0x64, 0x74, 0x8b)), QLineEdit::LeadingPosition);
    searchRow->addWidget(_historySearch, 1);
    auto* refresh = new QToolButton(pane);
    refresh->setIcon(Icons::icon(Icons::refresh, QColor(0x0f, 0x17, 0x2a)));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    searchRow->addWidget(refresh);
    layout->addLayout(searchRow);
    // The search and the refresh button call the state directly; the list itself changes only when
    // historyChanged brings syncHistory.
    connect(_historySearch, &QLineEdit::textChanged, _state, &MultiJournalVoucherScreenState::_filterHistoricalJournals);
    connect(refresh, &QToolButton::clicked, _state, &MultiJournalVoucherScreenState::_loadHistoricalJournals);

    _historyArea = new EntryListArea(new HistoryEntryDelegate, pane);
    auto* busy = new QProgressBar(_historyArea);
    // A range of 0 to 0 makes the bar run without showing a percentage, as the length of the load
    // is not known.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    // The order of these two pages matters: syncHistory chooses by number, 0 for the running bar
    // and 1 for the "No journal vouchers" message.
    _historyArea->addPage(busy);
    _historyArea->addMessagePage(QStringLiteral("%1<br>No journal vouchers").arg(Icons::html(Icons::history, 32, QColor(0x94, 0xa3, 0xb8))));
    layout->addWidget(_historyArea, 1);
    // The row is a position in the shown, filtered history, which holds because syncHistory fills
    // the model in that same order.
    _historyArea->openOnActivation([this](int row) { openHistoricalJournal(row); });
    return pane;
}

QWidget* MultiJournalVoucherScreen::buildEntry()
{
    QFrame* form = whitePane(QStringLiteral("journalEntry"), this);
    auto* layout = new QVBoxLayout(form);

    auto* header = new QHBoxLayout;
    auto* numberBox = new QVBoxLayout;
    auto* numberCaption = new QLabel(QStringLiteral("Journal Voucher No."), form);
    numberCaption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    _number = new QLabel(form);
    _number->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #0f172a;"));
    numberBox->addWidget(numberCaption);
    numberBox->addWidget(_number);
    numberBox->addStretch(); // at the top, level with the date's caption over the date's message line
    header->addLayout(numberBox);
    header->addStretch();
    _date = new DateField(QStringLiteral("Voucher Date"), form);
    _date->setFixedWidth(170);
    connect(_date, &DateField::dateEntered, _state, &MultiJournalVoucherScreenState::setVoucherDate);
    header->addWidget(captioned(QStringLiteral("Voucher Date"), _date, form), 0, Qt::AlignTop);
    layout->addLayout(header);
    _voucherNarration = new QPlainTextEdit(form);
    TextLimit::apply(_voucherNarration, TextLimit::narration);
    _voucherNarration->setPlaceholderText(QStringLiteral("Enter overall narration"));
    // By default a text edit puts a tab character into the text; here Tab has to go on to the
    // account.
    _voucherNarration->setTabChangesFocus(true);
    // Room for two lines of text, with 14 pixels for the frame and margins.
    _voucherNarration->setFixedHeight(2 * fontMetrics().lineSpacing() + 14);
    // This signal also fires when the program sets the text, unlike textEdited on the line edits.
    // That is why syncForm blocks signals while it fills this field.
    connect(_voucherNarration, &QPlainTextEdit::textChanged, this,
            [this] { _state->setVoucherNarration(_voucherNarration->toPlainText()); });
    layout->addWidget(captioned(QStringLiteral("Voucher Narration"), _voucherNarration, form));

    auto* entry = new QFrame(form);
    entry->setObjectName(QStringLiteral("entryPanel"));
    entry->setStyleSheet(QStringLiteral("#entryPanel { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* entryLayout = new QVBoxLayout(entry);
    auto* first = new QHBoxLayout;
    _account = new QLineEdit(entry);
    // An account is only ever chosen in the picker, never typed, so the state cannot hold a name
    // without a code behind it. The event filter below makes a click, Enter or Space on the field
    // open the picker.
    _account->setReadOnly(true);
    _account->setToolTip(QStringLiteral("F2"));
    QAction* search = _account->addAction(Icons::icon(Icons::search, QColor(0x47, 0x55, 0x69)), QLineEdit::TrailingPosition);
    connect(search, &QAction::triggered, this, &MultiJournalVoucherScreen::openAccountPicker);
    _account->installEventFilter(this);
    _amount = new QLineEdit(entry);
    _amount->setAlignment(Qt::AlignRight);
    FigureField::mark(_amount);
    // textEdited comes only from the user's typing, so syncForm can set the text without it coming
    // back here. The message is renewed at every keystroke and does not wait for a signal of the
    // state.
    connect(_amount, &QLineEdit::textEdited, this, [this](const QString& text) {
        _state->setAmountText(text);
        showAmountProblem();
    });
    _side = new QComboBox(entry);
    // The item data is the sign a line carries in accountSign, 1 for debit and -1 for credit. The
    // positions count too: syncForm selects 0 for debit and 1 for credit.
    _side->addItem(QStringLiteral("Debit (Dr)"), 1);
    _side->addItem(QStringLiteral("Credit (Cr)"), -1);
    // activated fires on the user's choice only, so setting the index in syncForm does not write
    // back to the state.
    connect(_side, &QComboBox::activated, this, [this](int index) { _state->setEntrySide(_side->itemData(index).toInt()); });
    // The account and the amount say under them why ADD refused them (the amount also what is wrong with it as it is
    // typed), over two lines whose room stays, so the row does not jump; a longer message is cut, whole in its
    // tooltip. Their frames keep one style sheet, red only while refused.
    QWidget* accountBox = captioned(QStringLiteral("Account"), _account, entry);
    _accountProblem = new FieldMessage(accountBox, 2);
    _accountProblem->setObjectName(QStringLiteral("accountProblem"));
    accountBox->layout()->addWidget(_accountProblem);
    first->addWidget(accountBox, 4, Qt::AlignTop);
    QWidget* amountBox = captioned(QStringLiteral("Amount"), _amount, entry);
    _amountProblem = new FieldMessage(amountBox, 2);
    _amountProblem->setObjectName(QStringLiteral("amountProblem"));
    amountBox->layout()->addWidget(_amountProblem);
    first->addWidget(amountBox, 2, Qt::AlignTop);
    first->addWidget(captioned(QStringLiteral("Entry Type"), _side, entry), 2, Qt::AlignTop);
    entryLayout->addLayout(first);
    auto* second = new QHBoxLayout;
    _lineNarration = new QLineEdit(entry);
    TextLimit::apply(_lineNarration, TextLimit::narration);
    _lineNarration->setPlaceholderText(QStringLiteral("Optional explanation"));
    connect(_lineNarration, &QLineEdit::textEdited, _state, &MultiJournalVoucherScreenState::setLineNarration);
    // Enter in the narration does not go through the button, so the lock the button shows during a
    // save has to be tested here. _add is created further down, but it is read only when the key
    // is pressed.
    connect(_lineNarration, &QLineEdit::returnPressed, this, [this] {
        if (_add->isEnabled())
            addLine();
    });
    _add = new QPushButton(QStringLiteral("ADD"), entry);
    _add->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 22px; }"
                                       "QPushButton:disabled { background: #94a3b8; }"));
    connect(_add, &QPushButton::clicked, this, &MultiJournalVoucherScreen::addLine);
    second->addWidget(captioned(QStringLiteral("Line Narration"), _lineNarration, entry), 1);
    second->addWidget(_add, 0, Qt::AlignBottom);
    entryLayout->addLayout(second);
    layout->addWidget(entry);

    _gridArea = new QStackedWidget(form);
    auto* empty = new QLabel(QStringLiteral("<b>No journal lines added.</b><br>Select an account, enter an amount, choose Debit or "
                                            "Credit and click ADD."),
                             _gridArea);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setStyleSheet(QStringLiteral("color: #64748b; border: 1px dashed #cbd5e1; border-radius: 6px; padding: 16px;"));
    // Page 0 is the hint and page 1, added below, the grid; syncLines switches between them by
    // number.
    _gridArea->addWidget(empty);
    _lines = new QStandardItemModel(0, ColumnCount, this);
    _lines->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Account"), QStringLiteral("Line Narration"),
                                       QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Action")});
    _grid = new QTableView(_gridArea);
    _grid->setModel(_lines);
    _grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    _grid->setSelectionMode(QAbstractItemView::SingleSelection);
    _grid->verticalHeader()->hide();
    // Two text lines high, because the account cell shows the name with the code under it.
    _grid->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 14);
    _grid->setWordWrap(true);
    QHeaderView* columnsHeader = _grid->horizontalHeader();
    // Sets every column, so it has to come before the loop that fixes four of them. The account
    // and the narration stay stretched and share the width that is left.
    columnsHeader->setSectionResizeMode(QHeaderView::Stretch);
    for (const int column : {int(NumberColumn), int(DebitColumn), int(CreditColumn), int(ActionColumn)})
        columnsHeader->setSectionResizeMode(column, QHeaderView::Fixed);
    _grid->setColumnWidth(NumberColumn, 40);
    _grid->setColumnWidth(DebitColumn, kAmountWidth);
    _grid->setColumnWidth(CreditColumn, kAmountWidth);
    _grid->setColumnWidth(ActionColumn, kActionWidth);
    // Always shown, so the columns do not move when the lines outgrow the view; the totals bar
    // counts on its width being there.
    _grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The lines are one stop of Tab: the arrows move between them, Tab goes on to SAVE.
    _grid->setTabKeyNavigation(false);
    _grid->setToolTip(QStringLiteral("Arrows: move between lines · Enter: BILL or JOB allocation · Delete: remove the line"));
    // The filter gives the grid its Delete and Enter keys, as eventFilter describes.
    _grid->installEventFilter(this);
    _gridArea->addWidget(_grid);
    layout->addWidget(_gridArea, 1);

    auto* totals = new QFrame(form);
    totals->setObjectName(QStringLiteral("totalsBar"));
    totals->setStyleSheet(QStringLiteral("#totalsBar { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 4px; }"));
    auto* totalsRow = new QHBoxLayout(totals);
    // The right margin is the width of the scroll bar plus 6, which keeps each total under its
    // column: with a bar of 16 pixels the margin is 22.
    totalsRow->setContentsMargins(6, 4, _grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6, 4);
    totalsRow->setSpacing(0);
    totalsRow->addStretch();
    _totalDebit = total(QStringLiteral("TOTAL DEBIT"), QColor(0x16, 0xa3, 0x4a), totals);
    _totalCredit = total(QStringLiteral("TOTAL CREDIT"), QColor(0xdc, 0x26, 0x26), totals);
    totalsRow->addWidget(_totalDebit);
    totalsRow->addWidget(_totalCredit);
    // The badge keeps the width of the lines' Action column: a difference too long for it is cut with "…", whole in
    // its tooltip.
    _statusBadge = new QFrame(totals);
    _statusBadge->setObjectName(QStringLiteral("statusBadge"));
    _statusBadge->setFixedWidth(kActionWidth);
    auto* badgeRow = new QHBoxLayout(_statusBadge);
    badgeRow->setContentsMargins(8, 4, 8, 4);
    badgeRow->setSpacing(4);
    _statusIcon = new QLabel(Icons::text(Icons::check), _statusBadge);
    _status = new ElidedLabel(QString(), _statusBadge);
    _status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // its text's width while it fits, less when not
    badgeRow->addStretch();
    badgeRow->addWidget(_statusIcon);
    badgeRow->addWidget(_status);
    badgeRow->addStretch();
    totalsRow->addWidget(_statusBadge);
    layout->addWidget(totals);

    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), QStringLiteral("SAVE MULTI-LINE JOURNAL VOUCHER"), form);
    _save->setToolTip(QStringLiteral("Ctrl+S"));
    _save->setMinimumHeight(40);
    connect(_save, &QPushButton::clicked, this, &MultiJournalVoucherScreen::save);
    layout->addWidget(_save);
    // Each call places one widget after another, so together they form a chain from the date to
    // the save. syncLines later puts the BILL and JOB buttons between the grid and the save.
    QWidget::setTabOrder(_date->edit(), _voucherNarration);
    QWidget::setTabOrder(_voucherNarration, _account);
    QWidget::setTabOrder(_account, _amount);
    QWidget::setTabOrder(_amount, _side);
    QWidget::setTabOrder(_side, _lineNarration);
    QWidget::setTabOrder(_lineNarration, _add);
    QWidget::setTabOrder(_add, _grid);
    QWidget::setTabOrder(_grid, _save);
    return form;
}

void MultiJournalVoucherScreen::addLine()
{
    // After a line is taken the focus returns to the account, so line after line can be entered
    // from the keyboard.
    if (_state->_addJournalLine()) {
        _account->setFocus();
        return;
    }
    // Refused: the keys go to the field whose message says why.
    if (!_state->accountRefusal().isEmpty()) {
        _account->setFocus();
    } else if (!_state->amountRefusal().isEmpty()) {
        // Selecting the refused amount lets the next digits replace it. An account refusal is
        // looked at first, so when both fields are refused the focus goes to the account.
        _amount->setFocus();
        _amount->selectAll();
    }
}

// Handles the account field and the grid, on which this filter was installed; returning true keeps
// the event from the widget, and everything else goes on as usual.
bool MultiJournalVoucherScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Any event that is not a key press gives 0, which equals none of the keys compared below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    // The filter sees an event before the widget does, so the lock during a save has to be tested
    // here as well.
    if (watched == _account && _account->isEnabled()
        && (event->type() == QEvent::MouseButtonRelease || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        openAccountPicker();
        return true;
    }
    if (watched == _grid && key == Qt::Key_Delete && _grid->currentIndex().isValid() && !_state->saving()) {
        _state->_removeJournalLine(_grid->currentIndex().row());
        return true;
    }
    // Enter (or Space) on a party or job line opens its allocation, as its BILL or JOB button does.
    if (watched == _grid && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && _grid->currentIndex().isValid()
        && !_state->saving()) {
        const int row = _grid->currentIndex().row();
        // The position comes from the view and the line from the state, so it is checked against
        // the state's list before it is used.
        if (row < _state->journalLines().size()) {
            const MultiJournals::Line& line = _state->journalLines().at(row);
            if (_state->_isPartyAccount(line))
                openBillAllocation(row);
            else if (_state->_isProjectAccount(line))
                openJobAllocation(row);
        }
        // Swallowed even when the line has nothing to allocate, so Enter on the grid never has
        // another effect.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* MultiJournalVoucherScreen::openAccountPicker()
{
    auto* dialog = new JournalAccountPickerDialog(this, *_state);
    // open() returns at once and nobody keeps the dialog, so it deletes itself on closing. The
    // pointer returned to the caller is good only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] { _amount->setFocus(); _amount->selectAll(); });
    dialog->open();
    return dialog;
}

// Opens the bill allocation of one line and writes the result back to the line at the same
// position. Returns null, with no dialog, when the state gives no allocation for that line.
QWidget* MultiJournalVoucherScreen::openBillAllocation(int line)
{
    std::shared_ptr<JournalBillAllocation> popup = _state->_openBillAllocation(line);
    if (!popup)
        return nullptr;
    auto* dialog = new JournalBillAllocationDialog(this, *popup);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MultiJournalVoucherScreenState> state(_state);
    // Capturing popup keeps the allocation alive as long as this connection exists, since the
    // local pointer ends with the method. The dialog can still be read here: deletion on close is
    // put off to the event loop.
    connect(dialog, &QDialog::accepted, this, [state, dialog, line, popup] {
        if (state)
            state->setPartyAllocations(line, dialog->result());
    });
    dialog->open();
    return dialog;
}

// The same course as openBillAllocation, for the job allocation: null when the state gives none,
// and the result stored only if the dialog is accepted.
QWidget* MultiJournalVoucherScreen::openJobAllocation(int line)
{
    std::shared_ptr<JournalJobAllocation> popup = _state->_openJobAllocation(line);
    if (!popup)
        return nullptr;
    auto* dialog = new JournalJobAllocationDialog(this, *popup);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MultiJournalVoucherScreenState> state(_state);
    // As with the bills, popup is captured to keep the allocation alive while the dialog is open.
    // A cancelled dialog leaves the line's jobs as they were.
    connect(dialog, &QDialog::accepted, this, [state, dialog, line, popup] {
        if (state)
            state->setJobAllocations(line, dialog->result());
    });
    dialog->open();
    return dialog;
}

QWidget* MultiJournalVoucherScreen::openHistoricalJournal(int row)
{
    // The row counts in the filtered list, not in the whole history; the journal is then fetched
    // by its id, so a search changes nothing about which one opens.
    if (row < 0 || row >= _state->shownHistory().size())
        return nullptr;
    auto journal = _state->_openHistoricalJournal(_state->shownHistory().at(row).id);
    if (!journal)
        return nullptr;
    auto* dialog = new JournalDetailDialog(this, *_state, *journal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QListView* MultiJournalVoucherScreen::historyView() const
{
    return _historyArea->list();
}

// Called by the button and by Ctrl+S. The key does not pass through the button, so its enabled
// state, set in syncForm, is tested first.
void MultiJournalVoucherScreen::save()
{
    // A date still being typed is taken first; one that is no date stops the save with its message.
    if (!_save->isEnabled() || !_date->commit() || !dateAccepted(_state->voucherDate()))
        return;
    const std::optional<qint64> id = _state->_saveJournalVoucher();
    // No id means the journal was not saved; the form is left as it is, with its lines still
    // there.
    if (!id)
        return;
    // The preview may call back long after this method has returned, when the screen may already
    // be closed; the guarded pointer turns that call into nothing.
    QPointer<MultiJournalVoucherScreen> self(this);
    const auto nextVoucher = [self] {
        if (!self)
            return;
        self->_state->_finishSave();
        // The next voucher is typed from its date, not in the history's search.
        focusSelected(self->_date->edit());
    };
    // When the preview takes the callback it is left to call it; when it returns false the
    // callback is run here. Either way the state's _finishSave() is reached, which the next
    // voucher depends on.
    if (!previewVoucher(this, *id, MultiJournalVoucherScreenState::printFileName(_state->lastPostedNumber()), nextVoucher))
        nextVoucher();
}

// Copies the state to the form. The editable fields are written only when they differ, because
// setting the same text again would move the cursor of someone typing.
void MultiJournalVoucherScreen::syncForm()
{
    const MultiJournalVoucherScreenState& s = *_state;
    _body->setCurrentIndex(s.isLoading() ? 0 : 1);
    _number->setText(s.voucherNumberPreview());
    if (_date->date() != s.voucherDate())
        _date->setDate(s.voucherDate());
    if (_voucherNarration->toPlainText() != s.voucherNarration()) {
        // Without the block, setting the text would fire textChanged and send the narration
        // straight back to the state.
        const QSignalBlocker block(_voucherNarration);
        _voucherNarration->setPlainText(s.voucherNarration());
    }
    _account->setText(s.selectedAccountName());
    if (_amount->text() != s.amountText())
        _amount->setText(s.amountText());
    showAmountProblem();
    _side->setCurrentIndex(s.entrySide() == 1 ? 0 : 1);
    if (_lineNarration->text() != s.lineNarration())
        _lineNarration->setText(s.lineNarration());
    // The lines are taken as they stand when SAVE is pressed: the entry is locked until the save has finished.
    const bool editable = !s.saving();
    for (QWidget* w : std::initializer_list<QWidget*>{_date, _voucherNarration, _account, _amount, _side, _lineNarration, _add, _grid})
        w->setEnabled(editable);
    // The balance plays no part here: an unbalanced journal only turns the button grey in
    // syncLines, while a save, a load or a failed load really disables it.
    _save->setEnabled(!s.saving() && !s.isLoading() && !s.loadFailed());
    _save->setText(s.saving() ? QStringLiteral("SAVING JOURNAL...") : QStringLiteral("SAVE MULTI-LINE JOURNAL VOUCHER"));
}

// Renews the messages and frames of both the account and the amount, not of the amount alone. It
// runs after each keystroke in the amount and at each syncForm.
void MultiJournalVoucherScreen::showAmountProblem()
{
    const QString accountRefusal = _state->accountRefusal();
    _accountProblem->showMessage(accountRefusal);
    _account->setStyleSheet(FieldMessage::fieldFrame(!accountRefusal.isEmpty()));
    // ADD's refusal, else what is wrong with the amount as it is typed.
    const QString amountRefusal = _state->amountRefusal();
    // A refusal from ADD goes before the check of the typed text, so only one of the two is shown
    // at a time.
    const QString problem = amountRefusal.isEmpty() ? _state->amountProblem().value_or(QString()) : amountRefusal;
    _amountProblem->showMessage(problem);
    _amount->setStyleSheet(FieldMessage::fieldFrame(!problem.isEmpty()));
}

// Rebuilds the whole grid from the state's lines, then the Tab order, the totals, the badge and
// the colour of the save. Nothing in a row is updated in place, so the positions the buttons
// remember are always fresh.
void MultiJournalVoucherScreen::syncLines()
{
    const MultiJournalVoucherScreenState& s = *_state;
    // A line's BILL or JOB button holding the keyboard is made again below: the keyboard stays on that line's.
    const QWidget* held = window()->focusWidget();
    // The property is tested for being there, because a missing one also reads as 0 and would look
    // like the first line. -1 means that no allocation button has the keyboard.
    const int heldLine = held && held->property(kAllocateLine).isValid() ? held->property(kAllocateLine).toInt() : -1;
    QWidget* tabBefore = _grid;
    // The grid is the fallback: if the line is gone or no longer has a button, the keyboard lands
    // there and is not lost with the old button.
    QWidget* refocus = heldLine >= 0 ? _grid : nullptr;
    // Removing the rows also discards the cell widgets set on them. The model is not cleared, as
    // that would take the column headers with it.
    _lines->removeRows(0, _lines->rowCount());
    for (int i = 0; i < s.journalLines().size(); ++i) {
        const MultiJournals::Line& line = s.journalLines().at(i);
        auto* number = new QStandardItem(QString::number(i + 1));
        number->setTextAlignment(Qt::AlignCenter);
        auto* account = new QStandardItem(QStringLiteral("%1\nCode: %2").arg(line.accountName).arg(line.accountCode));
        auto* narration = new QStandardItem(line.narration);
        narration->setToolTip(line.narration);
        // Only one of the two cells is filled, by the line's sign: an amount of 250 with -1 leaves
        // Debit blank and shows 250 under Credit.
        auto* debit = new QStandardItem(line.accountSign == 1 ? s.money(line.amount) : QString());
        auto* credit = new QStandardItem(line.accountSign == -1 ? s.money(line.amount) : QString());
        debit->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        credit->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _lines->appendRow({number, account, narration, debit, credit, new QStandardItem});

        auto* actions = new QWidget(_grid);
        auto* row = new QHBoxLayout(actions);
        row->setContentsMargins(4, 2, 4, 2);
        auto* remove = new QToolButton(actions);
        remove->setIcon(Icons::icon(Icons::del, QColor(0xdc, 0x26, 0x26)));
        remove->setToolTip(QStringLiteral("Delete Journal Line"));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus); // the keyboard's Delete on the line does the same
        // Captures the position at the time of drawing. It stays right only because linesChanged
        // rebuilds every row, so a change of the line list that does not emit it would make the
        // buttons act on the wrong line.
        connect(remove, &QToolButton::clicked, this, [this, i] { _state->_removeJournalLine(i); });
        row->addWidget(remove);
        if (s._isPartyAccount(line) || s._isProjectAccount(line)) {
            // The party test decides first, as it does for Enter in eventFilter, so the button and
            // the key open the same allocation.
            const bool party = s._isPartyAccount(line);
            auto* allocate = new QPushButton(Icons::icon(party ? Icons::receipt : kWorkIcon, QColor(0x1d, 0x4e, 0xd8), 16),
                                             party ? QStringLiteral("BILL") : QStringLiteral("JOB"), actions);
            allocate->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #1d4ed8; color: #1d4ed8; border-radius: 4px; padding: 2px 8px; }"));
            const bool done = party ? !line.partyAllocations.isEmpty() : !line.jobAllocations.isEmpty();
            allocate->setToolTip(done ? QStringLiteral("Allocated (Enter on the line)") : QStringLiteral("Enter on the line"));
            // Marks the button with its line, so that the next rebuild can tell which one held the
            // keyboard.
            allocate->setProperty(kAllocateLine, i);
            connect(allocate, &QPushButton::clicked, this, [this, i, party] { party ? openBillAllocation(i) : openJobAllocation(i); });
            row->addWidget(allocate);
            // Tab goes from the lines to each line's allocation in turn, then on to the save.
            QWidget::setTabOrder(tabBefore, allocate);
            tabBefore = allocate;
            if (i == heldLine)
                refocus = allocate;
        }
        row->addStretch();
        _grid->setIndexWidget(_lines->index(i, ActionColumn), actions);
    }
    QWidget::setTabOrder(tabBefore, _save);
    // Done only after the loop, when the new button exists and has its place in the Tab order.
    if (refocus)
        refocus->setFocus(Qt::OtherFocusReason);
    _gridArea->setCurrentIndex(s.journalLines().isEmpty() ? 0 : 1);

    // The label's text is markup, so the figure is escaped; the caption comes from the property
    // set in total().
    const auto amount = [](QLabel* label, const QString& value) {
        label->setText(QStringLiteral("<span style='color:#64748b; font-size:10px'>%1</span><br>%2")
                           .arg(label->property("caption").toString(), value.toHtmlEscaped()));
    };
    amount(_totalDebit, s.money(s._totalDebit()));
    amount(_totalCredit, s.money(s._totalCredit()));
    // No lines is nothing to balance: neither green nor a difference.
    const bool empty = s.journalLines().isEmpty();
    const bool balanced = !empty && s._isBalanced();
    // The difference is shown without a sign, so it does not say which side is short: debits of
    // 500 against credits of 450 and the reverse both give a difference of 50.
    _status->setFullText(empty      ? QStringLiteral("NO LINES")
                         : balanced ? QStringLiteral("BALANCED")
                                    : QStringLiteral("DIFFERENCE: %1").arg(s.money(std::fabs(s._totalDebit() - s._totalCredit()))));
    _statusIcon->setVisible(balanced);
    const auto [background, colour] = empty      ? std::pair(QStringLiteral("#f1f5f9"), QStringLiteral("#64748b"))
                                      : balanced ? std::pair(QStringLiteral("#dcfce7"), QStringLiteral("#15803d"))
                                                 : std::pair(QStringLiteral("#ffedd5"), QStringLiteral("#c2410c"));
    // The rule names the badge by its object name, so that the background and rounding do not pass
    // to the icon and the text inside it.
    _statusBadge->setStyleSheet(QStringLiteral("#statusBadge { background: %1; border-radius: 10px; }").arg(background));
    _status->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
    _statusIcon->setStyleSheet(Icons::style(14) + QStringLiteral(" color: %1;").arg(colour));
    // Blue marks a balanced journal and grey any other, but a grey button still takes a click, so
    // the state's save is also called for lines that do not balance.
    _save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; border-radius: 4px; }"
                                        "QPushButton:disabled { background: #cbd5e1; }"
                                        "QPushButton:focus { outline: 2px solid #f59e0b; }")
                             .arg(balanced ? QStringLiteral("#1d4ed8") : QStringLiteral("#94a3b8")));
}

// Refills the history list from the journals the search lets through. The order is kept, because
// openHistoricalJournal uses the row as a position in that same list.
void MultiJournalVoucherScreen::syncHistory()
{
    const MultiJournalVoucherScreenState& s = *_state;
    _historyArea->model()->clear();
    for (const MultiJournals::HistoryRow& row : s.shownHistory()) {
        // The delegate paints from the roles set below; the item's own text serves the view's
        // search by typing.
        auto* item = new QStandardItem(row.voucherNumber);
        item->setData(row.voucherNumber, NumberRole);
        item->setData(row.voucherDate, DateRole);
        item->setData(row.narration, NarrationRole);
        item->setData(QStringLiteral("%1 lines").arg(row.lineCount), CountRole);
        item->setData(s.money(row.totalAmount), AmountRole);
        _historyArea->model()->appendRow(item);
    }
    // Loading is tested before emptiness, so a list that is still being read shows the running bar
    // and not "No journal vouchers".
    _historyArea->setCurrentIndex(s.historyLoading() ? 0 : s.shownHistory().isEmpty() ? 1 : 2);
}
