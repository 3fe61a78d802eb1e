/*
 * Joins one service document's state to the widgets that show and edit it. The layout puts the
 * entry desk beside the workspace and gives the document state a report that sorts messages
 * between the message bar and the toasts. The frame adds the title bar and the busy page, passes
 * the workspace's requests on to the screen state and redraws when either state reports a change.
 * A screen has to call buildFrame before it is first shown, because that show starts the load.
 */
#include "presentation/service_billing/service_document_layout.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/service_billing/service_document_state.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_line_edit_dialog.h"
#include "presentation/service_billing/service_screen_state.h"
#include "presentation/service_billing/service_workspace_panel.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

ServiceDocumentLayout::ServiceDocumentLayout(ServiceDocumentState& state, QWidget* header, QWidget* parent)
    : QWidget(parent),
      _state(&state),
      _desk(new ServiceEntryDeskPanel(state, this)),
      _workspace(new ServiceWorkspacePanel(state, this)),
      _messageBar(new MessageBar(this)),
      _toasts(this),
      _report([this](ToastType type, const QString& message) {
          // A notice, or a report made while a dialog covers the busy screen (the quotation import), which would hide
          // the bar's message until it closes; a report made while saving or loading waits in the bar.
          if (type == ToastType::info || (!isVisible() && QApplication::activeModalWidget())) {
              _toasts.report(type, message);
              return;
          }
          // A line added to (or updated in) the list is confirmed briefly; everything else stays the usual time.
          const bool lineConfirmed = type == ToastType::success && message.startsWith(QLatin1String("Line item successfully"));
          // The interval is set for every message because the timer keeps its last value: without
          // the other branch, an error after an added line would also vanish after 600 ms. The
          // short time depends on the opening words of the success texts in
          // ServiceDocumentState::commitDeskLine, so both must change together.
          _messageBar->timer()->setInterval(lineConfirmed ? 600 : MessageBar::defaultMilliseconds);
          _messageBar->showMessage(type, message);
      })
{
    // The state gets a pointer to a member of this widget, which the destructor takes back in case
    // the state lives longer.
    state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);
    if (header)
        layout->addWidget(header);
    auto* panels = new QHBoxLayout;
    _desk->setFixedWidth(360);
    panels->addWidget(_desk);
    panels->addWidget(_workspace, 1);
    layout->addLayout(panels, 1);
    layout->addWidget(_messageBar);
    // The state is held in a QPointer and checked on each request, since it may be destroyed
    // before the layout.
    connect(_workspace, &ServiceWorkspacePanel::editLineRequested, this, [this](int row) {
        if (_state)
            ServiceLineEditDialog::editServiceLine(this, *_state, row, &_report);
    });
}

ServiceDocumentLayout::~ServiceDocumentLayout()
{
    if (_state)
        _state->setUserReport(nullptr);
}

ServiceScreenFrame::ServiceScreenFrame(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, title));
    _body = new QStackedWidget;
    // The busy page must be added first: redraw picks the pages by index, 0 for busy and 1 for the
    // layout that buildFrame adds.
    _body->addWidget(busyPage(_body));
    layout->addWidget(_body, 1);
}

void ServiceScreenFrame::buildFrame(ServiceScreenState& state, QWidget* header, std::function<void()> open, std::function<void()> refresh)
{
    _state = &state;
    _layout = new ServiceDocumentLayout(state.document(), header, _body);
    _body->addWidget(_layout);
    state.setUserReport(_layout->report());
    state.setPreviewPage([](const QByteArray& pdf, const QString& fileName, std::function<void()> closed) {
        AppNavigator::push(new PdfPreviewScreen(pdf, fileName), std::move(closed));
    });
    // Both connections below keep their own copy of this closure, and with it a copy of the
    // refresh function. The state is captured by reference, so it has to exist as long as the
    // frame can receive signals.
    const auto redraw = [this, &state, refresh = std::move(refresh)] {
        _body->setCurrentIndex(state.isLoading() ? 0 : 1);
        refresh();
    };
    ServiceWorkspacePanel* workspace = _layout->workspace();
    connect(workspace, &ServiceWorkspacePanel::saveRequested, this, [&state] { state.save(); });
    connect(workspace, &ServiceWorkspacePanel::printRequested, this, [&state] { state.printSaved(); });
    // NEW asks the leave guard first, because starting a new document drops the entered lines.
    connect(workspace, &ServiceWorkspacePanel::newRequested, this, [this, &state] {
        if (LeaveGuard::mayDrop(this))
            state.startNew();
    });
    connect(workspace, &ServiceWorkspacePanel::openRequested, this, std::move(open));
    connect(&state, &ServiceScreenState::changed, this, redraw);
    // Only changes flagged Status reach the frame; typing on the desk or a change of totals alone
    // does not rebuild the header.
    connect(&state.document(), &ServiceDocumentState::changed, this, [redraw](ServiceDocumentState::Changes what) {
        if (what & ServiceDocumentState::Status)
            redraw();
    });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    LeaveGuard::watch(this, [&state] { return state.document().unsavedEntries(); });
    // Sets the page and the header once by hand, as no signal has come yet.
    redraw();
}

void ServiceScreenFrame::pickPostingDate()
{
    pickDate(this, _state->document().postingDate(), QDate(2025, 1, 1), QDate(2035, 1, 1),
             [this](const QDate& day) { _state->document().setPostingDate(day); });
}

void ServiceScreenFrame::_selectRefDocDate()
{
    pickDate(this, _state->refDocDate().value_or(QDate::currentDate()), QDate(2000, 1, 1), QDate(2100, 1, 1),
             [this](const QDate& day) { _state->setRefDocDate(day); });
}

void ServiceScreenFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    // Qt sends a show event each time the page is shown again. The flag is set before the load, so
    // neither a later show nor one arriving during the load reads everything anew over the user's
    // entries.
    _started = true;
    if (_state)
        _state->load();
}
