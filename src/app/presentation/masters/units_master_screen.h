#pragma once

#include "presentation/masters/units_master_screen_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

// The units of measure master, shown inside a modal window: the active units with a search, and the
// create, edit and retire actions.
class UnitsMasterScreen : public QWidget {
    Q_OBJECT
public:
    explicit UnitsMasterScreen(QWidget* parent = nullptr);
    // Opens the screen in a modal desktop window of 450 × 650 over the window of `context`.
    static void open(QWidget* context);

    UnitsMasterScreenState& state() { return _state; }
    QTableView* table() const { return _table; }

signals:
    // The close button was pressed; the window around the screen closes.
    void closeRequested();

private:
    void _showUnitFormDialog(const std::optional<sql::Row>& unit = std::nullopt);
    void _confirmDelete(const sql::Row& unit);
    void onCellActivated(int row, int column);
    void refresh();

    UnitsMasterScreenState _state;
    ToastReport _toasts{this};
    QLabel* _count;
    QLineEdit* _search;
    QStackedWidget* _body;
    QTableView* _table;
    class UnitsModel* _model;
};
