// A program of its own under the host's application object, run by the host tests: handlers that throw are
// reported (console and toast) and the program goes on. Ends with 0 when everything it checks held.
#include "main.h"
#include "presentation/framework/desktop_toast.h"
#include "platform/guarded_application_qt.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
    host::GuardedApplication application(argc, argv);
    showHandlerFailuresAsToasts(&application);
    int failures = 0;
    const auto check = [&failures](bool held, const char* what) {
        if (!held) {
            std::printf("FAILED: %s\n", what);
            ++failures;
        }
    };

    QWidget window;
    window.resize(400, 300);
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setObjectName(QStringLiteral("saveButton"));
    QObject::connect(save, &QPushButton::clicked, [] { throw std::runtime_error("disk full"); });
    auto* next = new QPushButton(QStringLiteral("Next"), &window);
    next->move(0, 100);
    int nextClicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&nextClicks] { ++nextClicks; });
    window.show();

    QTest::mouseClick(save, Qt::LeftButton);
    const ToastView* toast = DesktopToast::current();
    check(toast && toast->type() == ToastType::error, "an error toast is shown");
    check(toast && toast->message() == QStringLiteral("An unexpected error stopped this action: disk full"),
          "the toast names the failure");
    QTest::mouseClick(next, Qt::LeftButton);
    check(nextClicks == 1, "the next click is handled");

    // A failure inside the running event loop does not end it either.
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    QTimer::singleShot(0, &application, [&application] { application.exit(7); });
    check(QApplication::exec() == 7, "the event loop runs to its own end");
    return failures;
}
