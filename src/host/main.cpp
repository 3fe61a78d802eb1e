/*
 * Starts the program: sets the application's identity, creates the host window around the
 * application module and runs the event loop.
 */
#include "host_window.h"
#include "platform/guarded_application_qt.h"
#include "platform/host_services_qt.h"

int main(int argc, char* argv[])
{
    host::attachDebugConsole();
    host::GuardedApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8(host::kCompanyName));
    QCoreApplication::setApplicationName(QString::fromUtf8(host::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(host::kProductVersion));
    host::quitWhenAskedToEnd();

    // Created after the application object, which widgets require, and destroyed before it.
    HostWindow window;
    const host::WindowRect& initial = host::kInitialWindow;
    // On failure create() has already reported the reason.
    if (!window.create(QString::fromUtf16(host::kWindowTitle), QPoint(initial.x, initial.y),
                       QSize(initial.width, initial.height), HostWindow::applicationModulePath(),
                       host::processArguments()))
        return 1;
    return QApplication::exec();
}
