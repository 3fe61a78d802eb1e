#include "presentation/framework/click_through.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QStyleHints>
#include <algorithm>

namespace {

class ClickThroughFilter : public QObject {
public:
    explicit ClickThroughFilter(QObject* parent) : QObject(parent) { _clock.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (!watched->isWidgetType() || !event->spontaneous())
                return false;
            return mouse(static_cast<QMouseEvent*>(event));
        case QEvent::Hide:
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && event->spontaneous() == false)
                closed();
            return false;
        default:
            return false;
        }
    }

private:
    // A mouse event, before it is delivered: true when it is the rest of a click that closed a dialog.
    bool mouse(QMouseEvent* event)
    {
        const qint64 now = _clock.elapsed();
        const QPointF at = event->globalPosition();
        const bool press = event->type() != QEvent::MouseButtonRelease;
        // A widget may pass an event on to its parents: the same event is judged once.
        const Seen seen{event->type(), event->timestamp(), at, event->button()};
        if (seen == _lastSeen)
            return _lastEaten;
        _lastSeen = seen;
        bool eat = false;
        if (press) {
            const bool secondClick = now <= _armedUntil && (at - _armedAt).manhattanLength() <= nearby();
            eat = secondClick;
            _eatRelease = secondClick;
            _lastPressAt = now;
            _lastPressDown = true;
        } else {
            eat = _eatRelease;
            _eatRelease = false;
            _lastPressDown = false;
            _lastReleaseAt = now;
        }
        _lastPos = at;
        _lastEaten = eat;
        return eat;
    }

    // A dialog went: when that happened in a click (its press or release just now), the click's rest and a second
    // click on the same spot soon after are the dialog's.
    void closed()
    {
        const qint64 now = _clock.elapsed();
        const qint64 inClick = 100; // the dialog went while the click's press or release was handled
        if (_lastPressDown && now - _lastPressAt <= inClick)
            _eatRelease = true;
        else if (now - std::max(_lastPressAt, _lastReleaseAt) > inClick)
            return;
        _armedUntil = now + QGuiApplication::styleHints()->mouseDoubleClickInterval();
        _armedAt = _lastPos;
    }

    static qreal nearby() { return std::max(8, 2 * QGuiApplication::styleHints()->startDragDistance()); }

    struct Seen {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF at;
        Qt::MouseButton button = Qt::NoButton;
        bool operator==(const Seen&) const = default;
    };

    QElapsedTimer _clock;
    Seen _lastSeen;
    bool _lastEaten = false;
    qint64 _lastPressAt = -1000000;
    qint64 _lastReleaseAt = -1000000;
    bool _lastPressDown = false;
    QPointF _lastPos;
    bool _eatRelease = false;
    qint64 _armedUntil = -1;
    QPointF _armedAt;
};

} // namespace

namespace ClickThrough {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new ClickThroughFilter(qApp));
}

} // namespace ClickThrough
