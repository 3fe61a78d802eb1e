#pragma once

#include "presentation/accounting/closing_voucher_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"
#include "presentation/framework/screen_parts.h"

#include <QDialog>

class DateField;
class FieldMessage;
class EntryListArea;
class QListView;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "YEAR-END CLOSING JOURNAL VOUCHER": the stored closing journals on the left (a slip with DELETE VOUCHER for each),
// on the right the next number, the closing date (typed dd/MM/yyyy, or F4 for the calendar), the narration, RETRIEVE
// JOURNAL, the balances to close (read again after every date change, post and deletion) with a warning for a date
// that is not the financial year's last day, the profit or loss they carry to retained earnings, and POST CLOSING
// JV. Keys: the date has the focus on opening, Ctrl+S posts.
class ClosingVoucherScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    explicit ClosingVoucherScreen(QWidget* parent = nullptr);

    ClosingVoucherScreenState& state() { return *_state; }
    // Tests answer the questions themselves.
    void setConfirm(ConfirmQuestion confirm) { _confirm = std::move(confirm); }
    QLineEdit* numberField() const { return _number; }
    QLineEdit* dateField() const;
    DateField* dateInput() const { return _date; }
    FieldMessage* warningLabel() const { return _warning; }
    QLineEdit* narrationField() const { return _narration; }
    QPushButton* retrieveButton() const { return _retrieve; }
    QTableView* table() const { return _table; }
    QLabel* resultLabel() const { return _result; }
    QPushButton* postButton() const { return _post; }
    QListView* pastList() const;
    QLabel* pastBadge() const { return _badge; }

    void post();
    // Opens the slip of the stored journal in that row of the list and returns it.
    QDialog* openPastClosing(int row);

protected:
    void firstShown() override;

private:
    QWidget* buildPastPane();
    QWidget* buildClosingPane();
    void sync();

    ClosingVoucherScreenState* _state;
    ConfirmQuestion _confirm;
    QLineEdit* _number = nullptr;
    DateField* _date = nullptr;
    FieldMessage* _warning = nullptr;
    QLineEdit* _narration = nullptr;
    QPushButton* _retrieve = nullptr;
    QStackedWidget* _tableArea = nullptr;
    QTableView* _table = nullptr;
    QStandardItemModel* _lines = nullptr;
    QLabel* _result = nullptr;
    QPushButton* _post = nullptr;
    EntryListArea* _pastArea = nullptr;
    QLabel* _badge = nullptr;
};

// "CLOSING VOUCHER DETAILED SLIP": a stored closing journal's lines and totals, with DELETE VOUCHER (after a
// confirmation; the slip closes once the journal is gone) and CLOSE.
class ClosingSlipDialog : public QDialog {
    Q_OBJECT
public:
    ClosingSlipDialog(QWidget* parent, ClosingVoucherScreenState& state, const FinanceQueries::PastClosing& closing,
                      ConfirmQuestion confirm);
    QTableView* table() const { return _table; }
    QLabel* totalsLabel() const { return _totals; }
    void deleteVoucher();

private:
    ClosingVoucherScreenState& _state;
    FinanceQueries::PastClosing _closing;
    ConfirmQuestion _confirm;
    QTableView* _table;
    QLabel* _totals;
};
