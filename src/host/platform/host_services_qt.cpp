/*
 * Gives the host its console output, start-failure report, arguments, window geometry, title bar
 * theme and quit requests through Qt, handing over to host::win32 where Windows has its own way.
 * The theme runs from appsUseLightTheme through titleBarThemeFor to applyTitleBarTheme, which also
 * records it as a window property. Outside Windows a quit request travels from askToQuit through
 * quitPipe to a notifier in the event loop, which calls QCoreApplication::exit, so the application
 * object has to exist first.
 */
#include "host_services_qt.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStringView>
#include <QStyleHints>
#include <QWidget>

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include "host_services_win32.h"
#else
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace host {

namespace {

void writeMessageLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    std::fflush(stderr);
}

#ifndef _WIN32
// The pipe a signal writes to and the event loop reads from.
int quitPipe[2] = {-1, -1};

// The signal handler: one write, nothing else (a write is safe in a signal handler; the errno it may change is kept).
void askToQuit(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}
#endif

} // namespace

void attachDebugConsole()
{
#ifdef _WIN32
    win32::attachConsole();
#endif
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::ios::sync_with_stdio(true);
    qInstallMessageHandler(writeMessageLine);
}

void reportStartFailure(const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    std::fflush(stderr);
#ifdef _WIN32
    win32::showErrorBox(kProductName, std::string(kProductName) + " cannot start.\n\n" + reason);
#endif
}

std::string utf8FromWide(const char16_t* text)
{
    if (!text)
        return {};
    qsizetype units = 0;
    // The limit also bounds the scan, so a text without a terminator is read no further than 32767
    // units.
    while (units < qsizetype(kMaxArgumentUnits) && text[units] != u'\0')
        ++units;
    const QStringView wide(text, units);
    // Checked first because toUtf8 would replace an unpaired surrogate rather than fail.
    if (!wide.isValidUtf16())
        return {};
    const QByteArray utf8 = wide.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

std::vector<std::string> commandLineArguments(const QStringList& commandLine)
{
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < commandLine.size(); ++i)
        arguments.push_back(utf8FromWide(reinterpret_cast<const char16_t*>(commandLine.at(i).utf16())));
    return arguments;
}

std::vector<std::string> processArguments()
{
#ifdef _WIN32
    return win32::commandLineArguments();
#else
    return commandLineArguments(QCoreApplication::arguments());
#endif
}

QRect hostWindowGeometry(const WindowRect& logical, const QScreen* screen)
{
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // With a ratio of 2 and 96 logical DPI the DPI is 192: a width of 1280 scales to 2560 and
    // comes back as 1280. With a ratio of 1 and 120 DPI it becomes 1600.
    const double dpi = screen ? screen->logicalDotsPerInch() * ratio : kDefaultDpi;
    const WindowRect physical = scaledWindowRect(logical, dpi);
    const auto independent = [ratio](int value) { return qRound(value / ratio); };
    return QRect(independent(physical.x), independent(physical.y), independent(physical.width),
                 independent(physical.height));
}

std::optional<std::uint32_t> appsUseLightTheme()
{
#if defined(_WIN32)
    return win32::appsUseLightTheme();
#elif QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return 0;
    case Qt::ColorScheme::Light:
        return 1;
    default:
        return std::nullopt;
    }
#else
    // Before Qt names the scheme, the desktop's palette tells it: light text on a darker window is dark.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness() ? 0 : 1;
#endif
}

void applyTitleBarTheme(QWidget* window)
{
    const TitleBarTheme theme = titleBarThemeFor(appsUseLightTheme());
#ifdef _WIN32
    // winId() creates the native window if there is none yet, so DWM has a handle to work on.
    win32::setTitleBarTheme(reinterpret_cast<void*>(window->winId()), theme);
#endif
    switch (theme) {
    case TitleBarTheme::Dark:
        window->setProperty(kTitleBarThemeProperty, QStringLiteral("dark"));
        break;
    case TitleBarTheme::Light:
        window->setProperty(kTitleBarThemeProperty, QStringLiteral("light"));
        break;
    case TitleBarTheme::Unchanged:
        break;
    }
}

void quitWhenAskedToEnd()
{
#ifdef _WIN32
    win32::onConsoleEnd([] {
        // From the system's thread: the quit is posted to the window's thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
#else
    // A second call finds the pipe open and adds no second notifier.
    if (quitPipe[0] >= 0)
        return;
    // Non-blocking at both ends: the signal handler must not hang on a full pipe, and the reading
    // loop below must end once the pipe is empty. On failure the signals keep their previous
    // handling.
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("The program cannot watch for the signals that end it: %s", std::strerror(errno));
        return;
    }
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[64];
        // Bytes left in the pipe would activate the notifier again; several signals that arrive
        // before this point end in one quit.
        while (::read(quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::exit(0);
    });
    // Installed last, so that a signal finds the pipe and its notifier ready. SA_RESTART lets many
    // interrupted system calls resume instead of failing with EINTR.
    struct sigaction action {};
    action.sa_handler = askToQuit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
}

} // namespace host
