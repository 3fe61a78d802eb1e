#include "presentation/framework/app_style.h"
#include "presentation/widgets/icons.h"
#include "support/network_isolation.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs under one offscreen QApplication.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Holvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvo"));
    Icons::loadBundledFonts(); // the fonts of the program, as it loads them at start
    AppStyle::installButtonKeys(); // Enter presses a focused button, as in the program
    isolateFromVendorServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
