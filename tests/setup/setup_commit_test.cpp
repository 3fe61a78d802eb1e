/*
 * Drives SetupScreenState without its screen, from the choice of a region to the commit, and reads
 * the outcome back from the company file and the registry. The tests take a wizard from
 * filledWizard(), change a few fields and, where a commit is wanted, call primaryAction(), which
 * checks the current step, moves on from steps 1 and 2 and commits on step 3. The commit saves the
 * company file before the registry marks the company COMPLETED, so the two are checked separately:
 * a failure in between leaves a saved profile without a completed setup.
 */
#include "setup_fixture.h"

#include "data/company_file/registry_database_helper.h"
#include "core/app_paths.h"
#include "data/company_file/sql.h"
#include "presentation/setup/configuration_screen_state.h"

#include <QSignalSpy>

namespace {

// One choice of region sets currency, state, financial year and tax components together. The year
// is the one that holds the wizard's today, 14 December 2026: with an April start it runs from
// 2026-04-01 to 2027-03-31, with a January start from 2026-01-01 to 2026-12-31.
TEST_F(SetupWizardTest, RegionCascadeBringsEachRegimesDefaults)
{
    auto wizard = filledWizard();
    EXPECT_FALSE(wizard->isLoadingMasters);
    EXPECT_EQ(wizard->selectedRegionCode, "IN-TN");
    EXPECT_EQ(wizard->selectedCurrencyCode, "INR");
    EXPECT_EQ(wizard->stateField, "TAMIL NADU");
    EXPECT_EQ(wizard->fyStartDate, QDate(2026, 4, 1));
    EXPECT_EQ(wizard->fyEndDate, QDate(2027, 3, 31));
    EXPECT_EQ(wizard->taxComponents.size(), 3);
    EXPECT_EQ(wizard->taxLabel(), "GSTIN");

    chooseRegion(*wizard, "AE");
    EXPECT_EQ(wizard->selectedCurrencyCode, "AED");
    EXPECT_EQ(wizard->stateField, "DUBAI");
    EXPECT_EQ(wizard->stateCaption(), "EMIRATE JURISDICTION *");
    EXPECT_EQ(wizard->stateChoices().size(), 7);
    EXPECT_EQ(wizard->fyStartDate, QDate(2026, 1, 1));
    EXPECT_EQ(wizard->fyEndDate, QDate(2026, 12, 31));
    ASSERT_EQ(wizard->taxComponents.size(), 1);
    EXPECT_EQ(wizard->taxComponents.first().value("component_name"), "VAT");

    // A state typed outside the list keeps its text while the choice shows the regime's default.
    wizard->stateField = QStringLiteral("sharjah");
    // The match ignores case, and the choice shows the list's own spelling.
    EXPECT_EQ(wizard->stateChoiceShown(), "SHARJAH");
    wizard->stateField = QStringLiteral("NOWHERE");
    EXPECT_EQ(wizard->stateChoiceShown(), "DUBAI");

    // Turning tax on runs the cascade again: the region's currency and year come back.
    wizard->selectCurrency("INR");
    wizard->setFyStartDate(QDate(2026, 7, 1));
    // INR and the July start differ from the AE defaults on purpose: the two checks after this
    // call can pass only if it sets both values anew. A currency or year picked by hand is
    // therefore lost when tax is turned on afterwards.
    wizard->setTaxEnabled(true);
    EXPECT_EQ(wizard->selectedCurrencyCode, "AED");
    EXPECT_EQ(wizard->fyStartDate, QDate(2026, 1, 1));
    wizard->taxNumberField = QStringLiteral("100123456700003");
    // Turning tax off empties the number as well as the components, so a number typed earlier
    // cannot end up in the profile of a company without tax.
    wizard->setTaxEnabled(false);
    EXPECT_TRUE(wizard->taxNumberField.isEmpty());
    EXPECT_TRUE(wizard->taxComponents.isEmpty());
}

// One company to set up: region, taxOn and taxNumber go into the wizard, the other fields are what
// the stored profile must hold. Without tax the rate is 0, while regime, currency and state stay
// those of the region. The unnamed namespace keeps this struct apart from the one of the same name
// in regime_rules_test.cpp.
struct RegimeCase {
    const char* region;
    bool taxOn;
    const char* currency;
    const char* symbol;
    int decimals;
    double taxRate;
    const char* regime;
    const char* state;
    const char* taxNumber; // as typed, and as stored (capitals, no blanks)
    const char* storedTaxNumber;
};

class SetupRegimeProfile : public SetupWizardTest, public ::testing::WithParamInterface<RegimeCase> {};

// The input is untidy on purpose, to show what the commit cleans: "  test traders " is stored
// trimmed and in capitals, while the e-mail address is only trimmed and keeps its case.
TEST_P(SetupRegimeProfile, WritesTheProfileAndOpeningBalances)
{
    const RegimeCase& c = GetParam();
    auto wizard = filledWizard();
    wizard->companyNameField = QStringLiteral("  test traders ");
    wizard->industryType = QStringLiteral("AUTOSPARES");
    chooseRegion(*wizard, c.region);
    // The number is typed after the switch because turning tax off empties it, and the region is
    // chosen before because turning tax on runs the cascade for the region selected.
    wizard->setTaxEnabled(c.taxOn);
    if (c.taxOn)
        wizard->taxNumberField = QString::fromUtf8(c.taxNumber);
    wizard->cashOpeningField = QStringLiteral("5,000");
    wizard->bankOpeningField = QStringLiteral(" 20000.50 ");
    wizard->bankNameField = QStringLiteral(" hdfc bank ");
    QSignalSpy completed(wizard.get(), &SetupScreenState::setupCompleted);
    for (int step = 1; step <= 3; ++step)
        wizard->primaryAction();
    // A refused step leaves its messages in fieldErrors, so the count printed here tells a failed
    // field check from a commit that failed later.
    ASSERT_EQ(completed.count(), 1) << wizard->fieldErrors.size();

    const auto profile = sql::row(db(), "SELECT * FROM company_profile");
    ASSERT_TRUE(profile);
    EXPECT_EQ(count("company_profile"), 1);
    EXPECT_EQ(profile->value("company_name"), "TEST TRADERS");
    EXPECT_EQ(profile->value("email"), "Accounts@Test.in");
    EXPECT_EQ(profile->value("address"), "12 Main Road, Chennai");
    EXPECT_EQ(profile->value("phone"), "9988776655");
    EXPECT_EQ(profile->value("currency_code"), c.currency);
    EXPECT_EQ(profile->value("currency_symbol").toString(), QString::fromUtf8(c.symbol));
    EXPECT_EQ(profile->value("decimal_places").toInt(), c.decimals);
    EXPECT_EQ(profile->value("tax_enabled").toInt(), c.taxOn ? 1 : 0);
    EXPECT_NEAR(profile->value("tax_rate").toDouble(), c.taxRate, 1e-9);
    EXPECT_EQ(profile->value("tax_regime"), c.regime);
    EXPECT_EQ(profile->value("state_region"), c.state);
    // IS NOT also counts accounts whose state is NULL; with <> the comparison would give NULL for
    // them and they would slip through.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE state_region IS NOT ?", {QString::fromUtf8(c.state)}).toInt(), 0)
        << "every account of the company carries the state picked";
    // A company without tax stores NULL here, not an empty text.
    if (c.taxOn)
        EXPECT_EQ(profile->value("gstin"), c.storedTaxNumber);
    else
        EXPECT_TRUE(profile->value("gstin").isNull());
    EXPECT_EQ(profile->value("region_id").toInt(), wizard->selectedRegion()->value("id").toInt());
    EXPECT_EQ(profile->value("fy_start_date"), wizard->fyStartDate.toString(Qt::ISODate));
    EXPECT_EQ(profile->value("fy_end_date"), wizard->fyEndDate.toString(Qt::ISODate));
    EXPECT_EQ(profile->value("industry_type"), "AUTOSPARES");
    EXPECT_EQ(profile->value("backup_path"), AppPaths::defaultBackupFolder());
    EXPECT_FALSE(profile->value("installation_date").toString().isEmpty());
    // The wizard's bank is account 1002: it takes the typed name, trimmed and in capitals, and the
    // opening balance, with " 20000.50 " read as 20000.50.
    EXPECT_EQ(sql::scalar(db(), "SELECT name FROM chart_of_accounts WHERE code = 1002"), "HDFC BANK");
    EXPECT_NEAR(sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = 1002").toDouble(), 20000.50, 1e-9);
    EXPECT_EQ(profile->value("default_bank_code").toInt(), 1002) << "the wizard's bank is the default settlement bank";
    EXPECT_EQ(setupStatus(), "COMPLETED");
}

// The configuration screen of a company the wizard made finds its settlement bank: nothing is asked, and the first
// commit, of the print mode alone on its own tab, goes through.
TEST_F(SetupWizardTest, TheWizardsBankIsTheDefaultSettlementBankOfTheConfiguration)
{
    auto wizard = filledWizard();
    wizard->bankNameField = QStringLiteral("canara bank");
    for (int step = 1; step <= 3; ++step)
        wizard->primaryAction();
    ASSERT_EQ(setupStatus(), "COMPLETED");

    ConfigurationScreenState configuration;
    QStringList said;
    FunctionReport report([&](ToastType, const QString& message) { said << message; });
    // The report is set before the load, so that a message raised while loading also lands in said
    // and fails the check that nothing was said.
    configuration.setUserReport(&report);
    configuration._loadAllCurrentSystemData();
    ASSERT_FALSE(configuration.loadError);
    EXPECT_EQ(configuration.selectedBankCode, 1002);
    EXPECT_EQ(configuration.settlementChoices().value(0).first, "CANARA BANK (#1002)");
    EXPECT_TRUE(said.isEmpty());
    configuration.setCurrentTab(ConfigurationScreenState::Tab::Printing);
    configuration.setInvoicePrintMode(QStringLiteral("DIRECT"));
    EXPECT_TRUE(configuration._saveModifiedConfigurations());
    EXPECT_EQ(configuration.currentTab, ConfigurationScreenState::Tab::Printing);
    const auto profile = sql::row(db(), "SELECT invoice_print_mode, default_bank_code FROM company_profile").value();
    EXPECT_EQ(profile.value("invoice_print_mode"), "DIRECT");
    EXPECT_EQ(profile.value("default_bank_code").toInt(), 1002);
}

// IN-TN and OMAN run with tax on and off, AE with tax on only. OMAN covers the currency with 3
// decimals.
INSTANTIATE_TEST_SUITE_P(Regimes, SetupRegimeProfile, ::testing::Values(
    RegimeCase{"IN-TN", true, "INR", "₹", 2, 18.0, "INDIAN_GST", "TAMIL NADU", " 33abcde1234f1z5 ", "33ABCDE1234F1Z5"},
    RegimeCase{"IN-TN", false, "INR", "₹", 2, 0.0, "INDIAN_GST", "TAMIL NADU", "", ""},
    RegimeCase{"OMAN", true, "OMR", "RO", 3, 5.0, "OMAN_VAT", "MUSCAT", " om1100012345 ", "OM1100012345"},
    RegimeCase{"OMAN", false, "OMR", "RO", 3, 0.0, "OMAN_VAT", "MUSCAT", "", ""},
    RegimeCase{"AE", true, "AED", "AED", 2, 5.0, "UAE_VAT", "DUBAI", " 100123456700003 ", "100123456700003"}));

// The first commit fails halfway, with the company file saved and the registry not updated. The
// second must complete the setup from there without adding another profile or another opening
// voucher.
TEST_F(SetupWizardTest, CommitAgainAfterARegistryFailureKeepsOneProfileAndOneJournal)
{
    auto wizard = filledWizard();
    wizard->cashOpeningField = QStringLiteral("1000");
    wizard->bankOpeningField = QStringLiteral("250.25");
    wizard->currentStep = 3;
    QStringList errors;
    FunctionReport report([&](ToastType, const QString& message) { errors << message; });
    wizard->setUserReport(&report);
    const QSqlDatabase registry = RegistryDatabaseHelper::instance().database();
    // Renaming the table makes the registry update fail while the company file stays usable, and
    // renaming it back restores the company's row untouched.
    sql::exec(registry, "ALTER TABLE companies RENAME TO companies_away");

    wizard->primaryAction();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.first().startsWith("System Setup Error: "));
    // After a failure the wizard stays on step 3 and is no longer committing, so the same button
    // can be pressed again.
    EXPECT_EQ(wizard->currentStep, 3);
    EXPECT_FALSE(wizard->isCommitting);
    EXPECT_EQ(count("company_profile"), 1); // the save went through before the registry failed

    sql::exec(registry, "ALTER TABLE companies_away RENAME TO companies");
    wizard->primaryAction();
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(setupStatus(), "COMPLETED");
    EXPECT_EQ(count("company_profile"), 1);
    EXPECT_EQ(count("voucher_headers", "voucher_number = 'JV/OP-BAL/0001'"), 1);
    // The opening voucher has three lines: cash 1000 and bank 250.25 as debits, and one credit
    // that balances them. The debits add up to 1250.25 and the signed sum is 0. The query reads
    // the whole table, so a second voucher would show as more than 3 lines.
    const auto lines = sql::row(db(), "SELECT COUNT(*) AS n, SUM(amount * account_sign) AS net, "
                                      "SUM(CASE WHEN account_sign > 0 THEN amount ELSE 0 END) AS debit FROM voucher_lines");
    EXPECT_EQ(lines->value("n").toInt(), 3);
    EXPECT_NEAR(lines->value("net").toDouble(), 0.0, 1e-9);
    EXPECT_NEAR(lines->value("debit").toDouble(), 1250.25, 1e-9);

    // A completed wizard never commits a second time.
    wizard->primaryAction();
    EXPECT_EQ(count("voucher_headers"), 1);
}

// One bad entry: the step it is made on, the field, the text typed and the exact message expected.
struct BadInputCase {
    int step;
    SetupScreenState::Field field;
    const char* text;
    const char* message;
};

class SetupBadInput : public SetupWizardTest, public ::testing::WithParamInterface<BadInputCase> {};

// The wizard is good apart from the field under test, so exactly one error may appear, and it must
// be that field's.
TEST_P(SetupBadInput, ShowsTheMessageAndWritesNothing)
{
    const BadInputCase& c = GetParam();
    auto wizard = filledWizard();
    // Without tax an empty number is accepted, so this case needs tax on to be refused.
    if (c.field == SetupScreenState::Field::TaxNumber)
        wizard->setTaxEnabled(true);
    if (c.field == SetupScreenState::Field::State) {
        // A region without a state list takes a typed state.
        sql::exec(db(), "INSERT INTO region_master (region_code, country_name, tax_regime, tax_label, standard_rate) "
                        "VALUES ('US', 'United States', 'US_SALES_TAX', 'EIN', 0)");
        // The wizard read its masters in filledWizard(), before the new row existed, so they are
        // read again.
        wizard->_fetchLocalizationMastersFromDb();
        chooseRegion(*wizard, "US");
        // The cascade fills in a state even without a list, so the blank text of the case has to
        // be set after it.
        EXPECT_EQ(wizard->stateField, "DELAWARE");
    }
    wizard->currentStep = c.step;
    wizard->setField(c.field, QString::fromUtf8(c.text));
    wizard->primaryAction();
    EXPECT_EQ(wizard->currentStep, c.step);
    EXPECT_EQ(wizard->fieldErrors.value(c.field), QString::fromUtf8(c.message));
    EXPECT_EQ(wizard->fieldErrors.size(), 1);
    EXPECT_EQ(count("company_profile"), 0);
    EXPECT_EQ(count("voucher_headers"), 0);
    EXPECT_EQ(setupStatus(), "PENDING");
}

using F = SetupScreenState::Field;
// Blanks alone count as empty. A comma is taken as a thousands separator, as in the "5,000" of the
// profile test, but "5.000,00" is no number. "-100" does read as a number and so gets the message
// about negative balances instead.
INSTANTIATE_TEST_SUITE_P(Fields, SetupBadInput, ::testing::Values(
    BadInputCase{1, F::CompanyName, " ", "Company identity required."},
    BadInputCase{1, F::Phone, "", "Contact number required."},
    BadInputCase{1, F::Phone, "+91 9988", "Enter a valid phone number."}, // 7 digits at the least
    BadInputCase{1, F::Email, "owner@shop", "Enter a valid email address."},
    BadInputCase{1, F::Address, "", "Physical location data required."},
    BadInputCase{2, F::State, "  ", "Required."},
    BadInputCase{2, F::TaxNumber, " ", "Mandatory registration identifier required."},
    BadInputCase{3, F::CashOpening, "", "Provide a valid decimal entry."},
    BadInputCase{3, F::CashOpening, "-100", "Opening balance cannot be negative."},
    BadInputCase{3, F::BankOpening, "12a", "Provide a valid decimal entry."},
    BadInputCase{3, F::BankOpening, "5.000,00", "Provide a valid decimal entry."},
    BadInputCase{3, F::BankOpening, "-0.5", "Opening balance cannot be negative."}));

TEST_F(SetupWizardTest, CommitWithoutItsMastersOrYearWritesNothing)
{
    auto wizard = filledWizard();
    wizard->currentStep = 3;
    QStringList errors;
    FunctionReport report([&](ToastType, const QString& message) { errors << message; });
    wizard->setUserReport(&report);
    // The code is taken without complaint here; that USD has no master row is told only at the
    // commit, hence exactly two errors in the end.
    wizard->selectCurrency("USD");
    wizard->primaryAction();
    // With INR back, the second commit gets past the currency and stops at the missing year end.
    wizard->selectCurrency("INR");
    wizard->fyEndDate = QDate();
    wizard->primaryAction();
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.at(0), "System Setup Error: The currency USD is not in the currency list.");
    EXPECT_EQ(errors.at(1), "System Setup Error: The financial year start and end dates must be set.");
    EXPECT_EQ(wizard->currentStep, 3);
    EXPECT_EQ(count("company_profile"), 0);
    EXPECT_EQ(count("voucher_headers"), 0);
    EXPECT_EQ(setupStatus(), "PENDING");
}

// A master row that lacks what the books are written in stops the commit naming the row; nothing is made up (18 %,
// INR, "₹", 2 decimals). Masters that cannot be read are told at once, not first at the commit.
TEST_F(SetupWizardTest, AnIncompleteOrUnreadMasterRowIsToldAndNothingIsMadeUp)
{
    const struct {
        const char* change;
        bool taxOn;
        const char* says;
    } cases[] = {
        {"UPDATE currency_master SET symbol = '' WHERE currency_code = 'INR'", false,
         "System Setup Error: The currency master row INR is incomplete: it has no symbol."},
        {"UPDATE currency_master SET decimal_places = NULL WHERE currency_code = 'INR'", false,
         "System Setup Error: The currency master row INR is incomplete: it has no decimal places."},
        {"UPDATE region_master SET standard_rate = NULL WHERE region_code = 'IN-TN'", true,
         "System Setup Error: The tax region master row IN-TN is incomplete: it has no standard rate."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case spoils a master row inside a savepoint, so the next case starts from whole
        // masters again.
        sql::exec(db(), "SAVEPOINT masters");
        sql::exec(db(), c.change);
        // Made after the change, because filledWizard() reads the masters at once.
        auto wizard = filledWizard();
        wizard->setTaxEnabled(c.taxOn);
        if (c.taxOn)
            wizard->taxNumberField = QStringLiteral("33ABCDE1234F1Z5");
        wizard->currentStep = 3;
        QStringList errors;
        FunctionReport report([&](ToastType, const QString& message) { errors << message; });
        wizard->setUserReport(&report);
        wizard->primaryAction();
        EXPECT_EQ(errors, QStringList({c.says}));
        EXPECT_EQ(count("company_profile"), 0);
        // ROLLBACK TO undoes the change but keeps the savepoint open; RELEASE then removes it,
        // otherwise the savepoints would nest deeper with each case.
        sql::exec(db(), "ROLLBACK TO masters");
        sql::exec(db(), "RELEASE masters");
    }

    sql::exec(db(), "ALTER TABLE region_master RENAME TO regions_gone");
    // Built by hand, since filledWizard() reads the masters before a report could be set and the
    // message would be missed.
    SetupScreenState wizard(QStringLiteral("Test Traders"), QStringLiteral("test.db"));
    QStringList errors;
    FunctionReport report([&](ToastType, const QString& message) { errors << message; });
    wizard.setUserReport(&report);
    wizard._fetchLocalizationMastersFromDb();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "The tax regions and currencies could not be read: no such table: region_master");
    // A failed read ends the loading state too, and leaves the list of regions empty.
    EXPECT_FALSE(wizard.isLoadingMasters);
    EXPECT_TRUE(wizard.regionMasters.isEmpty());
}

} // namespace
