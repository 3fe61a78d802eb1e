#pragma once

#include "presentation/framework/desktop/overlay_dialog.h"

#include <QVariant>

class DesktopTitleBar;

// A framed, fixed-size window over the dimmed main window: title bar, divider, content.
class DesktopWindow : public OverlayDialog {
    Q_OBJECT
public:
    DesktopWindow(QWidget* context, const QString& title, QWidget* content, int width, int height);
    DesktopTitleBar* titleBar() const { return _titleBar; }
    QWidget* content() const { return _content; }
    // Closes the window with `value` as its result.
    void closeWith(const QVariant& value);
    // The value it was closed with; invalid when it closed without one.
    QVariant value() const { return _value; }

private:
    DesktopWindow(QWidget* context, const QString& title, QWidget* content, int width, int height, DesktopTitleBar* bar);

    DesktopTitleBar* _titleBar;
    QWidget* _content;
    QVariant _value;
};
