#include "data/company_file/company_file_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <utility>
#include <unistd.h>

namespace {

// Starts the quit probe on a company in `folder`, ending as `ending` says, under the offscreen platform.
void startProbe(QProcess& probe, const QString& folder, const QString& ending)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quarvo_company_quit_probe")),
                {folder, ending});
}

// Waits for the probe's "ready": its company is open and it is posting.
QString readyLine(QProcess& probe)
{
    probe.waitForStarted();
    while (!probe.canReadLine() && probe.state() == QProcess::Running)
        probe.waitForReadyRead(60000);
    return QString::fromUtf8(probe.readLine());
}

// A program with a company open ends cleanly however it ends (returning from main, with its application object never
// destroyed, through its main window): a normal exit with 0 every time, and the company's lock let go on the way out.
TEST(CompanyQuit, AProgramWithACompanyOpenEndsCleanlyAndLetsGoOfTheLock)
{
    for (const char* ending : {"return", "static", "window"}) {
        for (int run = 0; run < 3; ++run) {
            QTemporaryDir folder;
            QProcess probe;
            startProbe(probe, folder.path(), QString::fromLatin1(ending));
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
        startProbe(probe, folder.path(), QStringLiteral("signal"));
        ASSERT_EQ(readyLine(probe), "ready\n") << signal << ": " << probe.readAllStandardError().toStdString();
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

// A program posting through a company file is killed (a power cut): its last postings are in the log beside the name
// it used. A second name of the file (a hard link in another folder) would show none of them and write over them: the
// file is refused through either name, with nothing written beside either, its log left as the crash left it. Once
// the second name is gone, the lock left is taken over through the first and every posting is there, whole.
TEST(CompanyQuit, AFileWithASecondNameIsRefusedThroughEitherNameAfterACrash)
{
    QTemporaryDir one, two;
    ASSERT_TRUE(QDir(two.path()).mkpath(QStringLiteral("Companies")));
    const QString first = one.filePath(QStringLiteral("Companies/quit.db"));
    const QString second = two.filePath(QStringLiteral("Companies/quit.db"));
    QProcess killed;
    startProbe(killed, one.path(), QStringLiteral("signal"));
    ASSERT_EQ(readyLine(killed), "ready\n") << killed.readAllStandardError().toStdString();
    const qint64 killedId = killed.processId();
    ::kill(pid_t(killedId), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_TRUE(QFileInfo::exists(first + "-wal"));
    if (::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()) != 0)
        GTEST_SKIP() << "this file system has no hard links";

    // Both Companies folders: every file's name, size and content.
    const auto snapshot = [&] {
        QStringList files;
        for (const QString& folder : {one.path(), two.path()}) {
            for (const QFileInfo& entry : QDir(QDir(folder).filePath(QStringLiteral("Companies"))).entryInfoList(QDir::Files, QDir::Name)) {
                QFile file(entry.filePath());
                file.open(QIODevice::ReadOnly);
                files << entry.filePath() + ' ' + QString::number(entry.size()) + ' '
                        + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
            }
        }
        return files;
    };
    const QStringList before = snapshot();
    // The refusal names the name it is opened by, and the one to keep: the one with the crash's log beside it. The
    // other name lies in another folder, which cannot be found from here: the refusal says where to look first.
    const QString linked = QStringLiteral("FAILED: This company file has another name on this computer (a hard link), "
                                          "which can damage it. Its name here is ");
    const QString firstName = '"' + QFileInfo(first).absoluteFilePath() + '"';
    const QString secondName = '"' + QFileInfo(second).absoluteFilePath() + '"';
    const QString elsewhere = "; its other name is in another folder, which cannot be found from here.";
    const QList<std::pair<QString, QString>> names = {
        {two.path(), linked + secondName + elsewhere + " No file ending in \"-wal\" lies beside " + secondName + ". Look "
                     "beside the name in another folder for a file of its name ending in \"-wal\": a name with one holds work "
                     "not yet written into the file and is the one to keep; where none lies, keep any one name. Remove the "
                     "other name, then open the company again. Copy a company file instead of linking it.\n"},
        {one.path(), linked + firstName + elsewhere + " The name " + firstName + " (the file \"" + QFileInfo(first).absoluteFilePath()
                     + "-wal\" beside it) holds work not yet written into the file. Before removing a name, look beside the "
                     "name in another folder for a file of its name ending in \"-wal\": where none lies, keep " + firstName
                     + " and remove the other name; where one lies, that name holds work too: remove none of them. Copy a "
                     "company file instead of linking it.\n"},
    };
    for (const auto& [folder, refusal] : names) {
        QProcess refused;
        startProbe(refused, folder, QStringLiteral("return"));
        ASSERT_TRUE(refused.waitForFinished(60000));
        EXPECT_EQ(refused.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(refused.readAllStandardOutput()), refusal);
    }
    EXPECT_EQ(snapshot(), before);

    ASSERT_TRUE(QFile::remove(second));
    const CompanyFileLock::Status left = CompanyFileLock::status(first);
    ASSERT_EQ(left.state, CompanyFileLock::State::LeftOpen);
    EXPECT_EQ(left.holder.processId, killedId);
    {
        const CompanyFileLock taken(first, left.holder);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after"));
            db.setDatabaseName(first);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            EXPECT_EQ(query.value(0).toString(), "ok");
            ASSERT_TRUE(query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = "
                                                  "'JOURNAL_ENTRY'), (SELECT last_counter FROM voucher_sequences WHERE "
                                                  "voucher_type = 'JOURNAL_ENTRY')"))
                        && query.next());
            EXPECT_GE(query.value(0).toInt(), 1);
            EXPECT_EQ(query.value(0).toInt(), query.value(1).toInt());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
    }
}

} // namespace
