/*
 * Keeps tests apart by pointing the application's paths at a temporary folder for the length of
 * one test. CompanyTest builds on this: its SetUp must run the base one first, so that test.db is
 * created in that folder.
 */
#include "support/app_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "core/app_paths.h"

#include <QDir>

void AppFolderTest::SetUp()
{
    ASSERT_TRUE(_dir.isValid());
    AppPaths::setApplicationSupportOverride(_dir.path());
}

void AppFolderTest::TearDown()
{
    // Both databases are closed before the override is lifted and before _dir deletes the folder,
    // as open files could prevent their removal.
    DatabaseHelper::instance().closeCurrentDatabase();
    RegistryDatabaseHelper::instance().close();
    AppPaths::setApplicationSupportOverride(QString());
}

QString AppFolderTest::companyFilePath(const QString& fileName) const
{
    return QDir(_dir.path()).filePath(QStringLiteral("Companies/") + fileName);
}

void CompanyTest::SetUp()
{
    AppFolderTest::SetUp();
    DatabaseHelper::instance().openCompanyDatabase(1, QStringLiteral("test.db"));
}

QSqlDatabase CompanyTest::db()
{
    return DatabaseHelper::instance().database();
}

void CompanyTest::saveProfile(const QString& fyStart, const QString& fyEnd)
{
    DatabaseHelper::instance().saveCompanyProfile(
        QString(), {{"company_name", "TEST TRADERS"}, {"phone", "9000000000"}, {"fy_start_date", fyStart}, {"fy_end_date", fyEnd}},
        0.0, 0.0);
}
