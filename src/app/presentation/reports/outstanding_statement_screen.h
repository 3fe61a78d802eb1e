#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/outstanding_statement_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class StatementLinesModel;
class ElidedLabel;
class StatementTableView;

// The open bills of one customer or supplier at a time: the party list with its filter on the left, and the
// selected party's bills with their running balance, net position and ageing on the right, exported as a PDF
// ("Export Statement"). Opened from the dashboard's "OUTSTANDING" tile; reads only.
// Keys: Ctrl+F to the filter, Enter or a click selects a party, Ctrl+P exports, Escape closes.
class OutstandingStatementScreen : public QWidget {
    Q_OBJECT
public:
    explicit OutstandingStatementScreen(QWidget* parent = nullptr);

    OutstandingStatementScreenState& state() { return _state; }
    QLineEdit* search() const { return _search; }
    StatementTableView* partyList() const { return _partyView; }
    StatementLinesModel* partiesModel() const { return _parties; }
    QLabel* noPartiesPane() const { return _noParties; }
    StatementLinesModel* billsModel() const { return _bills; }
    QPushButton* exportButton() const { return _export; }
    // The net position and the four ageing boxes as shown, joined by "|".
    QString figures() const;

    void exportStatement();

private:
    void showParties();
    void showStatement();
    void markSelectedParty();
    void selectRow(int row);
    QWidget* _buildAgingDashboardGridBox(const QString& label, const QColor& accent, QLabel*& amount);

    OutstandingStatementScreenState _state;
    ToastReport _report{this};
    QLineEdit* _search = nullptr;
    StatementLinesModel* _parties = nullptr;
    QLabel* _noParties = nullptr; // the list's pane while it has no row: none, or why none could be read
    StatementTableView* _partyView = nullptr;
    QStackedWidget* _statement = nullptr;
    ElidedLabel* _partyName = nullptr;
    ElidedLabel* _partyClass = nullptr;
    QLabel* _net = nullptr;
    QPushButton* _export = nullptr;
    QLabel* _ageing[4] = {};
    QStackedWidget* _table = nullptr;
    QLabel* _failure = nullptr;
    StatementLinesModel* _bills = nullptr;
};
