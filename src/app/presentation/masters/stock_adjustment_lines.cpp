/*
 * Shows the lines of a stock adjustment as an editable table and turns what is typed there into
 * calls on the screen's state object. The model keeps no copy of the lines: it reads the state for
 * each cell, and the state's linesReset and lineChanged signals tell the view what to read again.
 * A keystroke in an editor travels through commitData, setModelData and setData to the state,
 * while a product picked from the search cell's floating list goes to the state directly. Model
 * and delegate hold references to the state, so it has to outlive their use.
 */
#include "presentation/widgets/icons.h"
#include "presentation/masters/stock_adjustment_lines.h"
#include "presentation/widgets/figure_field.h"

#include "core/company_currency.h"
#include "core/number_text.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

namespace {

// Gains are green and losses red, both for the text of the variance and for the background of the
// direction cell.
const QColor kGreen(0x16, 0xa3, 0x4a);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kGrey(0x94, 0xa3, 0xb8);
const QString kDash = QStringLiteral("—");
constexpr int kDropdownWidth = 340;
constexpr int kDropdownMaxHeight = 220;
constexpr int kEntryHeight = 40;
constexpr int kCodeRole = Qt::UserRole;
constexpr int kStockRole = Qt::UserRole + 1;

// Nothing is rounded here, whatever the name suggests: the text is what NumberText::quantity makes
// of the figure, and a count may be a fraction.
QString whole(double value)
{
    return NumberText::quantity(value);
}

// One entry of the search cell's list: the name in bold with the item code below, the stock at the right.
class MatchEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The fixed height has to match what placeDropdown multiplies by the number of matches;
    // otherwise the list would be cut short or leave a gap.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kEntryHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option comes in const, so a copy is filled from the index and stripped of its text.
        // The style then paints background and selection from it, and the three texts are drawn by
        // hand on top.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear(); // the background and selection only
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
        const QRect area = option.rect.adjusted(8, 2, -8, -2);
        const QString stock = index.data(kStockRole).toString();
        // The stock text is measured first because name and code give up that width plus 8 pixels,
        // so neither runs into it.
        const int stockWidth = option.fontMetrics.horizontalAdvance(stock) + 8;
        QFont bold = option.font;
        bold.setBold(true);
        painter->save();
        painter->setFont(bold);
        // Upper half for the name, lower half for the code: a 40 pixel entry less 2 pixels above
        // and below leaves 36, so each gets 18.
        painter->drawText(area.adjusted(0, 0, -stockWidth, -area.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, area.width() - stockWidth));
        painter->setFont(option.font);
        painter->setPen(kGrey);
        painter->drawText(area.adjusted(0, area.height() / 2, -stockWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(kCodeRole).toString());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, stock);
        painter->restore();
    }
};

} // namespace

// ---- lines model ----

AdjustmentLinesModel::AdjustmentLinesModel(StockAdjustmentScreenState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state)
{
    // With no copy to update, begin and end can follow each other at once. The reset also makes
    // the view ask for the columns again, which differ between view and entry mode.
    connect(&_state, &StockAdjustmentScreenState::linesReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The whole row is announced, since a new count also alters the variance, direction and net
    // value beside it.
    connect(&_state, &StockAdjustmentScreenState::lineChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

// An enum value is not a section number. In view mode SystemQty has the value 3 but sits in
// section 2, as PhysicalCount is left out, so code has to convert with columnAt() and section().
QList<AdjustmentLinesModel::Column> AdjustmentLinesModel::columns() const
{
    if (_state.viewMode())
        return {Number, Item, SystemQty, Variance, Direction, Rate, NetValue, Remove};
    return {Number, Item, PhysicalCount, SystemQty, Variance, Direction, Rate, NetValue, Remove};
}

int AdjustmentLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_state.lines().size());
}

int AdjustmentLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

// Text of a cell for both display and editing, so an editor opens with what the cell shows. The
// row must exist; data() checks that before calling.
QString AdjustmentLinesModel::text(int row, Column column) const
{
    const AdjustmentLine& line = _state.lines().at(row);
    const std::optional<double> variance = _state.variance(row);
    switch (column) {
    case Number:
        return QString::number(row + 1);
    case Item:
        return line.searchText;
    case PhysicalCount:
        return line.productId ? whole(line.physicalQty) : QString();
    case SystemQty:
        return line.systemQty ? whole(*line.systemQty) : kDash;
    case Variance:
        if (!variance)
            return kDash;
        // Only a gain gets a sign added, so 3 more than expected reads "+3" and zero stays
        // unsigned.
        return (*variance > 0 ? QStringLiteral("+") : QString()) + whole(*variance);
    case Direction:
        if (variance && *variance > 0)
            return QStringLiteral("INFLOW");
        // An unknown variance and one of exactly zero both end up as the dash, since neither moves
        // stock.
        return variance && *variance < 0 ? QStringLiteral("OUTFLOW") : kDash;
    case Rate:
        // A rate of zero or less gives empty text, which lets the editor show its placeholder
        // instead of a figure to delete first.
        return line.valuationRate() > 0 ? CompanyCurrency{_state.currencySymbol(), _state.decimalPlaces()}.costFigure(line.valuationRate()) : QString();
    case NetValue:
        if (!line.productId || line.adjustedQty() <= 0)
            return kDash;
        return NumberText::money(_state.currencySymbol(), line.adjustmentValue(), _state.decimalPlaces());
    case Remove:
        return _state.viewMode() ? QString() : Icons::text(Icons::close);
    }
    return QString();
}

QVariant AdjustmentLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Column column = columnAt(index.column());
    const AdjustmentLine& line = _state.lines().at(index.row());
    const std::optional<double> variance = _state.variance(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), column);
    case Qt::ForegroundRole:
        // Read from the left: unknown or zero is grey, above zero green, the rest red.
        if (column == Variance)
            return QBrush(!variance || *variance == 0 ? kGrey : *variance > 0 ? kGreen : kRed);
        // White text is readable only on the coloured background set below under the same
        // condition, so the two must change together.
        if (column == Direction)
            return QBrush(variance && *variance != 0 ? QColor(Qt::white) : kGrey);
        if (column == Remove)
            return QBrush(kRed);
        return {};
    case Qt::FontRole:
        return column == Remove ? QVariant(Icons::font(18)) : QVariant();
    case Qt::BackgroundRole:
        if (column == Direction && variance && *variance != 0)
            return QBrush(*variance > 0 ? kGreen : kRed);
        if (column == PhysicalCount && line.productId)
            return QBrush(QColor(0xdc, 0xfc, 0xe7));
        return {};
    case Qt::TextAlignmentRole:
        if (column == Item)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        if (column == NetValue || column == PhysicalCount || column == Rate)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignCenter);
    case Qt::ToolTipRole:
        // Explains why the rate of a loss cannot be typed over; flags() withholds editing for the
        // same case.
        if (column == Rate && !_state.viewMode() && line.productId && line.isLoss())
            return QStringLiteral("Units missing leave stock at the average cost");
        return column == Remove && !_state.viewMode() ? QStringLiteral("Remove this line (Ctrl+Delete)") : QVariant();
    default:
        return {};
    }
}

QVariant AdjustmentLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is checked before columnAt(), which reads the column list without a bounds test
    // of its own. Vertical headers and other roles get the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (columnAt(section)) {
    case Number: return QStringLiteral("#");
    case Item: return QStringLiteral("Item / SKU Descriptor");
    case PhysicalCount: return QStringLiteral("Physical Count");
    // View mode changes the heading alone: text() reads systemQty in both modes.
    case SystemQty: return _state.viewMode() ? QStringLiteral("Adjusted Qty") : QStringLiteral("System Qty");
    case Variance: return QStringLiteral("Variance");
    case Direction: return QStringLiteral("Direction");
    case Rate: return QStringLiteral("Valuation Rate");
    case NetValue: return QStringLiteral("Net Value");
    case Remove: return QString();
    }
    return {};
}

// Decides where typing is possible and, through AdjustmentLinesView::moveCursor, where Tab stops.
// A count needs a product, and a rate needs a product whose line is not a loss.
Qt::ItemFlags AdjustmentLinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column column = columnAt(index.column());
    const AdjustmentLine& line = _state.lines().at(index.row());
    const bool hasProduct = line.productId.has_value();
    if (column == Item || (column == PhysicalCount && hasProduct) || (column == Rate && hasProduct && !line.isLoss()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Emits no dataChanged itself: the view hears of a changed line through the state's lineChanged.
// For counts and rates the result is the state's own answer to the text.
bool AdjustmentLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    switch (columnAt(index.column())) {
    case Item:
        _state.setSearchText(index.row(), value.toString());
        return true;
    case PhysicalCount:
        return _state.setPhysicalCount(index.row(), value.toString());
    case Rate:
        return _state.setCostRate(index.row(), value.toString());
    default:
        return false;
    }
}

// ---- search cell ----

ItemSearchCell::ItemSearchCell(const QString& itemName, const ProductCatalogue::Shared* products, QWidget* parent)
    : QLineEdit(itemName, parent), _products(products)
{
    setPlaceholderText(QStringLiteral("Type component name or identifier code..."));
    // textEdited fires for typing but not for setText(), so filling in a picked name does not open
    // the list again.
    connect(this, &QLineEdit::textEdited, this, &ItemSearchCell::search);
}

ItemSearchCell::~ItemSearchCell()
{
    // The list is a child of the window, not of this cell, and would outlive it. If the window has
    // already destroyed it, the QPointer is null and the delete does nothing.
    delete _list;
}

QListView* ItemSearchCell::dropdown() const
{
    return _list && _list->isVisible() ? _list.data() : nullptr;
}

void ItemSearchCell::search(const QString& text)
{
    // _products is the address of the state's shared pointer, so each search reads whichever
    // catalogue that pointer holds at the time.
    const QList<QVariantMap> matches = StockAdjustmentScreenState::matchProducts(**_products, text);
    if (matches.isEmpty())
        _removeDropdown();
    else
        _showDropdown(matches);
}

void ItemSearchCell::_showDropdown(const QList<QVariantMap>& matches)
{
    // Has to come before the matches are stored, because it clears _matches.
    _removeDropdown();
    _matches = matches;
    // Made a child of the window so that it can reach beyond the cell and the table, which would
    // clip a child of their own.
    _list = new QListView(window());
    _entries = new QStandardItemModel(_list);
    // Rows are appended in the order of _matches, so a row number of the list is also the index
    // pick() uses.
    for (const QVariantMap& product : matches) {
        auto* entry = new QStandardItem(product.value(QStringLiteral("name")).toString());
        entry->setData(product.value(QStringLiteral("item_code")).toString(), kCodeRole);
        entry->setData(QStringLiteral("Stock: ") + NumberText::quantity(product.value(QStringLiteral("stock_quantity")).toDouble()),
                       kStockRole);
        entry->setEditable(false);
        _entries->appendRow(entry);
    }
    _list->setModel(_entries);
    _list->setItemDelegate(new MatchEntryDelegate(_list));
    // The keyboard stays in the search cell. If the list took the focus, the delegate would see
    // the editor lose it and close the cell.
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setStyleSheet(QStringLiteral("QListView { background: white; border: 1px solid #cbd5e1; }"
                                        "QListView::item:selected { background: #e0e7ff; color: black; }"));
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    placeDropdown();
    _list->show();
    _list->raise();
}

void ItemSearchCell::_removeDropdown()
{
    // deleteLater rather than delete, because a click on an entry leads here from inside the
    // list's own signal. The pointers are cleared at once, so the cell treats the list as gone
    // already.
    if (_list)
        _list->deleteLater();
    _list = nullptr;
    _entries = nullptr;
    _matches.clear();
}

void ItemSearchCell::placeDropdown()
{
    if (!_list)
        return;
    // Three matches give 3 * 40 + 4 = 124 pixels; six would need 244 and are held to 220, with the
    // rest reached by scrolling.
    const int height = std::min(kDropdownMaxHeight, static_cast<int>(_matches.size()) * kEntryHeight + 4);
    _list->setGeometry(QRect(mapTo(window(), QPoint(0, this->height())), QSize(kDropdownWidth, height)));
}

// Returns true when the key is used up. The delegate's event filter asks here first, since its
// base class would take Enter and Escape as ending the edit.
bool ItemSearchCell::handleListKey(int key)
{
    if (!dropdown())
        return false;
    // With no entry chosen this is -1, so Down goes to row 0, and Up gives -2, which is raised to
    // 0 as well. Both ends stop rather than wrap.
    const int current = _list->currentIndex().isValid() ? _list->currentIndex().row() : -1;
    switch (key) {
    case Qt::Key_Down:
        _list->setCurrentIndex(_entries->index(std::min(current + 1, static_cast<int>(_matches.size()) - 1), 0));
        return true;
    case Qt::Key_Up:
        _list->setCurrentIndex(_entries->index(std::max(current - 1, 0), 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current < 0) {
            // A code typed in full names its product, as its entry picked would; a code several products carry
            // names none of them: the list of them stays for a pick.
            QString shared;
            if (const std::optional<int> coded = (*_products)->productOfCode(text(), shared)) {
                pickProduct((*_products)->row(*coded));
                return true;
            }
            if (!shared.isEmpty())
                return true;
            _removeDropdown();
            return false; // the edit finishes as usual
        }
        pick(current);
        return true;
    case Qt::Key_Escape:
        _removeDropdown();
        return true;
    default:
        return false;
    }
}

void ItemSearchCell::pick(int entry)
{
    if (entry >= 0 && entry < _matches.size())
        pickProduct(_matches.at(entry));
}

// The product is taken by value: removing the dropdown clears the matches an entry's product is read from.
void ItemSearchCell::pickProduct(QVariantMap product)
{
    setText(product.value(QStringLiteral("name")).toString());
    _removeDropdown();
    // Comes last because the receiver closes this editor.
    emit picked(product);
}

void ItemSearchCell::moveEvent(QMoveEvent* event)
{
    // Scrolling or resizing the table moves the cell, and the list, being the window's child, has
    // to be moved after it.
    QLineEdit::moveEvent(event);
    placeDropdown();
}

void ItemSearchCell::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    // Hiding the cell does not hide a list that belongs to the window. It is kept, and dropdown()
    // reports a hidden list as closed.
    if (_list)
        _list->hide();
}

// ---- editors ----

AdjustmentLineDelegate::AdjustmentLineDelegate(StockAdjustmentScreenState& state, AdjustmentLinesModel& model, QObject* parent)
    : QStyledItemDelegate(parent), _state(state), _model(model)
{
}

QWidget* AdjustmentLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto column = _model.columnAt(index.column());
    if (column == AdjustmentLinesModel::Item) {
        auto* cell = new ItemSearchCell(_state.lines().at(index.row()).searchText, &_state.products(), parent);
        auto* self = const_cast<AdjustmentLineDelegate*>(this);
        connect(cell, &QLineEdit::textEdited, self, [self, cell] { emit self->commitData(cell); });
        // A plain index could point at another line once rows are added or removed while the
        // editor is open; the persistent one follows its line.
        const QPersistentModelIndex line(index);
        connect(cell, &ItemSearchCell::picked, self, [self, cell, line](const QVariantMap& product) {
            // The product goes in before the editor closes: EditNextItem moves on to the next
            // editable cell, and the count becomes editable only once its line has a product.
            self->_state.pickProduct(line.row(), product);
            emit self->closeEditor(cell, QAbstractItemDelegate::EditNextItem);
        });
        return cell;
    }
    if (column != AdjustmentLinesModel::PhysicalCount && column != AdjustmentLinesModel::Rate)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    const bool rate = column == AdjustmentLinesModel::Rate;
    edit->setPlaceholderText(rate ? NumberText::fixed(0, _state.decimalPlaces()) : QStringLiteral("0"));
    edit->setAlignment(Qt::AlignRight);
    FigureField::mark(edit);
    // A count may be a fraction of its unit (a weighed item), as a rate may; what is typed stays as typed, and what is
    // no figure is refused under the lines.
    auto* self = const_cast<AdjustmentLineDelegate*>(this);
    connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
    return edit;
}

void AdjustmentLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString shown = index.data(Qt::EditRole).toString();
    // Text being typed that reads as the line's value stays as typed ("12." while the rate is 12).
    bool typedOk = false, shownOk = false;
    const double typed = edit->text().toDouble(&typedOk);
    const double value = shown.toDouble(&shownOk);
    // Every keystroke is committed, and the changed line then refills the open editor through
    // here. Items are left out of the number test because texts such as "007" and "7" are equal as
    // numbers but differ as names.
    if (_model.columnAt(index.column()) != AdjustmentLinesModel::Item && typedOk && shownOk && typed == value)
        return;
    edit->setText(shown);
    edit->end(false);
}

void AdjustmentLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

bool AdjustmentLineDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto* cell = qobject_cast<ItemSearchCell*>(object); cell && cell->handleListKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- view ----

QModelIndex AdjustmentLinesView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction != MoveNext && cursorAction != MovePrevious)
        return QTableView::moveCursor(cursorAction, modifiers);
    QAbstractItemModel* lines = model();
    const int columns = lines->columnCount();
    const int cells = lines->rowCount() * columns;
    const QModelIndex current = currentIndex();
    // Cells are numbered row by row: with 9 columns, row 1 column 3 is 12. Without a current cell
    // the count starts at -1, so moving next begins at cell 0 and moving back finds nothing.
    int position = current.isValid() ? current.row() * columns + current.column() : -1;
    const int step = cursorAction == MoveNext ? 1 : -1;
    // From the item cell of row 0 (position 1), Tab reaches the count at 2 if the line has a
    // product; otherwise it passes 2 to 9 and stops at 10, the item cell of row 1.
    for (position += step; position >= 0 && position < cells; position += step) {
        const QModelIndex cell = lines->index(position / columns, position % columns);
        if (cell.flags() & Qt::ItemIsEditable)
            return cell;
    }
    // There is no wrapping: beyond the first or last input cell the answer is an invalid index.
    return {};
}
