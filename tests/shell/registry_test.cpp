/*
 * Exercises the registry database that lists the companies, and the text and defaults of a company
 * record. Registry tests work through the one shared helper in an application folder provided by
 * the fixture, and look past its methods with plain SQL where a flag is not visible through them.
 * The database is opened on first use, so a test that needs a missing or damaged file must act
 * before the first query. The record test at the end needs no database.
 */
#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"

#include <QFile>
#include <QUuid>

namespace {

// Makes a record ready for addCompany(). The identifier is new on each call and also names the
// database file, so two companies differ in both even when their names are equal.
CompanyInfo newCompany(const QString& name)
{
    CompanyInfo info;
    info.companyUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    info.companyName = name;
    info.databaseFile = info.companyUuid + ".db";
    info.createdAt = QDateTime::currentDateTime();
    return info;
}

} // namespace

using Registry = AppFolderTest;

TEST_F(Registry, CreatedWithItsTablesOnFirstUse)
{
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    // Asking for the path does not create the file; the first query on the next line does.
    EXPECT_FALSE(QFile::exists(registry.databasePath()));
    EXPECT_TRUE(registry.isFirstCompany());
    EXPECT_TRUE(QFile::exists(registry.databasePath()));
    EXPECT_EQ(sql::scalar(registry.database(), "PRAGMA user_version").toInt(), 1);
    QStringList tables;
    // sqlite_sequence is SQLite's own table for AUTOINCREMENT counters, so it is left out.
    for (const auto& r : sql::rows(registry.database(), "SELECT name FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence' ORDER BY name"))
        tables << r.value("name").toString();
    EXPECT_EQ(tables, QStringList({"app_settings", "companies"}));
}

TEST_F(Registry, OperationsKeepTheRowsAndFlags)
{
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    const qint64 gamma = registry.addCompany(newCompany("gamma"));
    const qint64 alpha = registry.addCompany(newCompany("alpha"));
    const qint64 beta = registry.addCompany(newCompany("Beta"));

    QStringList names;
    for (const CompanyInfo& c : registry.getCompanies())
        names << c.companyName;
    // The order ignores case. Comparing by character code would put "Beta" first, since capitals
    // come before small letters.
    EXPECT_EQ(names, QStringList({"alpha", "Beta", "gamma"}));
    EXPECT_EQ(registry.getCompanies().first().setupStatus, "PENDING");

    registry.setDefaultCompany(beta);
    registry.deleteCompany(beta);
    // A deleted company leaves the count, yet its name is still found, whatever its case.
    EXPECT_EQ(registry.totalCompanies(), 2);
    EXPECT_TRUE(registry.companyExists("BETA"));
    // A deleted default passes its mark to a listed company.
    EXPECT_EQ(sql::scalar(registry.database(), "SELECT is_default FROM companies WHERE id = ?", {beta}).toInt(), 0);
    EXPECT_EQ(sql::scalar(registry.database(), "SELECT SUM(is_default) FROM companies WHERE is_active = 1").toInt(), 1);
    // The mark moves rather than adds up: the sum over all rows, deleted ones included, stays 1.
    registry.setDefaultCompany(alpha);
    EXPECT_EQ(sql::scalar(registry.database(), "SELECT SUM(is_default) FROM companies").toInt(), 1);

    registry.renameCompany(gamma, "Gamma Traders");
    registry.updateLastOpened(gamma);
    // "Gamma Traders" still sorts after "alpha", so the last entry is the renamed company.
    const CompanyInfo renamed = registry.getCompanies().last();
    EXPECT_EQ(renamed.companyName, "Gamma Traders");
    ASSERT_TRUE(renamed.lastOpened);
    EXPECT_EQ(renamed.lastOpenedText(), "Today");

    registry.markSetupCompleted(renamed.databaseFile);
    EXPECT_EQ(registry.getCompanies().last().setupStatus, "COMPLETED");
    registry.updateCompanySetupStatus(gamma);
    EXPECT_EQ(registry.getCompanies().last().setupStatus, "PENDING");

    registry.deleteCompany(alpha);
    registry.deleteCompany(gamma);
    // Only listed companies count here: with all three deleted, the next one is a first company
    // again.
    EXPECT_TRUE(registry.isFirstCompany());
}

TEST_F(Registry, DuplicateIdentifierIsRefused)
{
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    CompanyInfo a = newCompany("A");
    registry.addCompany(a);
    // The name differs while the identifier and file stay the same, so the refusal cannot come
    // from the name.
    a.companyName = "B";
    EXPECT_THROW(registry.addCompany(a), AppException);
    EXPECT_EQ(registry.totalCompanies(), 1);
}

TEST_F(Registry, DamagedFileIsReportedAndKept)
{
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    QFile file(registry.databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written before anything opens the database. The bytes lack SQLite's file header, so the
    // first query fails; the unchanged size shows that no fresh registry was put in its place.
    file.write(QByteArray(2048, 'z'));
    file.close();
    EXPECT_THROW(registry.getCompanies(), AppException);
    EXPECT_EQ(QFileInfo(registry.databasePath()).size(), 2048);
}

TEST(CompanyInfoRecord, LastOpenedTextAndDefaults)
{
    // A fixed present keeps the expected texts independent of the day the test runs.
    const QDateTime now(QDate(2026, 4, 4), QTime(12, 0));
    struct Case { QVariant lastOpened; QString expected; };
    const Case cases[] = {
        {QVariant(), "Never"},
        {"not a date", "Never"},
        {"2026-04-03T13:00:00.000", "Today"},     // 23 hours ago, the previous calendar day
        {"2026-04-03T12:00:00.000", "Yesterday"}, // 24 hours
        {"2026-03-30T12:00:00.000", "5 days ago"},
        {"2026-03-05T12:00:00.000", "05-03-2026"},
        {"2026-03-05T11:07:09.123456", "05-03-2026"},
    };
    // Days are counted as full 24 hours, not by calendar date: 23 hours give "Today" and 24 give
    // "Yesterday". From 30 March to 4 April, noon to noon, is 5 days; at 30 days the date is shown
    // instead, day first.
    for (const Case& c : cases) {
        const CompanyInfo info = CompanyInfo::fromMap({{"last_opened", c.lastOpened}});
        EXPECT_EQ(info.lastOpenedText(now), c.expected) << c.lastOpened.toString().toStdString();
    }
    // Null flags fall in opposite ways: a company counts as active unless told otherwise, but
    // never as the default.
    const CompanyInfo empty = CompanyInfo::fromMap({{"is_active", QVariant()}, {"is_default", QVariant()}});
    EXPECT_TRUE(empty.isActive);
    EXPECT_FALSE(empty.isDefault);
    EXPECT_EQ(empty.setupStatus, "PENDING");
    EXPECT_FALSE(empty.id.has_value());
    CompanyInfo path;
    // Only the last part of the path is the name.
    path.databaseFile = "x/y/abc.db";
    EXPECT_EQ(path.databaseName(), "abc.db");
}
