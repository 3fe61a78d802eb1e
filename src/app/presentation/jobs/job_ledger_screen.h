#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/jobs/job_ledger_screen_state.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// "JOB LEDGER": the cost ledger of one job card, its postings grouped by cost head with a subtotal per head and the
// job's overall total; job cards picked from a searchable list. It only reads.
class JobLedgerScreen : public QWidget {
    Q_OBJECT
public:
    explicit JobLedgerScreen(QWidget* parent = nullptr);

    JobLedgerScreenState& state() { return _state; }
    QLineEdit* searchField() const { return _search; }
    QListWidget* jobList() const { return _jobs; }
    // The texts on the ledger side and in the footer, for tests.
    QStringList ledgerTexts() const;
    QWidget* footer() const { return _footer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _buildLeftJobSelectionPanel();
    QWidget* _buildRightLedgerWorkspacePanel();
    void refresh();
    void rebuildLedger();

    JobLedgerScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _body;
    QLineEdit* _search;
    QListWidget* _jobs;
    QLabel* _noJobs;
    QWidget* _ledgerArea;
    QVBoxLayout* _ledgerLayout;
    QWidget* _footer;
    QHBoxLayout* _chips;
    QLabel* _overall;
    bool _started = false;
};
