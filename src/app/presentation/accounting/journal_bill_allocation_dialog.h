#pragma once

#include "presentation/accounting/journal_allocations.h"

#include <QDialog>

class FieldMessage;
class QLabel;
class QTableView;

// "Party Outstanding Bills": the party's open bills and new bills of one journal line; APPLY ALLOCATION closes it
// (accepted) once the allocation matches the line, and result() holds it. A refused apply is said under the bills,
// inside the dialog, until the bills are changed.
class JournalBillAllocationDialog : public QDialog {
    Q_OBJECT
public:
    JournalBillAllocationDialog(QWidget* parent, JournalBillAllocation& popup);
    ~JournalBillAllocationDialog() override;
    const QList<MultiJournals::BillAllocation>& result() const { return _result; }
    QTableView* table() const { return _table; }
    QLabel* footer() const { return _footer; }
    FieldMessage* message() const { return _message; }
    void addNewBill();
    void apply();
    // Cancel, Escape or the window's close ask before changed shares are dropped (KEEP EDITING the default).
    void reject() override;

private:
    JournalBillAllocation& _popup;
    QList<MultiJournals::BillAllocation> _result;
    QTableView* _table;
    QLabel* _footer;
    FieldMessage* _message;
    FunctionReport _report;
};
