/*
 * Declares a QWidget that holds an InventoryScreenState by value and keeps pointers to the widgets
 * of its form and list. The state carries the values and the rules and announces changes through
 * signals, and state() hands out that same object rather than a copy. Line edits and field
 * messages sit in arrays indexed by the state's Field enum.
 */
#pragma once

#include "presentation/masters/inventory_screen_state.h"

#include <QWidget>
#include <array>

class FieldMessage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// The product master page: the product form on the left, the searchable product list on the right.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventoryScreen(QWidget* parent = nullptr);

    InventoryScreenState& state() { return _state; }
    QTableView* table() const { return _table; }
    // The enum value is used as the array index without a check: FieldCount is the size of the
    // array, not a valid argument.
    QLineEdit* fieldEdit(InventoryScreenState::Field field) const { return _edits[field]; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* importButton() const { return _import; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildList();
    QWidget* _buildWorkspaceInputCell(InventoryScreenState::Field field, const QString& label, const QString& hint = {},
                                      bool isNumeric = false);
    QLabel* _buildSectionHeader(const QString& title);
    void _showAlternateItemLookupModal();
    void _showErrorDialog(const QString& message);
    void _executeBulkCsvProductImportRoutine();
    void showImportGuide();
    void save();
    void syncForm();
    void syncUnits();
    void syncBusy();
    void syncList();

    InventoryScreenState _state;
    ToastReport _toasts{this};
    // Starts as all null pointers. An enumerator added before FieldCount lengthens this array and
    // _errors along with it.
    std::array<QLineEdit*, InventoryScreenState::FieldCount> _edits{};
    std::array<FieldMessage*, InventoryScreenState::FieldCount> _errors{};
    QLabel* _heading = nullptr;
    QWidget* _hsnCell = nullptr;
    QPushButton* _cancelEdit = nullptr;
    QComboBox* _unit = nullptr;
    QPushButton* _save = nullptr;
    QLineEdit* _search = nullptr;
    QPushButton* _import = nullptr;
    QStackedWidget* _listArea = nullptr;
    QTableView* _table = nullptr;
    bool _started = false;
};
