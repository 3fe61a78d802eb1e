#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

// The kind of a toast; each has its own icon and colour.
enum class ToastType { success, error, warning, info };

// The card of one toast: icon and message, at the top right of the main window, above open dialogs.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(QWidget* window, const QString& message, ToastType type);
    QString message() const { return _message; }
    ToastType type() const { return _type; }
    // The one-shot 3-second timer: it removes a toast, and makes an error's time to be read pass (an error stays
    // until the person acts after that). Tests fire it instead of waiting.
    QTimer* lifetime() const { return _lifetime; }
    // Places the card where it covers no control, no amount kept in sight and no other toast: the first such place
    // down the right side of the window it belongs to (25 px from its top and right edges), then down its left side;
    // where there is none, at the top right under the other toasts (the clicks go through the card).
    void place();
    // Where the card is placed (global), its slide in done or not.
    QRect spot() const { return _spot; }

private:
    void setSpot(QPoint target);

    QString _message;
    ToastType _type;
    QPointer<QWidget> _window;
    QPointer<QTimer> _lifetime;
    bool _read = false; // an error whose time to be read has passed
    QRect _spot;
    friend class DesktopToast;
};

// Shows toasts. A toast lies over no control (it takes the first free place, see ToastView::place), lets clicks
// through to what is under it, and a click on it closes it. A new toast replaces the ones shown, except errors: an error stays until the person acts (a key or
// mouse press) after it has been up for its time to be read, and a toast that comes meanwhile is shown under it, so
// that no error is hidden before it is seen.
class DesktopToast {
public:
    static constexpr int lifetimeMs = 3000;
    // Shows `message` as a toast of `type` over the window of `context` (or the active window) and returns at once.
    static void show(QWidget* context, const QString& message, ToastType type);
    // The toast shown last, or nullptr.
    static ToastView* current();
    // Every toast on screen, the oldest first.
    static QList<ToastView*> shown();
    // Marks `widget` (an amount a person must read, as a total) as a place no toast covers; controls need no mark.
    static void keepInSight(QWidget* widget);
};

// Calls `then` at the first key or mouse press anywhere in the application once `armed` is true, then forgets it;
// nothing once `owner` is gone. What a message that stays "until the person acts" waits for.
void atNextAction(QObject* owner, std::function<bool()> armed, std::function<void()> then);
