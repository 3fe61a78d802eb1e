#pragma once

#include <QLibrary>
#include <QMainWindow>
#include <QPoint>
#include <QSize>

#include <string>
#include <vector>

// The application's single top-level window: loads the application module and shows its root view.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow();

    // The module's full path: the data folder next to the executable.
    static QString applicationModulePath();
    // Loads the module, takes its root view and sets up the window (still hidden); origin and size in logical
    // pixels. False, with a line on standard error, when the module or its view cannot be had.
    bool create(const QString& title, QPoint origin, QSize size, const QString& modulePath,
                const std::vector<std::string>& arguments);

protected:
    // The title bar follows the desktop's colour scheme when it changes.
    void changeEvent(QEvent* event) override;

private:
    QLibrary _module;
    std::vector<std::string> _arguments;
    std::vector<char*> _argv;
    bool _shown = false;
};
