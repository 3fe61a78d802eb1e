#pragma once

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

// The root view of the application: the page stack that every screen is shown in.
class QuarvoApp : public QWidget {
    Q_OBJECT
public:
    explicit QuarvoApp(QWidget* parent = nullptr);
    // Closing the window closes the open company: its screens go first, then its connection and its lock.
    ~QuarvoApp() override;
    QStackedWidget* pages() const { return _pages; }

protected:
    // The window that holds the view (the host's main window, or the view itself) closes only when no screen on the
    // stack keeps unsaved entries (LeaveGuard::mayQuit), a dialog that blocks it asked first (WindowClose::guard).
    bool event(QEvent* event) override;

private:
    void watchWindow();

    QStackedWidget* _pages;
    QPointer<QWidget> _window;
};

// The start-up page: product name, status message and progress.
class StartupScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartupScreen(QWidget* parent = nullptr);
    void setStatus(const QString& message, double progress);
    QString message() const;
    double progress() const;

private:
    QLabel* _message;
    QProgressBar* _bar;
};

// The home page: runs the start-up sequence behind the start-up screen, then shows the company manager.
class AppBootRouter : public QWidget {
    Q_OBJECT
public:
    explicit AppBootRouter(QWidget* parent = nullptr);

    bool booting() const { return _booting; }
    QString statusMessage() const { return _statusMessage; }
    double progress() const { return _progress; }
    // The pause between "Loading company manager..." and the company manager.
    QTimer& pauseTimer() { return _pause; }
    // Runs once the pause has elapsed.
    void finishBoot();
    void _updateStartupProgress(const QString& message, double value);

signals:
    void progressChanged(const QString& message, double value);

private:
    void _startApplication();
    void afterUpdateCheck();

    bool _booting = true;
    QString _statusMessage = QStringLiteral("Starting Quarvo...");
    double _progress = 0.05;
    QTimer _pause;
    QStackedLayout* _layout;
    StartupScreen* _startup;
};

// Shows each failure that the application object announces through its handlerFailed(operation, message) signal
// (an exception that escaped an event handler) as an error toast over the main window. Nothing happens under an
// application object without that signal.
void showHandlerFailuresAsToasts(QObject* application);

// The entry the host calls: prepares the application and returns its root view.
extern "C" Q_DECL_EXPORT QWidget* quarvo_app_main(int argc, char** argv);
