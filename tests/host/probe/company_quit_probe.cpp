// A program of its own on the application module, run by the host tests: opens a company in the folder named by its
// first argument and ends the way its second argument says. Ends with 0 when everything it checks held; a crash on
// the way out ends it by a signal instead.
//   return  returns from main with the company open, the application object on the stack, as a program that quits;
//   static  returns with the company open and the application object never destroyed, so that the company is still
//           open when static objects go;
//   window  opens the program's main window over the company and destroys it: the company is closed with it.
#include "core/app_paths.h"
#include "data/company_file_lock.h"
#include "data/database_helper.h"
#include "main.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* ending = argv[2];
    auto* application = new QApplication(argc, argv);
    AppPaths::setApplicationSupportOverride(QString::fromLocal8Bit(argv[1]));
    const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("Companies/quit.db"));
    try {
        DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("quit.db"));
        if (std::strcmp(ending, "window") == 0) {
            delete new QuarvoApp;
            if (DatabaseHelper::instance().hasOpenConnection() || CompanyFileLock::isLocked(file)) {
                std::printf("FAILED: the company is still open after its window has gone\n");
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
    if (std::strcmp(ending, "static") != 0)
        delete application;
    return 0;
}
