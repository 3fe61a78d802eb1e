#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/reports/document_viewer_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class StatementLinesModel;
class StatementTableView;

// The stored trading, stock and service documents of a period, newest first, and the selected one read as a
// sheet: title, number, date, payment, party, job card, lines and tax totals. Opened from the dashboard's
// "DOCUMENT PREVIEW" tile; reads only. Keys: F5 reloads, Escape closes; Up and Down move through the list.
class DocumentViewerScreen : public QWidget {
    Q_OBJECT
public:
    explicit DocumentViewerScreen(QWidget* parent = nullptr);

    DocumentViewerScreenState& state() { return _state; }
    StatementLinesModel* listModel() const { return _list; }
    StatementLinesModel* linesModel() const { return _lines; }
    // The sheet's texts (title, number, date, payment, party lines, job strip, totals), one per line.
    QString sheetText() const;

private:
    void refresh();
    void _pickDate(bool start);
    void _buildRightDetailPanelContainer();
    void _buildStockAdjustmentSheet(const DocumentArchive::Document& d, const DocumentArchive::Details& details);

    DocumentViewerScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _body = nullptr;
    QPushButton* _fromButton = nullptr;
    QPushButton* _toButton = nullptr;
    QStackedWidget* _listStack = nullptr;
    StatementLinesModel* _list = nullptr;
    StatementTableView* _listView = nullptr;
    QStackedWidget* _panel = nullptr;
    QLabel* _title = nullptr;
    QLabel* _number = nullptr;
    QLabel* _date = nullptr;
    QLabel* _payment = nullptr;
    QLabel* _party = nullptr;
    QLabel* _job = nullptr;
    QStackedWidget* _lineStack = nullptr;
    StatementLinesModel* _lines = nullptr;
    QLabel* _totals = nullptr;
};
