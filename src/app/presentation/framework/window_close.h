#pragma once

class QWidget;

// The window system's request to close the main window (its title bar's ✕, Alt+F4) always asks or closes. While no
// modal dialog blocks the window the request reaches it as a close event (which the leave guard answers); while one
// does, Qt drops it unheard, and this answers it.
namespace WindowClose {

// Answers the requests to close `window` that come while a modal dialog blocks it (see answer). Where the window
// system's messages cannot be read (another platform, no X11 library in the build) such a request stays unheard.
void watch(QWidget* window);
// Guards every way `window` (the main window) is closed: a close event that comes while no modal dialog blocks it
// (its ✕, Alt+F4, close()) closes it only when LeaveGuard::mayQuit agrees; one that comes while a modal dialog blocks
// it is refused and answered as a request of the window system is (answer: the dialogs first, then the window); and
// the window system's requests are heard (watch). unguard takes the guard off a window the view has left.
void guard(QWidget* window);
void unguard(QWidget* window);
// A request to close `window` while modal dialogs block it: they are closed from the top one down, each as Escape
// closes it (one holding entries asks first, KEEP EDITING the default), then `window` closes as its ✕ closes it
// (LeaveGuard::mayQuit asks). A dialog kept open by its question ends the answer there: everything stays as it was. A
// dialog that stays open without a question (one busy, or one that must be answered) is waited for, then the window is
// closed.
void answer(QWidget* window);

} // namespace WindowClose
