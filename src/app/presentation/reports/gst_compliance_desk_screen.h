#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/gst_compliance_desk_state.h"

#include <QList>
#include <QWidget>

class FieldMessage;
class QLabel;
class QStackedWidget;
class QTabWidget;
class StatementLinesModel;

// The GST compliance desk: the filing period (this month to today when opened), the GSTR-1 list of its sales and
// service invoices with totals and its credit notes, exported as a workbook or printed, and the GSTR-3B output tax
// (net of credit notes), input tax credit (net of debit notes) and the credit set off against the tax, with what is
// payable in cash and carried forward, printed. Opened from the dashboard's "GSTR-1 / GSTR-3B" tile; reads only.
// Keys: F5 reloads, Escape closes.
class GstComplianceDeskScreen : public QWidget {
    Q_OBJECT
public:
    explicit GstComplianceDeskScreen(QWidget* parent = nullptr);

    GstComplianceDeskScreenState& state() { return _state; }
    StatementLinesModel* model() const { return _lines; }
    StatementLinesModel* creditNoteModel() const { return _creditLines; }
    QTabWidget* tabs() const { return _tabs; }
    // The six GSTR-3B pool amounts as shown (output tax, input tax credit; IGST, CGST, SGST each), joined by "|",
    // followed by each note under them that is shown.
    QString gstr3bFigures() const;
    // The set-off as shown: per head and for the total, its name and seven amounts.
    QList<QStringList> setOffFigures() const;

    void _selectDateRange();
    void _printGstr1Report();
    void _printGstr3bReport();

private:
    void refresh();
    QWidget* _buildGstr1TabPanel();
    QWidget* _buildGstr3bTabPanel();
    QWidget* _buildSetOffBlock(QWidget* parent);
    // A note under a GSTR-3B block, hidden until it has something to say.
    FieldMessage* gstr3bNote(QWidget* parent);

    GstComplianceDeskScreenState _state;
    ToastReport _report{this};
    QLabel* _periodText = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _failure = nullptr;
    QTabWidget* _tabs = nullptr;
    QStackedWidget* _gstr1 = nullptr;
    StatementLinesModel* _lines = nullptr;
    StatementLinesModel* _creditLines = nullptr;
    QStackedWidget* _creditBody = nullptr;
    QList<QLabel*> _gstr3b;
    QList<FieldMessage*> _gstr3bNotes; // under the output tax and under the input tax credit
    QList<QLabel*> _setOff; // row by row, heads then the total
};
