/*
 * Checks the host's platform helpers by direct calls: scaling the first window to a monitor's DPI,
 * choosing a title bar theme, and turning UTF-16 arguments into UTF-8. Most cases are plain input
 * and output. The colour scheme test is different: it changes the application's palette, which
 * other tests share, and has to put it back.
 */
#include "platform/host_platform.h"
#include "platform/host_services_qt.h"

#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::TitleBarTheme;
using host::WindowRect;

TEST(HostWindowGeometry, ScalesTheLogicalWindowByTheMonitorDpi)
{
    struct Case {
        double dpi;
        WindowRect expected;
    };
    // The factor is dpi / 96 and applies to position and size alike: at 120 it is 1.25, so 1280 x
    // 720 becomes 1600 x 900.
    const Case cases[] = {
        {96, {10, 10, 1280, 720}},
        {120, {12, 12, 1600, 900}}, // 12.5 is cut toward zero
        {144, {15, 15, 1920, 1080}},
        {192, {20, 20, 2560, 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(host::scaledWindowRect(host::kInitialWindow, c.dpi), c.expected);
    }
}

TEST(HostWindowGeometry, QtPlacesTheWindowInDeviceIndependentPixels)
{
    // Without a screen the window counts as being on a 96 DPI monitor.
    EXPECT_EQ(host::hostWindowGeometry(host::kInitialWindow, nullptr), QRect(10, 10, 1280, 720));
}

TEST(HostTitleBarTheme, FollowsTheAppsUseLightThemeValue)
{
    EXPECT_EQ(host::titleBarThemeFor(0u), TitleBarTheme::Dark);
    EXPECT_EQ(host::titleBarThemeFor(1u), TitleBarTheme::Light);
    // A value other than 0 and 1 still counts as light; a value that is absent leaves the title
    // bar as it is.
    EXPECT_EQ(host::titleBarThemeFor(2u), TitleBarTheme::Light);
    EXPECT_EQ(host::titleBarThemeFor(std::nullopt), TitleBarTheme::Unchanged);
}

TEST(HostTitleBarTheme, TakesTheDesktopColourScheme)
{
    const QPalette original = QGuiApplication::palette();
    QWidget window;
    // Sets the palette for the whole application, applies the theme to the same window again and
    // reads back the property it leaves there.
    const auto themeWith = [&](QColor background, QColor text) {
        QPalette palette = original;
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        QGuiApplication::setPalette(palette);
        host::applyTitleBarTheme(&window);
        return window.property(host::kTitleBarThemeProperty).toString();
    };
    const QString darkTheme = themeWith(QColor(32, 32, 32), QColor(230, 230, 230));
    const QString lightTheme = themeWith(QColor(240, 240, 240), QColor(20, 20, 20));

    // Restored before the checks, so the palette is back whatever they find.
    QGuiApplication::setPalette(original);
    EXPECT_EQ(darkTheme, QStringLiteral("dark"));
    EXPECT_EQ(lightTheme, QStringLiteral("light"));
}

TEST(HostArguments, ConvertsUtf16ToUtf8)
{
    EXPECT_EQ(host::utf8FromWide(nullptr), "");
    EXPECT_EQ(host::utf8FromWide(u""), "");
    // The literal is split before the "e" because a hex escape takes every hex digit that follows:
    // "\x9fe" would be read as one number.
    EXPECT_EQ(host::utf8FromWide(u"Gr\u00fc\u00dfe \u20b9"), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xb9");
    // This character takes two UTF-16 units, a surrogate pair, and four bytes in UTF-8.
    EXPECT_EQ(host::utf8FromWide(u"\U0001F600"), "\xf0\x9f\x98\x80");
}

TEST(HostArguments, TextThatIsNotUtf16BecomesEmpty)
{
    // One unpaired half spoils the whole text: the valid letters around it are not kept either.
    const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
    const char16_t loneLow[] = {0xDC00, u'b', 0};
    const char16_t swapped[] = {0xDE00, 0xD83D, 0};
    EXPECT_EQ(host::utf8FromWide(loneHigh), "");
    EXPECT_EQ(host::utf8FromWide(loneLow), "");
    EXPECT_EQ(host::utf8FromWide(swapped), "");
}

TEST(HostArguments, TakesAtMost32767Units)
{
    std::vector<char16_t> text(40001, u'x');
    text.back() = u'\0';
    EXPECT_EQ(host::utf8FromWide(text.data()), std::string(32767, 'x'));

    // A cut through a surrogate pair leaves an unpaired half: the text is not valid any more.
    text[32766] = 0xD83D;
    // The units taken are 0 to 32766, so the high half at 32766 is the last one in and its low
    // half at 32767 is cut off.
    text[32767] = 0xDE00;
    EXPECT_EQ(host::utf8FromWide(text.data()), "");
}

TEST(HostArguments, DropsTheProgramPathAndKeepsEveryArgumentInOrder)
{
    // An argument that cannot be converted keeps its place as an empty one, so "last" stays fourth
    // and does not move up.
    const QString unpaired = QStringLiteral("x") + QChar(0xD800);
    const QStringList commandLine{QStringLiteral("/opt/quarvo/quarvo"), QStringLiteral("--company"),
                                  QStringLiteral("\u0645\u062A\u062C\u0631"), unpaired, QStringLiteral("last")};
    const std::vector<std::string> expected{"--company", "\xd9\x85\xd8\xaa\xd8\xac\xd8\xb1", "", "last"};
    EXPECT_EQ(host::commandLineArguments(commandLine), expected);
    EXPECT_TRUE(host::commandLineArguments({QStringLiteral("quarvo")}).empty());
}

} // namespace
