#pragma once

#include "presentation/accounting/cash_voucher_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"

class AllocationModel;
class DateField;
class EntryListArea;
class FieldMessage;
class QComboBox;
class QListView;
class QPushButton;
class QTableView;

// The receipt and payment entry page (one design for both kinds): the history of saved vouchers on the left;
// on the right the voucher details, the allocation of its amount over the party's bills, the totals and SAVE.
// Keys: Ctrl+S saves, F2 opens the party dialog; in the grid Enter on the last column (or a double click on the
// split) allocates the full amount; dates are typed dd/MM/yyyy (F4 opens the calendar). The first field (the
// party on a receipt, the paying account on a payment) has the focus on opening.
class CashVoucherScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    CashVoucherScreenState& state() { return *_state; }
    QPushButton* partyButton() const { return _party; }
    QComboBox* accountBox() const { return _account; }
    QComboBox* instrumentTypeBox() const { return _instrumentType; }
    QLineEdit* instrumentNoEdit() const { return _instrumentNo; }
    QLineEdit* instrumentDateEdit() const;
    DateField* instrumentDateField() const { return _instrumentDate; }
    QLineEdit* instrumentBankEdit() const { return _instrumentBank; }
    QLineEdit* voucherDateEdit() const;
    DateField* voucherDateField() const { return _voucherDate; }
    QLineEdit* narrationEdit() const { return _narration; }
    QLineEdit* amountEdit() const { return _amount; }
    QPushButton* fetchButton() const { return _fetch; }
    QPushButton* addRowButton() const { return _addRow; }
    QPushButton* saveButton() const { return _save; }
    QTableView* grid() const { return _grid; }
    QLabel* gridMessage() const { return _gridMessage; }
    QLabel* allocatedLabel() const { return _allocated; }
    QLabel* remainingLabel() const { return _remaining; }
    QListView* historyView() const;
    QLabel* historyBadge() const { return _historyBadge; }

    // Opens the party dialog / the detail dialog of the history entry at `row` (returned, open).
    QWidget* openPartyDialog();
    QWidget* openVoucherDetails(int row);

protected:
    CashVoucherScreen(CashVoucherScreenState* state, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void firstShown() override;

private:
    QWidget* buildHistory();
    QWidget* buildForm();
    void syncForm();
    void syncTotals();
    void syncHistory();
    // Adds the history rows from `from` on to the list.
    void appendHistory(int from);
    void syncGrid();
    void save();
    void focusFirstField();

    CashVoucherScreenState* _state;
    QPushButton* _party = nullptr;
    QComboBox* _account = nullptr;
    DateField* _voucherDate = nullptr;
    QComboBox* _instrumentType = nullptr;
    QLineEdit* _instrumentNo = nullptr;
    DateField* _instrumentDate = nullptr;
    QLineEdit* _instrumentBank = nullptr;
    QLineEdit* _narration = nullptr;
    QLineEdit* _amount = nullptr;
    QLabel* _amountSymbol = nullptr;
    FieldMessage* _amountProblem = nullptr;
    QPushButton* _fetch = nullptr;
    QPushButton* _addRow = nullptr;
    QStackedWidget* _gridArea = nullptr;
    QLabel* _gridMessage = nullptr;
    AllocationModel* _model = nullptr;
    QTableView* _grid = nullptr;
    QLabel* _allocated = nullptr;
    QLabel* _remaining = nullptr;
    QPushButton* _save = nullptr;
    EntryListArea* _historyArea = nullptr;
    QLabel* _historyBadge = nullptr;
};

// "RECEIPT": money received from a customer into a cash or bank account.
class CashReceiptScreen : public CashVoucherScreen {
    Q_OBJECT
public:
    explicit CashReceiptScreen(QWidget* parent = nullptr);
};

// "PAYMENT": money paid to a supplier out of a cash or bank account.
class CashPaymentScreen : public CashVoucherScreen {
    Q_OBJECT
public:
    explicit CashPaymentScreen(QWidget* parent = nullptr);
};
