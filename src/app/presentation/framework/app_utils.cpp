/*
 * Passes each kind of toast on to DesktopToast, turns an exception into text for the screen, and
 * finds the main window behind a widget.
 */
#include "presentation/framework/app_utils.h"

#include "core/app_exception.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/app_navigator.h"

#include <QApplication>

void AppUtils::toastSuccess(QWidget* context, const QString& message)
{
    DesktopToast::show(context, message, ToastType::success);
}

void AppUtils::toastError(QWidget* context, const QString& message)
{
    DesktopToast::show(context, message, ToastType::error);
}

void AppUtils::toastWarning(QWidget* context, const QString& message)
{
    DesktopToast::show(context, message, ToastType::warning);
}

void AppUtils::toastInfo(QWidget* context, const QString& message)
{
    DesktopToast::show(context, message, ToastType::info);
}

QString AppUtils::errorText(const std::exception& error)
{
    // What is told with this reason is a failure, which stays until read.
    const auto* own = dynamic_cast<const AppException*>(&error);
    const QString text = own ? own->message() : QString::fromStdString(error.what());
    DesktopToast::markFailure(text);
    return text;
}

QWidget* AppUtils::mainWindow(QWidget* context)
{
    QWidget* window = context ? context->window() : QApplication::activeWindow();
    // A dialog is a window of its own, so the climb goes on through its owner: from a dialog over
    // a dialog it passes both and stops at the window without a parent.
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    // With neither a context nor an active window, the page stack's window serves; without a stack
    // the result stays null.
    if (!window && AppNavigator::stack())
        window = AppNavigator::stack()->window();
    return window;
}
