/*
 * Puts the labour charges desk on a widget and ties its buttons to a state object that holds the
 * data and does the work. The first show starts the load; from then on the state emits changed()
 * and refresh() chooses the page and enables the save button from it. Save, print and new go
 * straight to the state, while the job card and the posting date pass through modal dialogs first.
 * The desk edits the state's own document, so nothing is copied back before a save.
 */
#include "presentation/jobs/service_charges_screen.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/jobs/job_card_pick_dialog.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_workspace_panel.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

JobCardPickOptions ServiceChargesScreen::jobPickOptions(ServiceChargesScreenState& state)
{
    // Both callbacks hold the state by reference, so it has to outlive the returned options.
    return targetJobCardPickOptions([&state](const QString& text) { return state.filterJobs(text); },
                                    [&state](const QVariantMap& job) { state.selectJob(job); });
}

ServiceChargesScreen::ServiceChargesScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("SERVICE CHARGES ENTRY")));
    _body = new QStackedWidget;
    // The busy page has to be added before the desk: refresh() picks pages by position, 0 for busy
    // and 1 for the desk.
    _body->addWidget(busyPage(_body));
    _layout = new ServiceDocumentLayout(_state.document(), nullptr, _body);
    _body->addWidget(_layout);
    layout->addWidget(_body, 1);
    // The screen's own reports show in the desk's bar as the desk's do, each for its own time.
    _state.setUserReport(_layout->report());

    ServiceWorkspacePanel* workspace = _layout->workspace();
    connect(workspace, &ServiceWorkspacePanel::saveRequested, this, [this] {
        // Once posted, the next charge is typed on the desk.
        if (_state._commitServiceVoucherTransaction())
            _layout->desk()->focusDescription();
    });
    connect(workspace, &ServiceWorkspacePanel::printRequested, this, [this] { _state._executePrintLogMapping(this); });
    connect(workspace, &ServiceWorkspacePanel::newRequested, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state.startNew();
    });
    connect(workspace, &ServiceWorkspacePanel::jobCardRequested, this, &ServiceChargesScreen::_openJobCardSearchSelectionModal);
    connect(workspace, &ServiceWorkspacePanel::postingDateRequested, this, &ServiceChargesScreen::pickPostingDate);
    connect(&_state, &ServiceChargesScreenState::changed, this, &ServiceChargesScreen::refresh);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    LeaveGuard::watch(this, [this] { return _state.document().unsavedEntries(); });
    refresh();
}

void ServiceChargesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    // Set before the load starts, so that a later show, or one arriving during the load, neither
    // loads again nor resets the desk's rate.
    _started = true;
    _state._bootstrapServiceChargesEngine();
}

void ServiceChargesScreen::refresh()
{
    _body->setCurrentIndex(_state.isBusy() ? 0 : 1);
    // The state records a failed load before it leaves busy, so the refresh that brings the desk
    // back already finds loadFailed() set and keeps saving off.
    _layout->workspace()->saveButton()->setEnabled(!_state.isBusy() && !_state.document().loadFailed());
}

void ServiceChargesScreen::_openJobCardSearchSelectionModal()
{
    JobCardPickDialog dialog(jobPickOptions(_state), this);
    dialog.exec();
}

void ServiceChargesScreen::pickPostingDate()
{
    // The picker is given 1 January 2025 to 1 January 2035 as its range; a cancelled dialog leaves
    // the posting date as it was.
    DatePickerDialog dialog(this, QStringLiteral("Posting Date"), _state.document().postingDate(), QDate(2025, 1, 1), QDate(2035, 1, 1));
    if (dialog.exec() == QDialog::Accepted)
        _state.document().setPostingDate(dialog.selectedDate());
}

QUARVO_REGISTER_SCREEN(ServiceChargesScreen);
