/*
 * Exercises backup and restore of company databases against real SQLite files in the test's own
 * folders. One group of tests makes backups of open and closed databases, then checks the refused
 * destinations and the failures that must leave nothing behind. The second group builds on the
 * first: its set-up takes a backup between two product rows, so "BEFORE" alone marks the backup's
 * state and "BEFORE", "AFTER" the current one. Results are read from copied files through separate
 * connections, so that the program's own open connections cannot hide a missing row. Failures
 * inside a restore are forced through a step hook.
 */
#include "setup_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/company_file_facts.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/company_restore.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"

#include <QDir>
#include <QFile>

namespace {

// Keeps the application data and the backup destination in separate folders, because createBackup
// refuses a destination inside the application data.
class ManualBackup : public SetupWizardTest {
protected:
    void SetUp() override
    {
        SetupWizardTest::SetUp();
        // The saved profile gives the tests a company to copy: they later read its name, TEST
        // TRADERS, and its registry entry, test.db, out of the backup.
        saveProfile();
        ASSERT_TRUE(_destination.isValid());
    }
    // Creates missing parent folders and replaces an existing file whole, since WriteOnly
    // truncates it. The ASSERT leaves only this helper when the file cannot be opened; the calling
    // test goes on. The bytes are flushed when the QFile goes out of scope, so the file is
    // complete on return.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString companies() const { return QDir(supportFolder()).filePath("Companies"); }
    // Finds backups by the start of their folder name, so other entries in the destination, such
    // as a link, do not count. A folder that does not exist gives an empty list.
    QStringList backupsIn(const QString& folder) const
    {
        return QDir(folder).entryList({"Quarvo_Backup_*"}, QDir::Dirs);
    }
    // A value read from a copied database through a connection of its own.
    QString readCopy(const QString& path, const QString& select)
    {
        QString value;
        {
            // The inner block ends this handle's life before removeDatabase below: Qt warns and
            // leaves queries unusable when a connection is removed while a QSqlDatabase still
            // refers to it.
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy-check");
            copy.setDatabaseName(path);
            EXPECT_TRUE(copy.open());
            value = sql::scalar(copy, select).toString();
            copy.close();
        }
        sql::forgetConnection("copy-check"); // its prepared statements go with it, for the next copy read
        QSqlDatabase::removeDatabase("copy-check");
        return value;
    }

    QTemporaryDir _destination;
};

TEST_F(ManualBackup, CopiesRegistryAndEveryCompanyWhileTheyStayOpen)
{
    // Rows still in the open company's log (not checkpointed into its file) are in the copy.
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('LIVE', 1, 2, 3)");
    // These two are not databases and lie at different depths, so the copy has to carry plain
    // files and walk down the folders.
    writeFile(companies() + "/archive/2025/old.txt", "kept");
    writeFile(companies() + "/archive/notes.txt", "notes");
    // None of these three folders exists yet; createBackup has to make the whole path.
    const QString destination = _destination.filePath("not/yet/made");

    // A fixed moment makes the folder name predictable: 14:07:09.123 becomes 14-07-09-123,
    // milliseconds included and with no colon in the name.
    const QString backup = CompanyMaintenance::createBackup(destination, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123)));
    EXPECT_EQ(backup, QDir(destination).filePath("Quarvo_Backup_2026-03-05T14-07-09-123"));
    EXPECT_EQ(readCopy(backup + "/Companies/test.db", "SELECT name FROM products"), "LIVE");
    EXPECT_EQ(readCopy(backup + "/registry.db", "SELECT database_file FROM companies"), "test.db");
    QFile nested(backup + "/Companies/archive/2025/old.txt");
    ASSERT_TRUE(nested.open(QIODevice::ReadOnly));
    EXPECT_EQ(nested.readAll(), "kept");
    EXPECT_TRUE(QFileInfo::exists(backup + "/Companies/archive/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(backup + "/Companies/test.db-wal")) << "log files are not copied";

    // The company and the registry go on working.
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('AFTER', 1, 2, 3)");
    EXPECT_EQ(RegistryDatabaseHelper::instance().getCompanies().size(), 1);
}

TEST_F(ManualBackup, CopiesClosedDatabasesToo)
{
    // With both databases closed there is no open connection to copy through, so the backup has to
    // get at the files by itself.
    DatabaseHelper::instance().closeCurrentDatabase();
    RegistryDatabaseHelper::instance().close();
    const QString backup = CompanyMaintenance::createBackup(_destination.path());
    EXPECT_EQ(readCopy(backup + "/Companies/test.db", "SELECT company_name FROM company_profile"), "TEST TRADERS");
    EXPECT_EQ(backupsIn(_destination.path()).size(), 1);
}

TEST_F(ManualBackup, RefusedDestinationsAndMissingSourcesLeaveNothing)
{
    // Three spellings of a place inside the application data: the folder itself, the same with a
    // trailing slash, and a path that leads out through ".." and back in to a folder that does not
    // exist yet. Comparing the raw texts would miss the last.
    for (const QString& destination : {supportFolder(), supportFolder() + "/", companies() + "/../Companies/new"}) {
        try {
            CompanyMaintenance::createBackup(destination);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining destinations.
            ADD_FAILURE() << "backed up into " << destination.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), "Choose a backup folder outside the application data directory.");
        }
    }
    // The refusal has to come before any folder is created.
    EXPECT_FALSE(QFileInfo::exists(companies() + "/new"));
    // A link that leads into the application-support folder is inside it too.
    ASSERT_TRUE(QFile::link(companies(), _destination.filePath("link")));
    // The folder "sub" does not exist, so the check has to resolve the link in the part of the
    // path that does.
    EXPECT_THROW(CompanyMaintenance::createBackup(_destination.filePath("link/sub")), AppException);
    EXPECT_TRUE(CompanyMaintenance::liesInside(_destination.filePath("link/sub"), supportFolder()));
    // A bare prefix comparison would take "<folder>-other" for a place inside "<folder>"; the
    // match has to end at a path separator.
    EXPECT_FALSE(CompanyMaintenance::liesInside(supportFolder() + "-other", supportFolder()));

    // The registry is closed before its file is removed, so that the program's own connection does
    // not hold the file.
    RegistryDatabaseHelper::instance().close();
    QFile::remove(RegistryDatabaseHelper::instance().databasePath());
    try {
        CompanyMaintenance::createBackup(_destination.path());
        ADD_FAILURE() << "backed up without a registry";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Registry database was not found.");
    }
    EXPECT_TRUE(backupsIn(_destination.path()).isEmpty());
}

// The registry is copied first, so a backup folder already exists when broken.db fails. The test
// therefore checks the clean-up after a partial copy, not an early refusal.
TEST_F(ManualBackup, FailedCopyRemovesTheHalfMadeBackup)
{
    // A file named as a database that is none fails the copy after the registry was copied.
    writeFile(companies() + "/zz/broken.db", "this is not a database file at all, just some text of enough length......"
                                             "................................................................");
    try {
        CompanyMaintenance::createBackup(_destination.path());
        FAIL() << "expected the backup to fail";
    } catch (const AppException& e) {
        // The message has to name the file at fault, so that the user can find it among the
        // companies.
        EXPECT_TRUE(e.message().contains("broken.db")) << e.message().toStdString();
    }
    EXPECT_TRUE(backupsIn(_destination.path()).isEmpty());
}

// A backup taken while the company held "BEFORE", with its logo and its owner-view secrets; the company then moves on
// to "AFTER".
class BackupRestore : public ManualBackup {
protected:
    // The order matters: the logo, the owner-view secrets and "BEFORE" have to be stored before
    // createBackup to be in the copy, and "AFTER" has to come later to be missing from it.
    void SetUp() override
    {
        ManualBackup::SetUp();
        company = RegistryDatabaseHelper::instance().getCompanies().value(0);
        // The id is optional and is dereferenced on the next line; an empty company list would
        // give a default entry without one.
        ASSERT_TRUE(company.id);
        // The path is relative to the application-support folder, e.g. company/1/company_logo.png
        // for id 1. The same text therefore finds the logo in the backup folder too.
        logo = QStringLiteral("company/%1/company_logo.png").arg(*company.id);
        writeFile(QDir(supportFolder()).filePath(logo), "png bytes");
        sql::exec(db(), "UPDATE company_profile SET logo_path = ?", {logo});
        DatabaseHelper::instance().saveOwnerViewConfig("device", true, "9876543210", "pin-4711");
        DatabaseHelper::instance().updateOwnerViewDeviceToken("token-1");
        product("BEFORE");
        backup = CompanyMaintenance::createBackup(_destination.path());
        product("AFTER");
    }
    void product(const char* name)
    {
        sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES (?, 1, 2, 3)",
                  {QString::fromLatin1(name)});
    }
    // Ordering by id gives the names in the order of insertion, so tests can compare the whole
    // list.
    QStringList products()
    {
        QStringList names;
        for (const QVariantMap& row : sql::rows(db(), "SELECT name FROM products ORDER BY id"))
            names << row.value("name").toString();
        return names;
    }
    // Runs a statement on a database file through a connection of its own.
    void writeCopy(const QString& path, const QString& statement)
    {
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy-write");
            copy.setDatabaseName(path);
            EXPECT_TRUE(copy.open());
            sql::exec(copy, statement);
            copy.close();
        }
        QSqlDatabase::removeDatabase("copy-write");
    }
    // Reads the backup folder anew at each call, so a test that spoils the backup's files gets the
    // current view. Calls made inside a try block also catch a refusal raised while the companies
    // are listed.
    CompanyRestore::BackupCompany source() { return CompanyRestore::companiesIn(backup).value(0); }
    // The tests of refused files take the absence of this folder as proof that the restore stopped
    // before it began to change anything.
    QString safetyFolder() const { return QDir(supportFolder()).filePath("Restore_Safety"); }

    CompanyInfo company;
    QString logo;
    QString backup;
};

TEST_F(BackupRestore, TheBackupCarriesTheLogosButNeverTheKey)
{
    EXPECT_TRUE(QFileInfo(QDir(backup).filePath(logo)).isFile());
    // The key has to exist here, or its absence from the backup would prove nothing.
    EXPECT_TRUE(QFileInfo::exists(QDir(supportFolder()).filePath("secret.key")));
    EXPECT_FALSE(QFileInfo::exists(QDir(backup).filePath("secret.key")));
    const auto companies = CompanyRestore::companiesIn(backup);
    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies[0].databaseFile, "test.db");
    EXPECT_EQ(companies[0].id, *company.id);
    EXPECT_THROW(CompanyRestore::companiesIn(_destination.path()), AppException); // the folder above is no backup
}

// A good restore brings the backup's books and logo back under the entry and keeps the file it replaced; secrets
// sealed with another installation's key are cleared to be asked for again.
TEST_F(BackupRestore, AGoodRestoreKeepsASafetyCopyAndAsksForForeignSecretsAgain)
{
    // With the current logo gone, a logo found after the restore can only be the backup's.
    QFile::remove(QDir(supportFolder()).filePath(logo));
    // Another installation: a key of its own.
    ASSERT_TRUE(QFile::remove(QDir(supportFolder()).filePath("secret.key")));
    const CompanyRestore::Restored restored =
        CompanyRestore::restore(company, backup, source(), QDateTime(QDate(2026, 6, 1), QTime(9, 30)));

    EXPECT_EQ(restored.safetyCopy, QDir(safetyFolder()).filePath("test-20260601-093000.db"));
    // Both rows are expected: the safety copy holds the books as they stood just before the
    // restore, not as they were backed up.
    EXPECT_EQ(readCopy(restored.safetyCopy, "SELECT group_concat(name) FROM products"), "BEFORE,AFTER");
    EXPECT_EQ(products(), QStringList({"BEFORE"})); // the company reopens on the restored file
    EXPECT_EQ(sql::scalar(db(), "SELECT logo_path FROM company_profile").toString(), logo);
    EXPECT_TRUE(QFileInfo(QDir(supportFolder()).filePath(logo)).isFile());
    const auto owner = DatabaseHelper::instance().getOwnerViewConfig();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->value("mobile_number").toString(), "9876543210");
    // The password, the device token and the registered flag are reset together, while the mobile
    // number comes through the restore unchanged.
    EXPECT_TRUE(owner->value("password").toString().isEmpty());
    EXPECT_TRUE(owner->value("device_token").toString().isEmpty());
    EXPECT_EQ(owner->value("registered").toInt(), 0);
    EXPECT_EQ(RegistryDatabaseHelper::instance().getCompanies().value(0).companyName, company.companyName);
}

TEST_F(BackupRestore, SecretsThisInstallationReadsStay)
{
    // The key file is left in place here, which is the one difference that matters from the test
    // above: the sealed values can still be opened, so they are kept.
    CompanyRestore::restore(company, backup, source());
    const auto owner = DatabaseHelper::instance().getOwnerViewConfig();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->value("password").toString(), "pin-4711");
    EXPECT_EQ(owner->value("device_token").toString(), "token-1");
}

// The current logos are only ever moved aside, never deleted: when the place beside the safety copy is taken, they
// stay where they are; the books are restored all the same and the restore says why the logo is not the backup's.
TEST_F(BackupRestore, LogosThatCannotBeMovedAsideAreKept)
{
    // The current logo gets other bytes than the backup's "png bytes", so reading the file at the
    // end tells which of the two is there.
    writeFile(QDir(supportFolder()).filePath(logo), "current png");
    // Puts a folder that is not empty where the restore wants to move the current logos: the
    // safety copy's name followed by "-logo".
    writeFile(QDir(safetyFolder()).filePath("test-20260601-093000-logo/taken.png"), "in the way");
    const CompanyRestore::Restored restored =
        CompanyRestore::restore(company, backup, source(), QDateTime(QDate(2026, 6, 1), QTime(9, 30)));
    EXPECT_TRUE(restored.logoNote.startsWith("The company's own logo was kept and the backup's logo was not put in place: "
                                             "its logo folder"))
        << restored.logoNote.toStdString();
    EXPECT_TRUE(restored.logoNote.contains("test-20260601-093000-logo")) << restored.logoNote.toStdString();
    QFile kept(QDir(supportFolder()).filePath(logo));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "current png");
    // The folder "company/<id>.restoring" must not be left over once the logo step has been given
    // up.
    EXPECT_FALSE(QFileInfo::exists(QDir(supportFolder()).filePath(QStringLiteral("company/%1.restoring").arg(*company.id))));
    EXPECT_EQ(products(), QStringList({"BEFORE"}));
}

// The company file cannot be replaced: the former file is put back and the person told so; when even that fails, the
// message says where the books are (the safety copy), and the safety copy is kept.
TEST_F(BackupRestore, AFailedSwapPutsTheFormerFileBackOrSaysWhereTheSafetyCopyLies)
{
    const QString file = CompanyFile::path(company.databaseFile);
    // Runs one restore that fails at the "swap" step and returns the message it gave. With
    // putBackFails false the hook lets "put back" through, so the real code restores the former
    // file; with true that step throws as well.
    const auto restoreFailing = [&](bool putBackFails, const QDateTime& moment) {
        CompanyRestore::setStepHookForTests([&](const QString& step) {
            if (step == "swap") {
                QFile::remove(file); // the old file is gone, the new one does not come
                throw AppException("Permission denied");
            }
            if (step == "put back" && putBackFails)
                throw AppException("No space left on device");
        });
        QString message;
        try {
            CompanyRestore::restore(company, backup, source(), moment);
            ADD_FAILURE() << "the restore went through";
        } catch (const AppException& e) {
            message = e.message();
        }
        // The hook captures local variables by reference and would make later restores fail too,
        // so it is cleared before the lambda returns.
        CompanyRestore::setStepHookForTests({});
        return message;
    };

    const QString putBack = restoreFailing(false, QDateTime(QDate(2026, 6, 1), QTime(9, 30)));
    EXPECT_EQ(putBack, QStringLiteral("Could not replace the company file %1: Permission denied\nThe company was left as it was.").arg(file));
    EXPECT_EQ(products(), QStringList({"BEFORE", "AFTER"}));
    DatabaseHelper::instance().closeCurrentDatabase();

    // One minute later than the first run, so the two safety copies get different names: 093000
    // and 093100.
    const QString lost = restoreFailing(true, QDateTime(QDate(2026, 6, 1), QTime(9, 31)));
    EXPECT_TRUE(lost.startsWith(QStringLiteral("Could not replace the company file %1: Permission denied\nPutting the former "
                                               "file back failed too (No space left on device), so the company file is "
                                               "missing; your data is in the safety copy ")
                                    .arg(file)))
        << lost.toStdString();
    // The message ends with the safety copy's path, so the text after the last space is that path,
    // provided the path itself has no space in it.
    const QString safetyCopy = lost.mid(lost.lastIndexOf(' ') + 1);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(safetyCopy).isFile()) << safetyCopy.toStdString();
    EXPECT_EQ(readCopy(safetyCopy, "SELECT group_concat(name) FROM products"), "BEFORE,AFTER");
}

// A damaged file, a file of another kind or of a newer version is refused before anything changes, as is a company
// open in another program.
TEST_F(BackupRestore, RefusedFilesAndOpenCompaniesLeaveTheCompanyAsItWas)
{
    const QString file = QDir(backup).filePath("Companies/test.db");
    // Read once while the backup is intact; each case below starts again from these bytes.
    const QByteArray good = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    // One above the current schema version is the smallest number that has to be refused.
    const auto newer = [&] { writeCopy(file, QStringLiteral("PRAGMA user_version = %1").arg(DatabaseHelper::schemaVersion + 1)); };
    // The registry is a sound SQLite database with other tables, so only a look at its contents
    // can refuse it. QFile::copy does not overwrite, hence the removal first.
    const auto notACompany = [&] {
        QFile::remove(file);
        QFile::copy(QDir(backup).filePath("registry.db"), file);
    };
    const auto text = [&] { writeFile(file, QByteArray("not a database, only some text ").repeated(200)); };
    const auto damaged = [&] {
        QByteArray bytes = good;
        // The first 4096 bytes stay as they were, so the file still begins like a SQLite database.
        // From there on every seventh byte is overwritten, which only a check of the pages
        // themselves can find.
        for (int i = 4096; i < bytes.size(); i += 7)
            bytes[i] = char(0x5a);
        writeFile(file, bytes);
    };
    struct Case {
        const char* kind;
        std::function<void()> spoil;
        QString says;
    };
    const QList<Case> cases = {
        {"text file", text, "damaged or is not a database"},
        {"damaged pages", damaged, "damaged"},
        {"registry", notACompany, "not a Quarvo company file"},
        {"newer version", newer, "newer version"},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's damage, so that each refusal has a single cause.
        writeFile(file, good);
        c.spoil();
        try {
            CompanyRestore::restore(company, backup, source());
            ADD_FAILURE() << c.kind << " was restored";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains(c.says, Qt::CaseInsensitive)) << c.kind << ": " << e.message().toStdString();
        }
        EXPECT_EQ(products(), QStringList({"BEFORE", "AFTER"})) << c.kind;
        EXPECT_FALSE(QFileInfo::exists(safetyFolder())) << c.kind;
    }

    writeFile(file, good);
    // The company is closed first, so that the lock below stands for another program's hold on the
    // file and not for this one's.
    DatabaseHelper::instance().closeCurrentDatabase();
    {
        // Held only for this block; its end releases the file, so that products() can open the
        // company again afterwards.
        CompanyFileLock elsewhere(CompanyFile::path(company.databaseFile));
        try {
            CompanyRestore::restore(company, backup, source());
            ADD_FAILURE() << "restored over an open company";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains("open in another Quarvo window")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(products(), QStringList({"BEFORE", "AFTER"}));
    EXPECT_FALSE(QFileInfo::exists(safetyFolder()));
}

} // namespace
