/*
 * Lays out the stock adjustment screen around one state object: a searchable list of saved
 * vouchers on the left, the header, lines table and footer of the current one on the right.
 * Widgets pass input to the state by direct calls, and its formChanged and historyChanged signals
 * lead to syncForm and syncHistory, which fill the widgets from it again. Those two must therefore
 * not trigger the handlers meant for a person's input. Scans take a path of their own: takeScan
 * looks up the product by its code, finds or makes its line and puts the keyboard in that line's
 * count.
 */
#include "presentation/masters/stock_adjustment_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/widgets/text_limit.h"

#include "presentation/widgets/date_picker_dialog.h"

#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/widgets/field_message.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What a history tile carries beside its number, which sits in the display role. syncHistory fills
// these roles, the delegate paints from some of them, and openHistoryTile hands others back to the
// state.
constexpr int kIdRole = Qt::UserRole;
constexpr int kDateRole = Qt::UserRole + 1;
constexpr int kNarrationRole = Qt::UserRole + 2;   // as stored
constexpr int kCleanedRole = Qt::UserRole + 3;     // without its "[<reason>] "
constexpr int kLinesRole = Qt::UserRole + 4;
constexpr int kViewedRole = Qt::UserRole + 5;
// The date as stored, needed to open the voucher; kDateRole holds its first ten characters for
// painting.
constexpr int kStoredDateRole = Qt::UserRole + 6;
const QColor kAccent(0x4f, 0x46, 0xe5);
constexpr int kMessageMilliseconds = 3000;

// One saved adjustment: number and line-count badge, then the date and the narration without its reason.
class HistoryTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The 16 pixels are the 6 above and 6 below that paint() leaves free plus the 4 between
        // its two text lines. A font 15 pixels high gives a tile of 46.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 2 * option.fontMetrics.height() + 16};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Font and pen are changed several times below; restoring them at the end keeps them from
        // leaking into the next tile.
        painter->save();
        const bool viewed = index.data(kViewedRole).toBool();
        // The voucher open in the form keeps its own tint even while it has the focus, so the
        // focus tint shows on other tiles only.
        if (viewed)
            painter->fillRect(option.rect, QColor(0xee, 0xf2, 0xff));
        else if (option.state & QStyle::State_HasFocus)
            painter->fillRect(option.rect, QColor(0xf1, 0xf5, 0xf9));
        const QRect area = option.rect.adjusted(8, 6, -8, -6);
        const int lineHeight = option.fontMetrics.height();
        const QRect first(area.left(), area.top(), area.width(), lineHeight);
        const QRect second(area.left(), area.top() + lineHeight + 4, area.width(), lineHeight);

        const QString badge = index.data(kLinesRole).toString();
        // The badge is measured before the number is drawn, because the number's room ends 4
        // pixels before it. The 12 extra pixels leave 6 on each side of the text.
        const int badgeWidth = option.fontMetrics.horizontalAdvance(badge) + 12;
        const QRect badgeRect(first.right() - badgeWidth, first.top(), badgeWidth, lineHeight);
        painter->fillRect(badgeRect, QColor(0xe2, 0xe8, 0xf0));
        painter->drawText(badgeRect, Qt::AlignCenter, badge);

        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(viewed ? kAccent : option.palette.color(QPalette::Text));
        painter->drawText(first.adjusted(0, 0, -badgeWidth - 4, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());

        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        const QString date = index.data(kDateRole).toString();
        const int dateWidth = option.fontMetrics.horizontalAdvance(date) + 8;
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, date);
        // The narration gets what the date leaves of the second line and is shortened to that same
        // width, so the two never overlap.
        painter->drawText(second.adjusted(dateWidth, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(kCleanedRole).toString(), Qt::ElideRight,
                                                        second.width() - dateWidth));
        painter->setPen(QColor(0xe2, 0xe8, 0xf0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

StockAdjustmentScreen::StockAdjustmentScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* titleBar = new QHBoxLayout;
    auto* dashboard = new QPushButton(QStringLiteral("Dashboard"), this);
    KeyFocus::leaving(dashboard);
    titleBar->addWidget(dashboard);
    titleBar->addWidget(new QLabel(QStringLiteral("Dashboard › STOCK ADJUSTMENT"), this));
    titleBar->addStretch();
    layout->addLayout(titleBar);
    connect(dashboard, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    // The guard is given a function rather than a value, so it learns whether there are unsaved
    // entries at the moment it asks.
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });

    auto* topBar = new QHBoxLayout;
    _numberLabel = new QLabel(this);
    _numberLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    topBar->addWidget(_numberLabel);
    topBar->addStretch();
    _new = new QPushButton(QStringLiteral("New"), this);
    KeyFocus::leaving(_new);
    _print = new QPushButton(QStringLiteral("Print"), this);
    _save = new QPushButton(QStringLiteral("Save Control"), this);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #4f46e5; color: white; font-weight: bold; padding: 6px 14px; }"
                                        "QPushButton:disabled { background: #94a3b8; }"));
    _saving = new QProgressBar(this);
    // A range from 0 to 0 turns the bar into a busy indicator, as a save reports no progress in
    // steps.
    _saving->setRange(0, 0);
    _saving->setFixedWidth(60);
    _saving->setTextVisible(false);
    // The busy bar beside Save keeps its room, so New and Print do not slide while a save runs.
    QSizePolicy keepRoom = _saving->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    _saving->setSizePolicy(keepRoom);
    _saving->hide();
    // The casts give the list one element type; buttons and progress bar share only the base
    // class.
    for (QWidget* w : {static_cast<QWidget*>(_new), static_cast<QWidget*>(_print), static_cast<QWidget*>(_save),
                       static_cast<QWidget*>(_saving)})
        topBar->addWidget(w);
    layout->addLayout(topBar);
    connect(_new, &QPushButton::clicked, this, [this] {
        // A new voucher discards what is entered, so the leave guard has to agree first. If it
        // does not, the form stays as it is.
        if (!LeaveGuard::mayDrop(this))
            return;
        _state._doNew();
        focusNextItem();
    });
    connect(_print, &QPushButton::clicked, this, [this] {
        // When the state returns no printed voucher, no preview opens.
        if (const auto printed = _state._printVoucher())
            AppNavigator::push(new PdfPreviewScreen(printed->pdf, printed->fileName));
    });
    connect(_save, &QPushButton::clicked, this, [this] {
        _state._doSave();
        focusNextItem(); // saved or refused, the next scan goes to an item cell
    });

    auto* body = new QHBoxLayout;
    body->addWidget(buildHistoryPanel());
    auto* form = new QVBoxLayout;
    form->addWidget(buildHeader());

    _linesModel = new AdjustmentLinesModel(_state, this);
    _lines = new AdjustmentLinesView(this);
    _lines->setModel(_linesModel);
    // A view does not take ownership of its delegate, so the table is also passed as the
    // delegate's parent.
    _lines->setItemDelegate(new AdjustmentLineDelegate(_state, *_linesModel, _lines));
    // This includes the trigger for a changed current cell. Making a cell current from code
    // therefore opens its editor, and appendLine, takeScan and focusNextItem depend on that to
    // make the cell ready for typing.
    _lines->setEditTriggers(QAbstractItemView::AllEditTriggers);
    _lines->setSelectionMode(QAbstractItemView::SingleSelection);
    _lines->verticalHeader()->hide();
    _lines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _lines->horizontalHeader()->setMinimumSectionSize(60);
    _lines->setTabKeyNavigation(true);
    // A reset can bring a different set of columns, so the stretch is asked for again, with the
    // section looked up for the mode then in force.
    connect(_linesModel, &QAbstractItemModel::modelReset, this, [this] {
        _lines->horizontalHeader()->setSectionResizeMode(_linesModel->section(AdjustmentLinesModel::Item), QHeaderView::Stretch);
    });
    // Needed once by hand as well, since no reset has happened yet.
    _lines->horizontalHeader()->setSectionResizeMode(_linesModel->section(AdjustmentLinesModel::Item), QHeaderView::Stretch);
    connect(_lines, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The remove cell is not editable and acts as a button instead. In view mode a click there
        // does nothing.
        if (!_state.viewMode() && _linesModel->columnAt(index.column()) == AdjustmentLinesModel::Remove)
            _state._removeLine(index.row());
    });
    form->addWidget(_lines, 1);
    // Why a rate typed into a line was refused, under the lines; its room is kept while there is nothing to say.
    _lineMessage = new FieldMessage(this);
    form->addWidget(_lineMessage);
    // A scan typed into the lines (an item cell, a count) is taken by its code alone: it names a product, never a count.
    auto* scans = new ScanBurstGuard(this, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { takeScan(code); });
    scans->takeScansFrom(_lines);
    auto* append = new QPushButton(QStringLiteral("Append Entry Line"), this);
    connect(append, &QPushButton::clicked, this, &StockAdjustmentScreen::appendLine);
    form->addWidget(append, 0, Qt::AlignLeft);

    auto* footer = new QHBoxLayout;
    _footerLines = new QLabel(this);
    _footerTotal = new QLabel(this);
    _footerBadge = new QLabel(this);
    footer->addWidget(_footerLines);
    footer->addSpacing(24);
    footer->addWidget(_footerTotal);
    footer->addStretch();
    footer->addWidget(_footerBadge);
    form->addLayout(footer);
    body->addLayout(form, 1);
    layout->addLayout(body, 1);

    _message = new MessageBar(this, kMessageMilliseconds);
    layout->addWidget(_message);
    _messageTimer = _message->timer();

    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        // The keys work while the focus is anywhere inside this screen, including a cell's editor,
        // and stay silent when it is elsewhere.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        // Going through the button keeps one path for saving: the same condition enables both, and
        // the focus moves on afterwards as it does after a click.
        if (_save->isEnabled())
            _save->click();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { _new->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { appendLine(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { removeCurrentLine(); });

    connect(&_state, &StockAdjustmentScreenState::formChanged, this, &StockAdjustmentScreen::syncForm);
    connect(&_state, &StockAdjustmentScreenState::historyChanged, this, &StockAdjustmentScreen::syncHistory);
    _state.setUserReport(&_messages);

    // Signals and message receiver are in place before the state starts, so what it reports while
    // starting arrives. The two calls after it fill the widgets even if no signal was sent.
    _state._initScreen();
    syncForm();
    syncHistory();
}

QWidget* StockAdjustmentScreen::buildHistoryPanel()
{
    auto* panel = new QWidget(this);
    panel->setFixedWidth(280);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    _historySearch = new QLineEdit(panel);
    _historySearch->setPlaceholderText(QStringLiteral("Search audit history…"));
    layout->addWidget(_historySearch);
    // Typing here only filters the history the state already holds; nothing is loaded again.
    connect(_historySearch, &QLineEdit::textChanged, this, &StockAdjustmentScreen::syncHistory);

    // The order in which the pages are added matters: syncHistory selects them by number, 0 for
    // loading, 1 for the empty notice and 2 for the list.
    _historyArea = new QStackedWidget(panel);
    auto* loading = new QProgressBar(_historyArea);
    loading->setRange(0, 0);
    loading->setTextVisible(false);
    _historyArea->addWidget(loading);
    auto* empty = new QLabel(QStringLiteral("No historical logs found"), _historyArea);
    empty->setAlignment(Qt::AlignCenter);
    _historyArea->addWidget(empty);
    _history = new QListView(_historyArea);
    _historyModel = new QStandardItemModel(_history);
    _history->setModel(_historyModel);
    _history->setItemDelegate(new HistoryTileDelegate(_history));
    _history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one tile for all of them, which holds because the height depends on
    // the font and not on the content.
    _history->setUniformItemSizes(true);
    _historyArea->addWidget(_history);
    layout->addWidget(_historyArea, 1);
    connect(_history, &QListView::clicked, this, &StockAdjustmentScreen::openHistoryTile);
    // activated brings in the keyboard, so Enter on a tile opens it as a click does.
    connect(_history, &QListView::activated, this, &StockAdjustmentScreen::openHistoryTile);
    return panel;
}

QWidget* StockAdjustmentScreen::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("adjustmentHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    _voucherNo = new QLineEdit(header);
    _voucherNo->setReadOnly(true);
    _voucherNo->setFocusPolicy(Qt::NoFocus);
    row->addWidget(captioned(QStringLiteral("VOUCHER NO"), _voucherNo, header));

    _date = new QLineEdit(header);
    // The date cannot be typed, so it always comes from the picker; the event filter installed
    // below makes the field open it.
    _date->setReadOnly(true);
    _date->setPlaceholderText(QStringLiteral("Select Date..."));
    QAction* calendar = _date->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Pick a date (F4)"));
    connect(calendar, &QAction::triggered, this, &StockAdjustmentScreen::openDatePicker);
    _date->installEventFilter(this);
    row->addWidget(captioned(QStringLiteral("VOUCHER DATE"), _date, header));

    _reason = new QComboBox(header);
    _reason->setPlaceholderText(QStringLiteral("Select a reason..."));
    _reason->addItems(StockAdjustmentScreenState::reasons());
    // Index -1 shows the placeholder until a reason is chosen.
    _reason->setCurrentIndex(-1);
    // activated fires for a person's choice and not for setCurrentIndex(), so syncForm can set the
    // reason without sending it back to the state.
    connect(_reason, &QComboBox::activated, this, [this](int index) { _state.setReason(_reason->itemText(index)); });
    row->addWidget(captioned(QStringLiteral("ADJUSTMENT REASON"), _reason, header));

    _narration = new QLineEdit(header);
    TextLimit::apply(_narration, TextLimit::narration);
    _narration->setPlaceholderText(QStringLiteral("Enter internal notes or reference records here..."));
    // For the same reason this is textEdited: the text syncForm writes is not reported as typing.
    connect(_narration, &QLineEdit::textEdited, &_state, &StockAdjustmentScreenState::setNarration);
    row->addWidget(captioned(QStringLiteral("NARRATION / REMARKS"), _narration, header), 2);
    return header;
}

// Makes the read-only date field behave like a button: a mouse click, Enter, F4 or Space opens the
// picker and is used up here. Other keys, such as Tab, pass through as usual.
bool StockAdjustmentScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _date) {
        if (event->type() == QEvent::MouseButtonRelease) {
            openDatePicker();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 || key == Qt::Key_Space) {
                openDatePicker();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StockAdjustmentScreen::openDatePicker()
{
    DatePickerDialog dialog(this, QStringLiteral("VOUCHER DATE"), _state.pickerDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    // exec() blocks until the dialog closes; cancelling leaves the date untouched.
    if (dialog.exec() == QDialog::Accepted)
        _state.pickDate(dialog.selectedDate());
}

void StockAdjustmentScreen::openHistoryTile(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The state gets the stored date and the narration with its reason still in front, not the
    // shortened forms painted on the tile.
    _state._loadVoucher(index.data(kIdRole).toLongLong(), index.data().toString(), index.data(kStoredDateRole).toString(),
                        index.data(kNarrationRole).toString());
}

void StockAdjustmentScreen::appendLine()
{
    _state._addBlankLine();
    _lines->setFocus();
    // The new line is expected at the end, so with 3 lines before, this goes to row 3. Making its
    // item cell current opens the search cell.
    _lines->setCurrentIndex(_linesModel->index(_linesModel->rowCount() - 1, _linesModel->section(AdjustmentLinesModel::Item)));
}

// Handles a whole scanned code in three steps: look up the product, close the cell that was open,
// then either report a refusal and return to that cell or move to the product's line. The order
// matters, since closing the cell commits what it holds.
void StockAdjustmentScreen::takeScan(const QString& code)
{
    const QModelIndex at = _lines->currentIndex();
    QString shared; // the refusal of a code several products carry
    // When the adjustment takes no entries the catalogue is not asked at all, so the code counts
    // as refused and shared stays empty.
    const std::optional<int> product = _state.canSave() ? _state.products()->productOfCode(code, shared) : std::nullopt;
    // What a person typed into the item cell of a line without a product goes with a refused code.
    if (!product && at.isValid() && _linesModel->columnAt(at.column()) == AdjustmentLinesModel::Item && !_state.lines().at(at.row()).productId)
        if (auto* cell = qobject_cast<ItemSearchCell*>(_lines->indexWidget(at))) {
            // clear() does not count as typing and starts no search, so the open list has to be
            // removed separately.
            cell->_removeDropdown();
            cell->clear();
        }
    // The cell typed in closes with what it held before the scan: a count or rate as the person left it.
    _lines->setCurrentIndex(QModelIndex());
    if (!product) {
        // The reasons are tried from general to specific: an adjustment that takes no lines, then
        // a code several products share, then a code nobody has.
        showMessage(!_state.canSave() ? QStringLiteral("Scan \"%1\" not taken: this adjustment takes no new lines.").arg(code)
                    : !shared.isEmpty()   ? shared
                                          : QStringLiteral("Barcode not found: \"%1\"").arg(code),
                    true);
        // Going back to the same cell opens its editor again, so work continues where the scan
        // interrupted it.
        _lines->setCurrentIndex(at);
        return;
    }
    // The product's own line when it is counted already; else the line being entered while it has no product, else
    // the first line without one, else a new line.
    const QList<AdjustmentLine>& lines = _state.lines();
    // A product is certain at this point, as the refusal above has returned; the -1 is never used.
    const int productRow = product.value_or(-1);
    const qint64 id = _state.products()->id(productRow);
    const auto lineOf = [&lines](auto wanted) {
        const auto found = std::find_if(lines.cbegin(), lines.cend(), wanted);
        return found == lines.cend() ? -1 : int(found - lines.cbegin());
    };
    // A line without a product has an empty productId, which never equals an id, so blank lines
    // are not mistaken for a match.
    int row = lineOf([id](const AdjustmentLine& line) { return line.productId == id; });
    const bool counted = row >= 0;
    // Say the lines are A, blank, blank and B is scanned. With the cursor on the third line B goes
    // there; with the cursor on A it goes to the second.
    if (!counted && at.isValid() && !lines.at(at.row()).productId)
        row = at.row();
    if (row < 0)
        row = lineOf([](const AdjustmentLine& line) { return !line.productId; });
    if (row < 0) {
        _state._addBlankLine();
        // The size is read again after the line was added, and the new line is expected to be the
        // last.
        row = int(_state.lines().size()) - 1;
    }
    // A product already in the list is not picked again, so a repeated scan neither resets nor
    // raises its count; it just leads back to it.
    if (!counted)
        _state.pickProduct(row, _state.products()->row(productRow));
    // The count of the line takes the keyboard.
    _lines->setFocus(Qt::OtherFocusReason);
    _lines->setCurrentIndex(_linesModel->index(row, _linesModel->section(AdjustmentLinesModel::PhysicalCount)));
}

// Makes the item cell of the first line without a product current, or that of the last line if all
// have one: A, blank, B gives row 1, and so does A, B. An empty list yields -1 and, like view
// mode, leaves the focus alone.
void StockAdjustmentScreen::focusNextItem()
{
    const QList<AdjustmentLine>& lines = _state.lines();
    const auto empty = std::find_if(lines.cbegin(), lines.cend(), [](const AdjustmentLine& line) { return !line.productId; });
    const int row = empty != lines.cend() ? int(empty - lines.cbegin()) : int(lines.size()) - 1;
    if (row < 0 || _state.viewMode())
        return;
    _lines->setFocus(Qt::OtherFocusReason);
    _lines->setCurrentIndex(_linesModel->index(row, _linesModel->section(AdjustmentLinesModel::Item)));
}

void StockAdjustmentScreen::removeCurrentLine()
{
    // Ctrl+Delete can arrive with no cell selected, so the index is checked before its row is
    // used.
    if (!_state.viewMode() && _lines->currentIndex().isValid())
        _state._removeLine(_lines->currentIndex().row());
}

void StockAdjustmentScreen::showMessage(const QString& text, bool isError)
{
    _message->showMessage(isError ? ToastType::error : ToastType::success, text);
    _message->setProperty("isError", isError);
}

// Runs at each formChanged, also while someone is typing in the form, so it must not disturb the
// field in use.
void StockAdjustmentScreen::syncForm()
{
    const QString number = _state.voucherNumber();
    // An empty number marks a voucher that has none yet, which the title and the number field word
    // differently.
    _numberLabel->setText(number.isEmpty() ? QStringLiteral("New Transaction") : number);
    _voucherNo->setText(number.isEmpty() ? QStringLiteral("AUTO-GEN") : number);
    _date->setText(_state.dateFieldText());
    _lineMessage->showMessage(_state.lineRefusal());
    // A reason that is not in the list gives -1, which shows the placeholder again.
    _reason->setCurrentIndex(static_cast<int>(StockAdjustmentScreenState::reasons().indexOf(_state.reason())));
    // setText() moves the cursor to the end. Without this comparison, a letter typed in the middle
    // of the narration would throw the cursor out of place.
    if (_narration->text() != _state.narration())
        _narration->setText(_state.narration());
    // Save stays off while a save runs, so neither a click nor Ctrl+S can start a second one.
    _save->setEnabled(_state.canSave() && !_state.saving());
    _saving->setVisible(_state.saving());
    _footerLines->setText(QStringLiteral("Active Line Counts: %1").arg(_state.activeLineCount()));
    _footerTotal->setText(QStringLiteral("Cumulative Reconciliation Balance: ") + _state.netValueText());
    // The badge reads as posted both for a voucher opened from the history and for one the state
    // reports as posted.
    const bool posted = _state.viewMode() || _state.posted();
    _footerBadge->setText(posted ? QStringLiteral("POSTED LOG") : QStringLiteral("UNCOMMITTED"));
    _footerBadge->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 4px 10px; background: %1; }")
                                    .arg(posted ? QStringLiteral("#16a34a") : QStringLiteral("#d97706")));
}

// Rebuilds the tiles from the state's history, both when that changes and at each change of the
// search text. While the history loads it shows the busy page and leaves the old tiles alone.
void StockAdjustmentScreen::syncHistory()
{
    if (_state.historyLoading()) {
        _historyArea->setCurrentIndex(0);
        return;
    }
    // The search field narrows the tiles to numbers or narrations that contain its text.
    const QString filter = _historySearch->text().trimmed();
    _historyModel->clear();
    for (const QVariantMap& row : _state.history()) {
        const QString number = row.value(QStringLiteral("voucher_number")).toString();
        const QString narration = row.value(QStringLiteral("narration")).toString();
        // The stored narration is searched, including the reason in front of it, so typing a
        // reason finds its vouchers although the tiles do not show it.
        if (!filter.isEmpty() && !number.contains(filter, Qt::CaseInsensitive) && !narration.contains(filter, Qt::CaseInsensitive))
            continue;
        auto* tile = new QStandardItem(number);
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const QString date = row.value(QStringLiteral("voucher_date")).toString();
        tile->setData(id, kIdRole);
        tile->setData(date, kStoredDateRole);
        // Ten characters are enough for a day written as YYYY-MM-DD; a time after it is dropped
        // from the tile.
        tile->setData(date.left(10), kDateRole);
        tile->setData(narration, kNarrationRole);
        tile->setData(StockAdjustmentScreenState::cleanedNarration(narration), kCleanedRole);
        tile->setData(QStringLiteral("%1 Lines").arg(row.value(QStringLiteral("line_count")).toInt()), kLinesRole);
        // The mark is fixed when the tile is made, so highlighting another voucher takes a new run
        // of this method.
        tile->setData(_state.viewedVoucherId() == id, kViewedRole);
        tile->setEditable(false);
        _historyModel->appendRow(tile);
    }
    // The notice depends on the whole history, not on the search: a search without a match shows
    // an empty list instead.
    _historyArea->setCurrentIndex(_state.history().isEmpty() ? 1 : 2);
}

// Reads the numbers back from the tiles, so the result follows the search filter and the order on
// screen.
QStringList StockAdjustmentScreen::shownHistoryNumbers() const
{
    QStringList numbers;
    for (int i = 0; i < _historyModel->rowCount(); ++i)
        numbers << _historyModel->item(i)->text();
    return numbers;
}

QUARVO_REGISTER_SCREEN(StockAdjustmentScreen);
