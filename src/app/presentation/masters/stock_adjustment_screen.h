#pragma once

#include "presentation/masters/stock_adjustment_lines.h"
#include "presentation/masters/stock_adjustment_screen_state.h"

#include <QWidget>

class FieldMessage;
class MessageBar;
class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTimer;

// The stock adjustment page: the history of saved adjustments on the left; the voucher header, the counted
// lines and the footer on the right; New, Print and "Save Control" above. Reports through its own message
// bar at the bottom. A scanner's code typed into the lines names a product by its exact code only: it becomes the
// product of the line being entered (or of the next line without one), its count cell then open; a product already
// counted takes the keyboard to its count; an unknown code is refused naming it and leaves the item cell empty. Keys: Ctrl+S saves, Ctrl+N starts a new adjustment, Ctrl+Insert appends a line,
// Ctrl+Delete removes the current line; Enter or F4 on the date field opens the date picker.
class StockAdjustmentScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockAdjustmentScreen(QWidget* parent = nullptr);

    StockAdjustmentScreenState& state() { return _state; }
    AdjustmentLinesView* linesView() const { return _lines; }
    AdjustmentLinesModel* linesModel() const { return _linesModel; }
    QListView* historyView() const { return _history; }
    QComboBox* reasonBox() const { return _reason; }
    QLineEdit* narrationEdit() const { return _narration; }
    QLineEdit* dateEdit() const { return _date; }
    QLineEdit* historySearch() const { return _historySearch; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* newButton() const { return _new; }
    QPushButton* printButton() const { return _print; }
    MessageBar* messageBar() const { return _message; }
    QTimer* messageTimer() const { return _messageTimer; }
    QLabel* footerLines() const { return _footerLines; }
    QLabel* footerTotal() const { return _footerTotal; }
    QLabel* footerBadge() const { return _footerBadge; }
    FieldMessage* lineMessage() const { return _lineMessage; }
    QLabel* numberLabel() const { return _numberLabel; }
    // The history tiles shown (after the search field's filter): voucher numbers in order.
    QStringList shownHistoryNumbers() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHistoryPanel();
    QWidget* buildHeader();
    void openDatePicker();
    void openHistoryTile(const QModelIndex& index);
    // Appends a blank line and puts the caret in its item cell.
    void appendLine();
    void removeCurrentLine();
    // A scan typed into the lines.
    void takeScan(const QString& code);
    // After New and Save: the keyboard in the item cell of the first line without a product (else of the last line).
    void focusNextItem();
    void showMessage(const QString& text, bool isError);
    void syncForm();
    void syncHistory();

    StockAdjustmentScreenState _state;
    FunctionReport _messages{[this](ToastType type, const QString& text) { showMessage(text, type == ToastType::error); }};
    AdjustmentLinesModel* _linesModel = nullptr;
    AdjustmentLinesView* _lines = nullptr;
    QLabel* _numberLabel = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
    QProgressBar* _saving = nullptr;
    QLineEdit* _voucherNo = nullptr;
    QLineEdit* _date = nullptr;
    QComboBox* _reason = nullptr;
    QLineEdit* _narration = nullptr;
    QLineEdit* _historySearch = nullptr;
    QStackedWidget* _historyArea = nullptr;
    QListView* _history = nullptr;
    QStandardItemModel* _historyModel = nullptr;
    QLabel* _footerLines = nullptr;
    QLabel* _footerTotal = nullptr;
    QLabel* _footerBadge = nullptr;
    FieldMessage* _lineMessage = nullptr; // why a rate typed into a line was refused
    MessageBar* _message = nullptr;
    QTimer* _messageTimer = nullptr;
};
