#pragma once

class QDialog;
class QWidget;

// Shows an already built dialog as a sheet inside the top-level window of `screen`, never as a window of its own, so
// opening it takes no keyboard from the window: the keys typed in the instant it appears reach it (or the screen)
// whole, where a new window would drop them or take them while the window system moves the keyboard to it.
//
// The dialog becomes a child widget of that window, centred (and kept centred as the window is resized) and raised
// over a backdrop that covers the window and takes its clicks: the rest of the window cannot be worked while the
// sheet is up, Tab stays inside the sheet and the window's shortcuts do not fire, as under a modal dialog. The focus
// moves at once into the dialog's first field (the one the dialog gave the focus, else its first Tab stop). The
// dialog's accept, reject, done and finished, Enter on its default button and Escape work as in a window of its own;
// when it hides the backdrop goes and the focus returns to where it was in the window before the sheet opened, and a
// dialog with WA_DeleteOnClose is deleted when it closes. The sheet goes with its screen: hidden when another page
// takes the screen's place, deleted when the screen is. A dialog hidden and opened again (after a page shown in its
// place) is opened again with this function. Where `screen` has a ScanBurstGuard, a scan typed into the sheet goes to
// the screen as one typed into any dialog of the screen. Until it finishes, the dialog's leave guard is asked with the
// screen's (LeaveGuard::askWith): leaving the screen or closing the window asks about what is typed in it.
void openInWindow(QDialog* dialog, QWidget* screen);
