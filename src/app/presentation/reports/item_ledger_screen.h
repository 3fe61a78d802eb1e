#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/item_ledger_state.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class ReportListModel;
class ReportListView;
class ElidedLabel;
class StatementTableView;

// The movement lines of the item ledger, newest first: DATE, VOUCHER NUMBER, TYPE, NARRATION EXPLANATORY
// PARTICULARS, RATE, COST RATE, DELTA IMPACT, RUNNING STOCK.
class ItemLedgerLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ItemLedgerLinesModel(const ItemLedgerScreenState& state, QObject* parent = nullptr);
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static const QColor green; // #2E7D32
    static const QColor red;   // #C62828
    static const QColor teal;  // #0F766E

private:
    const ItemLedgerScreenState& _state;
};

// The stock movements of one product: the product list with its search on the left, and for the chosen product
// its cost price, stored stock and every stock line naming it, newest first, with the running stock after each.
// Opened from the dashboard's "ITEM LEDGER" tile; reads only. Keys: Down from the search into the list, Enter
// picks a product (in the search: the one the list marks, else its first), F5 reloads, Escape closes.
class ItemLedgerScreen : public QWidget {
    Q_OBJECT
public:
    explicit ItemLedgerScreen(QWidget* parent = nullptr);

    ItemLedgerScreenState& state() { return _state; }
    ReportListModel* productList() const { return _productModel; }
    ItemLedgerLinesModel* linesModel() const { return _linesModel; }
    QLineEdit* searchField() const { return _search; }
    // The two metric cards: "<cost price>|<stored stock> Units".
    QString metricTexts() const;
    // What the movement panel shows: "busy", "none" (no product), "empty" (no line) or "lines".
    QString movementView() const;

    // Picks the shown product of that row, as a click or Enter does.
    void pickProduct(int row);

private:
    void refresh();
    QWidget* buildProductPanel();
    QWidget* buildMovementPanel();
    QWidget* _buildWorkspaceMetricHeaderCard(const QString& label, QLabel* value, const QColor& colour);

    ItemLedgerScreenState _state;
    ToastReport _report{this};
    QLineEdit* _search = nullptr;
    QStackedWidget* _body = nullptr;
    ReportListModel* _productModel = nullptr;
    ReportListView* _products = nullptr;
    QStackedWidget* _movementStack = nullptr;
    ElidedLabel* _productName = nullptr;
    QLabel* _cost = nullptr;
    QLabel* _stock = nullptr;
    QStackedWidget* _linesStack = nullptr;
    ItemLedgerLinesModel* _linesModel = nullptr;
    StatementTableView* _lines = nullptr;
};
