#pragma once

// A click that closes a dialog ends there: the rest of it (the release of a press that closed the dialog) and the
// second click of a double-click whose first click closed it never reach the window that comes up behind, where they
// would press a button or open a row the person never aimed at.
namespace ClickThrough {

// Starts watching every window of the application (a second call does nothing).
void install();

} // namespace ClickThrough
