#pragma once

#include "presentation/accounting/journal_allocations.h"

#include <QDialog>

class FieldMessage;
class QGridLayout;
class QLabel;
class QPushButton;
class QStandardItemModel;

// "JOB COST DISTRIBUTION": the shares of one journal line over job cards; the totals follow the typing, and APPLY JOB
// ALLOCATION closes it (accepted) once the shares balance the line, with result() holding them. A refused apply is
// said under the totals, inside the dialog, until a share is changed.
class JournalJobAllocationDialog : public QDialog {
    Q_OBJECT
public:
    JournalJobAllocationDialog(QWidget* parent, JournalJobAllocation& popup);
    ~JournalJobAllocationDialog() override;
    const QList<MultiJournals::JobAllocation>& result() const { return _result; }
    QLabel* statusLabel() const { return _status; }
    QLabel* allocatedLabel() const { return _allocated; }
    QLabel* differenceLabel() const { return _difference; }
    QWidget* rowsArea() const { return _rowsArea; }
    FieldMessage* message() const { return _message; }
    void addRow();
    void apply();
    // Cancel, Escape or the window's close ask before changed shares are dropped (KEEP EDITING the default).
    void reject() override;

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
    QPushButton* _add = nullptr;
    QPushButton* _apply = nullptr;
    FieldMessage* _message = nullptr;
    FunctionReport _report;
};
