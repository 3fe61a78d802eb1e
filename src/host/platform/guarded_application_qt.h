#pragma once

#include <QApplication>

namespace host {

// The application object of the host. An exception that escapes the handler of an event (a click, a key, a timer)
// does not end the program: it is written to standard error with the operation that raised it, announced through
// `handlerFailed` (the application module shows it as an error toast), and the event loop goes on.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The operation an event stands for, as the log names it: "MouseButtonRelease on QPushButton 'saveButton'".
    static QString operationOf(const QObject* receiver, const QEvent* event);

signals:
    void handlerFailed(const QString& operation, const QString& message);
};

} // namespace host
