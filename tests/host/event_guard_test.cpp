/*
 * Runs the event guard probe as a process of its own and judges it by how it ends and what it
 * writes to standard error.
 */
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The probe clicks a button whose handler throws, then another, then throws from a timer inside the event loop.
TEST(EventGuard, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quarvo_event_guard_probe")));
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
    // Checked apart from the exit code, because an exception that escaped would abort the process
    // and leave no meaningful code.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << qPrintable(errors);
    EXPECT_EQ(probe.exitCode(), 0) << qPrintable(output);
    // The report names the event, the receiver's class and object name, and the exception's own
    // text.
    EXPECT_TRUE(errors.contains(
        QStringLiteral("Unhandled exception in MouseButtonRelease on QPushButton 'saveButton': disk full")))
        << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("std::bad_alloc"))) << qPrintable(errors);
}

} // namespace
