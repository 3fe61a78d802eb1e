#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class CashVoucherScreenState;

// The allocation grid of the receipt and payment screens over the state's rows: bill reference, bill date, the
// side (Dr/Cr), the split, and the allocate-full action. Manual rows edit their bill number and date here.
class AllocationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Reference, Date, Type, Allocate, Full, ColumnCount };

    AllocationModel(CashVoucherScreenState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CashVoucherScreenState& _state;
};

// How AllocationDelegate edits a cell, as the model tells it: a side (a Dr/Cr list over the edit values +1 and -1)
// when SideEditRole is true, else a line field showing PlaceholderRole (for amounts, aligned right when the model
// aligns the cell right).
enum AllocationEditRole { SideEditRole = Qt::UserRole + 40, PlaceholderRole };

// Edits the cells of an allocation grid (receipts and payments, and the journal's bill allocation).
class AllocationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// A stored date as dd/MM/yyyy, or the text as stored when it is not a date.
QString shownDate(const QVariant& stored);
