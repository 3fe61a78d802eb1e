#pragma once

#include <cstdint>

// The window system's request to close a top-level window (its title bar's ✕, Alt+F4, the task bar's Close), read
// from the native messages Qt hands to a native event filter.
namespace WindowCloseMessage {

// Readies the reading for the window system the program runs on; false where its messages cannot be read (another
// platform, or a build without the window system's library): closeAsked then finds nothing.
bool prepare();
// The native window (its id, as QWidget::winId gives it) that `message`, of the type `eventType` (both as a native
// event filter gets them), asks to close; 0 when it asks nothing of the kind.
std::uintptr_t closeAsked(const char* eventType, const void* message);

} // namespace WindowCloseMessage
