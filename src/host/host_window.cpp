#include "host_window.h"

#include "platform/application_module.h"
#include "platform/host_services_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#ifdef _WIN32
#include "platform/host_services_win32.h"
#endif

namespace {

#ifdef _WIN32
constexpr auto kApplicationModule = QLatin1StringView("data/app.dll");
#else
constexpr auto kApplicationModule = QLatin1StringView("data/app.so");
#endif

} // namespace

HostWindow::HostWindow() = default;

QString HostWindow::applicationModulePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kApplicationModule);
}

bool HostWindow::create(const QString& title, QPoint origin, QSize size, const QString& modulePath,
                        const std::vector<std::string>& arguments)
{
    // Loaded by its full path only, never through the library search path.
    const host::ApplicationStart start =
        host::startApplicationModule(QFileInfo(modulePath).filesystemAbsoluteFilePath(), arguments);
    if (!start.error.empty()) {
        host::reportStartFailure(start.error);
        return false;
    }
    QWidget* view = start.view;
    if (!view) {
        host::reportStartFailure("Failed to create view controller.");
        return false;
    }
    setWindowTitle(title);
    // Scaled by the DPI of the screen nearest to the origin.
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    setGeometry(host::hostWindowGeometry({origin.x(), origin.y(), size.width(), size.height()}, screen));
    host::applyTitleBarTheme(this);
    setCentralWidget(view);
    // Shown maximised once the first frame can be drawn.
    QTimer::singleShot(0, this, [this] {
        if (!_shown) {
            _shown = true;
            showMaximized();
        }
    });
    return true;
}

void HostWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        host::applyTitleBarTheme(this);
    QMainWindow::changeEvent(event);
}

#ifdef _WIN32
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (host::win32::isColourChangeMessage(message))
        host::applyTitleBarTheme(this);
    if (host::win32::isSessionEndMessage(message)) {
        // Log-off or shut-down: Windows may end the program once this message is handled, so the view goes here,
        // closing its company (screens, connection, lock) as quitting does, and the program ends with 0.
        delete takeCentralWidget();
        host::win32::endProcess(0);
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}
#endif
