#pragma once

// The host's services, on every system through Qt; on Windows the console, the command line and the title bar
// are Windows' own (host_services_win32).

#include "host_platform.h"

#include <QCoreApplication>
#include <QRect>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QScreen;
class QWidget;

namespace host {

// Standard output reaches the console line by line, and Qt's own messages go to standard error as lines. On
// Windows the program first attaches to its command prompt's console, or under a debugger opens one of its own.
void attachDebugConsole();

// A failure that stops the program before its window is shown: written to standard error and, on Windows, where a
// program started from Explorer has no console, also shown in a message box with the reason.
void reportStartFailure(const std::string& reason);

// A UTF-16 text as UTF-8; empty for no text or a text that is not valid UTF-16. At most the first 32767 units.
std::string utf8FromWide(const char16_t* text);

// The command-line arguments as UTF-8 texts, without the program path; an argument that is not valid UTF-16
// arrives as an empty text in its place.
std::vector<std::string> commandLineArguments(const QStringList& commandLine);

// The program's own arguments, as above: on Windows from the process's wide command line, elsewhere from Qt's.
std::vector<std::string> processArguments();

// The window's geometry for Qt, whose units are device-independent pixels: the logical window scaled by the
// screen's DPI / 96, then divided by the device pixel ratio that Qt applies itself. No screen counts as 96 DPI.
QRect hostWindowGeometry(const WindowRect& logical, const QScreen* screen);

// The desktop's colour scheme as the "apps use light theme" value: 0 dark, 1 light, none when unknown. On Windows
// the user's own value.
std::optional<std::uint32_t> appsUseLightTheme();

// The window property that holds the title-bar theme chosen for the window manager: "dark" or "light".
inline constexpr char kTitleBarThemeProperty[] = "titleBarTheme";

// Sets the window's title-bar theme after the desktop's colour scheme; an unknown scheme changes nothing. On
// Windows DWM draws the title bar in it; elsewhere the window manager draws its own.
void applyTitleBarTheme(QWidget* window);

// The program quits as "Exit Application" quits when the system asks it to end (SIGTERM, SIGINT, SIGHUP; on Windows
// Ctrl+C, Ctrl+Break or its console closed): every event loop ends, exec() returns 0 and main closes the window with
// its company. A signal only writes a byte to a pipe the event loop watches, so a posting under way finishes (or rolls
// back) before the program quits. Called once, after the application object is made. (Windows' log-off and shut-down
// reach the window itself: HostWindow::nativeEvent.)
void quitWhenAskedToEnd();

} // namespace host
