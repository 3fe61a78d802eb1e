#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/jobs/material_return_screen_state.h"

#include <QWidget>

class FieldMessage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// "MATERIAL RETURN": unused material of one posted material issue taken back into stock, never more than the
// issue has left; posted once, then read-only and printable; saved returns reopened read-only.
class MaterialReturnScreen : public QWidget {
    Q_OBJECT
public:
    explicit MaterialReturnScreen(QWidget* parent = nullptr);

    MaterialReturnScreenState& state() { return _state; }
    QTableWidget* lineTable() const { return _table; }
    // Under the lines: the clamp of the quantity last typed.
    FieldMessage* clampMessage() const { return _clampMessage; }
    QPushButton* postButton() const { return _post; }
    QPushButton* printButton() const { return _print; }
    QPushButton* fetchButton() const { return _fetch; }

    void _openHistoricalIssuesLookupModal();
    void _openHistoricalMaterialReturnLookup();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _buildLeftSourceLinkerPanel();
    QWidget* _buildRightWorkspacePanel();
    void refresh();
    void rebuildLines();

    MaterialReturnScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _body;
    QLineEdit* _source;
    QPushButton* _fetch;
    QLabel* _number;
    QLabel* _date;
    QLabel* _job;
    QTableWidget* _table;
    QLabel* _empty;
    FieldMessage* _clampMessage;
    QPlainTextEdit* _narration;
    QLabel* _total;
    QPushButton* _print;
    QPushButton* _post;
    int _shownLines = -1; // the line table is rebuilt when the lines themselves change, not on a typed quantity
    bool _started = false;
};
