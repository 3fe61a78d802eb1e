#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/general_ledger_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ReportListModel;
class ReportListView;
class StatementTableView;

// The statement of one account of the chart for a period: the accounts with their search on the left, and for
// the picked account the balance brought forward, the period's lines (read in pages as they scroll into view),
// the debit and credit totals and the closing balance; printable as a PDF. Opened from the dashboard's
// "GENERAL LEDGER" tile; reads only. Keys: Down from the search into the list, Enter picks an account, Ctrl+P
// prints, Escape closes.
class GeneralLedgerScreen : public QWidget {
    Q_OBJECT
public:
    explicit GeneralLedgerScreen(QWidget* parent = nullptr);

    GeneralLedgerScreenState& state() { return _state; }
    ReportListModel* accountList() const { return _accountModel; }
    QLineEdit* searchField() const { return _search; }
    QPushButton* fromButton() const { return _from; }
    QPushButton* toButton() const { return _to; }
    // The footer card's texts: "<debit total>|<credit total>|<closing balance text>".
    QString footerTexts() const;
    QString openingText() const;
    // What the statement area shows: "busy", "none" (no account), "empty" (no line) or "lines".
    QString statementView() const;

    // Picks the shown account of that row, as a click or Enter does.
    void pickAccount(int row);
    // The print icon: the statement's PDF in the preview page.
    void print();

private:
    void refresh();
    QWidget* buildAccountPanel();
    QWidget* buildStatementPanel();
    QWidget* _buildLedgerStatementSummaryFooterCard();
    void _selectFilterDateRangePicker(bool start);

    GeneralLedgerScreenState _state;
    ToastReport _report{this};
    QLineEdit* _search = nullptr;
    QStackedWidget* _accountStack = nullptr;
    ReportListModel* _accountModel = nullptr;
    ReportListView* _accounts = nullptr;
    QLabel* _accountFailure = nullptr;
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
    QStackedWidget* _statementStack = nullptr;
    QLabel* _accountName = nullptr;
    QLabel* _accountCode = nullptr;
    QLabel* _opening = nullptr;
    QStackedWidget* _linesStack = nullptr;
    StatementTableView* _lines = nullptr;
    QLabel* _debitTotal = nullptr;
    QLabel* _creditTotal = nullptr;
    QLabel* _closing = nullptr;
};
