#pragma once

#include "presentation/masters/stock_adjustment_screen_state.h"

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QListView;
class QStandardItemModel;

// The lines of the stock adjustment form as a table: one row per line, its columns by the screen's mode.
class AdjustmentLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Item, PhysicalCount, SystemQty, Variance, Direction, Rate, NetValue, Remove };

    explicit AdjustmentLinesModel(StockAdjustmentScreenState& state, QObject* parent = nullptr);

    // The columns shown in the current mode, in order (view mode has no "Physical Count").
    QList<Column> columns() const;
    Column columnAt(int section) const { return columns().at(section); }
    // The section of a column, or -1 when the mode does not show it.
    int section(Column column) const { return static_cast<int>(columns().indexOf(column)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QString text(int row, Column column) const;
    StockAdjustmentScreenState& _state;
};

// The product search cell of a line: typing two or more characters lists up to 8 matching products in a
// floating list below the cell. Down/Up move through the list, Enter or a click picks the entry; Enter without an
// entry picks the product whose code was typed in full, else closes the list, as Escape does. Typing alone never
// changes the line.
class ItemSearchCell : public QLineEdit {
    Q_OBJECT
public:
    ItemSearchCell(const QString& itemName, const ProductCatalogue::Shared* products, QWidget* parent = nullptr);
    ~ItemSearchCell() override;

    // The floating list, when open.
    QListView* dropdown() const;
    // Handles the keys of the open list (Down, Up, Enter, Escape); false for any other key.
    bool handleListKey(int key);

    void _showDropdown(const QList<QVariantMap>& matches);
    void _removeDropdown();

signals:
    void picked(const QVariantMap& product);

protected:
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void search(const QString& text);
    void pick(int entry);
    void pickProduct(QVariantMap product);
    void placeDropdown();

    const ProductCatalogue::Shared* _products;
    QList<QVariantMap> _matches;
    QPointer<QListView> _list;
    QStandardItemModel* _entries = nullptr;
};

// Editors of the lines table: the search cell for the item, a whole-number cell for the count and a decimal
// cell for the rate. Counts and rates reach the line at every keystroke.
class AdjustmentLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AdjustmentLineDelegate(StockAdjustmentScreenState& state, AdjustmentLinesModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    StockAdjustmentScreenState& _state;
    AdjustmentLinesModel& _model;
};

// The lines table: Tab and Shift+Tab move between the cells that take input.
class AdjustmentLinesView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};
