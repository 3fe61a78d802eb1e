#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/sales/sales_return_screen_state.h"

#include <QWidget>

class MessageBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

// The sales return screen: a credit note against a saved sales invoice. Column 1 picks the account (customers,
// cash and bank), column 2 one of its outward documents, column 3 holds the number, date, customer and mode, the
// lines with their return quantities (− and + in the cell, or the - and + keys on the current line) and the
// reason. The footer carries the totals and NEW RETURN, OPEN, PRINT and POST CREDIT NOTE; messages show in the
// bottom message bar for 4 seconds.
class SalesReturnScreen : public QWidget {
    Q_OBJECT
public:
    explicit SalesReturnScreen(QWidget* parent = nullptr);

    SalesReturnScreenState& state() { return _state; }
    // OPEN: the stored credit notes in the lookup window; a pick is shown on the screen.
    void _openHistoricalCreditNoteLookup();
    // PRINT: the credit note in the PDF preview.
    void printCreditNote();
    // The bottom message bar's text ("" when hidden).
    QString messageText() const;
    QTimer* messageTimer() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(DocumentDeskCore::Changes what);
    void syncAccounts();
    void syncInvoices();
    QString selectedInvoiceId() const;
    void syncLines();
    void syncFooter();
    void stepQuantity(int row, bool up);

    SalesReturnScreenState _state;
    FunctionReport _messages;
    ToastReport _toasts;
    bool _started = false;

    QStackedWidget* _body = nullptr;
    QLineEdit* _accountSearch = nullptr;
    QListWidget* _accounts = nullptr;
    QStackedWidget* _invoiceStack = nullptr;
    QLabel* _invoiceHint = nullptr;
    QListWidget* _invoices = nullptr;
    QLabel* _number = nullptr;
    QLabel* _date = nullptr;
    QLabel* _customer = nullptr;
    QLabel* _mode = nullptr;
    QStackedWidget* _lineStack = nullptr;
    QTableWidget* _lines = nullptr;
    QLineEdit* _reason = nullptr;
    QLabel* _subtotal = nullptr;
    QLabel* _taxCaption = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _totalCaption = nullptr;
    QLabel* _total = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _open = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _post = nullptr;
    MessageBar* _messageBar = nullptr;
};
