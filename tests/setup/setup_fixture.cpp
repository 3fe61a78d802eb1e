/*
 * Registers one company for each test and hands out a wizard with its required fields filled. The
 * file name test.db ties them together: SetUp registers it, filledWizard opens with it and
 * setupStatus looks it up.
 */
#include "setup_fixture.h"

#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"

void SetupWizardTest::SetUp()
{
    CompanyTest::SetUp();
    CompanyInfo company;
    company.companyUuid = QStringLiteral("uuid-test");
    company.companyName = QStringLiteral("Test Traders");
    company.databaseFile = QStringLiteral("test.db");
    company.createdAt = QDateTime::currentDateTime();
    RegistryDatabaseHelper::instance().addCompany(company);
}

std::unique_ptr<SetupScreenState> SetupWizardTest::filledWizard()
{
    auto wizard = std::make_unique<SetupScreenState>(QStringLiteral("Test Traders"), QStringLiteral("test.db"));
    // A fixed today keeps the financial year the same on whatever day the tests run. It is set
    // before the masters are read, as that already chooses a region and its year.
    wizard->setToday(QDate(2026, 12, 14));
    wizard->_fetchLocalizationMastersFromDb();
    wizard->phoneField = QStringLiteral("9988776655");
    wizard->emailField = QStringLiteral(" Accounts@Test.in ");
    wizard->addressField = QStringLiteral(" 12 Main Road, Chennai ");
    return wizard;
}

void SetupWizardTest::chooseRegion(SetupScreenState& wizard, const QString& regionCode)
{
    wizard._handleRegionCascadeUpdates(regionCode);
}

QString SetupWizardTest::setupStatus()
{
    return sql::scalar(RegistryDatabaseHelper::instance().database(),
                       QStringLiteral("SELECT setup_status FROM companies WHERE database_file = 'test.db'")).toString();
}

int SetupWizardTest::count(const QString& table, const QString& where)
{
    // Both texts go into the statement as they are, so pass fixed SQL only.
    return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}
