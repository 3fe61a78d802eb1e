#include "configuration_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"

void ConfigurationTest::SetUp()
{
    SetupWizardTest::SetUp();
    saveProfile();
    // As the setup wizard leaves it: its bank is the default settlement bank (set here by hand; the wizard's own
    // commit is checked in setup_commit_test).
    sql::exec(db(), "UPDATE company_profile SET default_bank_code = ?", {DatabaseHelper::setupBankAccount});
    RegistryDatabaseHelper::instance().markSetupCompleted(QStringLiteral("test.db"));
    state.setUserReport(&_report);
}

ConfigurationScreenState& ConfigurationTest::loaded()
{
    state._loadAllCurrentSystemData();
    return state;
}

QVariant ConfigurationTest::profileValue(const char* column)
{
    return DatabaseHelper::instance().getCompanyProfile()->value(QString::fromLatin1(column));
}
