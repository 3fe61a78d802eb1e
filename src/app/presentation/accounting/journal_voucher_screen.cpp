/*
 * Enters a journal of one debit and one credit account for a single amount, beside a list of
 * recent journals that can be opened and printed. Edits go from the fields to the screen state,
 * and its changed signal runs sync(), which writes the state back into the widgets. The two
 * account buttons open a picker that sets the chosen side in the state, and a history row opens a
 * slip that fetches the lines of that journal. Saving takes the date first, then posts through the
 * state and opens the print preview; finishSave() must follow each successful post, either when
 * the preview closes or at once if none opens.
 */
#include "presentation/accounting/journal_voucher_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/text_limit.h"

#include "core/number_text.h"
#include "presentation/printing/voucher_preview.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(JournalVoucherScreen);

namespace {

// Green marks debit and red credit, on the side buttons and in the picker. The chips of the audit
// slip write the same two colours as #16a34a and #dc2626, so a change here has to be made there
// too.
const QColor kGreen(0x16, 0xa3, 0x4a);
const QColor kRed(0xdc, 0x26, 0x26);

// A read-only table without grid or headers, one row selectable at a time. The model should come
// with its columns already counted, because callers set the resize mode of single columns right
// afterwards and those must exist by then.
QTableView* plainTable(QStandardItemModel* model, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    table->setWordWrap(true);
    // Rows are high enough for two lines of text, as the cells put a second line under the first:
    // a text height of 16 gives 46 pixels.
    table->verticalHeader()->setDefaultSectionSize(2 * table->fontMetrics().height() + 14);
    return table;
}

// A narration of nothing but blanks counts as missing and gets the fixed words; any other is shown
// as stored, with its blanks.
QString historyNarration(const MultiJournals::HistoryRow& row)
{
    return row.narration.trimmed().isEmpty() ? QStringLiteral("Adjustment Allocation") : row.narration;
}

// A journal without a voucher number is shown by its id, so id 12 reads "#12".
QString historyNumber(const MultiJournals::HistoryRow& row)
{
    return row.voucherNumber.isEmpty() ? QStringLiteral("#%1").arg(row.id) : row.voucherNumber;
}

} // namespace

// The panes are built first, because sync() writes into their widgets without checking that they
// exist. It is called once by hand at the end, so that the screen shows the state before any
// change is signalled.
JournalVoucherScreen::JournalVoucherScreen(QWidget* parent)
    : VoucherScreenFrame(QStringLiteral("JOURNAL VOUCHER"), parent), _state(new JournalVoucherScreenState(this))
{
    layOutPanes(*_state, {{buildHistoryPane(), 2}, {buildForm(), 5}});
    // The state is asked anew each time the guard needs to know, so nothing has to be kept up to
    // date here.
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    connect(_state, &JournalVoucherScreenState::changed, this, &JournalVoucherScreen::sync);
    sync();
}

// The accounts and history are loaded when the screen is first shown and not when it is built, and
// typing then starts at the date.
void JournalVoucherScreen::firstShown()
{
    _state->_loadJournalCoreDependencies();
    focusSelected(_date->edit());
}

QWidget* JournalVoucherScreen::buildHistoryPane()
{
    QFrame* pane = whitePane(QStringLiteral("recentJournals"), this);
    auto* layout = new QVBoxLayout(pane);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("%1 <b>RECENT JOURNAL ENTRIES</b>").arg(Icons::html(Icons::history, 18, QColor(0x0f, 0x17, 0x2a))), pane));
    header->addStretch();
    _badge = new QLabel(pane);
    _badge->setStyleSheet(QStringLiteral("background: #e2e8f0; border-radius: 8px; padding: 1px 8px; font-weight: bold;"));
    header->addWidget(_badge);
    layout->addLayout(header);
    // Page 0 is the empty notice and page 1 the table, in the order they are added; sync()
    // switches by these numbers.
    _historyArea = new QStackedWidget(pane);
    auto* empty = new QLabel(QStringLiteral("No journal records found"), _historyArea);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    _historyArea->addWidget(empty);
    _historyModel = new QStandardItemModel(0, 2, this);
    _history = plainTable(_historyModel, _historyArea);
    _history->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _history->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    _historyArea->addWidget(_history);
    layout->addWidget(_historyArea, 1);
    connect(_history, &QTableView::clicked, this, [this](const QModelIndex& index) { openAuditSlip(index.row()); });
    connect(_history, &QTableView::activated, this, [this](const QModelIndex& index) { openAuditSlip(index.row()); });
    return pane;
}

QWidget* JournalVoucherScreen::buildForm()
{
    QFrame* form = whitePane(QStringLiteral("journalForm"), this);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(boldHeading(QStringLiteral("1. JOURNAL ENTRY METADATA"), 14, form));

    auto* top = new QHBoxLayout;
    _date = new DateField(QStringLiteral("Voucher Date"), form);
    connect(_date, &DateField::dateEntered, _state, &JournalVoucherScreenState::setVoucherDate);
    _number = new QLineEdit(form);
    _number->setReadOnly(true);
    // The number is filled in by sync() and never typed, so Tab and clicks pass it by.
    _number->setFocusPolicy(Qt::NoFocus);
    _number->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    top->addWidget(captioned(QStringLiteral("Voucher Date"), _date, form), 1, Qt::AlignTop);
    top->addWidget(captioned(QStringLiteral("Voucher Sequence No."), _number, form), 2, Qt::AlignTop);
    layout->addLayout(top);

    auto* sides = new QHBoxLayout;
    // The buttons start without text: sync() writes the label of the chosen side into each.
    _debitButton = new QPushButton(Icons::icon(Icons::add, kGreen), QString(), form);
    _creditButton = new QPushButton(Icons::icon(Icons::remove, kRed), QString(), form);
    for (QPushButton* side : {_debitButton, _creditButton}) {
        side->setMinimumHeight(40);
        side->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
        sides->addWidget(side, 1);
    }
    connect(_debitButton, &QPushButton::clicked, this, [this] { openAccountPicker(true); });
    connect(_creditButton, &QPushButton::clicked, this, [this] { openAccountPicker(false); });
    layout->addLayout(sides);

    auto* amountRow = new QHBoxLayout;
    _currencyPrefix = new QLabel(form);
    _amount = new QLineEdit(form);
    _amount->setAlignment(Qt::AlignRight);
    FigureField::mark(_amount);
    // textEdited comes from typing alone, so the setText() in sync() does not echo back into the
    // state. The message follows the typing only after a save was tried, so a field not yet
    // finished draws no complaint.
    connect(_amount, &QLineEdit::textEdited, this, [this](const QString& text) {
        _state->setAmountText(text);
        if (_triedSave)
            _amountMessage->showMessage(_state->amountMessage());
    });
    amountRow->addWidget(_currencyPrefix);
    amountRow->addWidget(_amount, 1);
    auto* amountBox = new QWidget(form);
    auto* amountColumn = new QVBoxLayout(amountBox);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->addLayout(amountRow);
    _amountMessage = new FieldMessage(amountBox);
    amountColumn->addWidget(_amountMessage);
    layout->addWidget(captioned(QStringLiteral("Voucher Amount *"), amountBox, form));
    _narration = new QLineEdit(form);
    TextLimit::apply(_narration, TextLimit::narration);
    connect(_narration, &QLineEdit::textEdited, _state, &JournalVoucherScreenState::setNarration);
    // Enter walks the form from the amount to the narration and from there saves.
    connect(_amount, &QLineEdit::returnPressed, _narration, [this] { _narration->setFocus(); });
    connect(_narration, &QLineEdit::returnPressed, this, &JournalVoucherScreen::save);
    layout->addWidget(captioned(QStringLiteral("Adjustment Narration / Internal Audit Remarks Note Memo"), _narration, form));
    layout->addStretch();
    // The doubled ampersand shows as a single one; one alone would turn the next character into a
    // shortcut mark.
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), QStringLiteral("EXECUTE && SAVE GENERAL JOURNAL ENTRY"), form);
    _save->setToolTip(QStringLiteral("Ctrl+S"));
    _save->setMinimumHeight(40);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #1d4ed8; color: white; font-weight: bold; }"
                                        "QPushButton:disabled { background: #94a3b8; }"));
    connect(_save, &QPushButton::clicked, this, &JournalVoucherScreen::save);
    layout->addWidget(_save);
    // Each call places the second widget right after the first, so the chain has to be built from
    // front to back. The voucher number is left out, as it takes no focus.
    QWidget::setTabOrder(_date->edit(), _debitButton);
    QWidget::setTabOrder(_debitButton, _creditButton);
    QWidget::setTabOrder(_creditButton, _amount);
    QWidget::setTabOrder(_amount, _narration);
    QWidget::setTabOrder(_narration, _save);
    return form;
}

// Opens the picker without blocking and returns at once. The dialog deletes itself on closing, so
// the returned pointer must not be kept beyond that.
QDialog* JournalVoucherScreen::openAccountPicker(bool debitSide)
{
    auto* picker = new JournalSidePicker(this, *_state, debitSide);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The credit account is the last choice before the amount, so accepting it moves on there with
    // the old figure selected for overtyping. Cancelling leaves the focus alone.
    if (!debitSide)
        connect(picker, &QDialog::accepted, this, [this] { _amount->setFocus(); _amount->selectAll(); });
    picker->open();
    return picker;
}

// Returns null when the row is outside the history. The slip copies the id and number it needs
// later, so a reload of the history while it is open does not disturb its print.
QDialog* JournalVoucherScreen::openAuditSlip(int row)
{
    if (row < 0 || row >= _state->history().size())
        return nullptr;
    auto* slip = new JournalAuditSlip(this, *_state, _state->history().at(row));
    slip->setAttribute(Qt::WA_DeleteOnClose);
    slip->open();
    return slip;
}

void JournalVoucherScreen::save()
{
    // A date still being typed is taken first; one that is no date stops the save with its message.
    if (_state->isLoading() || !_date->commit() || !dateAccepted(_state->voucherDate()))
        return;
    // Set before posting, because a change signalled during the post runs sync(), which wipes the
    // amount message while this is false.
    _triedSave = true;
    _amountMessage->showMessage(_state->amountMessage());
    // No id means that nothing was posted. The entries stay, and _triedSave stays true, so the
    // amount message keeps following the typing.
    const std::optional<qint64> id = _state->_submitJournalVoucherTransaction();
    if (!id)
        return;
    _triedSave = false;
    // The form stays as saved, and busy, under the print; it starts anew when the preview closes.
    QPointer<JournalVoucherScreenState> state(_state);
    // The preview can close after the screen is gone. These pointers turn null by then, and the
    // callback skips whatever no longer exists.
    QPointer<JournalVoucherScreen> self(this);
    // When no preview opens, its closing callback cannot be counted on, so the save is finished
    // here; otherwise the form would stay busy.
    if (!previewVoucher(this, *id, JournalVoucherScreenState::printFileName(_state->lastPostedNumber(), *id), [state, self] {
            if (state)
                state->finishSave();
            if (self) // the next voucher is typed from the top
                KeyFocus::toFirstField(self);
        }))
        _state->finishSave();
}

// Brings the widgets in line with the state after any change. It reads the state and never alters
// it on purpose, so it can be run at any time and repeated.
void JournalVoucherScreen::sync()
{
    const JournalVoucherScreenState& s = *_state;
    // Page 0 covers the screen while the state is loading or posting, and page 1 holds the panes.
    _body->setCurrentIndex(s.isLoading() ? 0 : 1);
    if (_date->date() != s.voucherDate())
        _date->setDate(s.voucherDate());
    _number->setText(s.voucherNumber());
    _save->setEnabled(!s.loadFailed());
    _debitButton->setText(s.debit().label);
    _creditButton->setText(s.credit().label);
    _currencyPrefix->setText(s.currencySymbol() + QLatin1Char(' '));
    // Rewritten only when the text differs: setText() moves the cursor to the end, which would
    // disturb typing in the middle of a figure. The date and the narration are treated alike.
    if (_amount->text() != s.amountText())
        _amount->setText(s.amountText());
    if (_narration->text() != s.narration())
        _narration->setText(s.narration());
    if (!_triedSave)
        _amountMessage->showMessage(QString());

    // Rows are removed instead of clearing the model, because clear() would drop the columns too
    // and with them their resize modes.
    _historyModel->removeRows(0, _historyModel->rowCount());
    // The rows keep the order of the history, since openAuditSlip() uses the table row as an index
    // into it.
    for (const MultiJournals::HistoryRow& row : s.history()) {
        auto* entry = new QStandardItem(Icons::icon(Icons::receipt, QColor(0x47, 0x55, 0x69)),
                                        historyNarration(row) + QLatin1Char('\n') + historyNumber(row));
        auto* amount = new QStandardItem(s.money(row.totalAmount) + QStringLiteral("\nAmount"));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setForeground(kGreen);
        _historyModel->appendRow({entry, amount});
    }
    _badge->setText(QString::number(s.history().size()));
    _historyArea->setCurrentIndex(s.history().isEmpty() ? 0 : 1);
}

// Serves both sides of the journal: debitSide is fixed for the life of the dialog and decides the
// title, the icon and colour of the rows, and the side that a pick sets.
JournalSidePicker::JournalSidePicker(QWidget* parent, JournalVoucherScreenState& state, bool debitSide)
    : SearchPickDialog(parent,
                       debitSide ? QStringLiteral("Select Account to Debit (Funds Recipient)")
                                 : QStringLiteral("Select Account to Credit (Funds Source)"),
                       QStringLiteral("Search ledger by account name or parent group...")),
      _state(state), _debitSide(debitSide)
{
    resize(500, 450);
    // Here the list is page 0 and the empty notice page 1, the reverse of the history pane, so the
    // two indexes must not be mixed up.
    _area = new QStackedWidget(this);
    _model = new QStandardItemModel(0, 3, this);
    _list = plainTable(_model, _area);
    // The call for all columns comes first, as it would overwrite the stretch given to the name
    // column.
    _list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setPickView(_list);
    _area->addWidget(_list);
    auto* empty = new QLabel(QStringLiteral("No matching ledger accounts found."), _area);
    empty->setAlignment(Qt::AlignCenter);
    _area->addWidget(empty);
    _layout->addWidget(_area, 1);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _state.filterAccounts(text);
        refill();
    });
    // The state keeps its filter between pickers. Without the reset, the accounts narrowed for one
    // side could still be narrowed when the picker opens for the other, under an empty search box.
    _state.resetSearch();
    refill();
}

// Fills the table in the order of filteredAccounts(), which pick() indexes by row. With matches
// the first row becomes current; without any, the notice takes the place of the table.
void JournalSidePicker::refill()
{
    _model->removeRows(0, _model->rowCount());
    for (const JournalVoucherScreenState::Account& account : _state.filteredAccounts()) {
        auto* name = new QStandardItem(Icons::icon(_debitSide ? Icons::add : Icons::remove, _debitSide ? kGreen : kRed), account.name);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // An account without a type is labelled GENERAL, in the table alone; the account itself is
        // not changed.
        auto* type = new QStandardItem(account.accountType.isEmpty() ? QStringLiteral("GENERAL") : account.accountType);
        type->setForeground(QColor(0x64, 0x74, 0x8b));
        auto* balance = new QStandardItem(QStringLiteral("BALANCE\n") + _state.money(account.currentBalance));
        balance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _model->appendRow({name, type, balance});
    }
    _area->setCurrentIndex(_model->rowCount() ? 0 : 1);
    if (_model->rowCount())
        _list->setCurrentIndex(_model->index(0, 0));
}

// Drops a row outside the list, such as -1 with no matches. The state learns the account before
// accept(), so the screen's handler for the credit side runs with the choice already made.
void JournalSidePicker::pick(int row)
{
    const QList<JournalVoucherScreenState::Account>& shown = _state.filteredAccounts();
    if (row < 0 || row >= shown.size())
        return;
    _state.chooseAccount(_debitSide, shown.at(row));
    accept();
}

// Shows one posted journal: number, date and narration from the history row, and the debit and
// credit lines fetched by its id. Beside the shown text it gathers plain lines in _lines. The id
// and number are kept, because the row and the state are not held after construction.
JournalAuditSlip::JournalAuditSlip(QWidget* parent, const JournalVoucherScreenState& state, const MultiJournals::HistoryRow& row)
    : QDialog(parent), _id(row.id), _number(row.voucherNumber)
{
    setModal(true);
    setWindowTitle(QStringLiteral("JOURNAL ENTRY AUDIT SLIP"));
    setFixedWidth(560);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>JOURNAL ENTRY AUDIT SLIP</b>"), this);
    title->setStyleSheet(QStringLiteral("background: #0f172a; color: white; padding: 10px; font-size: 14px;"));
    layout->addWidget(title);
    const auto detail = [&](const QString& label, const QString& value) {
        auto* line = new QHBoxLayout;
        auto* caption = new QLabel(label, this);
        caption->setStyleSheet(QStringLiteral("color: #64748b;"));
        auto* shown = new QLabel(this);
        shown->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        shown->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // The label is cut to 380 pixels to fit the fixed width, while _lines below receives the
        // value in full.
        shown->setText(shown->fontMetrics().elidedText(value, Qt::ElideRight, 380));
        line->addWidget(caption);
        line->addStretch();
        line->addWidget(shown);
        layout->addLayout(line);
        _lines << label + QLatin1Char(' ') + value;
    };
    detail(QStringLiteral("Voucher Number"), historyNumber(row));
    // Keeps the ten characters of a yyyy-MM-dd date and drops a time that may follow; a shorter
    // text is left whole.
    detail(QStringLiteral("Posting Date"), row.voucherDate.left(10));
    // An empty narration is a dash pair here, where the list of recent journals shows its fixed
    // words instead.
    detail(QStringLiteral("Narration"), row.narration.isEmpty() ? QStringLiteral("--") : row.narration);
    layout->addWidget(new QLabel(QStringLiteral("<b>DOUBLE ENTRY BREAKDOWN</b>"), this));
    auto* breakdown = new QGridLayout;
    breakdown->setColumnStretch(1, 1);
    for (const QVariantMap& line : MultiJournals::detailLines(row.id)) {
        const QVariant name = line.value(QStringLiteral("account_name"));
        if (name.isNull())
            continue; // the account is gone
        // Sign 1 is the debit side, and any other value is shown as credit.
        const bool debit = line.value(QStringLiteral("account_sign")).toInt() == 1;
        const QString side = debit ? QStringLiteral("DR") : QStringLiteral("CR");
        const QString amount = state.money(NumberText::lenient(line.value(QStringLiteral("amount"))));
        auto* chip = new QLabel(side, this);
        chip->setStyleSheet(QStringLiteral("color: white; background: %1; font-weight: bold; padding: 1px 6px; border-radius: 4px;")
                                .arg(debit ? QStringLiteral("#16a34a") : QStringLiteral("#dc2626")));
        auto* amountLabel = new QLabel(amount, this);
        amountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Read once before the widgets go in, because adding the first of them raises the row
        // count and would put the next one on a new row.
        const int at = breakdown->rowCount();
        breakdown->addWidget(chip, at, 0);
        breakdown->addWidget(new QLabel(name.toString(), this), at, 1);
        breakdown->addWidget(amountLabel, at, 2);
        _lines << QStringLiteral("%1 %2 %3").arg(side, name.toString(), amount);
    }
    layout->addLayout(breakdown);
    // The amount is the total of the history row and is not added up from the lines above.
    auto* band = new QLabel(QStringLiteral("Balanced Double Entry Transaction    %1").arg(state.money(row.totalAmount)), this);
    band->setStyleSheet(QStringLiteral("background: #f0fdf4; color: #166534; font-weight: bold; padding: 8px; border-radius: 4px;"));
    layout->addWidget(band);
    _lines << band->text();
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* print = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("PRINT VOUCHER"), this);
    print->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 14px; }"));
    connect(print, &QPushButton::clicked, this, &JournalAuditSlip::print);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(print);
    layout->addLayout(buttons);
}

// Builds the file name with the same function as the print after saving, from the number and id
// kept at construction.
void JournalAuditSlip::print()
{
    previewFromSlip(this, _id, JournalVoucherScreenState::printFileName(_number, _id));
}
