#pragma once

#include <QString>
#include <exception>

class QWidget;

// Helpers every screen uses to report results.
class AppUtils {
public:
    // Green toast with a check mark over the window of `context`.
    static void toastSuccess(QWidget* context, const QString& message);
    // Red toast with a cross over the window of `context`.
    static void toastError(QWidget* context, const QString& message);
    // Orange toast with a warning triangle over the window of `context`.
    static void toastWarning(QWidget* context, const QString& message);
    // Blue toast with an "i" over the window of `context`.
    static void toastInfo(QWidget* context, const QString& message);
    // The main window that `context` belongs to (the owner of the dialog it may be in); the active window without one.
    static QWidget* mainWindow(QWidget* context);
    // The text screens show for a failure: the message of the program's own errors, else the raw text. A message told
    // with it is a failure, which stays until read (DesktopToast::markFailure).
    static QString errorText(const std::exception& error);
};
