#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/financial_cockpit_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class StatementLinesModel;
class StatementTableView;
struct StatementLine;

// The trial balance, profit and loss and balance sheet of the open company on three tabs, each printable as
// a PDF ("PRINT"), reloaded by "REFRESH". Opened from the dashboard's "FINANCIAL REPORTS" tile; reads only.
// Keys: Ctrl+Tab between the tabs, Ctrl+P prints, F5 reloads, Escape closes.
class FinancialCockpitScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinancialCockpitScreen(QWidget* parent = nullptr);

    FinancialCockpitScreenState& state() { return _state; }
    QTabWidget* tabs() const { return _tabs; }
    // The lines each table shows (trial balance, profit and loss, assets, liabilities and capital).
    StatementLinesModel* trialBalanceModel() const { return _trialBalance; }
    StatementLinesModel* profitAndLossModel() const { return _profitAndLoss; }
    StatementLinesModel* assetsModel() const { return _assets; }
    StatementLinesModel* financingModel() const { return _financing; }
    QString trialBalanceFooter() const;
    QString assetsFooter() const;
    QString financingFooter() const;

    // "PRINT": the selected statement's PDF in the preview page.
    void print();

private:
    void refresh();
    void _buildTrialBalanceTabWithProfessionalTotals();
    void _buildGroupedProfitAndLossStatementView();
    void _buildDualColumnBalanceSheetView();
    StatementLine _buildSimpleAccountingRow(int code, const QString& name, NaturalBalance side, double amount) const;
    StatementLine _buildInlineSubClassificationStickyHeader(const QString& title) const;
    StatementLine _buildStatementHeaderSection(const QString& title) const;
    StatementLine _buildSummaryTotalMetricTile(const QString& label, NaturalBalance side, double amount) const;
    StatementLine _buildResultBadgeSummaryStrip(const QString& label, bool profit, double amount,
                                                bool heavyDutyAccent = false) const;
    QWidget* panel(const QString& title, StatementTableView* table, QLabel* footerLabel, QLabel* footerAmount);

    FinancialCockpitScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _body = nullptr;
    QLabel* _failure = nullptr;
    QPushButton* _printButton = nullptr;
    QTabWidget* _tabs = nullptr;
    StatementLinesModel* _trialBalance = nullptr;
    StatementLinesModel* _profitAndLoss = nullptr;
    StatementLinesModel* _assets = nullptr;
    StatementLinesModel* _financing = nullptr;
    QList<QLabel*> _trialBalanceFooter;
    QLabel* _assetsTotal = nullptr;
    QLabel* _financingTotal = nullptr;
};
