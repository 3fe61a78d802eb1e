/*
 * Shows the job cards in a searchable list beside a form that creates or updates one of them. The
 * state object holds the data: edits in the form are written into it as they are made, and when it
 * reports a change, _refresh copies everything back into the widgets and reloads the list. That
 * loop stays quiet because the refresh leaves equal texts alone and most fields listen to signals
 * that only the person's own edits raise. The constructor builds the widgets, and the first show
 * starts the loading. Actions that would replace the form's contents ask the leave guard first.
 */
#include "presentation/jobs/job_card_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/button_text.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/elided_button.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// The rows of the job card list: job number and customer over the title, the status badge, the job date and the
// edit button.
class JobCardListModel : public QAbstractTableModel {
public:
    enum Column { JobColumn, StatusColumn, DateColumn, EditColumn, ColumnCount };
    explicit JobCardListModel(const JobCardScreenState& state, QObject* parent) : QAbstractTableModel(parent), _state(state) {}

    // Takes a fresh copy of the shown cards inside a model reset, so the view drops its old
    // indexes before the row count changes. The highlight is not part of the copy: data() reads it
    // from the state at each call, and the reset is what makes the view paint it anew.
    void reload()
    {
        beginResetModel();
        _rows = _state.shownJobCards();
        endResetModel();
    }
    const QList<QVariantMap>& rows() const { return _rows; }
    // A table has no child rows, so a valid parent gets 0; the same holds for the columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= _rows.size())
            return {};
        const QVariantMap& card = _rows.at(index.row());
        // With no highlighted id no row matches, even a card without an id, whose value would read
        // as 0.
        const bool highlighted = _state.highlightedId && *_state.highlightedId == card.value(QStringLiteral("id")).toLongLong();
        // A card without a status counts as OPEN, both in the text of the badge and in its colour
        // below.
        const QString status = card.value(QStringLiteral("status")).toString().isEmpty()
            ? QStringLiteral("OPEN") : card.value(QStringLiteral("status")).toString();
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case JobColumn: {
                // The title on one line, cut with an ellipsis by the view.
                const QString title = card.value(QStringLiteral("job_title")).toString().simplified();
                // The line break separates the two lines of the cell. The title has been through
                // simplified(), so a break typed inside it becomes a space and cannot add a third
                // line.
                return _state.listCaption(card) + QLatin1Char('\n') + title;
            }
            case StatusColumn: return status;
            // Keeps the part before the "T" of a date and time: "2025-03-04T09:30:00" gives
            // "2025-03-04", and a plain date without a "T" comes through whole.
            case DateColumn: return card.value(QStringLiteral("job_date")).toString().section(QLatin1Char('T'), 0, 0);
            case EditColumn: return Icons::text(Icons::edit);
            }
            return {};
        case Qt::ToolTipRole:
            return index.column() == EditColumn ? QStringLiteral("Populate workspace to edit this Job Card") : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == JobColumn ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter) : QVariant::fromValue(Qt::AlignCenter);
        case Qt::FontRole:
            if (index.column() == EditColumn)
                return Icons::font(18);
            if (index.column() == StatusColumn) {
                QFont font;
                font.setBold(true);
                // The badge is scaled from the default font, so it follows the application's size:
                // 10 points give 8.5.
                font.setPointSizeF(font.pointSizeF() * 0.85);
                return font;
            }
            return {};
        case Qt::ForegroundRole:
            // Tested before the highlight, so the status keeps its own colour on a highlighted
            // row: green for OPEN, grey for any other status.
            if (index.column() == StatusColumn)
                return QColor(status == QStringLiteral("OPEN") ? "#15803d" : "#64748b");
            if (highlighted && (index.column() == JobColumn || index.column() == EditColumn))
                return QColor("#1d4ed8");
            return index.column() == EditColumn ? QColor("#64748b") : QVariant();
        case Qt::BackgroundRole:
            return highlighted ? QColor("#e0f2fe") : QVariant();
        }
        return {};
    }

private:
    const JobCardScreenState& _state;
    QList<QVariantMap> _rows;
};

namespace {

// Setting a line edit's text moves its cursor to the end. Skipping an equal text lets a refresh
// run while someone is typing in the middle of a field without the cursor jumping away.
void setTextKeepingCursor(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

// The filter and the pick work on the caller's state through a reference, so the state has to
// outlive the dialog. A picked account goes straight into the state; nothing has to be read from
// the dialog afterwards.
JobCustomerPicker::JobCustomerPicker(QWidget* parent, JobCardScreenState& state)
    : AccountPickDialog(parent, {QStringLiteral("Select Customer Account Link (Chart of Accounts)"),
                                 QStringLiteral("Filter customers by name or integer account code..."),
                                 QStringLiteral("No matching customer accounts found."),
                                 {},
                                 [&state](const QString& text) { return state.pickerCustomers(text); },
                                 [](const QVariantMap& account) {
                                     return QStringLiteral("%1\nCUSTOMER CODE: %2 | Region: %3")
                                         .arg(account.value(QStringLiteral("name")).toString(),
                                              account.value(QStringLiteral("code")).toString(),
                                              account.value(QStringLiteral("state_region")).toString());
                                 },
                                 [&state](const QVariantMap& account) { state.selectCustomer(account); }})
{
    resize(480, 400);
}

JobCardScreen::JobCardScreen(QWidget* parent) : QWidget(parent)
{
    _state.setUserReport(&_toasts);
    // Has to exist before _buildList, which hands it to the table.
    _model = new JobCardListModel(_state, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("JOB CARD MASTER PROFILE")));

    _body = new QStackedWidget;
    // The order of the pages matters, as _refresh chooses them by number: 0 is the busy page, 1
    // the list with the form.
    _body->addWidget(busyPage(_body));
    auto* panels = new QWidget;
    auto* panelsLayout = new QHBoxLayout(panels);
    panelsLayout->addWidget(_buildList(), 5);
    panelsLayout->addWidget(_buildForm(), 7);
    _body->addWidget(panels);
    layout->addWidget(_body, 1);

    connect(&_state, &JobCardScreenState::changed, this, &JobCardScreen::_refresh);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });
    KeyFocus::setWorkField(this, _title);
    // Comes after both builders, because the refresh touches widgets of the list and of the form
    // and would meet unset pointers any earlier.
    _refresh();
}

void JobCardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the screen is shown again, for instance after another page of a
    // stack. Only the first one loads the data and moves the focus; later ones leave the entries
    // and the focus as they are. The flag is set before the loading starts, so a show event
    // arriving during it does not start a second one.
    if (_started)
        return;
    _started = true;
    _state._bootstrapJobCardEngine();
    _title->setFocus();
}

QWidget* JobCardScreen::_buildList()
{
    auto* pane = new QFrame;
    pane->setObjectName(QStringLiteral("jobList"));
    pane->setStyleSheet(QStringLiteral("#jobList { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(pane);
    auto* heading = new QLabel(QStringLiteral("List of Job Cards"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(heading);
    _search = new QLineEdit;
    _search->setPlaceholderText(QStringLiteral("Search by Job No, Title, or Customer Account..."));
    _search->addAction(Icons::icon(Icons::search, QColor(QStringLiteral("#64748b"))), QLineEdit::LeadingPosition);
    _clearSearch = _search->addAction(Icons::icon(Icons::close, QColor(QStringLiteral("#64748b"))), QLineEdit::TrailingPosition);
    connect(_search, &QLineEdit::textChanged, &_state, &JobCardScreenState::setListSearch);
    // Clearing goes through the field's textChanged, so the state hears of the empty search the
    // same way as when the text is deleted by hand.
    connect(_clearSearch, &QAction::triggered, _search, &QLineEdit::clear);
    layout->addWidget(_search);

    _listBody = new QStackedWidget;
    _list = new QTableView;
    _list->setModel(_model);
    _list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table's own selection is off because the marked row is the state's highlight, painted by
    // the model's background colour. It therefore survives a model reset, which would clear a
    // selection.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setShowGrid(false);
    _list->setWordWrap(false);
    _list->setTextElideMode(Qt::ElideRight);
    _list->horizontalHeader()->hide();
    _list->verticalHeader()->hide();
    _list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _list->verticalHeader()->setDefaultSectionSize(52);
    // The job column takes what the three fixed ones leave: they need 80 + 90 + 40 = 210, so a
    // viewport 600 wide gives it 390.
    _list->horizontalHeader()->setSectionResizeMode(JobCardListModel::JobColumn, QHeaderView::Stretch);
    for (int column : {JobCardListModel::StatusColumn, JobCardListModel::DateColumn, JobCardListModel::EditColumn})
        _list->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    _list->setColumnWidth(JobCardListModel::StatusColumn, 80);
    _list->setColumnWidth(JobCardListModel::DateColumn, 90);
    _list->setColumnWidth(JobCardListModel::EditColumn, 40);
    // A click on a row's text moves the highlight; the edit column (or Enter on a row) loads it into the form.
    connect(_list, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The card is copied out before anything else runs, so a reload of the model while the
        // guard is asked or the state changes cannot pull it away.
        const QVariantMap card = _model->rows().value(index.row());
        // The guard is asked only for the edit column, since && stops at the first false. If it
        // answers no, the click falls to the else branch and just highlights the row, leaving the
        // form's entries alone.
        if (index.column() == JobCardListModel::EditColumn && LeaveGuard::mayDrop(this))
            _state._drillDownToJobCardDetailsView(card);
        else
            _state.highlight(card);
    });
    connect(_list, &QTableView::activated, this, [this](const QModelIndex& index) {
        // Loading a card overwrites the form, so this way in asks the guard just as the edit
        // column does; on a no, nothing happens here.
        if (LeaveGuard::mayDrop(this))
            _state._drillDownToJobCardDetailsView(_model->rows().value(index.row()));
    });
    _listBody->addWidget(_list);
    // Second page of the stack, shown by _refresh when the model has no rows.
    auto* empty = new QLabel(QStringLiteral("No matching job records found."));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    _listBody->addWidget(empty);
    layout->addWidget(_listBody, 1);
    return pane;
}

QWidget* JobCardScreen::_buildForm()
{
    auto* form = new QFrame;
    form->setObjectName(QStringLiteral("jobForm"));
    form->setMaximumWidth(640);
    form->setStyleSheet(QStringLiteral("#jobForm { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    _heading = new QLabel;
    // _refresh gives this label HTML from Icons::messageHtml; the fixed format spares it from
    // guessing whether a text is rich.
    _heading->setTextFormat(Qt::RichText);
    _heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    _badge = new QLabel;
    top->addWidget(_heading);
    top->addStretch();
    top->addWidget(_badge);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    // In the form before its fields go in, so that each field joins the Tab order where it stands.
    layout->addLayout(grid);
    _number = new QLineEdit;
    _number->setReadOnly(true);
    // The number is shown, not typed: without a focus policy Tab passes over it and a click does
    // not put the keyboard there.
    _number->setFocusPolicy(Qt::NoFocus);
    _number->setStyleSheet(QStringLiteral("background: #f1f5f9; font-weight: bold;"));
    _type = new QComboBox;
    _type->addItems(JobCardScreenState::jobTypes());
    grid->addWidget(captioned(QStringLiteral("Job Number #"), _number, form), 0, 0);
    grid->addWidget(captioned(QStringLiteral("Job Type"), _type, form), 0, 1);

    _title = new QLineEdit;
    _titleError = new FieldMessage;
    auto* titleCell = captioned(QStringLiteral("Job Title / Description *"), _title, form);
    // The message sits in the title's own cell, directly below the field, so the grid rows after
    // it keep their numbers.
    titleCell->layout()->addWidget(_titleError);
    grid->addWidget(titleCell, 1, 0, 1, 2);

    _customer = new ElidedButton;
    _customer->setIcon(Icons::icon(Icons::person, QColor(QStringLiteral("#475569"))));
    _customer->setMinimumHeight(34);
    _customer->setAutoDefault(false);
    grid->addWidget(_customer, 2, 0, 1, 2);

    _reference = new QLineEdit;
    _status = new QComboBox;
    _status->addItems(JobCardScreenState::statuses());
    grid->addWidget(captioned(QStringLiteral("Ref No"), _reference, form), 3, 0);
    grid->addWidget(captioned(QStringLiteral("Job Status"), _status, form), 3, 1);

    _jobDate = new QPushButton;
    _jobDate->setIcon(Icons::icon(Icons::dateRange, QColor(QStringLiteral("#475569"))));
    _jobDate->setAutoDefault(false);
    _completion = new QPushButton;
    _completion->setIcon(Icons::icon(Icons::eventAvailable, QColor(QStringLiteral("#475569"))));
    _completion->setAutoDefault(false);
    grid->addWidget(captioned(QStringLiteral("Job Entry Date"), _jobDate, form), 4, 0);
    grid->addWidget(captioned(QStringLiteral("Date of Completion"), _completion, form), 4, 1);

    _contactPerson = new QLineEdit;
    _contactNumber = new QLineEdit;
    grid->addWidget(captioned(QStringLiteral("Contact Person"), _contactPerson, form), 5, 0);
    grid->addWidget(captioned(QStringLiteral("Contact Number"), _contactNumber, form), 5, 1);

    _summary = new QPlainTextEdit;
    // Tab goes on to the next field instead of putting a tab character into the summary.
    _summary->setTabChangesFocus(true);
    // Room for two lines of text plus 16 pixels for frame and margins: a line spacing of 17 gives
    // 50. Longer text scrolls inside the field.
    _summary->setFixedHeight(_summary->fontMetrics().lineSpacing() * 2 + 16);
    grid->addWidget(captioned(QStringLiteral("Detailed work summary"), _summary, form), 6, 0, 1, 2);
    _remarks = new QLineEdit;
    grid->addWidget(captioned(QStringLiteral("Internal Operation Remarks"), _remarks, form), 7, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    _newJob = new QPushButton(QStringLiteral("NEW JOB CARD"));
    KeyFocus::leaving(_newJob);
    _save = new QPushButton;
    _save->setIcon(Icons::icon(Icons::save, Qt::white));
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #1d4ed8; color: white; font-weight: bold; padding: 8px 18px; }"
                                        "QPushButton:disabled { background: #94a3b8; }"));
    _save->setAutoDefault(false);
    buttons->addWidget(_newJob);
    buttons->addStretch();
    buttons->addWidget(_save);
    layout->addLayout(buttons);
    layout->addStretch();

    // textEdited, unlike textChanged, stays silent when the program sets the text, so a refresh
    // does not write back into the state. The title goes through a setter, and the message is read
    // again right after it so that the field shows the state's current verdict at each keystroke.
    connect(_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        _state.setJobTitle(text);
        _titleError->showMessage(_state.titleError);
    });
    connect(_reference, &QLineEdit::textEdited, this, [this](const QString& text) { _state.referenceNo = text; });
    connect(_contactPerson, &QLineEdit::textEdited, this, [this](const QString& text) { _state.contactPerson = text; });
    connect(_contactNumber, &QLineEdit::textEdited, this, [this](const QString& text) { _state.contactNumber = text; });
    connect(_remarks, &QLineEdit::textEdited, this, [this](const QString& text) { _state.remarks = text; });
    // A plain text edit has no signal for the person's edits alone, so the setPlainText of a
    // refresh arrives here too and stores the text just shown. The comparison in _refresh keeps
    // this from going round in circles.
    connect(_summary, &QPlainTextEdit::textChanged, this, [this] { _state.workSummary = _summary->toPlainText(); });
    // activated is raised by a choice of the person, not by the setCurrentText of a refresh; the
    // status box below relies on the same.
    connect(_type, &QComboBox::activated, this, [this] { _state.jobType = _type->currentText(); });
    connect(_status, &QComboBox::activated, this, [this] { _state.status = _status->currentText(); });
    connect(_customer, &QPushButton::clicked, this, [this] { _openCustomerAccountSearchPopup(); });
    connect(_jobDate, &QPushButton::clicked, this, [this] { _pickDate(false); });
    connect(_completion, &QPushButton::clicked, this, [this] { _pickDate(true); });
    connect(_newJob, &QPushButton::clicked, this, [this] {
        // The new job workspace replaces what is in the form, so unsaved entries are asked about
        // first.
        if (LeaveGuard::mayDrop(this))
            _state._activateNewJobCreationWorkspace();
    });
    connect(_save, &QPushButton::clicked, this, [this] {
        _state._commitJobCardTransaction();
        // Saved or refused, the work goes on in the form: the keyboard goes back to its title, where it opened.
        _title->setFocus(Qt::OtherFocusReason);
    });
    // Enter in a one-line field of the form saves it, as the button would.
    for (QLineEdit* edit : {_title, _reference, _contactPerson, _contactNumber, _remarks})
        connect(edit, &QLineEdit::returnPressed, _save, &QPushButton::click);

    // The form is centred in its half of the screen, at most 640 wide, and scrolls when the window is short.
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addStretch();
    holderLayout->addWidget(form, 1);
    holderLayout->addStretch();
    auto* scroll = new QScrollArea;
    // Makes the holder fill the viewport; at its own size hint it would leave the stretches on
    // both sides no room to centre the form in.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(holder);
    return scroll;
}

// Returns at once with the picker still open, since open() does not wait for an answer as exec()
// does. The choice arrives later through the picker's callback into the state.
JobCustomerPicker* JobCardScreen::_openCustomerAccountSearchPopup()
{
    auto* picker = new JobCustomerPicker(this, _state);
    picker->open();
    return picker;
}

void JobCardScreen::_pickDate(bool completion)
{
    const QDate first(2025, 1, 1);
    const QDate last(2035, 1, 1);
    // The completion date starts from today, the job date from the one in the state.
    const QDate start = completion ? QDate::currentDate() : _state.jobDate.date();
    // The start is drawn into the allowed range before the picker opens: a job date of 30-12-2024
    // opens at 01-01-2025, and a current date in 2036 opens at 01-01-2035.
    DatePickerDialog picker(this, completion ? QStringLiteral("Date of Completion") : QStringLiteral("Job Entry Date"),
                            qBound(first, start, last), first, last);
    // exec() waits for the answer; a cancelled picker leaves the state and the form untouched.
    if (picker.exec() != QDialog::Accepted)
        return;
    // The completion date is stored as a plain date and may be unset, while the job date is a date
    // with a time, so the picked day is stored as its first moment.
    if (completion)
        _state.completionDate = picker.selectedDate();
    else
        _state.jobDate = picker.selectedDate().startOfDay();
    // The dates are assigned as plain fields, which raises no changed signal, so the new date is
    // brought to its button by hand.
    _refresh();
}

// Brings all widgets in line with the state, whatever changed. It may run at any moment, also in
// the middle of typing, so each step has to be harmless when nothing changed.
void JobCardScreen::_refresh()
{
    // The busy page is only for a load with nothing to show yet. While cards are present, a later
    // busy spell keeps the list and the form in view.
    _body->setCurrentIndex(_state.busy && _state.jobCards.isEmpty() ? 0 : 1);
    _model->reload();
    // The row count is valid only after the reload just above; asked earlier it would choose the
    // page by the previous search.
    _listBody->setCurrentIndex(_model->rowCount() == 0 ? 1 : 0);
    _clearSearch->setVisible(!_state.listSearch.isEmpty());

    const bool newJob = _state.newJobMode;
    _heading->setText(Icons::messageHtml(newJob ? QStringLiteral("📝 NEW JOB CARD") : QStringLiteral("🔍 PREVIEW / UPDATE CURRENT JOB"), 16));
    // A new job whose next number is not known yet gets an empty badge rather than a caption
    // without a number.
    _badge->setText(newJob ? (_state.nextNumberPreview.isEmpty() ? QString() : QStringLiteral("NEXT JOB#: ") + _state.nextNumberPreview)
                           : QStringLiteral("SAVED JOB#: ") + _state.jobNumber);
    _badge->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px 10px; border-radius: 4px; color: white; background: %1;")
                              .arg(newJob ? QStringLiteral("#4f46e5") : QStringLiteral("#0f766e")));
    setTextKeepingCursor(_number, _state.jobNumber);
    setTextKeepingCursor(_title, _state.jobTitle);
    setTextKeepingCursor(_reference, _state.referenceNo);
    setTextKeepingCursor(_contactPerson, _state.contactPerson);
    setTextKeepingCursor(_contactNumber, _state.contactNumber);
    setTextKeepingCursor(_remarks, _state.remarks);
    // Setting the whole text would put the cursor back to the start and drop the undo history, so
    // it is done only for a different text.
    if (_summary->toPlainText() != _state.workSummary)
        _summary->setPlainText(_state.workSummary);
    _type->setCurrentText(_state.jobType);
    _status->setCurrentText(_state.status);
    _titleError->showMessage(_state.titleError);

    // The customer's code, not the name, decides whether one is chosen; text, colour and weight of
    // the button follow it.
    _customer->setText(_state.customerCode ? QStringLiteral("Selected Customer: ") + buttonText(_state.customerName)
                                           : QStringLiteral("Select Customer *"));
    _customer->setStyleSheet(_state.customerCode ? QStringLiteral("text-align: left; padding: 6px; font-weight: bold;")
                                                 : QStringLiteral("text-align: left; padding: 6px; color: #64748b;"));
    // The customer can be chosen only while the card is new; on a saved card the button just shows
    // the name.
    _customer->setEnabled(newJob);
    _jobDate->setText(_state.jobDate.date().toString(QStringLiteral("dd-MM-yyyy")));
    _completion->setText(_state.completionDate ? _state.completionDate->toString(QStringLiteral("dd-MM-yyyy"))
                                               : QStringLiteral("Not Specified"));
    _completion->setStyleSheet(_state.completionDate ? QString() : QStringLiteral("color: #94a3b8;"));
    _save->setText(newJob ? QStringLiteral("SAVE JOB") : QStringLiteral("UPDATE JOB"));
    // Blocks saving while a save is running and after a failed load. This also covers Enter in the
    // form's fields: it calls click() on this button, which does nothing while the button is
    // disabled.
    _save->setEnabled(!_state.saving && !_state.loadFailed);
}

QUARVO_REGISTER_SCREEN(JobCardScreen);
