#include "data/company_file_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A program with a company open ends cleanly however it ends (returning from main, with its application object never
// destroyed, through its main window): a normal exit with 0 every time, and the company's lock let go on the way out.
TEST(CompanyQuit, AProgramWithACompanyOpenEndsCleanlyAndLetsGoOfTheLock)
{
    for (const char* ending : {"return", "static", "window"}) {
        for (int run = 0; run < 3; ++run) {
            QTemporaryDir folder;
            QProcess probe;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            probe.setProcessEnvironment(environment);
            probe.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quarvo_company_quit_probe")),
                        {folder.path(), QString::fromLatin1(ending)});
            ASSERT_TRUE(probe.waitForFinished(60000)) << ending;
            const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
            const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
            EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << ending << " run " << run << ": " << qPrintable(errors);
            EXPECT_EQ(probe.exitCode(), 0) << ending << " run " << run << ": " << qPrintable(output);
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Companies/quit.db")))) << ending;
            EXPECT_FALSE(QFileInfo::exists(CompanyFileLock::lockPath(folder.filePath(QStringLiteral("Companies/quit.db")))))
                << ending << " run " << run;
        }
    }
}

// A program told to end by the system (a log-out, a shut-down, its terminal closed, Ctrl+C) while it posts quits as
// "Exit Application" does: exit status 0, the company closed with no lock, write-ahead log or shared memory left, and
// every posting whole (each voucher number the counter gave out is stored, nothing half written).
TEST(CompanyQuit, AProgramToldToEndBySignalClosesItsCompanyAndExitsWithZero)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir folder;
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(environment);
        probe.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quarvo_company_quit_probe")),
                    {folder.path(), QStringLiteral("signal")});
        ASSERT_TRUE(probe.waitForStarted()) << signal;
        while (!probe.canReadLine() && probe.state() == QProcess::Running)
            probe.waitForReadyRead(60000);
        ASSERT_EQ(QString::fromUtf8(probe.readLine()), "ready\n") << signal << ": " << probe.readAllStandardError().toStdString();
        ::kill(pid_t(probe.processId()), signal);
        ASSERT_TRUE(probe.waitForFinished(60000)) << signal;
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(probe.exitCode(), 0) << signal << ": " << probe.readAllStandardOutput().toStdString();

        const QString file = folder.filePath(QStringLiteral("Companies/quit.db"));
        for (const QString& left : {CompanyFileLock::lockPath(file), file + "-wal", file + "-shm"})
            EXPECT_FALSE(QFileInfo::exists(left)) << signal << ": " << left.toStdString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after"));
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            ASSERT_TRUE(db.open()) << signal;
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            EXPECT_EQ(query.value(0).toString(), "ok") << signal;
            ASSERT_TRUE(query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = "
                                                  "'JOURNAL_ENTRY'), (SELECT last_counter FROM voucher_sequences WHERE "
                                                  "voucher_type = 'JOURNAL_ENTRY')"))
                        && query.next());
            EXPECT_GE(query.value(0).toInt(), 1) << signal;
            EXPECT_EQ(query.value(0).toInt(), query.value(1).toInt()) << signal;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
    }
}

} // namespace
