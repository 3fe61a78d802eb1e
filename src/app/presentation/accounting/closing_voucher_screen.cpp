/*
 * Shows the year-end closing screen and the slip of a stored closing. The widgets hold no data of
 * their own: edits go into the state object, and its changed signal runs sync(), which fills both
 * panes from the state again. RETRIEVE JOURNAL has the state fetch the closing lines, and post()
 * takes the date, asks for confirmation and hands over to the state. Opening an entry of the past
 * list shows a modal slip, which reads its lines from the same state and can delete that voucher.
 */
#include "presentation/accounting/closing_voucher_screen.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/text_limit.h"

#include "core/app_date.h"
#include "core/money.h"
#include "core/number_text.h"
#include "presentation/accounting/entry_list.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(ClosingVoucherScreen);

namespace {

const QColor kGreen(0x16, 0xa3, 0x4a);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kGrey(0x94, 0xa3, 0xb8);
// Ends with a semicolon because callers append further declarations or place it inside a rule.
const QString kDark = QStringLiteral("background: #0f172a; color: white;");

QFont mono(bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(bold);
    return font;
}

// An amount cell on its side ("-" in grey on the other side).
QStandardItem* sideCell(bool onThisSide, const QString& amount, const QColor& colour)
{
    auto* item = new QStandardItem(onThisSide ? amount : QStringLiteral("-"));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setForeground(onThisSide ? colour : kGrey);
    return item;
}

// Shared by the closing form and the slip. The view does not own its model, so callers give the
// model a parent of their own. Columns start out stretched; a caller that wants set widths must
// change the resize mode first, as stretched sections ignore them.
QTableView* linesTable(QStandardItemModel* model, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { %1 font-weight: bold; padding: 4px; }").arg(kDark));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// Roles through which sync() hands a past closing to the delegate. The values are display texts,
// already formatted, so painting does no lookups or conversions.
enum PastRole { NumberRole = Qt::UserRole + 1, AmountRole, DateRole };

// A stored closing journal: a receipt mark, the number (bold, monospaced) and the total (green) over the date and
// the hint.
class PastClosingDelegate : public EntryDelegate {
public:
    PastClosingDelegate() : EntryDelegate(2, 24) {}

protected:
    // Both text lines are laid out from the font height h, so the tile follows the font. With h =
    // 16 the icon fills a 16 by 16 square, the text starts 16 + 6 = 22 pixels to its right, and
    // the second line begins 16 + 4 = 20 pixels below the first. Number and amount share the first
    // rectangle, aligned to opposite edges.
    bool paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect tile = option.rect.adjusted(6, 3, -6, -3);
        painter->setPen(QColor(0xe2, 0xe8, 0xf0));
        painter->setBrush(option.state & (QStyle::State_Selected | QStyle::State_HasFocus) ? QColor(0xef, 0xf6, 0xff) : Qt::white);
        painter->drawRoundedRect(tile, 4, 4);
        const int h = option.fontMetrics.height();
        const QRect area = tile.adjusted(8, 6, -8, -6);
        const QRect first(area.left() + h + 6, area.top(), area.width() - h - 6, h);
        const QRect second(first.left(), area.top() + h + 4, first.width(), h);
        painter->setFont(Icons::font(h));
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(QRect(area.left(), area.top(), h, h), Qt::AlignCenter, QString(QChar(Icons::receipt)));
        painter->setFont(mono(true));
        painter->setPen(QColor(0x0f, 0x17, 0x2a));
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, index.data(NumberRole).toString());
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(kGreen);
        painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, index.data(AmountRole).toString());
        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, index.data(DateRole).toString());
        QFont italic = option.font;
        italic.setItalic(true);
        painter->setFont(italic);
        painter->drawText(second, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Tap to View / Delete"));
        return false;
    }
};

// Falls back to the stored text when it cannot be formatted, so one odd date does not break off
// the filling of the list or the building of a slip.
QString displayDate(const QString& stored)
{
    try {
        return AppDate::format(stored);
    } catch (...) {
        return stored;
    }
}

} // namespace

// The panes are built first because the tab order and sync() use the widgets they create. The
// closing sync() draws the state's starting values, as no changed signal has come yet.
ClosingVoucherScreen::ClosingVoucherScreen(QWidget* parent)
    : VoucherScreenFrame(QStringLiteral("YEAR-END CLOSING JOURNAL VOUCHER"), parent), _state(new ClosingVoucherScreenState(this)),
      _confirm(askYesOrNo)
{
    layOutPanes(*_state, {{buildPastPane(), 2}, {buildClosingPane(), 5}});
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });
    connect(_state, &ClosingVoucherScreenState::changed, this, &ClosingVoucherScreen::sync);
    // The shortcut calls post() directly and does not pass through the button, so a disabled
    // button does not stop it; post() has to make its own tests for loading and for missing lines.
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { post(); });
    // Each call places its second widget right after its first, so the chain has to be written in
    // the order the keyboard should follow: date, narration, retrieve, lines, post, past list.
    QWidget::setTabOrder(_date->edit(), _narration);
    QWidget::setTabOrder(_narration, _retrieve);
    QWidget::setTabOrder(_retrieve, _table);
    QWidget::setTabOrder(_table, _post);
    QWidget::setTabOrder(_post, _pastArea->list());
    sync();
}

// Starts the state here and not in the constructor, so building the screen does not set it going.
void ClosingVoucherScreen::firstShown()
{
    _state->initState();
    focusSelected(_date->edit());
}

QWidget* ClosingVoucherScreen::buildPastPane()
{
    QFrame* pane = whitePane(QStringLiteral("pastClosings"), this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 6);
    auto* header = new QFrame(pane);
    header->setStyleSheet(kDark + QStringLiteral("border-top-left-radius: 6px; border-top-right-radius: 6px;"));
    auto* headerRow = new QHBoxLayout(header);
    auto* title = new QLabel(QStringLiteral("%1 <b>PAST CLOSING JVs</b>").arg(Icons::html(Icons::history, 18, Qt::white)), header);
    headerRow->addWidget(title);
    headerRow->addStretch();
    _badge = new QLabel(header);
    _badge->setStyleSheet(QStringLiteral("background: #334155; border-radius: 8px; padding: 1px 8px; font-weight: bold;"));
    headerRow->addWidget(_badge);
    layout->addWidget(header);

    _pastArea = new EntryListArea(new PastClosingDelegate, pane);
    _pastArea->addMessagePage(QStringLiteral("<i>No past closing entries found.</i>"));
    layout->addWidget(_pastArea, 1);
    // The row number serves directly as an index into pastClosings(), which holds because sync()
    // appends the items in that list's order.
    _pastArea->openOnActivation([this](int row) { openPastClosing(row); });
    return pane;
}

QWidget* ClosingVoucherScreen::buildClosingPane()
{
    QFrame* pane = whitePane(QStringLiteral("closingForm"), this);
    auto* layout = new QVBoxLayout(pane);

    auto* form = new QHBoxLayout;
    _number = new QLineEdit(pane);
    _number->setReadOnly(true);
    _number->setFont(mono(true));
    // The number is for display, so Tab and clicks pass it by and the keyboard starts at the date.
    _number->setFocusPolicy(Qt::NoFocus);
    _date = new DateField(QStringLiteral("Closing On Date"), pane);
    connect(_date, &DateField::dateEntered, _state, &ClosingVoucherScreenState::setClosingDate);
    _narration = new QLineEdit(pane);
    TextLimit::apply(_narration, TextLimit::narration);
    TextLimit::showStartWhenLeft(_narration);
    // textEdited is sent for typing but not for setText(), so the text that sync() writes into the
    // field does not come back to the state as an edit.
    connect(_narration, &QLineEdit::textEdited, _state, &ClosingVoucherScreenState::setNarration);
    _retrieve = new QPushButton(Icons::icon(Icons::search, Qt::white), QStringLiteral("RETRIEVE JOURNAL"), pane);
    _retrieve->setStyleSheet(QStringLiteral("QPushButton { background: #1d4ed8; color: white; font-weight: bold; padding: 6px 14px; }"));
    connect(_retrieve, &QPushButton::clicked, _state, &ClosingVoucherScreenState::_retrieveJournalData);
    // The row's fields stand at its top, beside the date's field and not its message line under it; the button
    // under a blank caption, level with them.
    form->addWidget(captioned(QStringLiteral("Closing JV Number"), _number, pane), 1, Qt::AlignTop);
    form->addWidget(captioned(QStringLiteral("Closing On Date"), _date, pane), 1, Qt::AlignTop);
    form->addWidget(captioned(QStringLiteral("Narration Remarks Memo"), _narration, pane), 2, Qt::AlignTop);
    form->addWidget(captioned(QStringLiteral(" "), _retrieve, pane), 0, Qt::AlignTop);
    layout->addLayout(form);
    // The warning keeps its two lines of room while it is hidden, so the table does not move as the date changes.
    _warning = new FieldMessage(pane, 2);
    _warning->setContentsMargins(8, 6, 8, 6);
    _warning->setStyleSheet(QStringLiteral("background: #fef3c7; color: #92400e; border-radius: 4px; font-weight: bold;"));
    layout->addWidget(_warning);

    // Page 0 is the hint and page 1 the table; sync() picks between them by these positions, so
    // the order of the two addWidget() calls matters.
    _tableArea = new QStackedWidget(pane);
    auto* hint = new QLabel(QStringLiteral("<i>Click \"RETRIEVE JOURNAL\" to fetch closing balances matrix.</i>"), _tableArea);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #64748b; border: 1px dashed #cbd5e1; border-radius: 6px;"));
    _tableArea->addWidget(hint);
    _lines = new QStandardItemModel(0, 4, this);
    _lines->setHorizontalHeaderLabels({QStringLiteral("CODE"), QStringLiteral("ACCOUNT DESCRIPTION"), QStringLiteral("DEBIT (DR)"),
                                       QStringLiteral("CREDIT (CR)")});
    for (int column : {2, 3})
        _lines->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _table = linesTable(_lines, _tableArea);
    // About 1.2 : 4 : 1.8 : 1.8 of the width, the description taking what is left.
    QHeaderView* header = _table->horizontalHeader();
    // The call without a section sets every column to Fixed, so the stretch for column 1 must come
    // after it. Widths hold for fixed columns: in a table 1000 pixels wide, 110 + 170 + 170 = 450
    // are taken and the description gets 550.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    _table->setColumnWidth(0, 110);
    _table->setColumnWidth(2, 170);
    _table->setColumnWidth(3, 170);
    _tableArea->addWidget(_table);
    layout->addWidget(_tableArea, 1);

    auto* bar = new QFrame(pane);
    bar->setObjectName(QStringLiteral("postingBar"));
    // The id selector keeps the dark background and rounded corners on the bar itself; a plain
    // declaration would also reach the labels and the button inside it.
    bar->setStyleSheet(QStringLiteral("#postingBar { %1 border-radius: 6px; } QLabel { color: white; }").arg(kDark));
    auto* barRow = new QHBoxLayout(bar);
    auto* texts = new QVBoxLayout;
    auto* transfer = new QLabel(QStringLiteral("RETAINED EARNINGS (A/C 3002) TRANSFER BALANCE:"), bar);
    transfer->setStyleSheet(QStringLiteral("color: #cbd5e1; font-size: 11px; font-weight: bold;"));
    _result = new QLabel(bar);
    _result->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    texts->addWidget(transfer);
    texts->addWidget(_result);
    barRow->addLayout(texts, 1);
    _post = new QPushButton(Icons::icon(Icons::eventAvailable, Qt::white), QStringLiteral("POST CLOSING JV"), bar);
    _post->setMinimumHeight(40);
    _post->setStyleSheet(QStringLiteral("QPushButton { background: #16a34a; color: white; font-weight: bold; padding: 6px 18px; }"
                                        "QPushButton:disabled { background: #475569; color: #94a3b8; }"));
    connect(_post, &QPushButton::clicked, this, &ClosingVoucherScreen::post);
    _post->setToolTip(QStringLiteral("Ctrl+S"));
    barRow->addWidget(_post);
    layout->addWidget(bar);
    return pane;
}

QListView* ClosingVoucherScreen::pastList() const
{
    return _pastArea->list();
}

QLineEdit* ClosingVoucherScreen::dateField() const
{
    return _date->edit();
}

// Closing lines and confirmation text are read after the date has been committed, so they come
// from the state as it stands with the accepted date. Without lines the state is still called, for
// its message, but the user is not asked to confirm.
void ClosingVoucherScreen::post()
{
    // A date still being typed is taken first; one that is no date stops the post with its message.
    if (_state->isLoading() || !_date->commit() || !financialYearRead())
        return;
    if (_state->closingLines().isEmpty()) {
        _state->_postClosingJournalVoucher(); // says why nothing is posted
        return;
    }
    if (!_confirm(this, QStringLiteral("Confirm Year-End Closing"), _state->postConfirmation(), QStringLiteral("CONFIRM & POST")))
        return;
    // The panes are hidden while it posts, and a posted journal turns POST CLOSING JV off: the keyboard goes back to
    // the date after a post, to the form after a refusal, never to "Dashboard" (also while the window waits to be
    // active again after the question, when no focus event comes).
    if (_state->_postClosingJournalVoucher())
        focusSelected(_date->edit());
    else
        KeyFocus::offLeaving(this);
}

// Returns as soon as the slip is shown, since open() does not wait for an answer. The dialog
// deletes itself when closed, so a caller must not keep the pointer beyond that. A row outside the
// list gives nullptr.
QDialog* ClosingVoucherScreen::openPastClosing(int row)
{
    const QList<FinanceQueries::PastClosing>& past = _state->pastClosings();
    if (row < 0 || row >= past.size())
        return nullptr;
    auto* slip = new ClosingSlipDialog(this, *_state, past.at(row), _confirm);
    slip->setAttribute(Qt::WA_DeleteOnClose);
    slip->open();
    return slip;
}

// Rebuilds the lines and the past list from scratch on each change, so a selection in either is
// lost. It must not call anything that changes the state, or the changed signal would lead
// straight back here.
void ClosingVoucherScreen::sync()
{
    _body->setCurrentIndex(_state->isLoading() ? 0 : 1);
    _number->setText(_state->numberText());
    // The date, like the narration below, is written only when it differs; setting it again on
    // each change would disturb a field the user is typing in.
    if (_date->date() != _state->closingDate())
        _date->setDate(_state->closingDate());
    const QString warning = _state->yearEndWarning();
    _warning->showMessage(warning);
    if (_narration->text() != _state->narration()) {
        _narration->setText(_state->narration());
        // After setText() the cursor stands at the end, and a long narration would show its tail;
        // moving it to 0 shows the beginning.
        _narration->setCursorPosition(0);
    }

    // Removes the rows alone, because clear() would take the column headings with them. The past
    // list further down shows no headings and can use clear().
    _lines->removeRows(0, _lines->rowCount());
    for (const FinanceQueries::ClosingLine& line : _state->closingLines()) {
        auto* code = new QStandardItem(QStringLiteral("#%1").arg(line.code));
        code->setFont(mono());
        const QString amount = _state->money(line.amount);
        // The sign decides the column: 1 puts the amount under debit in green with a "-" under
        // credit, and -1 does the reverse in red.
        _lines->appendRow({code, new QStandardItem(line.name), sideCell(line.accountSign == 1, amount, kGreen),
                           sideCell(line.accountSign == -1, amount, kRed)});
    }
    _tableArea->setCurrentIndex(_state->closingLines().isEmpty() ? 0 : 1);
    _result->setText(_state->resultText());
    _post->setEnabled(!_state->closingLines().isEmpty() && !_state->isLoading() && !_state->loadFailed());

    _pastArea->model()->clear();
    for (const FinanceQueries::PastClosing& closing : _state->pastClosings()) {
        auto* item = new QStandardItem;
        item->setData(closing.voucherNumber, NumberRole);
        item->setData(_state->money(closing.totalAmount), AmountRole);
        item->setData(displayDate(closing.voucherDate), DateRole);
        item->setToolTip(closing.narration);
        _pastArea->model()->appendRow(item);
    }
    _badge->setText(QString::number(_state->pastClosings().size()));
    _pastArea->setCurrentIndex(_state->pastClosings().isEmpty() ? 0 : 1);
}

// Reads the voucher's lines once, while the dialog is built, so the slip does not follow later
// changes. The state is held by reference for the deletion and must outlive the dialog; here it
// belongs to the screen that is also the dialog's parent.
ClosingSlipDialog::ClosingSlipDialog(QWidget* parent, ClosingVoucherScreenState& state, const FinanceQueries::PastClosing& closing,
                                     ConfirmQuestion confirm)
    : QDialog(parent), _state(state), _closing(closing), _confirm(std::move(confirm))
{
    setModal(true);
    setWindowTitle(QStringLiteral("CLOSING VOUCHER DETAILED SLIP"));
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("<b>CLOSING VOUCHER DETAILED SLIP</b>"), this);
    title->setStyleSheet(QStringLiteral("font-size: 15px; color: #0f172a;"));
    top->addWidget(title);
    top->addStretch();
    auto* close = new QPushButton(Icons::icon(Icons::close, QColor(0x47, 0x55, 0x69)), QString(), this);
    close->setFlat(true);
    // Buttons in a dialog answer Enter by default. It is turned off here and on DELETE VOUCHER, so
    // Enter falls to CLOSE and cannot start a deletion by accident.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    layout->addLayout(top);
    auto* info = new QHBoxLayout;
    // The label shows rich text because of the bold tag, so the number is escaped; a "<" in it
    // would otherwise be read as markup.
    info->addWidget(new QLabel(QStringLiteral("Voucher Number: <b>%1</b>").arg(closing.voucherNumber.toHtmlEscaped()), this));
    info->addStretch();
    info->addWidget(new QLabel(QStringLiteral("Posting Date: <b>%1</b>").arg(displayDate(closing.voucherDate)), this));
    layout->addLayout(info);
    auto* narration = new QLabel(QStringLiteral("Narration: ") + (closing.narration.isEmpty() ? QStringLiteral("--") : closing.narration), this);
    narration->setWordWrap(true);
    layout->addWidget(narration);

    auto* model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels({QStringLiteral("ACCOUNT DESCRIPTION"), QStringLiteral("DEBIT (DR)"), QStringLiteral("CREDIT (CR)")});
    // The totals are added in whole minor units, so they match the printed lines: with two
    // decimals, 0.10 + 0.20 is 10 + 20 = 30, shown as 0.30, with no binary fraction left over.
    qint64 debitMinor = 0;
    qint64 creditMinor = 0;
    const int decimals = state.decimalPlaces();
    const QString symbol = state.currencySymbol();
    for (const FinanceQueries::ClosingSlipLine& line : state.slipLines(closing.id)) {
        // A line whose account name is null still needs a label, and gets this fixed one beside
        // its code.
        const QString name = line.accountName.isNull() ? QStringLiteral("Retained Earnings") : line.accountName.toString();
        const QString amount = NumberText::money(symbol, line.amount, decimals);
        (line.accountSign == 1 ? debitMinor : creditMinor) += Money::minor(line.amount, decimals);
        auto* account = new QStandardItem(QStringLiteral("#%1 - %2").arg(line.accountCode).arg(name));
        // The name may be cut off with an ellipsis in the narrow column, so the tooltip carries
        // the full text.
        account->setToolTip(account->text());
        model->appendRow({account, sideCell(line.accountSign == 1, amount, kGreen), sideCell(line.accountSign == -1, amount, kRed)});
    }
    _table = linesTable(model, this);
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The amount columns leave the stretch mode of linesTable() before their widths are set.
    // Together they take 270 of the dialog's 600 pixels; the description gets the rest, less the
    // margins.
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    _table->setColumnWidth(1, 135);
    _table->setColumnWidth(2, 135);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    // A voucher with many lines scrolls inside the table instead of pushing the totals and buttons
    // down.
    _table->setMaximumHeight(220);
    layout->addWidget(_table);
    // Both texts go into one arg() call, so a percent sign with a digit in the first would not be
    // taken as a place for the second.
    _totals = new QLabel(QStringLiteral("TOTALS:    Dr: %1    Cr: %2")
                             .arg(NumberText::money(symbol, Money::fromMinor(debitMinor, decimals), decimals),
                                  NumberText::money(symbol, Money::fromMinor(creditMinor, decimals), decimals)),
                         this);
    _totals->setStyleSheet(kDark + QStringLiteral("font-weight: bold; padding: 8px; border-radius: 4px;"));
    layout->addWidget(_totals);

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(Icons::icon(Icons::del, Qt::white), QStringLiteral("DELETE VOUCHER"), this);
    remove->setStyleSheet(QStringLiteral("QPushButton { background: #dc2626; color: white; font-weight: bold; padding: 6px 14px; }"));
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, &ClosingSlipDialog::deleteVoucher);
    auto* done = new QPushButton(QStringLiteral("CLOSE"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
}

// The slip closes only when the state reports the deletion as done; after a refusal, or a "no" to
// the question, it stays open with the voucher still shown.
void ClosingSlipDialog::deleteVoucher()
{
    if (!_confirm(this, QStringLiteral("Confirm Deletion"),
                  QStringLiteral("Are you sure you want to delete this Closing Journal Voucher? Nominal accounts will revert to "
                                 "unclosed status."),
                  QStringLiteral("DELETE")))
        return;
    if (_state.deleteClosing(_closing.id))
        accept();
}
