#include "host_window.h"

#include "platform/host_services_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using AppEntry = QWidget* (*)(int, char**);

HostWindow::HostWindow() = default;

QString HostWindow::applicationModulePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
}

bool HostWindow::create(const QString& title, QPoint origin, QSize size, const QString& modulePath,
                        const std::vector<std::string>& arguments)
{
    // Loaded by its full path only, never through the library search path.
    _module.setFileName(QFileInfo(modulePath).absoluteFilePath());
    if (!_module.load()) {
        std::fprintf(stderr, "Cannot load the application module: %s\n", qPrintable(_module.errorString()));
        return false;
    }
    auto entry = reinterpret_cast<AppEntry>(_module.resolve("quarvo_app_main"));
    if (!entry) {
        std::fprintf(stderr, "The application module has no entry point: %s\n", qPrintable(modulePath));
        return false;
    }
    _arguments = arguments;
    _argv.clear();
    for (std::string& argument : _arguments)
        _argv.push_back(argument.data());
    _argv.push_back(nullptr);
    QWidget* view = entry(static_cast<int>(_arguments.size()), _argv.data());
    if (!view) {
        std::fprintf(stderr, "Failed to create view controller.\n");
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
