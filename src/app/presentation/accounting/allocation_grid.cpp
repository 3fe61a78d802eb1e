/*
 * Shows the allocation rows of a CashVoucherScreenState as an editable table and supplies the
 * editors for its cells. The model holds no rows of its own: reads look into the state, edits go
 * through the state's setters, and the state's signals are passed on as model signals. The state
 * must therefore outlive the model. The delegate knows nothing of the state; it asks the index for
 * roles to learn whether to open a Dr/Cr list or a line field, which lets it serve other models
 * that answer the same roles.
 */
#include "presentation/accounting/allocation_grid.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/number_text.h"
#include "presentation/accounting/cash_voucher_screen_state.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/figure_field.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>

// Only an AppException from the formatting leads to the raw text, so an odd stored value still
// shows instead of emptying the cell.
QString shownDate(const QVariant& stored)
{
    try {
        return AppDate::format(stored);
    } catch (const AppException&) {
        return stored.toString();
    }
}

AllocationModel::AllocationModel(CashVoucherScreenState& state, QObject* parent) : QAbstractTableModel(parent), _state(state)
{
    // A reset invalidates every index, so views lose their selection and any open editor. It is
    // kept for changes of the row list itself; a change within one row takes the lighter path
    // below.
    connect(&state, &CashVoucherScreenState::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The whole row is announced, because one change can touch several cells: a new side alters
    // the Type cell's text and its colour.
    connect(&state, &CashVoucherScreenState::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
}

int AllocationModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(_state.allocationRows().size());
}

int AllocationModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AllocationModel::data(const QModelIndex& index, int role) const
{
    // The row check protects the at() below from an index that outlived a shorter row list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AllocationRow& row = _state.allocationRows().at(index.row());
    const int column = index.column();
    // The split's message: the last SAVE's, or at once while the text is not a number (shown without a symbol).
    const QString splitError = row.error.isEmpty() ? CashVoucherScreenState::unreadableAmount(row.split) : row.error;
    const std::optional<double> split = NumberText::read(row.split);
    // Unreadable text is shown just as typed, so the user can see what to correct; a readable
    // split is shown as money.
    const QString splitShown = split ? NumberText::money(_state.currencySymbol(), *split, _state.decimalPlaces()) : row.split;
    // Editors get the raw values, not the decorated ones: the side as a number and the split as
    // typed, without symbol or message.
    if (role == Qt::EditRole) {
        switch (column) {
        case Reference: return row.manualBillNo;
        case Date: return row.manualBillDate;
        case Type: return row.side;
        case Allocate: return row.split;
        }
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Reference:
            if (row.manual)
                return row.manualBillNo.isEmpty() ? QStringLiteral("Bill No *") : row.manualBillNo;
            // The Dr or Cr here is the bill's own sign, while the Type column shows the side
            // chosen for the allocation. A bill B-7 with sign -1 reads "B-7" with "Cr : " and its
            // amount on the second line.
            return QStringLiteral("%1\n%2 : %3")
                .arg(row.billNo, row.accountSign == 1 ? QStringLiteral("Dr") : QStringLiteral("Cr"),
                     NumberText::money(_state.currencySymbol(), row.amount, _state.decimalPlaces()));
        case Date: return row.manual ? (row.manualBillDate.isEmpty() ? QStringLiteral("YYYY-MM-DD") : row.manualBillDate) : shownDate(row.billDate);
        case Type: return row.side == 1 ? QStringLiteral("Dr") : QStringLiteral("Cr");
        case Allocate:
            // The message goes on a second line of the same cell, so the row needs height for two
            // lines.
            return splitError.isEmpty() ? splitShown : QStringLiteral("%1\n%2").arg(splitShown, splitError);
        case Full: return Icons::text(Icons::checkCircle);
        }
        return {};
    }
    switch (role) {
    case SideEditRole:
        return column == Type;
    case PlaceholderRole:
        return column == Allocate ? QStringLiteral("Split") : column == Reference ? QStringLiteral("Bill No *") : QStringLiteral("YYYY-MM-DD");
    case Qt::ToolTipRole:
        if (column == Full)
            return QStringLiteral("Allocate Full Amount");
        if (column == Allocate)
            return splitError.isEmpty() ? QStringLiteral("Split (double click: Allocate Full Amount)") : splitError;
        return {};
    case Qt::TextAlignmentRole:
        if (column == Allocate)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (column == Full || column == Type)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        return column == Full ? QVariant(Icons::font(20)) : QVariant();
    case Qt::ForegroundRole:
        // The order of these tests decides the colour: an error comes first, and the grey for an
        // unfilled manual cell applies only while its hint text stands in for a value.
        if (column == Allocate && !splitError.isEmpty())
            return QColor(0xdc, 0x26, 0x26);
        if (column == Full)
            return QColor(0x16, 0xa3, 0x4a);
        if (row.manual && ((column == Reference && row.manualBillNo.isEmpty()) || (column == Date && row.manualBillDate.isEmpty())))
            return QColor(0x94, 0xa3, 0xb8);
        if (column == Type)
            return row.side == 1 ? QColor(0x16, 0xa3, 0x4a) : QColor(0xdc, 0x26, 0x26);
        return {};
    case Qt::BackgroundRole:
        // The tint follows flags(), so the cells that look like fields are exactly those that
        // accept an edit.
        if (flags(index) & Qt::ItemIsEditable)
            return column == Allocate && !splitError.isEmpty() ? QColor(0xfe, 0xf2, 0xf2) : QColor(0xf8, 0xfa, 0xfc);
        return {};
    }
    return {};
}

bool AllocationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Asking flags() here keeps a listed bill's reference and date from being overwritten even
    // when a caller bypasses the view.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    switch (index.column()) {
    case Reference: _state.setManualBillNo(index.row(), value.toString()); break;
    case Date: _state.setManualBillDate(index.row(), value.toString()); break;
    case Type: _state.setSide(index.row(), value.toInt()); break;
    case Allocate: _state.setSplit(index.row(), value.toString()); break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags AllocationModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool manual = _state.allocationRows().at(index.row()).manual;
    // Type and Allocate can be edited in every row. Reference and date belong to the bill itself,
    // so they open only where the user enters the bill by hand.
    if (index.column() == Type || index.column() == Allocate || (manual && (index.column() == Reference || index.column() == Date)))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant AllocationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // One caption for each Column value in enum order; the action column has an empty one. A new
    // column needs its caption here, since the check below goes by ColumnCount.
    static const char* const captions[] = {"BILL REFERENCE", "BILL DATE", "TYPE", "ALLOCATE", ""};
    return section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

QWidget* AllocationDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(SideEditRole).toBool()) {
        auto* box = new QComboBox(parent);
        // The number is attached as item data, and setModelData() sends it back instead of the
        // caption.
        box->addItem(QStringLiteral("Dr"), 1);
        box->addItem(QStringLiteral("Cr"), -1);
        return box;
    }
    // The base class chooses the editor by the type of the edit value, and text gives a line edit.
    // Any other kind of widget is refused, so the cell gets no editor.
    auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    if (!edit)
        return nullptr;
    edit->setPlaceholderText(index.data(PlaceholderRole).toString());
    // Right alignment is the mark of an amount cell. The bit test is needed because the model
    // combines it with vertical centring.
    if (index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight) {
        edit->setAlignment(Qt::AlignRight);
        FigureField::mark(edit);
    }
    return edit;
}

void AllocationDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Any value other than 1 selects Cr, matching how the model displays the side.
        box->setCurrentIndex(index.data(Qt::EditRole).toInt() == 1 ? 0 : 1);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void AllocationDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The base class would send the list's text: "Cr" turned into a number gives 0, whereas
        // the item data gives -1.
        model->setData(index, box->currentData());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
