#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/jobs/job_card_screen_state.h"
#include "presentation/widgets/account_pick_dialog.h"

#include <QWidget>

class FieldMessage;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

// The customer picker of the job card form: the customer accounts narrowed by name or code as the user types;
// a click or Enter on a row selects it and closes.
class JobCustomerPicker : public AccountPickDialog {
    Q_OBJECT
public:
    JobCustomerPicker(QWidget* parent, JobCardScreenState& state);
};

// The job card register (the "JOB CARD" tile): the job cards with their search on the left, and the form that
// opens a new job card or updates the one loaded from the list on the right.
class JobCardScreen : public QWidget {
    Q_OBJECT
public:
    explicit JobCardScreen(QWidget* parent = nullptr);
    JobCardScreenState& state() { return _state; }

    // "Select Customer *": the picker over this screen; returns it once it is open.
    JobCustomerPicker* _openCustomerAccountSearchPopup();

    // Widgets reached by the tests.
    QTableView* listView() const { return _list; }
    QLineEdit* searchField() const { return _search; }
    QLineEdit* titleEdit() const { return _title; }
    FieldMessage* titleMessage() const { return _titleError; }
    QPushButton* customerButton() const { return _customer; }
    QPushButton* saveButton() const { return _save; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _buildList();
    QWidget* _buildForm();
    void _refresh();
    void _pickDate(bool completion);

    JobCardScreenState _state;
    ToastReport _toasts{this};
    bool _started = false;
    class JobCardListModel* _model = nullptr;
    QStackedWidget* _body = nullptr;
    QLineEdit* _search = nullptr;
    QAction* _clearSearch = nullptr;
    QStackedWidget* _listBody = nullptr;
    QTableView* _list = nullptr;
    QLabel* _heading = nullptr;
    QLabel* _badge = nullptr;
    QLineEdit* _number = nullptr;
    QComboBox* _type = nullptr;
    QLineEdit* _title = nullptr;
    FieldMessage* _titleError = nullptr;
    QPushButton* _customer = nullptr;
    QLineEdit* _reference = nullptr;
    QComboBox* _status = nullptr;
    QPushButton* _jobDate = nullptr;
    QPushButton* _completion = nullptr;
    QLineEdit* _contactPerson = nullptr;
    QLineEdit* _contactNumber = nullptr;
    QPlainTextEdit* _summary = nullptr;
    QLineEdit* _remarks = nullptr;
    QPushButton* _newJob = nullptr;
    QPushButton* _save = nullptr;
};
