/*
 * Runs the built host program as a process and checks that it ends with 1 and reports the failure
 * when its application module cannot be had. Each test works on a copy of the program in a
 * temporary folder with an empty data folder beside it, so what the test puts there decides the
 * outcome. The copy is started through runHost, which gathers the exit code and standard error.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The built host program next to this test program.
QString builtHost()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quarvo"));
}

// An exitCode of -1 means that the program crashed or did not end in time, so it cannot be
// mistaken for the 1 the tests expect.
struct HostRun {
    int exitCode = -1;
    QString standardError;
};

HostRun runHost(const QString& program, const QString& workingDirectory, const QStringList& extraEnvironment = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each entry is NAME=value, split at the first "=": the value may hold further ones.
    for (const QString& entry : extraEnvironment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, {QStringLiteral("--ignored-argument")});
    HostRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to go, so that the QProcess is not destroyed while it still
        // runs.
        process.waitForFinished();
        ADD_FAILURE() << "the host did not end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A copy of the host program in a folder of its own, with the data folder that the test fills.
class HostProgramTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test starts a host that was not
    // copied.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::exists(builtHost())) << qPrintable(builtHost());
        host = folder.filePath(QStringLiteral("quarvo"));
        ASSERT_TRUE(QFile::copy(builtHost(), host));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("data")));
    }

    QTemporaryDir folder;
    QString host;
};

TEST_F(HostProgramTest, EndsWithOneWhenTheApplicationModuleIsMissing)
{
    const HostRun run = runHost(host, folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Cannot load the application module"))) << qPrintable(run.standardError);
}

TEST_F(HostProgramTest, EndsWithOneWhenTheApplicationModuleCannotBeLoaded)
{
    QFile module(folder.filePath(QStringLiteral("data/app.so")));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    // The file is there under the right name but its content is no library, so this reaches the
    // loading itself and not just the search for the file.
    module.write("not a shared library");
    module.close();

    const HostRun run = runHost(host, folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Cannot load the application module"))) << qPrintable(run.standardError);
}

TEST_F(HostProgramTest, TakesTheModuleOnlyFromItsOwnDataFolder)
{
    // A loadable module in the working folder and on the library search path is not used.
    const QString builtData = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    // Without a module in this folder the host would fail anyway and the test would prove nothing.
    ASSERT_TRUE(QFile::exists(QDir(builtData).filePath(QStringLiteral("app.so"))));
    // The built data folder serves as both working folder and library search path, while the data
    // folder beside the copy stays empty.
    const HostRun run = runHost(host, builtData, {QStringLiteral("LD_LIBRARY_PATH=") + builtData});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Cannot load the application module"))) << qPrintable(run.standardError);
}

} // namespace
