#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/gcc_vat_compliance_desk_state.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QStackedWidget;
class QTabWidget;
class StatementLinesModel;

// The GCC VAT compliance desk of a UAE or Oman VAT company: the period's standard-rated supplies with their
// totals, exported as the VAT return workbook or printed, and the VAT return summary (output VAT, recoverable
// input VAT, then the net VAT due, or the VAT refundable or carried forward). Any other regime gets a card that says so. Opened from the dashboard's
// "VAT REPORT" tile; reads only. Keys: F5 reloads, Escape closes.
class GccVatComplianceDeskScreen : public QWidget {
    Q_OBJECT
public:
    explicit GccVatComplianceDeskScreen(QWidget* parent = nullptr);

    GccVatComplianceDeskScreenState& state() { return _state; }
    StatementLinesModel* model() const { return _lines; }
    QTabWidget* tabs() const { return _tabs; }
    // The summary tab's amounts as shown (output VAT, taxable, gross, credit notes' VAT, input VAT, debit notes' VAT),
    // then the net box's caption and amount, joined by "|", and the net box's colour.
    QString summaryFigures() const;
    QColor netBoxColour() const { return _netColour; }
    bool showsUnsupportedCard() const;

    void _selectDateRange();
    void _printVatReport();

private:
    void refresh();
    QWidget* _buildVatSalesTabPanel();
    QWidget* _buildVatReturnSummaryTabPanel();
    QWidget* _buildUnsupportedRegimePanel();

    GccVatComplianceDeskScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _page = nullptr;
    QLabel* _periodText = nullptr;
    QLabel* _countryText = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _failure = nullptr;
    QTabWidget* _tabs = nullptr;
    QStackedWidget* _listing = nullptr;
    StatementLinesModel* _lines = nullptr;
    QList<QLabel*> _summary;
    QFrame* _netBox = nullptr;
    QLabel* _netCaption = nullptr;
    QLabel* _net = nullptr;
    QLabel* _authority = nullptr;
    QLabel* _regimeText = nullptr;
    QColor _netColour;
};
