#include "presentation/framework/window_close.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/framework/window_close_message.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

void answerSoon(QWidget* window)
{
    // Once the events of the dialog just closed are done (its own event loop ended), the next step.
    QTimer::singleShot(0, window, [target = QPointer<QWidget>(window)] {
        if (target)
            WindowClose::answer(target);
    });
}

// Takes the window system's close requests for the watched window while a modal dialog blocks it.
class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const std::uintptr_t asked = WindowCloseMessage::closeAsked(eventType.constData(), message);
        if (!asked || !window || asked != std::uintptr_t(window->internalWinId()))
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == window)
            return false; // not blocked: Qt sends the window its close event
        answerSoon(window);
        return true;
    }
    QPointer<QWidget> window;
};

// Notes a dialog window that comes up while another one is asked to close (its question).
class QuestionSeen : public QObject {
public:
    explicit QuestionSeen(QWidget* asked) : _asked(asked) { qApp->installEventFilter(this); }
    ~QuestionSeen() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched != _asked && qobject_cast<QDialog*>(watched)
            && static_cast<QWidget*>(watched)->isWindow())
            seen = true;
        return false;
    }

private:
    QWidget* _asked;
};

// Goes on with the answer once a dialog that would not close has gone.
class WhenGone : public QObject {
public:
    WhenGone(QWidget* dialog, QWidget* window) : QObject(dialog), _window(window)
    {
        setObjectName(name());
        dialog->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("closeWhenGone"); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            if (_window)
                answerSoon(_window);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> _window;
};

// The close events of a guarded window (see guard).
class CloseGuard : public QObject {
public:
    explicit CloseGuard(QWidget* window) : QObject(window), _window(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }
    ~CloseGuard() override
    {
        if (_window)
            _window->removeEventFilter(this);
    }
    static QString name() { return QStringLiteral("windowCloseGuard"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != _window || event->type() != QEvent::Close)
            return false;
        // A dialog that blocks the window holds the newest work: it is asked first, and the window closes only once
        // it has gone.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != _window) {
            event->ignore();
            WindowClose::answer(_window);
            return true;
        }
        if (!LeaveGuard::mayQuit()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> _window;
};

CloseGuard* closeGuardOf(QWidget* window)
{
    return dynamic_cast<CloseGuard*>(window->findChild<QObject*>(CloseGuard::name(), Qt::FindDirectChildrenOnly));
}

} // namespace

namespace WindowClose {

void guard(QWidget* window)
{
    if (!closeGuardOf(window))
        new CloseGuard(window);
    watch(window);
}

void unguard(QWidget* window)
{
    delete closeGuardOf(window);
}

void watch(QWidget* window)
{
    static CloseRequestFilter* filter = nullptr;
    if (!filter) {
        filter = new CloseRequestFilter;
        WindowCloseMessage::prepare();
        qApp->installNativeEventFilter(filter);
    }
    filter->window = window;
}

void answer(QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window) {
        window->close();
        return;
    }
    QPointer<QWidget> top = modal;
    bool asked = false;
    {
        QuestionSeen question(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        asked = question.seen;
    }
    if (!top || !top->isVisible())
        answerSoon(window);
    else if (!asked && !top->findChild<QObject*>(WhenGone::name(), Qt::FindDirectChildrenOnly))
        new WhenGone(top, window);
}

} // namespace WindowClose
