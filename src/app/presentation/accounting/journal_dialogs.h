#pragma once

#include "presentation/accounting/multi_journal_voucher_screen_state.h"
#include "presentation/widgets/search_pick_dialog.h"

#include <QDialog>

class QLabel;
class QListView;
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
