// A program of its own on the application module, run by the host tests: opens a company in the folder named by its
// first argument and ends the way its second argument says. Ends with 0 when everything it checks held; a crash on
// the way out ends it by a signal instead.
//   return  returns from main with the company open, the application object on the stack, as a program that quits;
//   static  returns with the company open and the application object never destroyed, so that the company is still
//           open when static objects go;
//   window  opens the program's main window over the company and destroys it: the company is closed with it;
//   signal  watches for the signals that end the program as the host does and posts journal vouchers one after
//           another until it is told to end; it writes "ready" once the first is posted. When the event loop has
//           ended it closes the company as the host's window then does.
#include "core/app_paths.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/transaction.h"
#include "main.h"
#include "platform/host_services_qt.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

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
        if (std::strcmp(ending, "signal") == 0) {
            host::quitWhenAskedToEnd();
            DatabaseHelper::instance().saveCompanyProfile(QString(), {{"company_name", "QUIT TRADERS"}, {"phone", "9000000000"},
                                                                      {"fy_start_date", "2026-04-01"},
                                                                      {"fy_end_date", "2027-03-31"}},
                                                          0.0, 0.0);
            QTimer posting;
            int posted = 0;
            QObject::connect(&posting, &QTimer::timeout, [&] {
                Transaction txn(DatabaseHelper::instance().database());
                const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, QStringLiteral("JOURNAL_ENTRY"));
                Posting::insertJournalHeader(txn, number, QStringLiteral("2026-05-04"), QStringLiteral("JOURNAL_ENTRY"),
                                             QStringLiteral("posted until the end"));
                txn.commit();
                if (++posted == 1) {
                    std::printf("ready\n");
                    std::fflush(stdout);
                }
            });
            posting.start(0);
            const int status = QApplication::exec();
            DatabaseHelper::instance().closeCurrentDatabase();
            delete application;
            return status;
        }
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
