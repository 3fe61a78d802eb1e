#pragma once

#include <functional>

class QWidget;

// A screen holding edits that are not stored yet asks before it is left. The screen sets its question here;
// closing its page (AppNavigator) or the popup that holds it (OverlayDialog: a click outside, Escape, a close
// button) asks it first and stays when the answer is no.
namespace LeaveGuard {

// `mayLeave` answers true when the screen may go (no edits, or the user chose to drop them).
void set(QWidget* screen, std::function<bool()> mayLeave);
// Asks every guarded screen in `root` (root included); true when all may go.
bool mayLeave(QWidget* root);

} // namespace LeaveGuard
