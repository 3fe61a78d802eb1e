/*
 * Builds one entry page for receipts and payments over a shared state object; its receipt flag
 * picks the headings, the field order and the name key of the history. Edits go from the widgets
 * into the state, and the state's change signals run the sync methods, which write its values back
 * into the widgets. The widgets hold no voucher of their own, so anything shown can be redrawn
 * from the state. Panes must be built before the signals are connected and the first sync runs,
 * since the sync methods use the widgets without null checks. Saving first commits typed dates,
 * then submits through the state.
 */
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/elided_button.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/text_limit.h"
#include "presentation/widgets/button_text.h"

#include "core/number_text.h"
#include "presentation/accounting/allocation_grid.h"
#include "presentation/accounting/cash_voucher_dialogs.h"
#include "presentation/accounting/entry_list.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(CashReceiptScreen);
QUARVO_REGISTER_SCREEN(CashPaymentScreen);

namespace {

// appendHistory() stores finished display text under these roles and the delegate only paints it.
// The party name needs no role of its own: it is the item's normal text, read by index.data().
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kDateRole = Qt::UserRole + 2;
constexpr int kAmountRole = Qt::UserRole + 3;

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    return boldHeading(text, 14, parent);
}

// A history entry: the party and the amount (green) over the number and the date.
class HistoryEntryDelegate : public EntryDelegate {
public:
    HistoryEntryDelegate() : EntryDelegate(2, 18) {}

protected:
    // The height used is two text lines plus 16 pixels: 6 above, 4 between the lines and 6 below.
    // With a line height of 16 that is 6 + 16 + 4 + 16 + 6 = 48, so a change to these margins has
    // to agree with the row size given by the base delegate.
    bool paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        fillCurrent(painter, option, QColor(0xf1, 0xf5, 0xf9));
        const QRect area = option.rect.adjusted(8, 6, -8, -6);
        const int lineHeight = option.fontMetrics.height();
        const QRect first(area.left(), area.top(), area.width(), lineHeight);
        const QRect second(area.left(), area.top() + lineHeight + 4, area.width(), lineHeight);
        // The icon is a glyph of the icon font, so that font is on the painter only for this one
        // draw; the text below has to set its own font again.
        painter->setFont(Icons::font(lineHeight));
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(QRect(first.left(), first.top(), lineHeight, lineHeight), Qt::AlignCenter, Icons::text(Icons::person));

        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        const QString amount = index.data(kAmountRole).toString();
        // Measured with the bold font because the amount is painted bold; the plain font would
        // give too small a width. The extra 8 pixels keep the name off the amount.
        const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount) + 8;
        painter->setPen(QColor(0x16, 0xa3, 0x4a));
        painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, amount);
        painter->setPen(option.palette.color(QPalette::Text));
        const QRect name = first.adjusted(lineHeight + 6, 0, -amountWidth, 0);
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, name.width()));

        // The painter still carries the bold font and the text colour of the first line, so both
        // are set anew for the number and the date.
        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, index.data(kNumberRole).toString());
        painter->drawText(second, Qt::AlignRight | Qt::AlignVCenter, index.data(kDateRole).toString());
        return true;
    }
};

// Moves the focus from a widget that takes Tab itself (a grid) to the next (or previous) stop of the Tab chain outside
// it.
void leaveTabStop(QWidget* from, bool forward)
{
    // Qt's focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the starting widget. The guard bounds it in any case. When no stop qualifies, the focus
    // stays where it is.
    QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain();
    for (int guard = 0; w && w != from && guard < 10000; ++guard, w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // Children of the grid, such as its viewport and headers, are passed over, or the focus
        // would land inside the grid again. Disabled and hidden widgets are passed over as well,
        // as are those that take focus by click only or hand it to a proxy.
        if (!from->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisible()
            && !w->focusProxy()) {
            // The reason tells the target that it was reached by Tab or Shift+Tab; a line edit,
            // for instance, selects its text on that.
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

// The state is created without a parent because the screen does not exist yet at this point; the
// shared constructor adopts it.
CashReceiptScreen::CashReceiptScreen(QWidget* parent) : CashVoucherScreen(new CashReceiptScreenState, parent) {}

CashPaymentScreen::CashPaymentScreen(QWidget* parent) : CashVoucherScreen(new CashPaymentScreenState, parent) {}

// The state must not be null: it is read for the title before the member is even set.
CashVoucherScreen::CashVoucherScreen(CashVoucherScreenState* state, QWidget* parent)
    : VoucherScreenFrame(state->receipt() ? QStringLiteral("RECEIPT ENTRY") : QStringLiteral("PAYMENT ENTRY"), parent), _state(state)
{
    // From here on the screen owns the state, which is deleted along with it.
    _state->setParent(this);
    layOutPanes(*_state, {{buildHistory(), 2}, {buildForm(), 5}});
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    // Has to come after the panes are laid out, since buildForm() creates the party button that is
    // passed here.
    addPickerKey(QKeySequence(Qt::Key_F2), _party, [this] { openPartyDialog(); });

    connect(_state, &CashVoucherScreenState::formChanged, this, &CashVoucherScreen::syncForm);
    connect(_state, &CashVoucherScreenState::totalsChanged, this, &CashVoucherScreen::syncTotals);
    connect(_state, &CashVoucherScreenState::historyChanged, this, &CashVoucherScreen::syncHistory);
    connect(_state, &CashVoucherScreenState::historyAppended, this, &CashVoucherScreen::appendHistory);
    connect(_state, &CashVoucherScreenState::rowsReset, this, &CashVoucherScreen::syncGrid);
    // No signal has reached the screen yet, so the first fill is done by hand; later ones come
    // through the connections above.
    syncForm();
    syncGrid();
    syncTotals();
    syncHistory();
}

void CashVoucherScreen::firstShown()
{
    // Opening waits for the first show, so until then the page displays the state just as the
    // constructor found it.
    _state->open();
    focusFirstField();
}

// Used on the first show and again after a successful save. The cast gives both choices the common
// type QWidget*, as a button and a combo box pointer do not convert to each other.
void CashVoucherScreen::focusFirstField()
{
    // The first field of the form: the party on a receipt, the paying account on a payment.
    (_state->receipt() ? static_cast<QWidget*>(_party) : _account)->setFocus(Qt::OtherFocusReason);
}

QWidget* CashVoucherScreen::buildHistory()
{
    const bool receipt = _state->receipt();
    QFrame* pane = whitePane(QStringLiteral("historyPane"), this);
    auto* layout = new QVBoxLayout(pane);
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(Icons::text(Icons::receiptLong), pane);
    icon->setStyleSheet(Icons::style(20));
    header->addWidget(icon);
    header->addWidget(sectionHeading(receipt ? QStringLiteral("RECENT RECEIPTS") : QStringLiteral("RECENT PAYMENTS"), pane));
    header->addStretch();
    _historyBadge = new QLabel(pane);
    _historyBadge->setStyleSheet(QStringLiteral("background: #e2e8f0; border-radius: 8px; padding: 1px 8px; font-weight: bold;"));
    header->addWidget(_historyBadge);
    layout->addLayout(header);

    _historyArea = new EntryListArea(new HistoryEntryDelegate, pane);
    _historyArea->addMessagePage(receipt ? QStringLiteral("No cash receipts found.") : QStringLiteral("No cash payments found."));
    layout->addWidget(_historyArea, 1);
    // The list row is used directly as an index into the state's past vouchers, so both must keep
    // the same order.
    _historyArea->openOnActivation([this](int row) { openVoucherDetails(row); });
    // The next page of the history follows when the list is scrolled to its end.
    QScrollBar* bar = _historyArea->list()->verticalScrollBar();
    // A value of 0 is left out because a list that fits its view has a maximum of 0, and clearing
    // the list also brings the bar back there; neither means the user reached the end. With a
    // maximum of 400, scrolling to 400 asks for more; once new rows raise the maximum to 800, the
    // next request waits for 800.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value > 0 && value == bar->maximum())
            _state->_loadMorePastVouchers();
    });
    return pane;
}

QWidget* CashVoucherScreen::buildForm()
{
    const bool receipt = _state->receipt();
    QFrame* form = whitePane(QStringLiteral("entryForm"), this);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(sectionHeading(receipt ? QStringLiteral("1. RECEIPT DETAILS") : QStringLiteral("1. PAYMENT DETAILS"), form));

    _party = new ElidedButton(form);
    _party->setIcon(Icons::icon(receipt ? Icons::person : Icons::storefront, QColor(0x47, 0x55, 0x69)));
    _party->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; }"));
    _party->setToolTip(QStringLiteral("F2"));
    KeyFocus::entry(_party); // the party is picked here: the form starts on it
    connect(_party, &QPushButton::clicked, this, [this] { openPartyDialog(); });
    _account = new QComboBox(form);
    // The activated signal comes only from a choice by the user, so syncForm() can set the index
    // without the change coming back to the state. The item data carries the account code.
    connect(_account, &QComboBox::activated, this, [this](int index) { _state->selectAccount(_account->itemData(index).toInt()); });
    _voucherDate = new DateField(QStringLiteral("Voucher Date"), form);
    connect(_voucherDate, &DateField::dateEntered, _state, &CashVoucherScreenState::setVoucherDate);
    auto* first = new QHBoxLayout;
    QWidget* partyField = captioned(receipt ? QStringLiteral("Customer Account *") : QStringLiteral("Supplier Account *"), _party, form);
    QWidget* accountField = captioned(QStringLiteral("Payment Mode"), _account, form);
    if (receipt) {
        first->addWidget(partyField, 3, Qt::AlignTop);
        first->addWidget(accountField, 2, Qt::AlignTop);
    } else {
        first->addWidget(accountField, 2, Qt::AlignTop);
        first->addWidget(partyField, 3, Qt::AlignTop);
        // The party button was created first and would come first in the Tab chain; here the chain
        // is made to match the payment layout.
        QWidget::setTabOrder(_account, _party);
    }
    first->addWidget(captioned(QStringLiteral("Voucher Date"), _voucherDate, form), 1, Qt::AlignTop);
    // The date follows whichever field stands second: the account on a receipt, the party on a
    // payment.
    QWidget::setTabOrder(receipt ? static_cast<QWidget*>(_account) : _party, _voucherDate->edit());
    layout->addLayout(first);

    auto* second = new QHBoxLayout;
    _instrumentType = new QComboBox(form);
    // The second argument is the value the state keeps and syncForm() looks up again; the first is
    // only the label. Changing a value here breaks that lookup for vouchers in progress that hold
    // the old one.
    _instrumentType->addItem(QStringLiteral("Cheque"), QStringLiteral("CHEQUE"));
    _instrumentType->addItem(QStringLiteral("UPI"), QStringLiteral("UPI"));
    _instrumentType->addItem(QStringLiteral("NEFT"), QStringLiteral("NEFT"));
    _instrumentType->addItem(QStringLiteral("RTGS"), QStringLiteral("RTGS"));
    connect(_instrumentType, &QComboBox::activated, this,
            [this](int index) { _state->setInstrumentType(_instrumentType->itemData(index).toString()); });
    _instrumentNo = new QLineEdit(form);
    // Like the other text fields, this listens to textEdited, which typing triggers but setText()
    // does not; otherwise syncForm() would feed its own writes back into the state.
    connect(_instrumentNo, &QLineEdit::textEdited, _state, &CashVoucherScreenState::setInstrumentNo);
    _instrumentDate = new DateField(QStringLiteral("Instrument Date"), form);
    connect(_instrumentDate, &DateField::dateEntered, _state, &CashVoucherScreenState::setInstrumentDate);
    _instrumentBank = new QLineEdit(form);
    connect(_instrumentBank, &QLineEdit::textEdited, _state, &CashVoucherScreenState::setInstrumentBank);
    second->addWidget(captioned(QStringLiteral("Instrument Type"), _instrumentType, form), 1, Qt::AlignTop);
    second->addWidget(captioned(QStringLiteral("Instrument / Ref No"), _instrumentNo, form), 1, Qt::AlignTop);
    second->addWidget(captioned(QStringLiteral("Instrument Date"), _instrumentDate, form), 1, Qt::AlignTop);
    QWidget* bankField = captioned(QStringLiteral("Instrument Bank"), _instrumentBank, form);
    second->addWidget(bankField, 1, Qt::AlignTop);
    // On a payment the field is hidden together with its caption but still exists, so syncForm()
    // can write to it for both kinds.
    bankField->setVisible(receipt);
    layout->addLayout(second);

    auto* third = new QHBoxLayout;
    _narration = new QLineEdit(form);
    TextLimit::apply(_narration, TextLimit::narration);
    connect(_narration, &QLineEdit::textEdited, _state, &CashVoucherScreenState::setNarration);
    _amount = new QLineEdit(form);
    FigureField::mark(_amount);
    _amount->setAlignment(Qt::AlignRight);
    _amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
    connect(_amount, &QLineEdit::textEdited, _state, &CashVoucherScreenState::setAmountText);
    third->addWidget(captioned(QStringLiteral("General Narration Remarks Memo"), _narration, form), 3, Qt::AlignTop);
    auto* amountBox = new QWidget(form);
    auto* amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(0, 0, 0, 0);
    _amountSymbol = new QLabel(amountBox);
    _amountSymbol->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569;"));
    amountRow->addWidget(_amountSymbol);
    amountRow->addWidget(_amount, 1);
    auto* amountColumn = new QWidget(form);
    auto* amountLines = new QVBoxLayout(amountColumn);
    amountLines->setContentsMargins(0, 0, 0, 0);
    amountLines->setSpacing(2);
    amountLines->addWidget(captioned(QStringLiteral("Total Amount Paid *"), amountBox, amountColumn));
    _amountProblem = new FieldMessage(amountColumn);
    _amountProblem->setObjectName(QStringLiteral("amountProblem"));
    _amountProblem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountLines->addWidget(_amountProblem);
    third->addWidget(amountColumn, 1, Qt::AlignTop);
    layout->addLayout(third);

    auto* gridBar = new QHBoxLayout;
    gridBar->addWidget(sectionHeading(QStringLiteral("2. OUTSTANDING DISTRIBUTION MATRIX"), form));
    gridBar->addStretch();
    _fetch = new QPushButton(Icons::icon(Icons::refresh, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("FETCH BILLS"), form);
    _addRow = new QPushButton(QStringLiteral("+ ADD ROW"), form);
    connect(_fetch, &QPushButton::clicked, _state, &CashVoucherScreenState::_fetchUnsettledInvoices);
    connect(_addRow, &QPushButton::clicked, _state, &CashVoucherScreenState::_addNewBlankManualBillRow);
    gridBar->addWidget(_fetch);
    gridBar->addWidget(_addRow);
    layout->addLayout(gridBar);

    // Holds the hint and the grid as two pages; syncGrid() decides which one is seen.
    _gridArea = new QStackedWidget(form);
    _gridMessage = new QLabel(_gridArea);
    _gridMessage->setAlignment(Qt::AlignCenter);
    _gridMessage->setWordWrap(true);
    _gridMessage->setStyleSheet(QStringLiteral("color: #64748b; border: 1px dashed #cbd5e1; border-radius: 6px; padding: 16px;"));
    _gridArea->addWidget(_gridMessage);
    _model = new AllocationModel(*_state, this);
    _grid = new QTableView(_gridArea);
    _grid->setModel(_model);
    _grid->setItemDelegate(new AllocationDelegate(_grid));
    // Double click is deliberately absent from the triggers, because on the split column it
    // allocates the full amount instead of opening the editor.
    _grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _grid->setSelectionMode(QAbstractItemView::SingleSelection);
    _grid->verticalHeader()->hide();
    // Room for two wrapped text lines: with a font height of 16 a row is 44 pixels high.
    _grid->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 12);
    // Order matters: this call sets every column, so the fixed ones must follow it. The model has
    // to be set earlier still, as the header has no sections to address by index without it.
    _grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _grid->horizontalHeader()->setSectionResizeMode(AllocationModel::Type, QHeaderView::Fixed);
    _grid->horizontalHeader()->setSectionResizeMode(AllocationModel::Full, QHeaderView::Fixed);
    _grid->setColumnWidth(AllocationModel::Type, 80);
    _grid->setColumnWidth(AllocationModel::Full, 44);
    _grid->setTabKeyNavigation(true);
    _grid->setWordWrap(true);
    // Lets eventFilter() see Tab and Enter before the grid does, so that Tab can leave the grid at
    // its ends instead of staying among the cells.
    _grid->installEventFilter(this);
    // The split column needs a double click, since a single one serves to select or edit it; the
    // last column has nothing to edit by hand and reacts to one click.
    connect(_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == AllocationModel::Allocate)
            _state->_allocateFullAmount(index.row());
    });
    connect(_grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == AllocationModel::Full)
            _state->_allocateFullAmount(index.row());
    });
    _gridArea->addWidget(_grid);
    layout->addWidget(_gridArea, 1);

    // The two figures share the room before SAVE evenly, so that neither moves as the other grows.
    auto* totals = new QHBoxLayout;
    _allocated = new QLabel(form);
    _remaining = new QLabel(form);
    totals->addWidget(_allocated, 1);
    totals->addSpacing(24);
    totals->addWidget(_remaining, 1);
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), receipt ? QStringLiteral("SAVE RECEIPT") : QStringLiteral("SAVE PAYMENT"), form);
    _save->setStyleSheet(primaryButtonStyle());
    _save->setToolTip(QStringLiteral("Ctrl+S"));
    connect(_save, &QPushButton::clicked, this, &CashVoucherScreen::save);
    totals->addWidget(_save);
    layout->addLayout(totals);
    return form;
}

bool CashVoucherScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the grid itself only while no cell is being edited.
    if (watched == _grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = _grid->currentIndex();
        // Tab goes through the cells and, from the last one, on to the actions (Shift+Tab back out of the first).
        const int lastRow = _model->rowCount() - 1;
        const int lastColumn = _model->columnCount() - 1;
        // Without a current cell both ends count as reached, so Tab and Shift+Tab each leave the
        // grid at once. With 3 rows and 6 columns, Tab leaves from row 2, column 5, and Shift+Tab
        // from row 0, column 0.
        const bool atEnd = !current.isValid() || (current.row() == lastRow && current.column() == lastColumn);
        const bool atStart = !current.isValid() || (current.row() == 0 && current.column() == 0);
        // Qt reports Shift+Tab as Key_Backtab, hence no check of the modifier. Returning true
        // keeps the grid from moving its current cell as well.
        if ((key == Qt::Key_Tab && atEnd) || (key == Qt::Key_Backtab && atStart)) {
            leaveTabStop(_grid, key == Qt::Key_Tab);
            return true;
        }
        // Return is the main key and Enter the one on the keypad. In other columns both go on to
        // the grid's own handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid() && current.column() == AllocationModel::Full) {
            _state->_allocateFullAmount(current.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* CashVoucherScreen::openPartyDialog()
{
    auto* dialog = new PartyPickerDialog(this, *_state);
    // The dialog does not block and deletes itself on closing, so a caller may use the returned
    // pointer only while it is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QWidget* CashVoucherScreen::openVoucherDetails(int row)
{
    // A row outside the loaded vouchers opens nothing and gives null, which callers have to
    // expect.
    if (row < 0 || row >= _state->pastVouchers().size())
        return nullptr;
    auto* dialog = new VoucherDetailDialog(this, *_state, _state->pastVouchers().at(row));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QListView* CashVoucherScreen::historyView() const
{
    return _historyArea->list();
}

QLineEdit* CashVoucherScreen::voucherDateEdit() const
{
    return _voucherDate->edit();
}

QLineEdit* CashVoucherScreen::instrumentDateEdit() const
{
    return _instrumentDate->edit();
}

// Ctrl+S arrives here even when the button is disabled, so the button's state is checked first.
// The instrument date counts only outside cash mode and may be empty: a cheque without a date goes
// on, one with an unreadable date stops. The voucher date is tested last, after its field has been
// committed. The focus moves back to the start only if the state reports success; otherwise it
// stays put for corrections.
void CashVoucherScreen::save()
{
    // Dates still being typed are taken first; one that is no date stops the save with its message.
    if (!_save->isEnabled() || !_voucherDate->commit()
        || (!_state->_isCashPaymentMode() && !_instrumentDate->edit()->text().trimmed().isEmpty() && !_instrumentDate->commit())
        || !dateAccepted(_state->voucherDate()))
        return;
    // The next voucher starts where the form does.
    if (_state->_submitItemizedAllocation())
        focusFirstField();
}

// Runs on every formChanged, which may well come while the user types. Text is therefore written
// only where it differs, because setText() would throw the cursor to the end of the field.
void CashVoucherScreen::syncForm()
{
    const CashVoucherScreenState& s = *_state;
    _body->setCurrentIndex(s.isLoading() ? 0 : 1);
    _party->setText(buttonText(s.selectedPartyName()));
    if (_account->count() != s.cashBankAccounts().size()) {
        _account->clear();
        for (const QVariantMap& account : s.cashBankAccounts())
            _account->addItem(account.value(QStringLiteral("name")).toString(), account.value(QStringLiteral("code")));
    }
    // Must follow the filling of the box, as the code is looked up among its items. No account, or
    // a code that is not in the list, gives -1 and leaves the box blank.
    _account->setCurrentIndex(s.cashBankCode() ? _account->findData(*s.cashBankCode()) : -1);
    if (_voucherDate->date() != s.voucherDate())
        _voucherDate->setDate(s.voucherDate());
    const bool cash = s._isCashPaymentMode();
    _instrumentType->setEnabled(!cash);
    // Cash has no instrument, so the type is shown blank and locked, even if the state still holds
    // one.
    _instrumentType->setCurrentIndex(cash || !s.instrumentType() ? -1 : _instrumentType->findData(*s.instrumentType()));
    _instrumentNo->setEnabled(!cash);
    _instrumentBank->setEnabled(!cash);
    if (_instrumentNo->text() != s.instrumentNo())
        _instrumentNo->setText(s.instrumentNo());
    if (_instrumentBank->text() != s.instrumentBank())
        _instrumentBank->setText(s.instrumentBank());
    // An invalid QDate stands for an empty field. In cash mode the date is blanked on screen only;
    // the state's own value is not touched here.
    const QDate instrumentDate = !cash && s.instrumentDate() ? *s.instrumentDate() : QDate();
    if (_instrumentDate->date() != instrumentDate)
        _instrumentDate->setDate(instrumentDate);
    _instrumentDate->setEnabled(!cash);
    if (_narration->text() != s.narration())
        _narration->setText(s.narration());
    _amountSymbol->setText(s.currencySymbol());
    if (_amount->text() != s.amountText())
        _amount->setText(s.amountText());
    // Bills belong to a party, so neither fetching nor adding rows is offered until one is chosen.
    _fetch->setEnabled(s.selectedPartyCode().has_value());
    _addRow->setEnabled(s.selectedPartyCode().has_value());
    // The totals use the currency symbol and decimals too, and SAVE depends on the form, so a form
    // change refreshes them as well.
    syncTotals();
}

void CashVoucherScreen::syncGrid()
{
    const bool rows = !_state->allocationRows().isEmpty();
    _gridMessage->setText(_state->allocationOpen()
                              ? QStringLiteral("No rows added yet.")
                              : QStringLiteral("Click \"FETCH BILLS\" or \"+ ADD ROW\" to prepare the outstanding grid mapping."));
    // Three cases: before the allocation is opened the prompt shows, opened without rows the short
    // note shows, and only opened with rows does the grid appear.
    _gridArea->setCurrentWidget(_state->allocationOpen() && rows ? static_cast<QWidget*>(_grid) : _gridMessage);
}

void CashVoucherScreen::syncTotals()
{
    const CashVoucherScreenState& s = *_state;
    // The sum is shown without its sign, so -1500 reads as 1500; the remaining figure below is
    // passed on with its sign.
    _allocated->setText(QStringLiteral("TOTAL SPLIT ALLOCATED: <b>%1</b>")
                            .arg(NumberText::money(s.currencySymbol(), std::fabs(s._totalVoucherPaymentAllocatedSum()), s.decimalPlaces())));
    const double remaining = s._unallocatedRemainingPool();
    _remaining->setText(QStringLiteral("REMAINING UNALLOCATED: <b>%1</b>").arg(NumberText::money(s.currencySymbol(), remaining, s.decimalPlaces())));
    // Green appears only at exactly 0. Anything else is amber, whether 250 is still to be split or
    // the split exceeds the amount by 250.
    _remaining->setStyleSheet(remaining == 0 ? QStringLiteral("color: #16a34a;") : QStringLiteral("color: #d97706;"));
    _amountProblem->showMessage(s.amountProblem());
    // This also governs Ctrl+S, since save() asks the button whether it is enabled.
    _save->setEnabled(s.canSave());
}

void CashVoucherScreen::syncHistory()
{
    // The old rows must go first: appending from 0 onto a filled list would show each voucher
    // twice and shift the rows against the state's list.
    _historyArea->model()->clear();
    appendHistory(0);
}

// The start index has to equal the number of rows already listed. With 50 rows shown and 75
// vouchers in the state, a start of 50 adds the last 25.
void CashVoucherScreen::appendHistory(int from)
{
    const CashVoucherScreenState& s = *_state;
    const QString party = s.receipt() ? QStringLiteral("customer_name") : QStringLiteral("supplier_name");
    const QList<QVariantMap>& vouchers = s.pastVouchers();
    for (int i = from; i < vouchers.size(); ++i) {
        const QVariantMap& voucher = vouchers[i];
        auto* item = new QStandardItem(voucher.value(party).toString());
        item->setData(voucher.value(QStringLiteral("voucher_number")).toString(), kNumberRole);
        item->setData(shownDate(voucher.value(QStringLiteral("voucher_date"))), kDateRole);
        // The same key holds the amount for receipts and payments alike. It is formatted once,
        // when the row is added, so a later change of currency symbol or decimals reaches existing
        // rows only through syncHistory().
        item->setData(NumberText::money(s.currencySymbol(), NumberText::lenient(voucher.value(QStringLiteral("total_received"))), s.decimalPlaces()),
                      kAmountRole);
        _historyArea->model()->appendRow(item);
    }
    // The badge takes the state's own count, not the number of rows listed, as the list is loaded
    // page by page.
    _historyBadge->setText(QString::number(s.pastVoucherCount()));
    // Page 0 is the "none found" message and page 1 the list, so an empty history never shows as a
    // bare list.
    _historyArea->setCurrentIndex(vouchers.isEmpty() ? 0 : 1);
}
