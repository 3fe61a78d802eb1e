#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QSize>

// The application's single top-level window: loads the application module and shows its root view.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow();

    // The module's full path: the data folder next to the executable.
    static QString applicationModulePath();
    // Loads the module, takes its root view and sets up the window (still hidden). False, with a line on
    // standard error, when the module or its view cannot be had.
    bool create(const QString& title, QPoint origin, QSize size, const QString& modulePath,
                const QList<QByteArray>& arguments);

private:
    QLibrary _module;
    QList<QByteArray> _arguments;
    std::vector<char*> _argv;
    bool _shown = false;
};
