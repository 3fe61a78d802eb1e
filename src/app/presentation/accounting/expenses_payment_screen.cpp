/*
 * Shows expense vouchers already recorded beside a card for entering a new one, with
 * ExpensesPaymentScreenState holding the data. Edits go from the widgets into the state's setters,
 * and its changed signal runs sync(), which brings the card in line with the state. historyChanged
 * runs syncHistory(), which rebuilds the list and then calls sync() as well. The pickers, post()
 * and print() first ask whether their button is enabled, so the enabling done in sync() also
 * decides what keys and direct calls may do.
 */
#include "presentation/accounting/expenses_payment_screen.h"
#include "presentation/framework/key_focus.h"

#include "core/number_text.h"
#include "presentation/accounting/entry_list.h"
#include "presentation/accounting/expenses_payment_dialogs.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/elided_button.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(ExpensesPaymentScreen);

namespace {

// The voucher number is in the display role; these hold the rest of an entry, written by
// syncHistory() and read by paintEntry().
constexpr int kNarrationRole = Qt::UserRole + 1;
constexpr int kAmountRole = Qt::UserRole + 2;
constexpr int kDateRole = Qt::UserRole + 3;
constexpr int kSelectedRole = Qt::UserRole + 4;

const QColor kBlue(0x1d, 0x4e, 0xd8);
const QColor kGrey(0x64, 0x74, 0x8b);

// A history entry: the number (bold, monospaced) over the narration, the amount over the date; the voucher shown in
// the card on light blue with its number and amount in blue.
class ExpenseHistoryDelegate : public EntryDelegate {
public:
    // The 18 pixels cover the 6-pixel margins above and below and the 4-pixel gap between the
    // lines, with 2 to spare: 2 * 16 + 18 = 50 at a font height of 16.
    ExpenseHistoryDelegate() : EntryDelegate(2, 18) {}

protected:
    bool paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // This is the voucher open in the card, not the selection of the view, so the mark stays
        // when the focus moves to another row.
        const bool selected = index.data(kSelectedRole).toBool();
        if (selected)
            painter->fillRect(option.rect, QColor(0xe0, 0xf2, 0xfe));
        else if (option.state & QStyle::State_HasFocus)
            painter->fillRect(option.rect, QColor(0xf1, 0xf5, 0xf9));
        const QRect area = option.rect.adjusted(10, 6, -10, -6);
        const int lineHeight = option.fontMetrics.height();
        const QRect first(area.left(), area.top(), area.width(), lineHeight);
        const QRect second(area.left(), area.top() + lineHeight + 4, area.width(), lineHeight);
        QFont bold = option.font;
        bold.setBold(true);
        QFont mono = bold;
        mono.setFamily(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        const QString amount = index.data(kAmountRole).toString();
        painter->setFont(bold);
        painter->setPen(selected ? kBlue : option.palette.color(QPalette::Text));
        painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, amount);
        // The amount is drawn first and in full; the number gets what is left. In an area 300 wide
        // an amount of 80 leaves 300 - 80 - 10 = 210.
        const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount) + 10;
        painter->setFont(mono);
        painter->drawText(first.adjusted(0, 0, -amountWidth, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->setFont(option.font);
        painter->setPen(kGrey);
        const QString date = index.data(kDateRole).toString();
        // The same division on the second line, but the narration can be of any length and is
        // therefore cut with an ellipsis.
        const int dateWidth = option.fontMetrics.horizontalAdvance(date) + 10;
        painter->drawText(second, Qt::AlignRight | Qt::AlignVCenter, date);
        const QRect narration = second.adjusted(0, 0, -dateWidth, 0);
        painter->drawText(narration, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(kNarrationRole).toString(), Qt::ElideRight, narration.width()));
        // Asks EntryDelegate::paint() for the dividing line under every voucher.
        return true;
    }
};

QPushButton* pickerButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; }"));
    return button;
}

// A key that is absent from the map gives an invalid value and so the replacement text; an empty
// string that is not null is returned as it is.
QString valueOr(const QVariant& value, const QString& missing)
{
    return value.isNull() || !value.isValid() ? missing : value.toString();
}

} // namespace

ExpensesPaymentScreen::ExpensesPaymentScreen(QWidget* parent)
    : VoucherScreenFrame(QStringLiteral("EXPENSE / PETTY CASH"), parent), _state(new ExpensesPaymentScreenState(this))
{
    QWidget* history = buildHistory();
    auto* cardColumn = new QWidget(this);
    auto* cardLayout = new QVBoxLayout(cardColumn);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(buildCard(), 0, Qt::AlignHCenter);
    cardLayout->addStretch();
    layOutPanes(*_state, {{history, 5}, {cardColumn, 7}});
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { post(); });
    connect(_state, &ExpensesPaymentScreenState::changed, this, &ExpensesPaymentScreen::sync);
    connect(_state, &ExpensesPaymentScreenState::historyChanged, this, &ExpensesPaymentScreen::syncHistory);
    // The first fill is done by hand, since no signal has come for the state as it stands. It
    // needs the widgets from buildHistory() and buildCard(), so both have to run before this and
    // before the connections.
    sync();
    syncHistory();
}

// The state's start-up waits for the first showing, so constructing the screen does not set it
// off. The cursor then starts in the voucher date, the first field of the tab order.
void ExpensesPaymentScreen::firstShown()
{
    _state->_bootstrapExpensesManagementEngine();
    focusSelected(_voucherDate->edit());
}

QWidget* ExpensesPaymentScreen::buildHistory()
{
    QFrame* pane = whitePane(QStringLiteral("historyPane"), this);
    auto* layout = new QVBoxLayout(pane);
    _recordNew = new QPushButton(Icons::icon(Icons::editNote, Qt::white), QStringLiteral("RECORD NEW EXPENSE"), pane);
    KeyFocus::leaving(_recordNew);
    _recordNew->setStyleSheet(primaryButtonStyle());
    connect(_recordNew, &QPushButton::clicked, this, [this] {
        // Asked before the card is handed to a new voucher; a refusal leaves the entries as they
        // are.
        if (LeaveGuard::mayDrop(this))
            _state->_activateNewVoucherCreationWorkspace();
    });
    layout->addWidget(_recordNew);
    auto* caption = new QLabel(QStringLiteral("HISTORICAL EXPENSE ENTRIES"), pane);
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold; letter-spacing: 1px;"));
    layout->addWidget(caption);
    _historyArea = new EntryListArea(new ExpenseHistoryDelegate, pane);
    // Adding the message moves the list to page 1, and syncHistory() counts on exactly these two
    // pages: 0 for the message, 1 for the list. Another page added here would shift them.
    _historyEmpty = _historyArea->addMessagePage(QStringLiteral("No cash expense payments recorded yet."));
    layout->addWidget(_historyArea, 1);
    _historyArea->openOnActivation([this](int row) {
        // Rows match historyRows() one to one because syncHistory() adds them in that order. The
        // bound guards a click that arrives when the state has fewer rows than the list still
        // shows.
        if (row < _state->historyRows().size())
            _state->_drillDownToVoucherDetailsView(_state->historyRows().at(row));
    });
    return pane;
}

// Builds the widgets in reading order and connects each input to its setter in the state. No
// values are filled in here: texts, read-only flags and the visibility of the supplier row all
// come from sync(), which is why the labels and several buttons start out empty.
QWidget* ExpensesPaymentScreen::buildCard()
{
    QFrame* card = whitePane(QStringLiteral("entryCard"), this);
    card->setMaximumWidth(540);
    card->setMinimumWidth(480);
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    _header = new QLabel(card);
    _header->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    header->addWidget(_header);
    header->addStretch();
    _badge = new QLabel(card);
    header->addWidget(_badge);
    layout->addLayout(header);

    _voucherDate = new DateField(QStringLiteral("Expense Date"), card);
    // A date reaches the state when DateField announces it, not with each key, which is why post()
    // commits the field first.
    connect(_voucherDate, &DateField::dateEntered, _state, &ExpensesPaymentScreenState::setVoucherDate);
    layout->addWidget(captioned(QStringLiteral("Expense Date *"), _voucherDate, card));
    _expenseHead = pickerButton(card);
    _expenseHead->setIcon(Icons::icon(Icons::category, QColor(0x47, 0x55, 0x69)));
    connect(_expenseHead, &QPushButton::clicked, this, [this] { openExpenseHeadPicker(); });
    layout->addWidget(captioned(QStringLiteral("Expense Category : *"), _expenseHead, card));
    _payingAccount = new ElidedButton(card);
    _payingAccount->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; }"));
    _payingAccount->setIcon(Icons::icon(Icons::accountBalanceWallet, QColor(0x47, 0x55, 0x69)));
    connect(_payingAccount, &QPushButton::clicked, this, [this] { openPayingAccountPicker(); });
    layout->addWidget(captioned(QStringLiteral("Payment From : *"), _payingAccount, card));

    // Both invoice fields sit in one widget, so that sync() can show or hide them together.
    _supplierRow = new QWidget(card);
    auto* supplier = new QHBoxLayout(_supplierRow);
    supplier->setContentsMargins(0, 0, 0, 0);
    _supplierInvoiceNo = new QLineEdit(_supplierRow);
    // textEdited is used rather than textChanged, so that a setText() from sync() is not sent back
    // to the state as if it had been typed.
    connect(_supplierInvoiceNo, &QLineEdit::textEdited, _state, &ExpensesPaymentScreenState::setSupplierInvoiceNo);
    _supplierInvoiceDate = new DateField(QStringLiteral("Invoice Date"), _supplierRow);
    connect(_supplierInvoiceDate, &DateField::dateEntered, _state, &ExpensesPaymentScreenState::setSupplierInvoiceDate);
    supplier->addWidget(captioned(QStringLiteral("Supplier Invoice No. : *"), _supplierInvoiceNo, _supplierRow), 3, Qt::AlignTop);
    supplier->addWidget(captioned(QStringLiteral("Invoice Date : *"), _supplierInvoiceDate, _supplierRow), 2, Qt::AlignTop);
    layout->addWidget(_supplierRow);

    auto* amountBox = new QWidget(card);
    auto* amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(0, 0, 0, 0);
    _amountSymbol = new QLabel(amountBox);
    _amountSymbol->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569;"));
    _amount = new QLineEdit(amountBox);
    FigureField::mark(_amount);
    _amount->setAlignment(Qt::AlignRight);
    connect(_amount, &QLineEdit::textEdited, _state, &ExpensesPaymentScreenState::setAmountText);
    // Enter in the amount posts at once, without passing the description or the button.
    connect(_amount, &QLineEdit::returnPressed, this, &ExpensesPaymentScreen::post);
    amountRow->addWidget(_amountSymbol);
    amountRow->addWidget(_amount, 1);
    layout->addWidget(captioned(QStringLiteral("Amount : *"), amountBox, card));
    _amountError = new FieldMessage(card);
    layout->addWidget(_amountError);

    _description = new QPlainTextEdit(card);
    _description->setPlaceholderText(QStringLiteral("e.g. Utility bill payment..."));
    // Tab would otherwise put a tab character into the text and hold the keyboard in this field.
    _description->setTabChangesFocus(true);
    // Room for two lines of text plus 16 pixels for the frame and margins: 48 pixels at a line
    // height of 16.
    _description->setFixedHeight(2 * fontMetrics().height() + 16);
    // QPlainTextEdit has no signal for user edits alone, so this also runs when sync() sets the
    // text. It then only hands the state its own description, and the comparison in sync() keeps
    // the two from setting each other off endlessly.
    connect(_description, &QPlainTextEdit::textChanged, this, [this] { _state->setDescription(_description->toPlainText()); });
    layout->addWidget(captioned(QStringLiteral("Expense Description :"), _description, card));

    auto* buttons = new QHBoxLayout;
    _new = new QPushButton(Icons::icon(Icons::refresh, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("NEW"), card);
    KeyFocus::leaving(_new);
    connect(_new, &QPushButton::clicked, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state->_activateNewVoucherCreationWorkspace();
    });
    _print = new QPushButton(Icons::icon(Icons::print, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("PRINT"), card);
    connect(_print, &QPushButton::clicked, this, &ExpensesPaymentScreen::print);
    _save = new QPushButton(card);
    _save->setStyleSheet(primaryButtonStyle());
    _save->setToolTip(QStringLiteral("Ctrl+S"));
    connect(_save, &QPushButton::clicked, this, &ExpensesPaymentScreen::post);
    buttons->addWidget(_new, 1);
    buttons->addWidget(_print, 1);
    buttons->addWidget(_save, 2);
    layout->addLayout(buttons);
    // Follows the order in which a voucher is filled in and goes from the description straight to
    // the save button; by order of creation NEW and PRINT would come between them. While the
    // supplier row is hidden, Tab passes over its two fields.
    QWidget::setTabOrder(_voucherDate->edit(), _expenseHead);
    QWidget::setTabOrder(_expenseHead, _payingAccount);
    QWidget::setTabOrder(_payingAccount, _supplierInvoiceNo);
    QWidget::setTabOrder(_supplierInvoiceNo, _supplierInvoiceDate->edit());
    QWidget::setTabOrder(_supplierInvoiceDate->edit(), _amount);
    QWidget::setTabOrder(_amount, _description);
    QWidget::setTabOrder(_description, _save);
    return card;
}

QListView* ExpensesPaymentScreen::historyView() const
{
    return _historyArea->list();
}

// Returns null while the button is disabled, as it is when a recorded voucher is viewed. The
// picker deletes itself on closing, so a caller must not hold on to the pointer beyond that.
QWidget* ExpensesPaymentScreen::openExpenseHeadPicker()
{
    if (!_expenseHead->isEnabled())
        return nullptr;
    // The title has to stay exactly this text: the picker compares it before it offers CREATE. The
    // last argument turns the group headings off, which that offer also requires.
    auto* picker = new ExpenseAccountPickerDialog(this, QStringLiteral("Select Expense Account"), _state->expenseHeads(), false);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->createAction = [this, picker](const QString& name) -> std::optional<QVariantMap> {
        // This dialog lives on the stack and exec() blocks until it closes, so its result is read
        // before it goes out of scope. The saving itself is done by the state; the inner function
        // only carries its result over into the dialog's type.
        ExpenseCategoryDialog dialog(picker, name, [this](const QString& typed) {
            const auto result = _state->saveExpenseCategory(typed);
            return ExpenseCategoryDialog::Result{result.account, result.error};
        });
        if (dialog.exec() != QDialog::Accepted || !dialog.created())
            return std::nullopt;
        // The state is told of the new head before the picker is accepted, so chooseExpenseHead()
        // comes second with the same account. Returning the account is what makes the picker store
        // it and close.
        _state->takeNewExpenseHead(*dialog.created());
        return dialog.created();
    };
    // Deletion on close is deferred to the event loop, so the picker still exists when this reads
    // its choice. Closing it without a choice emits no accepted signal and leaves the head
    // unchanged.
    connect(picker, &QDialog::accepted, this, [this, picker] { _state->chooseExpenseHead(picker->picked()); });
    // open() returns at once, unlike exec(), so the picker can be handed to the caller while it is
    // still showing.
    picker->open();
    return picker;
}

QWidget* ExpensesPaymentScreen::openPayingAccountPicker()
{
    if (!_payingAccount->isEnabled())
        return nullptr;
    // Grouped under headings, and therefore without CREATE; no createAction is set here.
    auto* picker = new ExpenseAccountPickerDialog(this, QStringLiteral("Select Cash / Bank / Supplier"), _state->payingAccounts(), true);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { _state->choosePayingAccount(picker->picked()); });
    picker->open();
    return picker;
}

// Reached from the button, from Enter in the amount and from Ctrl+S. The last two do not depend on
// the button, so its enabled state is tested here. The conditions run from left to right: the
// state's voucher date is examined only after its field was committed. The invoice date is
// committed only for a supplier payment and only if something was typed; an empty one does not
// stop the post at this point.
void ExpensesPaymentScreen::post()
{
    // Dates still being typed are taken first; one that is no date stops the post with its message.
    if (!_save->isEnabled() || !_voucherDate->commit() || (_state->supplierPayment() && !_supplierInvoiceDate->edit()->text().trimmed().isEmpty()
                                                            && !_supplierInvoiceDate->commit())
        || !dateAccepted(_state->voucherDate()))
        return;
    _state->_commitExpenseTransactionToLedger();
}

void ExpensesPaymentScreen::print()
{
    // The button is enabled only while a voucher is viewed and nothing is loading, so a direct
    // call in any other state does nothing.
    if (!_print->isEnabled())
        return;
    const auto print = _state->_printSelectedExpenseVoucher();
    // An empty result opens no preview.
    if (print)
        AppNavigator::push(new PdfPreviewScreen(print->pdf, print->fileName));
}

// Brings the whole card in line with the state and may run at any time, also while the user is
// typing. It therefore has to be repeatable: a second run without a change in the state leaves the
// contents of the fields alone.
void ExpensesPaymentScreen::sync()
{
    const ExpensesPaymentScreenState& s = *_state;
    const bool viewing = s.viewing();
    const bool loading = s.isLoading();
    // Page 0 shows only while loading with no history rows yet; once there are rows, a later load
    // keeps page 1 and the card in view.
    _body->setCurrentIndex(loading && s.historyRows().isEmpty() ? 0 : 1);
    _header->setText(Icons::messageHtml(viewing ? QStringLiteral("🔍 VIEW VOUCHER ACCOUNT TRACE") : QStringLiteral("📝 POST YOUR EXPENSE"), 18));
    _badge->setText(s.badgeText());
    _badge->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 11px; font-weight: bold; padding: 2px 8px; border-radius: 8px; "
                                         "color: white; background: %1;")
                              .arg(viewing ? QStringLiteral("#0f766e") : QStringLiteral("#4338ca")));
    const QString textColour = viewing ? QStringLiteral("color: #94a3b8;") : QStringLiteral("color: #0f172a;");
    // The contents of the input fields are written only where they differ from the state, here and
    // below, so that a run of sync() during an edit does not disturb the field being edited.
    if (_voucherDate->date() != s.voucherDate())
        _voucherDate->setDate(s.voucherDate());
    _voucherDate->setReadOnly(viewing);
    _voucherDate->edit()->setStyleSheet(textColour);
    // A plain QPushButton does not shorten its text, and a long name would widen it. 420 pixels
    // fit into the card, which is 480 to 540 wide, beside the icon and padding.
    _expenseHead->setText(_expenseHead->fontMetrics().elidedText(s.expenseHeadLabel(), Qt::ElideRight, 420));
    _expenseHead->setEnabled(!viewing);
    _payingAccount->setText(s.payingAccountCaption());
    _payingAccount->setEnabled(!viewing);
    _supplierRow->setVisible(s.supplierPayment());
    // setText() would put the cursor at the end, so with equal text it is left out and typing in
    // the middle goes on undisturbed.
    if (_supplierInvoiceNo->text() != s.supplierInvoiceNo())
        _supplierInvoiceNo->setText(s.supplierInvoiceNo());
    // Read-only instead of disabled, so the number of a recorded voucher can still be selected and
    // copied.
    _supplierInvoiceNo->setReadOnly(viewing);
    _supplierInvoiceNo->setStyleSheet(textColour);
    // A missing invoice date becomes a null QDate. Two null dates compare equal, so a field that
    // already reports none is not set again.
    const QDate invoiceDate = s.supplierInvoiceDate().value_or(QDate());
    if (_supplierInvoiceDate->date() != invoiceDate)
        _supplierInvoiceDate->setDate(invoiceDate);
    _supplierInvoiceDate->setReadOnly(viewing);
    _amountSymbol->setText(s.currencySymbol() + QLatin1Char(' '));
    if (_amount->text() != s.amountText())
        _amount->setText(s.amountText());
    _amount->setReadOnly(viewing);
    _amount->setStyleSheet(QStringLiteral("font-weight: bold; ") + textColour);
    _amountError->showMessage(s.amountError());
    // setPlainText() would reset the cursor and the undo history and emit textChanged, so it runs
    // only for a real difference.
    if (_description->toPlainText() != s.description())
        _description->setPlainText(s.description());
    _description->setReadOnly(viewing);
    _description->setStyleSheet(textColour);
    _new->setEnabled(!loading);
    // Printing needs a recorded voucher, so PRINT and the save button are never enabled together:
    // one requires viewing, the other rules it out.
    _print->setEnabled(viewing && !loading);
    _save->setText(viewing ? QStringLiteral("ENTRY LOCKED") : QStringLiteral("POST EXPENSE"));
    _save->setIcon(Icons::icon(viewing ? Icons::lock : Icons::verifiedUser, Qt::white));
    // Through the test in post() this also blocks Ctrl+S and Enter in the amount. A failed load
    // keeps posting off even though the fields remain editable.
    _save->setEnabled(!viewing && !loading && !s.loadFailed());
}

void ExpensesPaymentScreen::syncHistory()
{
    const ExpensesPaymentScreenState& s = *_state;
    // Stays invalid while no voucher is selected; the comparison below depends on that.
    const QVariant selectedId = s.selectedVoucher() ? s.selectedVoucher()->value(QStringLiteral("id")) : QVariant();
    // The rows are rebuilt from scratch, so an entry's mark and texts cannot outlast the state
    // they came from. The order of historyRows() must be kept, because opening an entry goes by
    // row number.
    _historyArea->model()->clear();
    for (const QVariantMap& row : s.historyRows()) {
        auto* item = new QStandardItem(valueOr(row.value(QStringLiteral("voucher_number")), QStringLiteral("EXP-XXXX")));
        item->setData(valueOr(row.value(QStringLiteral("narration")), QStringLiteral("Overhead charge.")), kNarrationRole);
        item->setData(NumberText::money(s.currencySymbol(), NumberText::lenient(row.value(QStringLiteral("total_amount"))), s.decimalPlaces()),
                      kAmountRole);
        // Keeps the part before the T of a date with a time; text without a T is kept whole.
        item->setData(row.value(QStringLiteral("voucher_date")).toString().section(QLatin1Char('T'), 0, 0), kDateRole);
        // Without the tests for a valid id, a row that lacks an id would equal the invalid
        // selectedId and be marked although nothing is selected.
        item->setData(selectedId.isValid() && !selectedId.isNull() && row.value(QStringLiteral("id")) == selectedId, kSelectedRole);
        _historyArea->model()->appendRow(item);
    }
    // Page 0 is the message added in buildHistory(), page 1 the list.
    _historyArea->setCurrentIndex(s.historyRows().isEmpty() ? 0 : 1);
    // The card depends on the history as well: sync() uses whether there are rows to choose the
    // page of the body.
    sync();
}
