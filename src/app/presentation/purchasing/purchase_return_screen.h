#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/purchasing/purchase_return_screen_state.h"

#include <QWidget>

class MessageBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

// The purchase return (debit note) screen: goods sent back to a supplier against a purchase bill. Pane 1 picks the
// account (suppliers, cash and bank), pane 2 one of its bills, pane 3 holds the number, date, entity and mode, the
// lines with their return quantities (− and + in the cell or the - and + keys on the current line; a quantity can
// also be typed) and the narration. The footer carries the totals and NEW RETURN, OPEN, PRINT and AUTHORIZE DEBIT
// NOTE; messages show in the bottom message bar for 4 seconds.
class PurchaseReturnScreen : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseReturnScreen(QWidget* parent = nullptr);

    PurchaseReturnScreenState& state() { return _state; }
    // OPEN: the stored debit notes in the lookup window; a pick is reloaded read-only.
    void _openHistoricalDebitNoteLookup();
    // PRINT: the debit note in the PDF preview.
    void printDebitNote();
    // The bottom message bar's text ("" when hidden).
    QString messageText() const;
    QTimer* messageTimer() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(DocumentDeskCore::Changes what);
    void syncAccounts();
    void syncBills();
    QString selectedBillId() const;
    void syncLines();
    void syncFooter();
    void stepQuantity(int row, bool up);

    PurchaseReturnScreenState _state;
    FunctionReport _messages;
    bool _started = false;

    QStackedWidget* _body = nullptr;
    QLineEdit* _accountSearch = nullptr;
    QListWidget* _accounts = nullptr;
    QStackedWidget* _billStack = nullptr;
    QLabel* _billHint = nullptr;
    QListWidget* _bills = nullptr;
    QLabel* _number = nullptr;
    QLabel* _date = nullptr;
    QLabel* _entity = nullptr;
    QLabel* _mode = nullptr;
    QStackedWidget* _lineStack = nullptr;
    QTableWidget* _lines = nullptr;
    QLineEdit* _narration = nullptr;
    QLabel* _subtotal = nullptr;
    QLabel* _taxCaption = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _totalCaption = nullptr;
    QLabel* _total = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _open = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _authorize = nullptr;
    MessageBar* _messageBar = nullptr;
};
