#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/daily_sales_report_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class StatementLinesModel;
class StatementTableView;

// The sales documents of a range of days (today when opened), credit notes on their own rows, with their value by
// payment mode, the sales, credit notes and net sales, the details of the selected one, and the list printed as a PDF. Opened from the dashboard's "DAILY SALES REPORTS" tile; reads
// only. Keys: Ctrl+P prints, F5 reloads, Escape closes.
class DailySalesReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit DailySalesReportScreen(QWidget* parent = nullptr);

    DailySalesReportScreenState& state() { return _state; }
    StatementLinesModel* model() const { return _lines; }
    // The seven tiles' values and the details panel's document, joined by "|".
    QString figures() const;

    void print();

private:
    void refresh();
    void _pickDate(bool from);
    QWidget* _metric(const QString& caption, const QColor& colour, bool dark, QLabel*& value);

    DailySalesReportScreenState _state;
    ToastReport _report{this};
    QPushButton* _printButton = nullptr;
    QPushButton* _refresh = nullptr;
    QPushButton* _fromButton = nullptr;
    QPushButton* _toButton = nullptr;
    QLabel* _metrics[7] = {};
    QStackedWidget* _body = nullptr;
    QLabel* _emptyText = nullptr;
    QLabel* _failure = nullptr;
    StatementLinesModel* _lines = nullptr;
    StatementTableView* _view = nullptr;
    QLabel* _detailTitle = nullptr;
    QLabel* _detailTotalCaption = nullptr;
    QLabel* _footerCount = nullptr;
    QLabel* _footerTotal = nullptr;
    QStackedWidget* _details = nullptr;
    QLabel* _docNumber = nullptr;
    QLabel* _detailValues[4] = {};
    QLabel* _detailTotal = nullptr;
};
