#pragma once

#include "presentation/accounting/multi_journal_voucher_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"
#include "presentation/framework/screen_parts.h"

class DateField;
class ElidedLabel;
class EntryListArea;
class FieldMessage;
class QComboBox;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "JOURNAL ENTRY": the general journal. The saved journals on the left (search, detail, reprint); on the right the
// voucher's number, date and narration, the entry of a line (account, amount, Dr/Cr, narration, ADD), the lines with
// their BILL and JOB allocations and the totals, and SAVE. Keys: the date (typed dd/MM/yyyy, F4 for the calendar) has
// the focus on opening; F2 opens the account picker, Enter in the line narration adds the line; the lines are one
// stop of Tab (arrows between lines, Enter opens a line's BILL or JOB allocation, Delete removes it) before SAVE;
// Ctrl+S saves.
class MultiJournalVoucherScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    explicit MultiJournalVoucherScreen(QWidget* parent = nullptr);

    MultiJournalVoucherScreenState& state() { return *_state; }
    QLabel* numberLabel() const { return _number; }
    DateField* dateField() const { return _date; }
    QPlainTextEdit* voucherNarrationEdit() const { return _voucherNarration; }
    QLineEdit* accountField() const { return _account; }
    QLineEdit* amountEdit() const { return _amount; }
    QComboBox* sideBox() const { return _side; }
    QLineEdit* lineNarrationEdit() const { return _lineNarration; }
    QPushButton* addButton() const { return _add; }
    QTableView* grid() const { return _grid; }
    // The balance badge's text: "NO LINES", "BALANCED" (after a check mark) or "DIFFERENCE: " and the amount.
    ElidedLabel* statusChip() const { return _status; }
    FieldMessage* accountProblemLabel() const { return _accountProblem; }
    FieldMessage* amountProblemLabel() const { return _amountProblem; }
    QLabel* totalDebitLabel() const { return _totalDebit; }
    QLabel* totalCreditLabel() const { return _totalCredit; }
    QPushButton* saveButton() const { return _save; }
    QLineEdit* historySearchEdit() const { return _historySearch; }
    QListView* historyView() const;

    // The dialogs, opened (and returned) as the screen opens them; each one deletes itself when it closes.
    QWidget* openAccountPicker();
    QWidget* openBillAllocation(int line);
    QWidget* openJobAllocation(int line);
    QWidget* openHistoricalJournal(int row);
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void firstShown() override;

private:
    QWidget* buildHistoryPane();
    QWidget* buildEntry();
    void syncForm();
    void syncLines();
    // ADD (or Enter in the line narration): the line, or the keys to the field whose refusal shows.
    void addLine();
    // The refusals under the account and the amount, and their frames.
    void showAmountProblem();
    void syncHistory();

    MultiJournalVoucherScreenState* _state;
    QLabel* _number = nullptr;
    DateField* _date = nullptr;
    QPlainTextEdit* _voucherNarration = nullptr;
    QLineEdit* _account = nullptr;
    QLineEdit* _amount = nullptr;
    QComboBox* _side = nullptr;
    QLineEdit* _lineNarration = nullptr;
    QPushButton* _add = nullptr;
    QStackedWidget* _gridArea = nullptr;
    QStandardItemModel* _lines = nullptr;
    QTableView* _grid = nullptr;
    QLabel* _totalDebit = nullptr;
    QLabel* _totalCredit = nullptr;
    QFrame* _statusBadge = nullptr;
    QLabel* _statusIcon = nullptr;
    ElidedLabel* _status = nullptr;
    FieldMessage* _accountProblem = nullptr;
    FieldMessage* _amountProblem = nullptr;
    QPushButton* _save = nullptr;
    QLineEdit* _historySearch = nullptr;
    EntryListArea* _historyArea = nullptr;
};
