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

class QStackedWidget;
class ServiceScreenState;

// The page the service quotation, delivery order and invoice screens share: the title bar with its "Dashboard"
// button, and a body that shows the busy indicator while the state loads or saves and the header over the desk and
// workspace otherwise. The state's prints open in the PDF preview; SAVE, PRINT and NEW are the state's, OPEN the
// screen's; every change of the state and of its document's status redraws; Escape closes the screen; the first show
// loads the state.
class ServiceScreenFrame : public QWidget {
    Q_OBJECT
public:
    ServiceDocumentLayout* desk() const { return _layout; }

    // The header's date tile: a date from 1 January 2025 to 1 January 2035 becomes the document's date.
    void pickPostingDate();
    // The reference date (today when there is none) from 1 January 2000 to 1 January 2100; it cannot be cleared.
    void _selectRefDocDate();

protected:
    ServiceScreenFrame(const QString& title, QWidget* parent);
    // Called once by the screen's constructor, after its header is built: `open` is the screen's OPEN, `refresh`
    // redraws its header.
    void buildFrame(ServiceScreenState& state, QWidget* header, std::function<void()> open, std::function<void()> refresh);
    void showEvent(QShowEvent* event) override;

private:
    ServiceScreenState* _state = nullptr;
    QStackedWidget* _body = nullptr;
    ServiceDocumentLayout* _layout = nullptr;
    bool _started = false;
};
