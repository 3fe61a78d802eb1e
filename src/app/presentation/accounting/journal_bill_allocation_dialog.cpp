/*
 * Shows the bill allocation as an editable table in a modal dialog that is accepted only once the
 * allocation applies. The table model keeps no rows: it reads and writes the lists of the
 * JournalBillAllocation it refers to, which must therefore outlive the dialog. Cell edits go
 * through setData and emit dataChanged, while adding or removing a bill changes the list first and
 * then calls reset(); either signal clears the message of a refused apply. The popup reports
 * through _report from the constructor until the destructor.
 */
#include "presentation/accounting/journal_bill_allocation_dialog.h"

#include "core/number_text.h"
#include "presentation/accounting/allocation_grid.h"
#include "presentation/accounting/journal_dialog_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

using namespace JournalDialogParts;

namespace {

// The bill table of the bill popup: the open bills, then the new bills.
class BillRowsModel : public QAbstractTableModel {
public:
    // The order must match the captions in headerData, and ColumnCount has to stay last because it
    // is the number of columns.
    enum Column { Number, BillNo, BillDate, Outstanding, Allocation, Side, Remove, ColumnCount };

    explicit BillRowsModel(JournalBillAllocation& popup, QObject* parent) : QAbstractTableModel(parent), _popup(popup) {}
    // For use after the popup's lists have already changed size. A reset makes the view drop its
    // current cell, so a caller that wants one has to set it again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    bool isNew(int row) const { return row >= _popup.openRows.size(); }
    // Position in newRows: with 3 open bills, table row 4 is new bill 1. Meaningful only where
    // isNew(row) holds, as it is negative for an open bill.
    int newIndex(int row) const { return row - int(_popup.openRows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_popup.openRows.size() + _popup.newRows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const captions[] = {"#", "BILL NO.", "BILL DATE", "OUTSTANDING", "ALLOCATION", "DR / CR", ""};
        // The bound on section also keeps the index inside captions.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= ColumnCount)
            return {};
        return QString::fromLatin1(captions[section]);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // This is the one place that decides what can be edited; setData, the Tab order and the
        // cell background all follow this flag. The number of an open bill stays fixed, that of a
        // new bill is typed.
        if (index.column() == Allocation || index.column() == Side || (isNew(index.row()) && index.column() == BillNo))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Guards the at() calls below against an index kept from before a bill was removed.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int row = index.row();
        const int column = index.column();
        const bool fresh = isNew(row);
        const QString symbol = _popup.currencySymbol();
        const int d = _popup.decimals();
        // Both kinds of row are read into the same variables, so the roles below need to ask only
        // whether the row is fresh.
        QString billNo, billDate, amount;
        int side = 1;
        double balance = 0;
        if (fresh) {
            const JournalBillAllocation::NewRow& r = _popup.newRows.at(newIndex(row));
            billNo = r.billNo;
            billDate = r.billDate;
            amount = r.amountText;
            side = r.side;
        } else {
            const JournalBillAllocation::OpenRow& r = _popup.openRows.at(row);
            billNo = r.bill.billNo;
            billDate = r.bill.billDate;
            amount = r.amountText;
            side = r.side;
            balance = r.bill.balance;
        }
        switch (role) {
        case Qt::EditRole:
            // The side is handed to the editor as its number, 1 or -1, and setData reads it back
            // with toInt(); only the display turns it into Dr or Cr.
            return column == BillNo ? QVariant(billNo) : column == Allocation ? QVariant(amount) : column == Side ? QVariant(side) : QVariant();
        case Qt::DisplayRole:
            switch (column) {
            case Number: return fresh ? QString() : QString::number(row + 1);
            case BillNo: return billNo;
            case BillDate: return shownDate(billDate);
            case Outstanding:
                // A new bill has no balance yet and shows a plain zero. For an open bill the sign
                // becomes the word, so -250 is shown as 250 with Cr.
                return fresh ? NumberText::money(symbol, 0, d)
                             : QStringLiteral("%1 %2").arg(NumberText::money(symbol, std::fabs(balance), d),
                                                           balance >= 0 ? QStringLiteral("Dr") : QStringLiteral("Cr"));
            case Allocation: return amount;
            case Side: return side == 1 ? QStringLiteral("Dr") : QStringLiteral("Cr");
            case Remove: return fresh ? Icons::text(Icons::del) : QString();
            }
            return {};
        case Qt::DecorationRole:
            return column == Number && fresh ? Icons::icon(kAddIcon, kGreen) : QVariant();
        case SideEditRole:
            return column == Side;
        case PlaceholderRole:
            return column == BillNo ? QStringLiteral("New bill no.") : NumberText::fixed(0, d);
        case Qt::ToolTipRole:
            return column == Remove && fresh ? QStringLiteral("Remove new bill") : QVariant();
        case Qt::FontRole: {
            if (column == Remove)
                return Icons::font(18);
            QFont font;
            font.setBold(column == BillNo && !fresh);
            return font;
        }
        case Qt::ForegroundRole:
            if (column == Outstanding)
                return fresh ? kGrey : balance >= 0 ? kGreen : kRed;
            if (column == Side)
                return side == 1 ? kGreen : kRed;
            if (column == Remove)
                return kRed;
            if (column == BillNo && fresh && billNo.isEmpty())
                return kGrey;
            return {};
        case Qt::BackgroundRole:
            // Tested before fresh, so the green of a new bill's row shows only in the cells that
            // cannot be edited.
            if (flags(index) & Qt::ItemIsEditable)
                return QColor(0xf8, 0xfa, 0xfc);
            return fresh ? QColor(0xf0, 0xfd, 0xf4) : QVariant();
        case Qt::TextAlignmentRole:
            if (column == Outstanding || column == Allocation)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (column == Side || column == Remove || column == Number)
                return QVariant::fromValue(Qt::AlignCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // After this check only the editable columns are left, which is why the last else in each
        // branch below can take the column to be Side.
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        const int row = index.row();
        if (isNew(row)) {
            JournalBillAllocation::NewRow& r = _popup.newRows[newIndex(row)];
            if (index.column() == BillNo)
                r.billNo = value.toString();
            else if (index.column() == Allocation)
                r.amountText = value.toString();
            else
                r.side = value.toInt();
        } else {
            JournalBillAllocation::OpenRow& r = _popup.openRows[row];
            if (index.column() == Allocation)
                r.amountText = value.toString();
            else
                r.side = value.toInt();
        }
        // The whole row is announced, since colours in it depend on the side and on whether the
        // bill number is empty. The dialog also clears its message on this signal.
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        return true;
    }

private:
    JournalBillAllocation& _popup;
};

// The bill table worked from the keyboard: Tab goes from one cell a person fills (amount, side, a new bill's number)
// to the next, row by row, and past the last one out of the table.
class BillTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Cells are numbered row by row as row * columns + column. With 7 columns, Tab from the side
    // of open bill 0 starts at 5, passes 6 to 10 as not editable and stops at 11, the allocation
    // cell of row 1 if that is an open bill.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action != MoveNext && action != MovePrevious)
            return QTableView::moveCursor(action, modifiers);
        const int columns = model()->columnCount();
        const int cells = model()->rowCount() * columns;
        const QModelIndex current = currentIndex();
        const int step = action == MoveNext ? 1 : -1;
        // Without a current cell the search starts just outside the table, so the first step lands
        // on the first cell, or on the last one when going back.
        int at = current.isValid() ? current.row() * columns + current.column() : (step > 0 ? -1 : cells);
        for (at += step; at >= 0 && at < cells; at += step)
            if (const QModelIndex cell = model()->index(at / columns, at % columns); cell.flags() & Qt::ItemIsEditable)
                return cell;
        // An invalid index tells the view that there is no further cell, so Tab can leave the
        // table.
        return {};
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The base class goes first: for the next and previous hints it moves the cursor and opens
        // the editor there. The state tested below therefore tells whether another cell was found.
        QTableView::closeEditor(editor, hint);
        // Tab in the last cell's editor: on out of the table.
        if ((hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) && state() != EditingState)
            focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    }
};

} // namespace

// The report's lambda looks at _message only when it is called, so it can be built before the
// label exists. The popup is given the report only after _message is set.
JournalBillAllocationDialog::JournalBillAllocationDialog(QWidget* parent, JournalBillAllocation& popup)
    : QDialog(parent), _popup(popup), _report([this](ToastType, const QString& message) { _message->showMessage(message); })
{
    const MultiJournals::Line& line = popup.line();
    QVBoxLayout* layout = titledDialog(this, {880, 520}, Icons::receipt, QStringLiteral("Party Outstanding Bills"),
                                       QStringLiteral("%1 (Code: %2)").arg(line.accountName).arg(line.accountCode));

    auto* lineBar = new QHBoxLayout;
    lineBar->addWidget(new QLabel(QStringLiteral("Journal Line:"), this));
    auto* side = new QLabel(sideWord(line.accountSign), this);
    side->setStyleSheet(colour(line.accountSign == 1 ? kGreen : kRed));
    lineBar->addWidget(side);
    auto* amount = new QLabel(NumberText::money(popup.currencySymbol(), line.amount, popup.decimals()), this);
    amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lineBar->addWidget(amount);
    lineBar->addStretch();
    auto* addBill = new QPushButton(Icons::icon(kAddIcon, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("ADD NEW BILL"), this);
    // A push button in a dialog is otherwise auto-default and could take the Enter that is meant
    // for applying.
    addBill->setAutoDefault(false);
    lineBar->addWidget(addBill);
    layout->addLayout(lineBar);

    auto* model = new BillRowsModel(popup, this);
    _table = new BillTable(this);
    _table->setModel(model);
    // The view does not take ownership of a delegate, so the table is made its parent.
    _table->setItemDelegate(new AllocationDelegate(_table));
    // Editing starts with a click on a cell already selected, the edit key or simply typing; a
    // first click only selects.
    _table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setTabKeyNavigation(true);
    _table->verticalHeader()->hide();
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The narrow columns are taken out of the stretching set just above, since the widths given
    // below have no effect on a stretched section.
    _table->horizontalHeader()->setSectionResizeMode(BillRowsModel::Number, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(BillRowsModel::Side, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(BillRowsModel::Remove, QHeaderView::Fixed);
    _table->setColumnWidth(BillRowsModel::Number, 44);
    _table->setColumnWidth(BillRowsModel::Side, 80);
    _table->setColumnWidth(BillRowsModel::Remove, 44);
    layout->addWidget(_table, 1);
    connect(_table, &QTableView::clicked, this, [this, model](const QModelIndex& index) {
        // Only new bills can be removed; a click in this column of an open bill does nothing. The
        // list is changed before the reset so that the view reads the new rows.
        if (index.column() == BillRowsModel::Remove && model->isNew(index.row())) {
            _popup.removeNewBillRow(model->newIndex(index.row()));
            model->reset();
        }
    });

    // Why the allocation was not applied (the mismatch takes three lines), with its room kept; it goes once a bill is
    // changed, added or removed.
    _message = new FieldMessage(this, 3);
    _message->setObjectName(QStringLiteral("allocationMessage"));
    layout->addWidget(_message);
    _popup.setUserReport(&_report);
    const auto clearMessage = [this] { _message->showMessage(QString()); };
    connect(model, &QAbstractItemModel::dataChanged, this, clearMessage);
    connect(model, &QAbstractItemModel::modelReset, this, clearMessage);

    auto* footer = new QHBoxLayout;
    _footer = new QLabel(popup.openBillCount(), this);
    _footer->setStyleSheet(QStringLiteral("color: #64748b;"));
    footer->addWidget(_footer);
    footer->addStretch();
    QPushButton* applyButton = addCancelAndAction(this, footer, QStringLiteral("APPLY ALLOCATION"));
    layout->addLayout(footer);
    connect(applyButton, &QPushButton::clicked, this, &JournalBillAllocationDialog::apply);
    // Moving the focus to the table makes the open editor commit its text through setData. Without
    // that, apply() would read the amount as it was before the edit.
    applyOnEnter(this, [this] {
        // An amount still in its editor is taken first.
        if (QWidget* editing = QApplication::focusWidget(); editing && _table->viewport()->isAncestorOf(editing))
            _table->setFocus();
        apply();
    });
    connect(addBill, &QPushButton::clicked, this, &JournalBillAllocationDialog::addNewBill);
    _table->setFocus();
    if (model->rowCount())
        _table->setCurrentIndex(model->index(0, BillRowsModel::Allocation));
    // The side is part of the text, so switching Dr to Cr counts as a change even with the same
    // amount. A new row makes the list longer, even while it is blank.
    LeaveGuard::watchTyped(this, [this] {
        QStringList typed;
        for (const JournalBillAllocation::OpenRow& row : std::as_const(_popup.openRows))
            typed << row.amountText + QLatin1Char('|') + QString::number(row.side);
        for (const JournalBillAllocation::NewRow& row : std::as_const(_popup.newRows))
            typed << QStringList{row.billNo, row.billDate, row.amountText, QString::number(row.side)}.join(QLatin1Char('|'));
        return typed;
    });
}

void JournalBillAllocationDialog::reject()
{
    // CANCEL and the close button both end up here. A successful apply goes through accept()
    // instead and is not asked about.
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

JournalBillAllocationDialog::~JournalBillAllocationDialog()
{
    // The popup outlives the dialog and would otherwise keep a pointer to the destroyed _report.
    _popup.setUserReport(nullptr);
}

void JournalBillAllocationDialog::addNewBill()
{
    _popup.addNewBillRow();
    // The cast holds because the constructor gives the table this model and nothing here replaces
    // it.
    auto* model = static_cast<BillRowsModel*>(_table->model());
    model->reset();
    // New bills are appended and shown after the open ones, so the last row is the one just added.
    // The cursor goes to its number, the first thing to fill in.
    _table->setCurrentIndex(model->index(model->rowCount() - 1, BillRowsModel::BillNo));
    _table->setFocus();
}

void JournalBillAllocationDialog::apply()
{
    // On a refusal the popup has already put the reason in the message, and the dialog just stays
    // open. The entries are stored before accept(), because the caller may read result() as soon
    // as the dialog closes.
    if (const auto applied = _popup.apply()) {
        _result = *applied;
        accept();
    }
}
