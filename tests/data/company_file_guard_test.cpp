#include "support/app_fixture.h"
#include "support/console_capture.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "data/company_file/company_file_facts.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/file_identity_lock.h"
#include "data/postings/posting.h"
#include "data/company_file/registry_database_helper.h"
#include "data/secrets/secret_protection.h"
#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"
#include "data/company_file/transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <functional>
#include <latch>
#include <thread>

#include <unistd.h>

namespace {

// The number of a process of this computer that has ended (0 when none could be started).
qint64 endedProcessId()
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    if (!ended.waitForStarted())
        return 0;
    const qint64 id = ended.processId();
    ended.waitForFinished();
    return id;
}

class CompanyFileGuardTest : public CompanyTest {
protected:
    QString companyFile() const { return companyFilePath(QStringLiteral("test.db")); }
};

// Two connections on one company file post at the same time, each reading its counter before it writes: both finish
// every posting (the second writer waits for the first), and no number is taken twice.
TEST_F(CompanyFileGuardTest, TwoConnectionsRacingToPostBothSucceedWithUniqueNumbers)
{
    saveProfile();
    constexpr int kPerWriter = 60;
    std::latch start(2);
    QStringList failures[2];
    const auto writer = [&](int n) {
        const QString name = QStringLiteral("writer%1").arg(n);
        {
            QSqlDatabase db = SqliteStore::open(companyFile(), name, DatabaseHelper::schemaVersion, {}, {});
            start.arrive_and_wait();
            for (int i = 0; i < kPerWriter; ++i) {
                try {
                    Transaction txn(db);
                    const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, QStringLiteral("JOURNAL_ENTRY"));
                    Posting::insertJournalHeader(txn, number, QStringLiteral("2026-05-04"), QStringLiteral("JOURNAL_ENTRY"), name);
                    txn.commit();
                } catch (const std::exception& e) {
                    failures[n] << QString::fromUtf8(e.what());
                }
            }
        }
        SqliteStore::close(name);
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();

    EXPECT_EQ(failures[0] + failures[1], QStringList());
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").toInt(), 2 * kPerWriter);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(DISTINCT voucher_number) FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").toInt(),
              2 * kPerWriter);
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'JOURNAL_ENTRY'").toInt(), 2 * kPerWriter);
}

// A writer that holds the file longer than the other's busy timeout: the other fails with a message that says so, and
// has written nothing.
TEST_F(CompanyFileGuardTest, ASecondWriterWaitsThenFailsWithAClearMessage)
{
    QSqlDatabase other = SqliteStore::open(companyFile(), QStringLiteral("other"), DatabaseHelper::schemaVersion, {}, {});
    sql::exec(other, QStringLiteral("PRAGMA busy_timeout = 20"));
    {
        Transaction holding(db());
        sql::exec(db(), QStringLiteral("UPDATE voucher_sequences SET last_counter = 7 WHERE voucher_type = 'JOURNAL_ENTRY'"));
        try {
            Transaction second(other);
            ADD_FAILURE() << "the second writer began while the first held the file";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().startsWith("The company file is busy")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("Nothing was saved")) << e.message().toStdString();
        }
        holding.commit();
    }
    // Once the first has finished, the second writes.
    {
        Transaction second(other);
        sql::exec(other, QStringLiteral("UPDATE voucher_sequences SET last_counter = 8 WHERE voucher_type = 'JOURNAL_ENTRY'"));
        second.commit();
    }
    other = QSqlDatabase();
    SqliteStore::close(QStringLiteral("other"));
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'JOURNAL_ENTRY'").toInt(), 8);
}

// One program per company file: while it is open here, or in another program running on this computer, another
// opener is refused; once closed, it opens again.
TEST_F(CompanyFileGuardTest, ASecondOpenerIsRefusedWhileARunningProgramHoldsTheFile)
{
    EXPECT_TRUE(CompanyFileLock::isLocked(companyFile()));
    EXPECT_EQ(CompanyFileLock::status(companyFile()).state, CompanyFileLock::State::OpenHere);
    try {
        CompanyFileLock second(companyFile());
        ADD_FAILURE() << "a second lock was taken on an open company";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "This company is open in another Quarvo window. Close it there first, then open it here.");
    }
    DatabaseHelper::instance().closeCurrentDatabase();
    EXPECT_FALSE(CompanyFileLock::isLocked(companyFile()));
    EXPECT_FALSE(QFileInfo::exists(CompanyFileLock::lockPath(companyFile())));

    // Another program holds the file (the file's own lock, and a lock file naming a running process): refused with the
    // same message, even when offered as a lock to take over, and nothing is held.
    {
        FileIdentityLock elsewhere;
        ASSERT_EQ(elsewhere.tryLock(QFileInfo(companyFile()).filesystemAbsoluteFilePath()), FileIdentityLock::Result::Taken);
        QLockFile named(CompanyFileLock::lockPath(companyFile()));
        ASSERT_TRUE(named.tryLock(0));
        const CompanyFileLock::Status status = CompanyFileLock::status(companyFile());
        EXPECT_EQ(status.state, CompanyFileLock::State::OpenElsewhere);
        EXPECT_EQ(status.holder.processId, QCoreApplication::applicationPid());
        EXPECT_TRUE(status.holder.onThisComputer);
        try {
            DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db"), status.holder);
            ADD_FAILURE() << "opened a company held by a running program";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().startsWith("This company is open in another Quarvo window")) << e.message().toStdString();
        }
        EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
        EXPECT_TRUE(QFileInfo::exists(CompanyFileLock::lockPath(companyFile())));
    }
    DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db"));
    EXPECT_TRUE(DatabaseHelper::instance().hasOpenConnection());
}

#ifdef Q_OS_LINUX
// The file's own lock alone says whether another program has the company open. Whatever process a lock file beside it
// names (this very window's after a restart, another running window of the program, another program that was given
// the number, one that cannot be checked, one that ended, another computer's, none), the company is refused while a
// live writer holds the file, and otherwise is a lock left behind: described as found, never taken for a running
// program, and opened only when the opener takes over that same lock, which then names this program and is its
// owner's alone.
TEST_F(CompanyFileGuardTest, ALockFileIsRefusedOnlyWhileTheFileItselfIsHeld)
{
    DatabaseHelper::instance().closeCurrentDatabase();
    const qint64 endedId = endedProcessId();
    ASSERT_GT(endedId, 0);
    const QString here = QSysInfo::machineHostName();
    const qint64 self = QCoreApplication::applicationPid();
    const QString selfProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // A running program of this kind: a copy of "sleep" under the program's name. A running program of another kind:
    // "sleep" itself, named by the lock as the program.
    QTemporaryDir folder;
    const QString quarvo = folder.filePath(QStringLiteral("quarvo"));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), quarvo));
    ASSERT_TRUE(QFile::setPermissions(quarvo, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcess window;
    window.start(quarvo, {QStringLiteral("60")});
    QProcess otherProgram;
    otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(window.waitForStarted());
    ASSERT_TRUE(otherProgram.waitForStarted());

    const auto leftHere = [&](const QString& program, const QString& now) {
        return QStringLiteral("This company was last opened on %1 (this computer) by %2 and was not closed there: %2 ended "
                              "without closing it (%3).")
            .arg(here, program, now);
    };
    const auto lockNaming = [&](qint64 process, const QString& program) {
        return QStringLiteral("%1\n%2\n%3\n").arg(process).arg(program, here).toUtf8();
    };
    const struct Case {
        const char* kind;
        QByteArray lockFile;
        CompanyFileLock::Found found;
        QString says;
    } cases[] = {
        {"this window's own process", lockNaming(self, selfProgram), CompanyFileLock::Found::ThisWindow,
         leftHere(selfProgram, QStringLiteral("its process number %1 is now used by this %2 window").arg(self).arg(selfProgram))},
        {"a running program of this kind", lockNaming(window.processId(), "quarvo"), CompanyFileLock::Found::AnotherWindow,
         leftHere("Quarvo", QStringLiteral("its process number %1 is now used by another Quarvo window, which does not have "
                                           "this company open")
                                .arg(window.processId()))},
        {"a running program of another kind", lockNaming(otherProgram.processId(), "quarvo"), CompanyFileLock::Found::Reused,
         leftHere("Quarvo", QStringLiteral("its process number %1 is now used by another program").arg(otherProgram.processId()))},
        // A lock naming another program is told as that program's, not as a window of this one.
        {"the running program the lock names", lockNaming(otherProgram.processId(), "sleep"), CompanyFileLock::Found::AnotherWindow,
         leftHere("sleep", QStringLiteral("its process number %1 is now used by another run of sleep, which does not have this "
                                          "company open")
                               .arg(otherProgram.processId()))},
        {"a process that cannot be checked", lockNaming(self, QString()), CompanyFileLock::Found::Unchecked,
         leftHere("Quarvo", QStringLiteral("a program that could not be checked now runs as its process %1, and no program "
                                           "has the company file open")
                                .arg(self))},
        {"an ended process", lockNaming(endedId, "quarvo"), CompanyFileLock::Found::Ended,
         leftHere("Quarvo", QStringLiteral("its process %1 no longer runs").arg(endedId))},
        {"another computer", "4242\nquarvo.exe\nOFFICE-PC\n", CompanyFileLock::Found::OtherComputer,
         "This company was last opened on OFFICE-PC by Quarvo and was not closed there. Quarvo may still have it open on "
         "OFFICE-PC, or it ended there without closing it"},
        {"no one", "", CompanyFileLock::Found::Unnamed,
         "This company is marked as open, but its lock file does not say by which program or on which computer."},
    };
    const QString lockPath = CompanyFileLock::lockPath(companyFile());
    const auto lockFile = [&] {
        QFile file(lockPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto openWith = [](const std::optional<CompanyLockHolder>& word) {
        try {
            DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db"), word);
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("(opened)");
    };
    // Every text is built whole: Qt warns of no argument missing.
    ConsoleCapture console;
    for (const Case& c : cases) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(c.kind) + (held ? ", the file held by a live writer" : ", the file free"));
            QFile file(lockPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.lockFile);
            file.close();
            FileIdentityLock writer;
            if (held) {
                ASSERT_EQ(writer.tryLock(QFileInfo(companyFile()).filesystemAbsoluteFilePath()),
                          FileIdentityLock::Result::Taken);
            }

            const CompanyFileLock::Status status = CompanyFileLock::status(companyFile());
            EXPECT_EQ(status.found, c.found);
            if (held) {
                EXPECT_EQ(status.state, CompanyFileLock::State::OpenElsewhere);
                EXPECT_TRUE(CompanyFileLock::isLocked(companyFile()));
                EXPECT_EQ(openWith(status.holder), "This company is open in another Quarvo window. Close it there first, "
                                                   "then open it here.");
                EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
                EXPECT_EQ(lockFile(), c.lockFile);
                continue;
            }
            EXPECT_EQ(status.state, CompanyFileLock::State::LeftOpen);
            EXPECT_FALSE(CompanyFileLock::isLocked(companyFile()));
            EXPECT_TRUE(CompanyFileLock::takeOverText(status).startsWith(c.says))
                << CompanyFileLock::takeOverText(status).toStdString();
            // Without the opener's word, or with it for another holder, nothing opens and the lock stays as it was.
            CompanyLockHolder other = status.holder;
            other.processId += 1;
            for (const std::optional<CompanyLockHolder>& word : {std::optional<CompanyLockHolder>(), std::optional(other)}) {
                EXPECT_TRUE(openWith(word).startsWith(c.says)) << openWith(word).toStdString();
                EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
                EXPECT_EQ(lockFile(), c.lockFile);
            }

            EXPECT_EQ(openWith(status.holder), "(opened)");
            EXPECT_EQ(CompanyFileLock::status(companyFile()).state, CompanyFileLock::State::OpenHere);
            EXPECT_TRUE(lockFile().startsWith(QByteArray::number(self) + '\n'));
            EXPECT_EQ(QFileInfo(lockPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                            | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                      0);
            DatabaseHelper::instance().closeCurrentDatabase();
            EXPECT_FALSE(QFileInfo::exists(lockPath));
        }
    }
    EXPECT_FALSE(console.lines().join('\n').contains("QString::arg")) << console.lines().join('\n').toStdString();
    window.kill();
    otherProgram.kill();
    window.waitForFinished();
    otherProgram.waitForFinished();
}
#endif

// Two paths to one company file (a link to the file, a link to its folder) meet the same lock.
TEST_F(CompanyFileGuardTest, EveryPathToTheFileSharesItsLock)
{
    QTemporaryDir elsewhere;
    const QString fileLink = elsewhere.filePath(QStringLiteral("linked.db"));
    const QString folderLink = elsewhere.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QFile::link(companyFile(), fileLink));
    ASSERT_TRUE(QFile::link(QFileInfo(companyFile()).absolutePath(), folderLink));
    const QString throughFolder = QDir(folderLink).filePath(QStringLiteral("test.db"));
    for (const QString& path : {fileLink, throughFolder}) {
        EXPECT_EQ(CompanyFileLock::lockPath(path), CompanyFileLock::lockPath(companyFile())) << path.toStdString();
        EXPECT_TRUE(CompanyFileLock::isLocked(path)) << path.toStdString();
        EXPECT_THROW(CompanyFileLock{path}, AppException) << path.toStdString();
    }
    DatabaseHelper::instance().closeCurrentDatabase();
    {
        const CompanyFileLock throughTheLink(fileLink);
        EXPECT_TRUE(CompanyFileLock::isLocked(companyFile()));
        EXPECT_THROW(DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db")), AppException);
    }
    DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db"));
    EXPECT_TRUE(DatabaseHelper::instance().hasOpenConnection());
}

// A company file with a second name (a hard link beside it, as another company of the list) is refused wherever a
// company is opened, whichever name is used: to post, to read its details, to rename it, to back it up. Nothing is
// written to it or beside either name. The refusal names both names with their full paths and which to keep: the one
// with work not yet written into the file (a "-wal" beside it), whichever name it is opened by; with such work beside
// both, it keeps both. Once the second name is gone, it opens again.
TEST_F(CompanyFileGuardTest, ACompanyFileWithASecondNameIsRefusedEverywhereWithNothingWritten)
{
    saveProfile();
    DatabaseHelper::instance().closeCurrentDatabase();
    RegistryDatabaseHelper::instance().database();
    const QString linked = companyFilePath(QStringLiteral("other.db"));
    if (::link(QFile::encodeName(companyFile()).constData(), QFile::encodeName(linked).constData()) != 0)
        GTEST_SKIP() << "this file system has no hard links";
    const QString test = '"' + QFileInfo(companyFile()).absoluteFilePath() + '"';
    const QString other = '"' + QFileInfo(linked).absoluteFilePath() + '"';
    const QString testLog = '"' + QFileInfo(companyFile()).absoluteFilePath() + "-wal\"";
    const QString otherLog = '"' + QFileInfo(linked).absoluteFilePath() + "-wal\"";
    const QString kLinked = "This company file has another name on this computer (a hard link), which can damage it.";
    const QString kCopy = " Copy a company file instead of linking it.";
    // What the refusal says through each name, by where work not yet written lies.
    const struct {
        const char* logs;       // beside which names a "-wal" with work lies
        QStringList besideLogs; // the company files with one
        QString throughTest, throughOther;
    } cases[] = {
        {"neither", {},
         kLinked + " Its name here is " + test + "; its other name is " + other + ". No name holds work not yet written into "
             "the file (no file ending in \"-wal\" lies beside any of them): keep one name and remove the other name, then "
             "open the company again." + kCopy,
         kLinked + " Its name here is " + other + "; its other name is " + test + ". No name holds work not yet written into "
             "the file (no file ending in \"-wal\" lies beside any of them): keep one name and remove the other name, then "
             "open the company again." + kCopy},
        {"one", {companyFile()},
         kLinked + " Its name here is " + test + "; its other name is " + other + ". The name " + test + " (the file " + testLog
             + " beside it) holds work not yet written into the file: keep that name and remove " + other + ", then open the "
             "company again." + kCopy,
         kLinked + " Its name here is " + other + "; its other name is " + test + ". The name " + test + " (the file " + testLog
             + " beside it) holds work not yet written into the file: keep that name and remove " + other + ", then open the "
             "company again." + kCopy},
        {"both", {companyFile(), linked},
         kLinked + " Its name here is " + test + "; its other name is " + other + ". More than one name holds work not yet "
             "written into the file: " + test + " (the file " + testLog + " beside it) and " + other + " (the file " + otherLog
             + " beside it). Each holds work the others lack: remove none of the names and none of these files, and ask your "
             "administrator to bring the work together into one file." + kCopy,
         kLinked + " Its name here is " + other + "; its other name is " + test + ". More than one name holds work not yet "
             "written into the file: " + other + " (the file " + otherLog + " beside it) and " + test + " (the file " + testLog
             + " beside it). Each holds work the others lack: remove none of the names and none of these files, and ask your "
             "administrator to bring the work together into one file." + kCopy},
    };
    const QDir companies(QFileInfo(companyFile()).absolutePath());
    // What the folder holds: every file's name, size, permissions and content.
    const auto snapshot = [&] {
        QStringList files;
        for (const QFileInfo& entry : companies.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(entry.filePath());
            file.open(QIODevice::ReadOnly);
            files << QStringLiteral("%1 %2 %3 %4")
                         .arg(entry.fileName())
                         .arg(entry.size())
                         .arg(int(entry.permissions()), 0, 16)
                         .arg(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()));
        }
        return files;
    };
    const auto refusal = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logs);
        for (const QString& beside : c.besideLogs) {
            QFile log(beside + QStringLiteral("-wal"));
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            log.write(QByteArray(4096, 'w'));
        }
        const QStringList before = snapshot();
        ASSERT_EQ(before.size(), 2 + c.besideLogs.size()) << before.join('\n').toStdString(); // no lock, nothing else
        for (const auto& [name, kRefused] : {std::pair(QStringLiteral("test.db"), c.throughTest),
                                             std::pair(QStringLiteral("other.db"), c.throughOther)}) {
            SCOPED_TRACE(name.toStdString());
            const QString path = companyFilePath(name);
            EXPECT_TRUE(CompanyFileLock::hasOtherNames(path));
            EXPECT_EQ(refusal([&] { CompanyFileLock lock(path); }), kRefused);
            EXPECT_EQ(refusal([&] { DatabaseHelper::instance().openCompanyDatabase(1, name); }), kRefused);
            EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
            const CompanyFileFacts facts = CompanyFile::facts(name);
            EXPECT_TRUE(facts.fileFound);
            EXPECT_FALSE(facts.hasProfile) << "nothing of the file is read";
            EXPECT_EQ(facts.refused, kRefused);
            EXPECT_EQ(refusal([&] { CompanyFile::storeProfileName(name, QStringLiteral("Renamed")); }), kRefused);
        }
        QTemporaryDir destination;
        EXPECT_TRUE(refusal([&] { CompanyMaintenance::createBackup(destination.path()); }).contains(": " + kLinked));
        EXPECT_EQ(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "no half-made backup";
        EXPECT_EQ(snapshot(), before);
        for (const QString& beside : c.besideLogs)
            ASSERT_TRUE(QFile::remove(beside + QStringLiteral("-wal")));
    }

    ASSERT_TRUE(QFile::remove(linked));
    EXPECT_FALSE(CompanyFileLock::hasOtherNames(companyFile()));
    DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db"));
    EXPECT_EQ(sql::scalar(db(), "SELECT company_name FROM company_profile").toString(), "TEST TRADERS");
    EXPECT_EQ(CompanyFile::facts(QStringLiteral("test.db")).refused, QString());
}

// "Is the holder still running?" has one answer: whatever a lock file names (process 1, which another user's program
// or another program runs, one that has ended, this very process, under its program's name or none, another
// computer's), the state shown and the taking agree. A holder shown as running refuses the company even to an opener
// who would take it over; one shown as left open, or as one that cannot be checked, is taken over with the opener's
// word.
TEST_F(CompanyFileGuardTest, TheStateShownAndTheLockTakenAgree)
{
    DatabaseHelper::instance().closeCurrentDatabase();
    const qint64 endedId = endedProcessId();
    ASSERT_GT(endedId, 0);
    const QString here = QSysInfo::machineHostName();
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QByteArray lockFiles[] = {
        QStringLiteral("1\nquarvo\n%1\n").arg(here).toUtf8(),
        QStringLiteral("%1\nquarvo\n%2\n").arg(endedId).arg(here).toUtf8(),
        QStringLiteral("%1\n%2\n%3\n").arg(QCoreApplication::applicationPid()).arg(self, here).toUtf8(),
        QStringLiteral("%1\n\n%2\n").arg(QCoreApplication::applicationPid()).arg(here).toUtf8(),
        "4242\nquarvo.exe\nOFFICE-PC\n",
    };
    const QString lockPath = CompanyFileLock::lockPath(companyFile());
    for (const QByteArray& lockFile : lockFiles) {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lockFile);
        file.close();
        const CompanyFileLock::Status shown = CompanyFileLock::status(companyFile());
        ASSERT_NE(shown.state, CompanyFileLock::State::Free) << lockFile.toStdString();
        try {
            const CompanyFileLock taken(companyFile(), shown.holder);
            EXPECT_TRUE(shown.state == CompanyFileLock::State::LeftOpen || shown.state == CompanyFileLock::State::Unchecked)
                << lockFile.toStdString() << ": taken over a running holder";
        } catch (const AppException& e) {
            EXPECT_EQ(shown.state, CompanyFileLock::State::OpenElsewhere) << lockFile.toStdString() << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith("This company is open in another Quarvo window")) << e.message().toStdString();
        }
        QFile::remove(lockPath);
    }
}

// Company files, their backups and the key file are readable by their owner alone.
TEST_F(CompanyFileGuardTest, CompanyFilesBackupsAndTheKeyFileAreTheOwnersAlone)
{
    const auto ownerOnly = [](const QString& path) {
        return QFileInfo(path).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                 | QFileDevice::WriteUser);
    };
    SecretProtection::protect(QStringLiteral("pw"));
    const QString key = QDir(AppPaths::applicationSupportFolder()).filePath("secret.key");
    const QDir companies(QDir(supportFolder()).filePath("Companies"));
    DatabaseHelper::instance().closeCurrentDatabase();
    // A file left readable by others by an earlier version is restricted when it is opened.
    ASSERT_TRUE(QFile::setPermissions(companyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    db();
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 1 WHERE voucher_type = 'JOURNAL_ENTRY'");
    RegistryDatabaseHelper::instance().database();
    QTemporaryDir destination;
    const QString backup = CompanyMaintenance::createBackup(destination.path());
    QStringList files = {companyFile(), key, companies.filePath("test.db-wal"), RegistryDatabaseHelper::instance().databasePath(),
                         QDir(backup).filePath("registry.db"),
                         QDir(backup).filePath("Companies/test.db")};
    for (const QString& file : files) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(ownerOnly(file), 0) << file.toStdString();
    }
    // The lock of the open company belongs to this program, not to the backup.
    EXPECT_FALSE(QFileInfo::exists(QDir(backup).filePath("Companies/test.db.lock")));
}

// A key file that holds no key is never used or replaced silently: every use is refused, and setting it aside (as the
// company opens) keeps its bytes and says what that means; only a new secret makes a new key.
TEST_F(CompanyFileGuardTest, AKeyFileOfTheWrongSizeIsRefusedUntilSetAsideAndKept)
{
    const QString sealed = SecretProtection::protect(QStringLiteral("owner pw"));
    const QString path = QDir(AppPaths::applicationSupportFolder()).filePath("secret.key");
    QFile key(path);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("seventeen bytes!!");
    key.close();
    for (int use = 0; use < 2; ++use) {
        try {
            SecretProtection::unprotect(sealed);
            ADD_FAILURE() << "a damaged key file was used or replaced without a word";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().startsWith("The key file secret.key is damaged (17 bytes where a key has 32)")) << e.message().toStdString();
        }
        EXPECT_THROW(SecretProtection::protect(QStringLiteral("new pw")), AppException);
        EXPECT_EQ(QFileInfo(path).size(), 17) << "left as it was";
    }

    const std::optional<QString> told = SecretProtection::keepDamagedKeyAside();
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->startsWith("The key file secret.key was damaged (17 bytes where a key has 32).")) << told->toStdString();
    EXPECT_TRUE(told->contains("must be entered again")) << told->toStdString();
    const QStringList aside = QDir(AppPaths::applicationSupportFolder()).entryList({"secret.key.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(AppPaths::applicationSupportFolder()).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "seventeen bytes!!");
    EXPECT_FALSE(SecretProtection::keepDamagedKeyAside()) << "told once";
    // Without a key nothing reads and none is made; a new secret makes one, under which the old does not read.
    EXPECT_EQ(SecretProtection::unprotect(sealed), QString());
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString renewed = SecretProtection::protect(QStringLiteral("new pw"));
    EXPECT_EQ(QFileInfo(path).size(), 32);
    EXPECT_EQ(SecretProtection::unprotect(renewed), "new pw");
    EXPECT_EQ(SecretProtection::unprotect(sealed), QString());
}

} // namespace
