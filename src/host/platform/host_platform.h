#pragma once

// The host's decisions that do not depend on the operating system: the first window's place and size, the
// title-bar theme and the names in the version resource. The Qt services (*_qt) and the Windows services (*_win32)
// both build on them.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace host {

// The window's title and its place and size in logical pixels (96 DPI).
inline constexpr char16_t kWindowTitle[] = u"Quarvo - Business Management";

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

inline constexpr WindowRect kInitialWindow{10, 10, 1280, 720};

// The DPI at 100 % scaling.
inline constexpr double kDefaultDpi = 96.0;

// The window in physical pixels on a monitor of the given DPI: each value times DPI / 96, cut toward zero.
WindowRect scaledWindowRect(const WindowRect& logical, double dpi);

// The longest command-line argument taken, in UTF-16 units; longer arguments are cut.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// The title bar follows the user's application theme: the "apps use light theme" value 0 means dark, any other
// value light; without a value the title bar keeps the system's default.
enum class TitleBarTheme { Unchanged, Dark, Light };
TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme);

// Names written into the executable's version resource; the application names its support folder after the
// first two.
inline constexpr char kCompanyName[] = "Holvane";
inline constexpr char kProductName[] = "Quarvo";
inline constexpr char kProductVersion[] = "2.0.7+1";

} // namespace host
