#pragma once

// What the host asks of Windows itself: the console, the wide command line, the title bar's colour and the message
// box of a failed start. Plain C++
// without Qt; the Qt services (host_services_qt) call them on Windows.

#ifdef _WIN32

#include "host_platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::win32 {

// Started from a command prompt, the program attaches to the prompt's console. Without one and under a debugger it
// opens a console of its own and reopens the standard output and error on it.
void attachConsole();

// A UTF-16 text as UTF-8; empty for no text or a text that is not valid UTF-16. At most the first 32767 units.
std::string utf8FromWide(const wchar_t* text);

// The process's wide command line split into arguments, as UTF-8 texts, without the program path; an argument
// that is not valid UTF-16 arrives as an empty text in its place.
std::vector<std::string> commandLineArguments();

// The user's "apps use light theme" value; none when it cannot be read.
std::optional<std::uint32_t> appsUseLightTheme();

// Turns the title bar of the top-level window `window` (an HWND) dark or light through DWM; Unchanged leaves the
// system's default.
void setTitleBarTheme(void* window, TitleBarTheme theme);

// Shows a failure in a message box of its own, owned by no window (the program has none yet): title and text in
// UTF-8. Returns once the user has closed it.
void showErrorBox(const std::string& title, const std::string& text);

// Whether the window message `message` (an MSG) says the desktop's colours changed, after which the title bar's
// theme is read and applied again.
bool isColourChangeMessage(const void* message);

// Whether the window message `message` (an MSG) says the session is ending (log-off or shut-down): WM_ENDSESSION
// with its "ending" flag. Windows may end the program as soon as the message has been handled.
bool isSessionEndMessage(const void* message);

// Calls `ask` on a thread of the system's when the console the program is attached to asks it to end (Ctrl+C,
// Ctrl+Break, the console window closed). Where Windows would end the program once the call returns (the console
// closed), the thread then waits, so that the program ends by its own quit (in at most the system's five seconds).
void onConsoleEnd(void (*ask)());

// Ends the process at once with `status`: no code of the program runs after it.
[[noreturn]] void endProcess(unsigned status);

} // namespace host::win32

#endif // _WIN32
