#include "data/company_file_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
