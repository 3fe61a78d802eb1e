#pragma once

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

    // The module's full path: data/app.dll (Windows) or data/app.so next to the executable.
    static QString applicationModulePath();
    // Loads the module, calls its entry with the arguments, takes the root view it returns and sets up the window
    // (still hidden); origin and size in logical pixels. False when the module, its entry or its view cannot be had,
    // after saying why (host::reportStartFailure: standard error, and a message box on Windows).
    bool create(const QString& title, QPoint origin, QSize size, const QString& modulePath,
                const std::vector<std::string>& arguments);

protected:
    // The title bar follows the desktop's colour scheme when it changes.
    void changeEvent(QEvent* event) override;
#ifdef _WIN32
    // On Windows also when DWM reports that the desktop's colours changed; log-off and shut-down close the company
    // and end the program.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    bool _shown = false;
};
