#include "setup_fixture.h"

#include "core/app_exception.h"
#include "data/company_maintenance.h"
#include "data/database_helper.h"
#include "data/registry_database_helper.h"
#include "data/sql.h"
#include "data/sqlite_store.h"

#include <QDir>
#include <QFile>

namespace {

class ManualBackup : public SetupWizardTest {
protected:
    void SetUp() override
    {
        SetupWizardTest::SetUp();
        saveProfile();
        ASSERT_TRUE(_destination.isValid());
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString companies() const { return QDir(supportFolder()).filePath("Companies"); }
    QStringList backupsIn(const QString& folder) const
    {
        return QDir(folder).entryList({"Quarvo_Backup_*"}, QDir::Dirs);
    }
    // A value read from a copied database through a connection of its own.
    QString readCopy(const QString& path, const QString& select)
    {
        QString value;
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy-check");
            copy.setDatabaseName(path);
            EXPECT_TRUE(copy.open());
            value = sql::scalar(copy, select).toString();
            copy.close();
        }
        QSqlDatabase::removeDatabase("copy-check");
        return value;
    }

    QTemporaryDir _destination;
};

TEST_F(ManualBackup, CopiesRegistryAndEveryCompanyWhileTheyStayOpen)
{
    // Rows still in the open company's log (not checkpointed into its file) are in the copy.
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('LIVE', 1, 2, 3)");
    writeFile(companies() + "/archive/2025/old.txt", "kept");
    writeFile(companies() + "/archive/notes.txt", "notes");
    const QString destination = _destination.filePath("not/yet/made");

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
    DatabaseHelper::instance().closeCurrentDatabase();
    RegistryDatabaseHelper::instance().close();
    const QString backup = CompanyMaintenance::createBackup(_destination.path());
    EXPECT_EQ(readCopy(backup + "/Companies/test.db", "SELECT company_name FROM company_profile"), "TEST TRADERS");
    EXPECT_EQ(backupsIn(_destination.path()).size(), 1);
}

TEST_F(ManualBackup, RefusedDestinationsAndMissingSourcesLeaveNothing)
{
    for (const QString& destination : {supportFolder(), supportFolder() + "/", companies() + "/../Companies/new"}) {
        try {
            CompanyMaintenance::createBackup(destination);
            ADD_FAILURE() << "backed up into " << destination.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), "Choose a backup folder outside the application data directory.");
        }
    }
    EXPECT_FALSE(QFileInfo::exists(companies() + "/new"));
    // A link that leads into the application-support folder is inside it too.
    ASSERT_TRUE(QFile::link(companies(), _destination.filePath("link")));
    EXPECT_THROW(CompanyMaintenance::createBackup(_destination.filePath("link/sub")), AppException);
    EXPECT_TRUE(CompanyMaintenance::liesInside(_destination.filePath("link/sub"), supportFolder()));
    EXPECT_FALSE(CompanyMaintenance::liesInside(supportFolder() + "-other", supportFolder()));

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

TEST_F(ManualBackup, FailedCopyRemovesTheHalfMadeBackup)
{
    // A file named as a database that is none fails the copy after the registry was copied.
    writeFile(companies() + "/zz/broken.db", "this is not a database file at all, just some text of enough length......"
                                             "................................................................");
    try {
        CompanyMaintenance::createBackup(_destination.path());
        FAIL() << "expected the backup to fail";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains("broken.db")) << e.message().toStdString();
    }
    EXPECT_TRUE(backupsIn(_destination.path()).isEmpty());
}

} // namespace
