#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <functional>

class ScanBurstGuard;

// The page stack of the main window. Screens push pages on top; closing a page returns to the one below,
// and the caller that pushed it can react to the return.
class AppNavigator {
public:
    // The stack that pages are shown in; set once by the root view. Its window gets its scan guard (WindowScanGuard).
    static void attach(QStackedWidget* stack);
    static QStackedWidget* stack();
    // The scan guard of the window of the pages (tests set its clock); nullptr when no stack is attached.
    static ScanBurstGuard* scanGuard();

    // Replaces every page with this one (the stack takes ownership); the messages told on the pages replaced go.
    static void setRoot(QWidget* page);
    // Shows a page on top; `onReturn` runs after it is closed.
    static void push(QWidget* page, std::function<void()> onReturn = {});
    // Puts this page in place of the page on top (no return callback runs for the page replaced).
    static void replace(QWidget* page);
    // Closes the page on top (or the given page, when it is on top) and returns to the one below.
    static void pop(QWidget* page = nullptr);
    // Closes a screen wherever it is shown: the popup dialog that holds it, or its page.
    static void close(QWidget* screen);
    static QWidget* top();
    static int depth();
};
