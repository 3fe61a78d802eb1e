#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/global_customer_ageing_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class StatementLinesModel;

// Every customer or every supplier with the open amount of its bills in four age buckets, its total and the
// totals of all of them, printable as a PDF. Opened from the dashboard's "AGEING" tile; reads only.
// Keys: Ctrl+P prints, Escape closes.
class GlobalCustomerAgingScreen : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCustomerAgingScreen(QWidget* parent = nullptr);

    GlobalCustomerAgingScreenState& state() { return _state; }
    QLabel* title() const { return _title; }
    QPushButton* customersButton() const { return _customers; }
    QPushButton* suppliersButton() const { return _suppliers; }
    StatementLinesModel* model() const { return _lines; }

    void print();

private:
    void refresh();

    GlobalCustomerAgingScreenState _state;
    ToastReport _report{this};
    QLabel* _title = nullptr;
    QPushButton* _customers = nullptr;
    QPushButton* _suppliers = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _failure = nullptr;
    QPushButton* _printButton = nullptr;
    QLabel* _empty = nullptr;
    StatementLinesModel* _lines = nullptr;
    int _shownCount = 0;
};
