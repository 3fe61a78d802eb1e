#pragma once

#include "presentation/accounting/journal_voucher_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"
#include "presentation/widgets/search_pick_dialog.h"

class DateField;
class FieldMessage;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "JOURNAL VOUCHER", the contra journal: recent journals on the left (a click opens the audit slip), on the right the
// date, the next number, the debit and credit accounts, the amount and the narration, and the save, which prints the
// voucher. Keys: the date (typed dd/MM/yyyy, F4 for the calendar) has the focus on opening, Tab goes on through the
// accounts, the amount and the narration to the save; Enter in the amount moves to the narration, Enter there or
// Ctrl+S saves.
class JournalVoucherScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    explicit JournalVoucherScreen(QWidget* parent = nullptr);

    JournalVoucherScreenState& state() { return *_state; }
    QLineEdit* numberField() const { return _number; }
    DateField* dateField() const { return _date; }
    QPushButton* debitButton() const { return _debitButton; }
    QPushButton* creditButton() const { return _creditButton; }
    QLineEdit* amountField() const { return _amount; }
    FieldMessage* amountMessage() const { return _amountMessage; }
    QLineEdit* narrationField() const { return _narration; }
    QPushButton* saveButton() const { return _save; }
    QTableView* historyTable() const { return _history; }
    QLabel* historyBadge() const { return _badge; }

    QDialog* openAccountPicker(bool debitSide);
    QDialog* openAuditSlip(int row);
    void save();

protected:
    void firstShown() override;

private:
    QWidget* buildHistoryPane();
    QWidget* buildForm();
    void sync();

    JournalVoucherScreenState* _state;
    bool _triedSave = false;
    DateField* _date = nullptr;
    QLineEdit* _number = nullptr;
    QPushButton* _debitButton = nullptr;
    QPushButton* _creditButton = nullptr;
    QLabel* _currencyPrefix = nullptr;
    QLineEdit* _amount = nullptr;
    FieldMessage* _amountMessage = nullptr;
    QLineEdit* _narration = nullptr;
    QPushButton* _save = nullptr;
    QStackedWidget* _historyArea = nullptr;
    QTableView* _history = nullptr;
    QStandardItemModel* _historyModel = nullptr;
    QLabel* _badge = nullptr;
};

// The account picker of one side: accounts with their type and balance, narrowed by name, type or group.
class JournalSidePicker : public SearchPickDialog {
    Q_OBJECT
public:
    JournalSidePicker(QWidget* parent, JournalVoucherScreenState& state, bool debitSide);
    QTableView* list() const { return _list; }
    void pick(int row) override;

private:
    void refill();

    JournalVoucherScreenState& _state;
    bool _debitSide;
    QTableView* _list;
    QStandardItemModel* _model;
    QStackedWidget* _area;
};

// "JOURNAL ENTRY AUDIT SLIP": a saved journal's number, date, narration and lines, with PRINT VOUCHER.
class JournalAuditSlip : public QDialog {
    Q_OBJECT
public:
    JournalAuditSlip(QWidget* parent, const JournalVoucherScreenState& state, const MultiJournals::HistoryRow& row);
    QStringList lines() const { return _lines; }
    void print();

private:
    qint64 _id;
    QString _number;
    QStringList _lines;
};
