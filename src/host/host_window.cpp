#include "host_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

using AppEntry = QWidget* (*)(int, char**);

HostWindow::HostWindow() = default;

QString HostWindow::applicationModulePath()
{
#ifdef _WIN32
    const QString name = QStringLiteral("app.dll");
#else
    const QString name = QStringLiteral("app.so");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + name);
}

bool HostWindow::create(const QString& title, QPoint origin, QSize size, const QString& modulePath,
                        const QList<QByteArray>& arguments)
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
    for (QByteArray& argument : _arguments)
        _argv.push_back(argument.data());
    _argv.push_back(nullptr);
    QWidget* view = entry(static_cast<int>(_arguments.size()), _argv.data());
    if (!view) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        return false;
    }
    setWindowTitle(title);
    // Logical pixels: Qt scales them by the screen's DPI.
    setGeometry(QRect(origin, size));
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
