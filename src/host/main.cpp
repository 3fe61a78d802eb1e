#include "host_window.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Holvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvo"));

    // The application receives the arguments after the program path, as UTF-8.
    QList<QByteArray> utf8Arguments;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i)
        utf8Arguments << arguments.at(i).toUtf8();

    HostWindow window;
    if (!window.create(QStringLiteral("Quarvo - Business Management"), QPoint(10, 10), QSize(1280, 720),
                       HostWindow::applicationModulePath(), utf8Arguments))
        return 1;
    return QApplication::exec();
}
