#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/jobs/job_expense_payment_screen_state.h"

#include <QWidget>

class FieldMessage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// "JOB EXPENSE": an overhead of a job card paid from cash or bank or owed to a supplier, posted to project expenses
// and the job's OVERHEAD cost; the saved job expense vouchers listed beside the form and shown read-only.
class JobExpensesPaymentScreen : public QWidget {
    Q_OBJECT
public:
    explicit JobExpensesPaymentScreen(QWidget* parent = nullptr);

    JobExpensesPaymentScreenState& state() { return _state; }
    QListWidget* historyList() const { return _history; }
    QPushButton* postButton() const { return _post; }
    QLineEdit* amountField() const { return _amount; }
    FieldMessage* amountMessage() const { return _amountError; }
    QWidget* supplierFields() const { return _supplierFields; }

    void _openJobCardSearchSelectionModal();
    QWidget* _openAccountSearchPopup();
    void _selectWorkspaceVoucherCalendarDate();
    void pickInvoiceDate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHistory();
    QWidget* buildForm();
    void refresh();
    void post();

    JobExpensesPaymentScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _body;
    QListWidget* _history;
    QLabel* _historyEmpty;
    QLabel* _heading;
    QLabel* _tag;
    QPushButton* _date;
    QPushButton* _job;
    QLabel* _category;
    QPushButton* _payment;
    QWidget* _supplierFields;
    QLineEdit* _invoiceNo;
    QPushButton* _invoiceDate;
    QLineEdit* _amount;
    QLabel* _amountSymbol;
    FieldMessage* _amountError;
    QPlainTextEdit* _narration;
    QPushButton* _post;
    bool _started = false;
};
