#pragma once

#include "presentation/framework/user_report.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class MessageBar;
class ServiceDocumentState;
class ServiceEntryDeskPanel;
class ServiceWorkspacePanel;

// The layout the service and labour screens share: the screen's header on top, the entry desk at the left, the
// workspace at the right and the message bar at the bottom, where the state's reports appear (4 seconds; a desk
// line added or updated for 600 ms). Notices (ToastType::info) go to the shared toasts.
class ServiceDocumentLayout : public QWidget {
    Q_OBJECT
public:
    // `header` may be null; the layout takes it over.
    ServiceDocumentLayout(ServiceDocumentState& state, QWidget* header, QWidget* parent = nullptr);
    ~ServiceDocumentLayout() override;

    ServiceEntryDeskPanel* desk() const { return _desk; }
    ServiceWorkspacePanel* workspace() const { return _workspace; }
    MessageBar* messageBar() const { return _messageBar; }
    // Where the screen's own state reports too, so that its messages show as the desk's do.
    UserReport* report() { return &_report; }

private:
    QPointer<ServiceDocumentState> _state;
    ServiceEntryDeskPanel* _desk;
    ServiceWorkspacePanel* _workspace;
    MessageBar* _messageBar;
    ToastReport _toasts;
    FunctionReport _report;
};

class ServiceScreenState;

// What the workspace's buttons do on a service screen over a `ServiceScreenState`, and how the screen redraws.
struct ServiceScreenActions {
    std::function<void()> save;
    std::function<void()> print;
    std::function<void()> startNew;
    std::function<void()> open;
    std::function<void()> refresh;
};

// The wiring such screens share: the state's prints shown in the PDF preview, SAVE, PRINT, NEW and OPEN, a redraw on
// every change of the state and of its document's status, and Escape closing the screen.
void connectServiceScreen(QWidget* screen, ServiceScreenState& state, ServiceDocumentLayout* layout, ServiceScreenActions actions);
