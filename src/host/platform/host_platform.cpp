/*
 * Computes the first window's physical rectangle and the title bar theme from plain values,
 * without any system call.
 */
#include "host_platform.h"

namespace host {

WindowRect scaledWindowRect(const WindowRect& logical, double dpi)
{
    const double scale = dpi / kDefaultDpi;
    // At 120 DPI the scale is 1.25, so 10 becomes 12.5 and is cut to 12, while 1280 becomes 1600.
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return TitleBarTheme::Unchanged;
    return *appsUseLightTheme == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

} // namespace host
