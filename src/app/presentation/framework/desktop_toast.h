#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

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
    // The one-shot 3-second timer that removes this toast; tests fire it instead of waiting.
    QTimer* lifetime() const { return _lifetime; }
    // Places the card 25 px from the top and right edges of the window it belongs to.
    void place();

private:
    QString _message;
    ToastType _type;
    QPointer<QWidget> _window;
    QPointer<QTimer> _lifetime;
    friend class DesktopToast;
};

// Shows toasts; at most one is on screen, a new one replaces the one shown at once.
class DesktopToast {
public:
    static constexpr int lifetimeMs = 3000;
    // Shows `message` as a toast of `type` over the window of `context` (or the active window) and returns at once.
    static void show(QWidget* context, const QString& message, ToastType type);
    // The toast on screen, or nullptr.
    static ToastView* current();
};
