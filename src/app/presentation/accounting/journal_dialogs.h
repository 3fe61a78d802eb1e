#pragma once

#include "presentation/accounting/journal_allocations.h"
#include "presentation/accounting/multi_journal_voucher_screen_state.h"

#include "presentation/widgets/search_pick_dialog.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The journal's account picker: every account by name, narrowed by name or code as one types. Down moves into the
// list, Enter or a click picks, Escape or "Close" leaves the pick as it was.
class JournalAccountPickerDialog : public SearchPickDialog {
    Q_OBJECT
public:
    JournalAccountPickerDialog(QWidget* parent, MultiJournalVoucherScreenState& state);
    QListView* list() const { return _list; }
    void pick(int row) override;

private:
    void refill();

    MultiJournalVoucherScreenState& _state;
    QListView* _list;
    QStandardItemModel* _model;
};

// "Party Outstanding Bills": the party's open bills and new bills of one journal line; APPLY ALLOCATION closes it
// (accepted) once the allocation matches the line, and result() holds it.
class JournalBillAllocationDialog : public QDialog {
    Q_OBJECT
public:
    JournalBillAllocationDialog(QWidget* parent, JournalBillAllocation& popup);
    const QList<MultiJournals::BillAllocation>& result() const { return _result; }
    QTableView* table() const { return _table; }
    QLabel* footer() const { return _footer; }
    void addNewBill();
    void apply();

private:
    JournalBillAllocation& _popup;
    QList<MultiJournals::BillAllocation> _result;
    QTableView* _table;
    QLabel* _footer;
};

// "JOB COST DISTRIBUTION": the shares of one journal line over job cards; the totals follow the typing, and APPLY JOB
// ALLOCATION closes it (accepted) once the shares balance the line, with result() holding them.
class JournalJobAllocationDialog : public QDialog {
    Q_OBJECT
public:
    JournalJobAllocationDialog(QWidget* parent, JournalJobAllocation& popup);
    const QList<MultiJournals::JobAllocation>& result() const { return _result; }
    QLabel* statusLabel() const { return _status; }
    QLabel* allocatedLabel() const { return _allocated; }
    QLabel* differenceLabel() const { return _difference; }
    QWidget* rowsArea() const { return _rowsArea; }
    void addRow();
    void apply();

private:
    void rebuildRows();
    void refreshTotals();

    JournalJobAllocation& _popup;
    QList<MultiJournals::JobAllocation> _result;
    QStandardItemModel* _jobs;
    QWidget* _rowsArea;
    QGridLayout* _grid;
    QLabel* _status;
    QLabel* _allocated;
    QLabel* _difference;
};

// "JOURNAL VOUCHER DETAILS": a saved journal read-only, with its totals; VIEW / PRINT opens its print in the preview
// (the dialog waits beneath it and comes back).
class JournalDetailDialog : public QDialog {
    Q_OBJECT
public:
    JournalDetailDialog(QWidget* parent, const MultiJournalVoucherScreenState& state,
                        MultiJournalVoucherScreenState::OpenedJournal journal);
    QTableView* table() const { return _table; }
    QLabel* totalsLabel() const { return _totals; }
    void print();

private:
    MultiJournalVoucherScreenState::OpenedJournal _journal;
    QTableView* _table;
    QLabel* _totals;
};
