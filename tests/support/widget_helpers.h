#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Fires a timer's timeout now, as if its interval had elapsed (tests never wait for timers).
inline void fireTimer(QTimer* timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}

// A shown main window for widget tests (toasts and desktop windows place themselves over it).
struct ShownWindow {
    QWidget window;
    ShownWindow()
    {
        window.resize(1200, 800);
        window.show();
    }
};
