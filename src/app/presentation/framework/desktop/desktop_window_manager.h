#pragma once

#include "presentation/framework/desktop/desktop_window.h"

#include <QVariant>
#include <QWidget>
#include <functional>

// Opens content (a lookup window, a selection list) in a modal desktop window and hands back what it picked.
class DesktopWindowManager {
public:
    // Shows `child` in a window of `title` and `width` × `height` over the dimmed main window of `context` and returns
    // at once; `onResult` runs when it closes, with the value the content closed it with, or an invalid QVariant when
    // it was closed without one (close box, a click outside the frame, Escape).
    static DesktopWindow* show(QWidget* context, const QString& title, QWidget* child, int width, int height,
                               std::function<void(const QVariant& result)> onResult);
    // Called by the content: closes the desktop window that holds `content` with `result`; false when there is none.
    static bool close(QWidget* content, const QVariant& result);
};
