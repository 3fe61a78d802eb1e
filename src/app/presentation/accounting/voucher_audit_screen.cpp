/*
 * Shows voucher headers in a left pane and the picked voucher's lines in a right pane, both driven
 * by one VoucherAuditScreenState. Search typing, the reload button and picks go straight to the
 * state. Its headersChanged and selectionChanged signals come back to syncHeaders and syncLines,
 * which rewrite the widgets from what the state then holds. Messages and content are pages of
 * stacked widgets, so the order in which the build methods add pages must match the indexes the
 * sync methods choose. Loading starts on the first show, not in the constructor.
 */
#include "presentation/accounting/voucher_audit_screen.h"

#include "core/number_text.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(VoucherAuditScreen);

namespace {

const QColor kGreen(0x16, 0xa3, 0x4a);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kOrange(0xea, 0x58, 0x0c);
const QColor kBorder(0xcb, 0xd5, 0xe1);
// Ends in a semicolon because further declarations are appended to it, for the caption strip and
// for the table's header sections.
const QString kDark = QStringLiteral("background: #0f172a; color: white;");
// Column widths of the line table and its totals band: 4 : 1 : 2 : 2.
constexpr int kParts[] = {4, 1, 2, 2};

// A header card: the number in bold monospace over a chip with the type and the date, a chevron at the right; the
// picked header's card in orange.
class HeaderCardDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference, not a copy, so each paint sees the current pick; the state must live as
    // long as cards are painted.
    HeaderCardDelegate(const VoucherAuditScreenState& state, QObject* parent) : QStyledItemDelegate(parent), _state(state) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Two text lines plus 26 pixels: 6 for the card's outer margin, 10 for its inner one, the
        // rest for the gap above the chip and the chip's own padding. With a font height of 16 the
        // row is 58 and the inner area 42, which holds 16 for the number, a gap of 6 and a chip of
        // up to 18. Change these together with the offsets in paint.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 2 * option.fontMetrics.height() + 26};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses one painter for all its rows, so the pen, brush and font set here must be
        // undone at the end.
        painter->save();
        // The pick is read from the state and not from the view's selection, so a changed pick
        // shows only after a repaint, which syncLines asks for.
        const bool picked = _state.selectedHeaderId() == index.data(VoucherAuditHeaderModel::IdRole).toLongLong();
        const QColor accent = picked ? kOrange : kBorder;
        const QRect card = option.rect.adjusted(6, 3, -6, -3);
        painter->setPen(QPen(accent, picked ? 2 : 1));
        // Keyboard focus tints the card without picking it: arrow keys move the tint, while the
        // orange border stays on the picked header.
        painter->setBrush(option.state & QStyle::State_HasFocus ? QColor(0xf8, 0xfa, 0xfc) : QColor(Qt::white));
        painter->drawRoundedRect(card, 4, 4);
        const int h = option.fontMetrics.height();
        // The right inset leaves room for the chevron. With h = 16 the text ends 26 pixels before
        // the card's right edge and the chevron's box starts 22 before it, so they don't overlap.
        const QRect area = card.adjusted(10, 5, -10 - h, -5);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setBold(true);
        painter->setFont(mono);
        painter->setPen(QColor(0x0f, 0x17, 0x2a));
        painter->drawText(QRect(area.left(), area.top(), area.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(VoucherAuditHeaderModel::NumberRole).toString());
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        painter->setFont(small);
        const QString type = index.data(VoucherAuditHeaderModel::TypeRole).toString();
        const QFontMetrics smallMetrics(small);
        // Measured with the smaller font it is drawn in, so the chip fits its text with 5 pixels
        // on either side. The date shares this row, aligned to the right.
        const QRect chip(area.left(), area.top() + h + 6, smallMetrics.horizontalAdvance(type) + 10, smallMetrics.height() + 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xe2, 0xe8, 0xf0));
        painter->drawRoundedRect(chip, 3, 3);
        painter->setPen(QColor(0x33, 0x41, 0x55));
        painter->drawText(chip, Qt::AlignCenter, type);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(QRect(area.left(), chip.top(), area.width(), chip.height()), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(VoucherAuditHeaderModel::DateRole).toString());
        // The chevron is a glyph drawn as text, so the icon font has to be set first.
        painter->setFont(Icons::font(h));
        painter->setPen(accent);
        painter->drawText(QRect(card.right() - h - 6, card.top(), h, card.height()), Qt::AlignCenter, QString(QChar(Icons::chevronRight)));
        painter->restore();
    }

private:
    const VoucherAuditScreenState& _state;
};

QLabel* centred(const QString& text, QWidget* parent, const QString& style = QStringLiteral("color: #64748b;"))
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// Both panes are built before the signals are connected and the first sync runs, because the sync
// methods use widgets of both without null checks; syncLines also repaints the header list.
VoucherAuditScreen::VoucherAuditScreen(QWidget* parent) : QWidget(parent), _state(new VoucherAuditScreenState(this))
{
    auto* layout = new QVBoxLayout(this);
    QHBoxLayout* bar = dashboardTitleBar(this, QStringLiteral("LEDGER AUDIT EXPLORER"));
    auto* reload = new QToolButton(this);
    reload->setIcon(Icons::icon(Icons::refresh, QColor(0x0f, 0x17, 0x2a)));
    reload->setToolTip(QStringLiteral("Reload Database Sync"));
    // Runs the same load as the first show.
    connect(reload, &QToolButton::clicked, _state, &VoucherAuditScreenState::_bootstrapServiceChargesEngine);
    bar->addWidget(reload);
    layout->addLayout(bar);
    auto* columns = new QHBoxLayout;
    columns->addWidget(buildHeaderPane(), 2);
    columns->addWidget(buildLinePane(), 5);
    layout->addLayout(columns, 1);
    connect(_state, &VoucherAuditScreenState::headersChanged, this, &VoucherAuditScreen::syncHeaders);
    connect(_state, &VoucherAuditScreenState::selectionChanged, this, &VoucherAuditScreen::syncLines);
    syncHeaders();
    syncLines();
}

void VoucherAuditScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears. The flag limits the automatic load to the
    // first one; later loads come from the reload button.
    if (_opened)
        return;
    _opened = true;
    _state->_bootstrapServiceChargesEngine();
}

// Adds the pages of _headerArea in the order syncHeaders counts on: 0 the empty message, 1 the
// error, 2 the list.
QWidget* VoucherAuditScreen::buildHeaderPane()
{
    auto* pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("auditHeaders"));
    // The object name selector keeps the border and background on the pane itself; a bare rule
    // would pass to the child widgets too.
    pane->setStyleSheet(QStringLiteral("#auditHeaders { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(pane);
    _search = new QLineEdit(pane);
    _search->setPlaceholderText(QStringLiteral("Search Voucher Sequence..."));
    _search->addAction(Icons::icon(Icons::search, QColor(0x64, 0x74, 0x8b)), QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    // Fires on each edit, including the clear button, so the search follows the typing without
    // Enter.
    connect(_search, &QLineEdit::textChanged, _state, &VoucherAuditScreenState::setSearchQuery);
    layout->addWidget(_search);
    auto* strip = new QFrame(pane);
    strip->setStyleSheet(kDark + QStringLiteral("border-radius: 4px;"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 4, 8, 4);
    _caption = new QLabel(strip);
    stripRow->addWidget(_caption);
    stripRow->addStretch();
    _badge = new QLabel(strip);
    _badge->setStyleSheet(QStringLiteral("background: #334155; border-radius: 8px; padding: 1px 8px; font-weight: bold;"));
    stripRow->addWidget(_badge);
    layout->addWidget(strip);
    _headerArea = new QStackedWidget(pane);
    _headerArea->addWidget(centred(QStringLiteral("No balancing records match criteria."), _headerArea));
    _headerError = centred(QString(), _headerArea, QStringLiteral("color: #dc2626;"));
    _headerArea->addWidget(_headerError);
    _list = new QListView(_headerArea);
    // The view does not own the model; it belongs to the state side and is only displayed here.
    _list->setModel(_state->headers());
    _list->setItemDelegate(new HeaderCardDelegate(*_state, _list));
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all. This holds because the delegate's height depends on
    // the font alone, not on the row's data.
    _list->setUniformItemSizes(true);
    _list->setFrameShape(QFrame::NoFrame);
    _headerArea->addWidget(_list);
    layout->addWidget(_headerArea, 1);
    const auto pick = [this](const QModelIndex& index) {
        _state->_onHeaderSelected(index.data(VoucherAuditHeaderModel::IdRole).toLongLong(),
                                  index.data(VoucherAuditHeaderModel::NumberRole).toString(),
                                  index.data(VoucherAuditHeaderModel::NarrationRole));
    };
    // Qt emits activated for Enter and, depending on the platform, for single or double clicks, so
    // one mouse gesture can run pick more than once for the same header.
    connect(_list, &QListView::clicked, this, pick);
    connect(_list, &QListView::activated, this, pick);
    return pane;
}

// Nests two stacks. The outer pages are 0 the prompt, 1 the error and 2 the detail; within the
// detail, 0 is the message for a voucher without lines and 1 the table. syncLines selects by these
// numbers.
QWidget* VoucherAuditScreen::buildLinePane()
{
    auto* pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("auditLines"));
    pane->setStyleSheet(QStringLiteral("#auditLines { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* paneLayout = new QVBoxLayout(pane);
    _linePane = new QStackedWidget(pane);
    _linePane->addWidget(centred(QStringLiteral("%1<br>Select a transaction sequence token to verify dynamic balanced paths.")
                                     .arg(Icons::html(Icons::assessment, 48, QColor(0x94, 0xa3, 0xb8))),
                                 _linePane));
    _lineError = centred(QString(), _linePane, QStringLiteral("color: #dc2626;"));
    _linePane->addWidget(_lineError);

    auto* detail = new QWidget(_linePane);
    auto* layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    _heading = new QLabel(detail);
    _heading->setWordWrap(true);
    _heading->setStyleSheet(QStringLiteral("background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 4px; padding: 8px;"));
    layout->addWidget(_heading);
    _tableArea = new QStackedWidget(detail);
    _tableArea->addWidget(centred(QStringLiteral("No itemized entry ledger components mapped to this context."), _tableArea));
    _lines = new QStandardItemModel(0, 4, this);
    _lines->setHorizontalHeaderLabels({QStringLiteral("ACCOUNT LEDGER TITLES"), QStringLiteral("QTY"), QStringLiteral("DEBIT (Dr)"),
                                       QStringLiteral("CREDIT (Cr)")});
    _lines->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    for (int column : {2, 3})
        _lines->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _table = new QTableView(_tableArea);
    _table->setModel(_lines);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->verticalHeader()->hide();
    _table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { %1 font-weight: bold; padding: 4px; }").arg(kDark));
    // Users can't drag the columns: eventFilter sets the first three widths and the last section
    // stretches over what remains.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setStretchLastSection(true);
    // Watches the viewport, not the table, because its width leaves out the frame and any vertical
    // scroll bar. _table must be set before this, as the filter reads it.
    _table->viewport()->installEventFilter(this);
    _tableArea->addWidget(_table);
    layout->addWidget(_tableArea, 1);
    // The totals band: the caption over the first two columns, then the two totals under theirs.
    auto* band = new QFrame(detail);
    band->setStyleSheet(QStringLiteral("background: #f1f5f9; border-radius: 4px; font-weight: bold;"));
    auto* bandRow = new QHBoxLayout(band);
    // Stretches of 5, 2 and 2 repeat the column proportions, with the caption spanning the first
    // two, so each total sits roughly under its column.
    bandRow->addWidget(new QLabel(QStringLiteral("CLOSING EQUILIBRIUM MATRICES"), band), kParts[0] + kParts[1]);
    _debitTotal = new QLabel(band);
    _creditTotal = new QLabel(band);
    _debitTotal->setStyleSheet(QStringLiteral("color: #16a34a;"));
    _creditTotal->setStyleSheet(QStringLiteral("color: #dc2626;"));
    for (QLabel* total : {_debitTotal, _creditTotal}) {
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bandRow->addWidget(total, kParts[2]);
    }
    layout->addWidget(band);
    _linePane->addWidget(detail);
    paneLayout->addWidget(_linePane);
    return pane;
}

bool VoucherAuditScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The 9 is the sum of kParts and must change with it. Multiplying first limits rounding loss:
    // a width of 905 gives 402, 100 and 201, and the stretched last column takes the remaining
    // 202. The event is still passed on, so the table handles its own resize.
    if (watched == _table->viewport() && event->type() == QEvent::Resize) {
        const int width = _table->viewport()->width();
        for (int column = 0; column < 3; ++column)
            _table->setColumnWidth(column, width * kParts[column] / 9);
    }
    return QWidget::eventFilter(watched, event);
}

void VoucherAuditScreen::syncHeaders()
{
    const VoucherAuditScreenState& s = *_state;
    _caption->setText(QStringLiteral("%1 %2").arg(Icons::html(Icons::receipt, 16, Qt::white),
                                                  s.searchQuery().isEmpty() ? QStringLiteral("RECENT VOUCHERS")
                                                                            : QStringLiteral("FILTERED STRINGS")));
    _badge->setText(QString::number(s.headers()->count()));
    _headerError->setText(s.headerError());
    // An error takes precedence over rows, and rows over the empty message: no error with 3
    // headers shows page 2, while an error shows page 1 whatever the count.
    _headerArea->setCurrentIndex(!s.headerError().isEmpty() ? 1 : s.headers()->count() ? 2 : 0);
}

void VoucherAuditScreen::syncLines()
{
    const VoucherAuditScreenState& s = *_state;
    // A new pick changes no model data, so the list would not repaint by itself and the orange
    // border would stay on the old card.
    _list->viewport()->update();
    if (!s.selectedHeaderId()) {
        _linePane->setCurrentIndex(0);
        return;
    }
    // Returns before the detail is touched; its old contents remain but are hidden behind the
    // error page.
    if (!s.lineError().isEmpty()) {
        _lineError->setText(s.lineError());
        _linePane->setCurrentIndex(1);
        return;
    }
    // The label shows rich text, so both values are escaped to display characters such as <
    // literally. Passing both to one arg call also keeps a "%2" inside the voucher number from
    // being replaced.
    _heading->setText(QStringLiteral("<b>AUDITING TRANSACTION NO: %1</b><br><b>Narration Remarks: </b><i>%2</i>")
                          .arg(s.selectedVoucherNumber().toHtmlEscaped(), s.selectedNarration().toHtmlEscaped()));
    // Removes only the rows; clearing the whole model would also drop the header labels and their
    // alignment.
    _lines->removeRows(0, _lines->rowCount());
    for (const VoucherAudit::Line& line : s.lines()) {
        const bool debit = line.debit();
        // A line without an account name falls back to its code, so the row can still be
        // identified.
        auto* account = new QStandardItem(line.accountName.isEmpty() ? QStringLiteral("Code: %1").arg(line.accountCode) : line.accountName);
        QFont font = account->font();
        font.setBold(debit);
        account->setFont(font);
        // Zero and negative quantities show as a dash.
        auto* quantity = new QStandardItem(line.quantity > 0 ? NumberText::quantity(line.quantity) : QStringLiteral("-"));
        quantity->setTextAlignment(Qt::AlignCenter);
        // The amount goes into exactly one of the two cells and the other stays blank. Debit lines
        // have a bold account name; the others get a shaded row.
        auto* debitCell = new QStandardItem(debit ? s.money(line.amount) : QString());
        auto* creditCell = new QStandardItem(debit ? QString() : s.money(line.amount));
        debitCell->setForeground(kGreen);
        creditCell->setForeground(kRed);
        const QList<QStandardItem*> row{account, quantity, debitCell, creditCell};
        for (QStandardItem* cell : row) {
            if (cell == debitCell || cell == creditCell)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!debit)
                cell->setBackground(QColor(0xf8, 0xfa, 0xfc));
        }
        // The model takes ownership of the items, and removeRows deletes them at the next sync.
        _lines->appendRow(row);
    }
    _tableArea->setCurrentIndex(s.lines().isEmpty() ? 0 : 1);
    // The totals come from the state and are not added up from the cells, so they are set even
    // when there are no lines.
    _debitTotal->setText(s.money(s.debitTotal()));
    _creditTotal->setText(s.money(s.creditTotal()));
    // Switched last, once the heading, rows and totals all belong to the new pick.
    _linePane->setCurrentIndex(2);
}
