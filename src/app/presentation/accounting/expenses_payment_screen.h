#pragma once

#include "presentation/accounting/expenses_payment_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"

class DateField;
class EntryListArea;
class FieldMessage;
class QListView;
class QPlainTextEdit;
class QPushButton;

// "EXPENSE / PETTY CASH": the history of expense vouchers on the left, the entry card on the right (new mode: post
// an expense; view mode: a saved voucher, locked, printable). Keys: the expense date (typed dd/MM/yyyy, F4 for the
// calendar) has the focus on opening; Ctrl+S posts; Enter or Space on a picker button opens the picker.
class ExpensesPaymentScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    explicit ExpensesPaymentScreen(QWidget* parent = nullptr);

    ExpensesPaymentScreenState& state() { return *_state; }
    QLabel* headerText() const { return _header; }
    QLabel* badge() const { return _badge; }
    DateField* voucherDateBox() const { return _voucherDate; }
    QPushButton* expenseHeadButton() const { return _expenseHead; }
    QPushButton* payingAccountButton() const { return _payingAccount; }
    QWidget* supplierRow() const { return _supplierRow; }
    QLineEdit* supplierInvoiceNoField() const { return _supplierInvoiceNo; }
    DateField* supplierInvoiceDateBox() const { return _supplierInvoiceDate; }
    QLineEdit* amountField() const { return _amount; }
    FieldMessage* amountError() const { return _amountError; }
    QPlainTextEdit* descriptionField() const { return _description; }
    QPushButton* newButton() const { return _new; }
    QPushButton* printButton() const { return _print; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* recordNewButton() const { return _recordNew; }
    QListView* historyView() const;
    QLabel* historyEmptyText() const { return _historyEmpty; }

    // Opens the expense-head / paying-account picker (returned, open).
    QWidget* openExpenseHeadPicker();
    QWidget* openPayingAccountPicker();

protected:
    void firstShown() override;

private:
    QWidget* buildHistory();
    QWidget* buildCard();
    void sync();
    void syncHistory();
    void post();
    void print();

    ExpensesPaymentScreenState* _state;
    QLabel* _header = nullptr;
    QLabel* _badge = nullptr;
    DateField* _voucherDate = nullptr;
    QPushButton* _expenseHead = nullptr;
    QPushButton* _payingAccount = nullptr;
    QWidget* _supplierRow = nullptr;
    QLineEdit* _supplierInvoiceNo = nullptr;
    DateField* _supplierInvoiceDate = nullptr;
    QLabel* _amountSymbol = nullptr;
    QLineEdit* _amount = nullptr;
    FieldMessage* _amountError = nullptr;
    QPlainTextEdit* _description = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _recordNew = nullptr;
    EntryListArea* _historyArea = nullptr;
    QLabel* _historyEmpty = nullptr;
};
