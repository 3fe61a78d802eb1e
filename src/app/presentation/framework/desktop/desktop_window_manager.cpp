/*
 * Opens a DesktopWindow around a widget and passes the value it closes with to a callback.
 */
#include "presentation/framework/desktop/desktop_window_manager.h"

#include "presentation/framework/desktop/desktop_window.h"

DesktopWindow* DesktopWindowManager::show(QWidget* context, const QString& title, QWidget* child, int width,
                                          int height, std::function<void(const QVariant& result)> onResult)
{
    auto* window = new DesktopWindow(context, title, child, width, height);
    // The captured window is still alive here, as openWith deletes it only later, through the
    // event loop.
    window->openWith([window, onResult](int code) {
        if (onResult)
            onResult(code == QDialog::Accepted ? window->value() : QVariant());
    });
    return window;
}

bool DesktopWindowManager::close(QWidget* content, const QVariant& result)
{
    // Climbs from the content itself through its parents, so the innermost desktop window closes.
    for (QWidget* w = content; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<DesktopWindow*>(w)) {
            window->closeWith(result);
            return true;
        }
    }
    return false;
}
