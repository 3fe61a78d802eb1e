/*
 * Drives ConfigurationScreenState against a company database: a test arranges rows with plain SQL,
 * loads the form, edits it through its setters, commits, and compares the stored columns and the
 * messages told to the user. The fixture's state, loaded by loaded(), sends its messages to the
 * reports list; tests that need an untouched form build their own. Where such a form has a report,
 * it is set before the load, because loading can already tell something. A commit depends on a
 * load that succeeded: after a failed one it writes nothing. Backup, repricing, reset and logo
 * upload act at once, without a commit.
 */
#include "configuration_fixture.h"

#include "data/company_file/database_helper.h"
#include "core/app_paths.h"
#include "data/company_file/sql.h"
#include "support/console_capture.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// Stored values and nulls are mixed in one row, so a fallback applied to the wrong column shows
// up. Numbers reach the form as text with one decimal: the stored rate 5 is shown as "5.0".
TEST_F(ConfigurationTest, LoadShowsStoredValuesAndTheFallbacksOfNullColumns)
{
    // The two null columns fall back differently: the printer name becomes an empty field, while
    // the print mode becomes "PREVIEW".
    sql::exec(db(), "UPDATE company_profile SET gstin = '33AAA', tax_enabled = 1, tax_regime = 'OMAN_VAT', tax_rate = 5, "
                    "pos_printer_name = NULL, invoice_print_mode = NULL, industry_type = 'AUTOSPARES', default_bank_code = 1002");
    // Two bank rows share account 1002 so that the order matters: the form must show the one
    // inserted first. Its null branch name has to arrive as an empty field. The code is written as
    // text here but as a number in the profile, and the two must still match.
    sql::exec(db(), "INSERT INTO company_bank_accounts (account_code, bank_name, branch_name, upi_id) VALUES "
                    "('1002', 'HDFC', NULL, 'shop@okhdfc'), ('1002', 'LATER', 'X', 'y')");
    // A cash account beside the bank account gives the filter in settlementChoices() something to
    // leave out.
    sql::exec(db(), "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) VALUES (1010, 'Petty cash', 'ASSETS', 'CASH')");
    loaded();
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(state.text(Text::CompanyName), "TEST TRADERS");
    EXPECT_EQ(state.text(Text::TaxNumber), "33AAA");
    EXPECT_EQ(state.text(Text::Markup), "20.0");
    EXPECT_EQ(state.text(Text::TaxRate), "5.0");
    EXPECT_EQ(state.text(Text::PosPrinter), "") << "no receipt printer chosen: none shown";
    EXPECT_EQ(state.text(Text::BackupFolder), AppPaths::defaultBackupFolder());
    EXPECT_EQ(state.invoicePrintMode, "PREVIEW");
    EXPECT_EQ(state.industryType, "AUTOSPARES");
    EXPECT_TRUE(state.taxEnabled);
    EXPECT_EQ(state.taxRegime, "OMAN_VAT");
    EXPECT_EQ(state.selectedBankCode, 1002);
    EXPECT_EQ(state.text(Text::BankName), "HDFC") << "the first bank row of the account";
    EXPECT_EQ(state.text(Text::BranchName), "");
    EXPECT_EQ(state.text(Text::UpiId), "shop@okhdfc");
    // The codes are dropped and the labels kept: a label is the account name in capitals followed
    // by its code, and is what the user picks from.
    QStringList choices;
    for (const auto& [label, code] : state.settlementChoices())
        choices << label;
    EXPECT_EQ(choices, QStringList({"DEFAULT BANK ACCOUNT (#1002)"})) << "bank accounts only: cash has no bank details";

    // An empty stored folder stays empty; only a null column takes the fallback.
    sql::exec(db(), "UPDATE company_profile SET backup_path = '', default_bank_code = 'none'");
    // A second form is used so that values left over from the first load cannot satisfy the
    // checks. The stored code 'none' is no number, so no account is selected.
    ConfigurationScreenState again;
    again._loadAllCurrentSystemData();
    EXPECT_EQ(again.text(Text::BackupFolder), "");
    EXPECT_FALSE(again.selectedBankCode);
}

// A read that fails while the form loads leaves blanks and defaults where the stored values are: the failure is told
// and a commit afterwards (even once the file reads again) writes nothing.
TEST_F(ConfigurationTest, CommitAfterAFailedLoadWritesNothing)
{
    // The values are ones a blank form would visibly destroy: a tax number, a regime other than
    // the Indian one and a settlement account.
    sql::exec(db(), "UPDATE company_profile SET gstin = '33AAACB1234F1Z5', tax_enabled = 1, tax_regime = 'OMAN_VAT', tax_rate = 5, "
                    "default_bank_code = 1002");
    sql::exec(db(), "INSERT INTO company_bank_accounts (account_code, bank_name, account_number) VALUES ('1002', 'HDFC', '1234')");
    // Snapshots every column of both rows a commit can touch, so the later comparison also catches
    // a change to a column that this test does not name.
    const auto stored = [this] {
        return std::make_pair(sql::row(db(), "SELECT * FROM company_profile").value(),
                              sql::row(db(), "SELECT * FROM company_bank_accounts").value());
    };
    const auto before = stored();
    // The load reads all three tables. Each is made unreadable in turn, because a failure in a
    // later read must block the commit just as one in the first does.
    for (const char* unreadable : {"company_profile", "company_bank_accounts", "chart_of_accounts"}) {
        SCOPED_TRACE(unreadable);
        ConfigurationScreenState form;
        QStringList said;
        // The type is kept with the text, so a failure told as a success or a hint would not pass
        // as an error.
        FunctionReport report([&](ToastType type, const QString& message) {
            said << (type == ToastType::error ? "error: " : "other: ") + message;
        });
        form.setUserReport(&report);
        // Renaming the table makes the real query fail with a database error that names the table,
        // which the message must pass on.
        sql::exec(db(), QStringLiteral("ALTER TABLE %1 RENAME TO hidden").arg(unreadable));
        ConsoleCapture console;
        form._loadAllCurrentSystemData();
        // The table is back before the commit is tried. The refusal below therefore comes from the
        // remembered loadError and not from a second failing query.
        sql::exec(db(), QStringLiteral("ALTER TABLE hidden RENAME TO %1").arg(unreadable));
        EXPECT_FALSE(form.isLoading);
        ASSERT_TRUE(form.loadError);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith("error: The configuration could not be loaded: ")) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(unreadable)) << "the database's reason: " << said[0].toStdString();
        EXPECT_FALSE(form.hasUncommittedEdits()) << "nothing that could be kept: leaving asks nothing";

        // Real edits and a picked account must not unlock the commit: the remaining fields still
        // hold blanks that would overwrite stored values.
        form.setText(Text::CompanyName, "Other Name");
        form.selectSettlementAccount(1002);
        // The spy is attached just before the commit, so it counts closing requests made by the
        // commit alone. A refused commit must leave the screen open.
        QSignalSpy closed(&form, &ConfigurationScreenState::closeRequested);
        EXPECT_FALSE(form._saveModifiedConfigurations());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(said.last().startsWith("error: Nothing was stored: the configuration could not be loaded (")) << said.last().toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(form.isSaving);
    }
    // A company without a profile has nothing to show either.
    sql::exec(db(), "DELETE FROM company_profile");
    // The query itself succeeds here and finds no row. That has to set loadError too, with its own
    // reason in place of a database message.
    loaded();
    EXPECT_EQ(state.loadError, "The company profile was not found.");
    EXPECT_EQ(reports, QStringList({"error: The configuration could not be loaded: The company profile was not found."}));
    // The refused commit must not create a profile: the table still counts 0 rows afterwards, and
    // the one bank row stays.
    EXPECT_FALSE(state._saveModifiedConfigurations());
    EXPECT_EQ(count("company_profile"), 0);
    EXPECT_EQ(count("company_bank_accounts"), 1);
}

// The form is typed with stray blanks and mixed case. Outer blanks go and inner ones stay, as in
// "98400 12345". Names, address, tax number and IFSC are stored in capitals, e-mail and UPI id in
// small letters.
TEST_F(ConfigurationTest, CommitStoresTheFormNormalisedAndCloses)
{
    loaded();
    state.setText(Text::CompanyName, " asha traders ");
    state.setText(Text::Phone, " 98400 12345 ");
    state.setText(Text::Address, " 4 main road ");
    state.setText(Text::Email, " Shop@Mail.IN ");
    state.setText(Text::TaxNumber, " 33abc ");
    state.setText(Text::Markup, " 12.5 ");
    state.setText(Text::PosPrinter, "  ");
    state.setInvoicePrintMode("DIRECT");
    state.setIndustryType("GROCERY");
    state.setTaxEnabled(false);
    // The account is picked before the bank fields are typed: picking refills those fields from
    // the stored rows and would wipe what had been entered.
    state.selectSettlementAccount(1002);
    state.setText(Text::BankName, " hdfc bank ");
    state.setText(Text::Ifsc, " hdfc0001 ");
    state.setText(Text::AccountHolder, " ravi ");
    state.setText(Text::UpiId, " Shop@OkHdfc ");
    QSignalSpy closed(&state, &ConfigurationScreenState::closeRequested);
    ASSERT_TRUE(state._saveModifiedConfigurations());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(reports.isEmpty());
    // Columns the test did not edit are listed as well: the regime and the backup folder must
    // survive the commit. The tax rate is 0 because switching tax off sets it to 0.0.
    const std::pair<const char*, QVariant> expected[] = {
        {"company_name", "ASHA TRADERS"}, {"phone", "98400 12345"}, {"address", "4 MAIN ROAD"}, {"email", "shop@mail.in"},
        {"gstin", "33ABC"}, {"default_markup_percent", 12.5}, {"pos_printer_name", ""},
        {"invoice_print_mode", "DIRECT"}, {"industry_type", "GROCERY"}, {"tax_enabled", 0}, {"tax_rate", 0.0},
        {"default_bank_code", 1002}, {"tax_regime", "INDIAN_GST"},
        {"backup_path", AppPaths::defaultBackupFolder()},
    };
    // Values are compared as text so that an integer column and a double agree: 0 and 0.0 both
    // read "0". It also means that a null and an empty string count as equal here.
    for (const auto& [column, value] : expected)
        EXPECT_EQ(profileValue(column).toString(), value.toString()) << column;
    // No bank row was inserted by the test, so the row read here is the one the commit created for
    // account 1002, marked as the default.
    const auto bank = sql::row(db(), "SELECT * FROM company_bank_accounts");
    EXPECT_EQ(bank->value("account_code"), "1002");
    EXPECT_EQ(bank->value("bank_name"), "HDFC BANK");
    EXPECT_EQ(bank->value("ifsc_code"), "HDFC0001");
    EXPECT_EQ(bank->value("account_holder_name"), "RAVI");
    EXPECT_EQ(bank->value("upi_id"), "shop@okhdfc");
    EXPECT_EQ(bank->value("is_default").toInt(), 1);
}

// The tax rate has no field here: a COMMIT writes it back as it was read, gives a profile that holds none no rate,
// and leaves one that cannot be read as it is stored. Switching tax on takes the regime's rate, which is then stored.
TEST_F(ConfigurationTest, CommitWritesNoTaxRateNobodyChose)
{
    // The first three cases leave the switch alone and expect the column back unchanged, even the
    // text 'five' that is no number. In the last, the switch replaces the missing rate with 18,
    // and the commit stores it.
    const struct {
        const char* stored; // SQL value of tax_rate
        const char* after;  // SQL: what the column holds after a commit of a new phone number
        bool switchedOn;
    } cases[] = {
        {"NULL", "NULL", false},
        {"'five'", "five", false},
        {"12.5", "12.5", false},
        {"NULL", "18", true}, // the Indian regime's standard rate, taken by the tax switch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.stored).arg(c.switchedOn).toStdString());
        // Tax starts switched off, so that setTaxEnabled(true) below is a real change.
        sql::exec(db(), QStringLiteral("UPDATE company_profile SET tax_rate = %1, tax_enabled = 0").arg(c.stored));
        ConfigurationScreenState form;
        form.setUserReport(&_report);
        form._loadAllCurrentSystemData();
        // An unrelated edit gives the commit something to write. The phone number is checked at
        // the end, which shows that the row was written and the rate still left alone.
        form.setText(Text::Phone, "98400 12345");
        // Cases that do not switch tax on must not call the setter at all: setTaxEnabled(false)
        // would itself put 0.0 into the rate and hide what is tested.
        if (c.switchedOn) {
            form.setTaxEnabled(true);
            // A commit with tax on is refused without a registration number, so this case types
            // one.
            form.setText(Text::TaxNumber, "33AAACB1234F1Z5");
        }
        ASSERT_TRUE(form._saveModifiedConfigurations()) << reports.join('|').toStdString();
        const QVariant rate = profileValue("tax_rate");
        // A null is spelled out before comparing, since its text would be empty and a failure
        // would be hard to read.
        EXPECT_EQ(rate.isNull() ? QStringLiteral("NULL") : rate.toString(), QString::fromUtf8(c.after));
        EXPECT_EQ(profileValue("phone").toString(), "98400 12345");
    }
}

// Every tab is checked whichever is on screen; a fault brings its tab to screen, names it and writes nothing.
TEST_F(ConfigurationTest, CommitChecksEveryTabAndNamesTheTabAtFault)
{
    // One row is one commit on a fresh form: which tab is open, which single field is changed and
    // what the user must then see.
    struct Case {
        Tab onScreen;
        Text field;
        const char* value;
        bool taxOn;
        const char* fieldMessage; // nullptr: no field message
        const char* toast;        // nullptr: committed
        Tab shown;                // the tab on screen afterwards
    };
    // "ten" fails as a number and marks its field. "-1" is a number, so it gets past that check
    // and is refused with a toast alone. "0" is the lowest markup accepted and is committed,
    // leaving the Printing tab on screen.
    const Case cases[] = {
        {Tab::Company, Text::CompanyName, "", false, "Name mandatory", "Please correct the COMPANY tab: Name mandatory", Tab::Company},
        // A name of blanks is no name: never stored as a name nobody chose.
        {Tab::Printing, Text::CompanyName, "   ", false, "Name mandatory", "Please correct the COMPANY tab: Name mandatory",
         Tab::Company},
        {Tab::Printing, Text::Markup, "ten", false, "Enter valid numeric percentage",
         "Please correct the COMPANY tab: Enter valid numeric percentage", Tab::Company},
        {Tab::Company, Text::Markup, "-1", false, nullptr, "Please enter a valid, non-negative markup percentage.", Tab::Company},
        {Tab::TaxEngine, Text::TaxNumber, " ", true, "GSTIN is required when taxation is enabled",
         "Please correct the TAX ENGINE tab: GSTIN is required when taxation is enabled", Tab::TaxEngine},
        // Tax on with no registration number, committed from another tab.
        {Tab::Company, Text::TaxNumber, " ", true, "GSTIN is required when taxation is enabled",
         "Please correct the TAX ENGINE tab: GSTIN is required when taxation is enabled", Tab::TaxEngine},
        {Tab::Printing, Text::BackupFolder, "  ", false, "Please select a backup folder",
         "Please correct the BACKUPS tab: Please select a backup folder", Tab::Backups},
        {Tab::Printing, Text::Markup, "0", false, nullptr, nullptr, Tab::Printing},
    };
    const auto stored = [this] { return sql::row(db(), "SELECT * FROM company_profile").value(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QVariantMap before = stored();
        ConfigurationScreenState form;
        QStringList said;
        FunctionReport report([&](ToastType, const QString& message) { said << message; });
        form.setUserReport(&report);
        form._loadAllCurrentSystemData();
        form.selectSettlementAccount(1002);
        // The tab is set after the load, because loading can itself move the screen to the COMPANY
        // tab when no settlement bank is chosen.
        form.setCurrentTab(c.onScreen);
        form.setTaxEnabled(c.taxOn);
        // The field under test is written last, so neither the account pick nor the tax switch can
        // change it before the commit.
        form.setText(c.field, QString::fromLatin1(c.value));
        const bool committed = form._saveModifiedConfigurations();
        EXPECT_EQ(committed, c.toast == nullptr);
        // value() gives an empty string for a field without an entry, so "no message" needs no
        // separate check.
        EXPECT_EQ(form.fieldErrors.value(c.field), c.fieldMessage ? QString::fromLatin1(c.fieldMessage) : QString());
        // The whole list is compared: a refusal tells exactly one message, and a successful commit
        // tells none.
        EXPECT_EQ(said, c.toast ? QStringList({QString::fromLatin1(c.toast)}) : QStringList());
        EXPECT_EQ(form.currentTab, c.shown);
        // A refused commit must leave the row identical in every column, not just in the field at
        // fault.
        if (!committed) {
            EXPECT_EQ(stored(), before);
        }
        EXPECT_FALSE(form.isSaving);
    }

}

// A company without a default settlement bank is asked for one once, as the screen opens, on the tab that holds the
// choice and with the reason; a commit from another tab is not refused for it.
TEST_F(ConfigurationTest, ACompanyWithoutASettlementBankIsAskedOnceOnItsTab)
{
    const QString asked = "info: This company has no default settlement bank. Choose one on the COMPANY tab: invoices "
                          "print its bank details and receipts are taken into it by default.";
    // The code 0 stands for no choice: after the load selectedBankCode is empty rather than
    // holding 0.
    sql::exec(db(), "UPDATE company_profile SET default_bank_code = 0");
    // Another tab is opened before the load, so that the move to the COMPANY tab can be seen.
    state.setCurrentTab(Tab::Printing);
    loaded();
    ASSERT_FALSE(state.selectedBankCode);
    EXPECT_EQ(reports, QStringList{asked});
    EXPECT_EQ(state.currentTab, Tab::Company);
    EXPECT_EQ(state.fieldErrors.value(Text::SettlementBank), "Select the default settlement bank");
    // The pick alone clears the field message; no commit or reload is needed for it.
    state.selectSettlementAccount(1002);
    EXPECT_FALSE(state.fieldErrors.contains(Text::SettlementBank)) << "the message goes with the pick";
    state.setCurrentTab(Tab::Backups);
    EXPECT_TRUE(state._saveModifiedConfigurations());
    EXPECT_EQ(profileValue("default_bank_code").toInt(), 1002);

    // Asked, left unchosen: the print mode changed on its own tab is committed.
    sql::exec(db(), "UPDATE company_profile SET default_bank_code = 0");
    // The list is emptied so that the comparison below counts only what the new form tells.
    reports.clear();
    ConfigurationScreenState again;
    again.setUserReport(&_report);
    again._loadAllCurrentSystemData();
    EXPECT_EQ(reports, QStringList{asked});
    again.setCurrentTab(Tab::Printing);
    again.setInvoicePrintMode("DIRECT");
    // Unlike a missing name or backup folder, the open settlement question does not stop a commit.
    // Otherwise nobody could change the print mode before choosing a bank.
    EXPECT_TRUE(again._saveModifiedConfigurations());
    EXPECT_EQ(profileValue("invoice_print_mode"), "DIRECT");
    EXPECT_EQ(profileValue("default_bank_code").toInt(), 0);

    // With no bank account at all there is nothing to choose, and nothing is asked.
    sql::exec(db(), "UPDATE chart_of_accounts SET account_type = 'CASH' WHERE account_type = 'BANK'");
    // Every bank account has become a cash account while the stored code is still 0. Only the lack
    // of anything to choose can silence the question.
    reports.clear();
    ConfigurationScreenState noBank;
    noBank.setUserReport(&_report);
    noBank._loadAllCurrentSystemData();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(noBank.fieldErrors.contains(Text::SettlementBank));
    EXPECT_TRUE(noBank._saveModifiedConfigurations());
}

TEST_F(ConfigurationTest, TaxSwitchTakesTheRegimesStandardRate)
{
    loaded();
    state.setTaxEnabled(true);
    EXPECT_EQ(state.text(Text::TaxRate), "18.0");
    state.setTaxEnabled(false);
    EXPECT_EQ(state.text(Text::TaxRate), "0.0");
    state.taxRegime = "OMAN_VAT";
    state.setTaxEnabled(true);
    EXPECT_EQ(state.text(Text::TaxRate), "5.0");
    // Tax is already on here. Calling the setter again must still look up the rate, or the 5.0 of
    // the previous regime would remain.
    state.taxRegime = "US_SALES_TAX"; // no region row
    state.setTaxEnabled(true);
    EXPECT_EQ(state.text(Text::TaxRate), "0.0");

    // The three helpers are static and need no loaded form. A regime they do not know, such as
    // KSA_VAT, gets a general label, and its code is shown in place of a name.
    EXPECT_EQ(ConfigurationScreenState::taxNumberLabel("UAE_VAT"), "TRN");
    EXPECT_EQ(ConfigurationScreenState::taxNumberHint("OMAN_VAT"), "e.g. OM1100012345");
    EXPECT_EQ(ConfigurationScreenState::regimeShown("INDIAN_GST"), "India - GST");
    EXPECT_EQ(ConfigurationScreenState::taxNumberLabel("KSA_VAT"), "Tax Registration Number");
    EXPECT_EQ(ConfigurationScreenState::regimeShown("KSA_VAT"), "KSA_VAT");
}

TEST_F(ConfigurationTest, SettlementChoiceKeepsOneEntryPerCodeAndFillsTheBankForm)
{
    // The entry without a code is skipped. The text "1002" counts as the same code as the number
    // 1002: the later entry replaces the label, but the place in the list stays that of the first,
    // so 1002 still comes before 1001.
    state.settlementAccounts = {{{"code", 1002}, {"name", "Hdfc"}}, {{"code", QVariant()}, {"name", "No code"}},
                                {{"code", 1001}, {"name", "Cash"}}, {{"code", "1002"}, {"name", "Hdfc Current"}}};
    const QList<std::pair<QString, qint64>> expected = {{"HDFC CURRENT (#1002)", 1002}, {"CASH (#1001)", 1001}};
    EXPECT_EQ(state.settlementChoices(), expected);

    sql::exec(db(), "INSERT INTO company_bank_accounts (account_code, bank_name) VALUES ('1002', 'HDFC')");
    state.selectSettlementAccount(1002);
    EXPECT_EQ(state.text(Text::BankName), "HDFC");
    // The fields must not keep the previous account's details: a commit writes the bank form to
    // the selected account, so HDFC would end up stored under 1001.
    state.selectSettlementAccount(1001);
    EXPECT_EQ(state.text(Text::BankName), "") << "an account without bank rows empties the form";
    EXPECT_EQ(state.selectedBankCode, 1001);
}

// Covers the three steps of repricing: checking the typed markup, wording the question and
// changing the prices.
TEST_F(ConfigurationTest, BulkRepricingUsesTheMarkupTypedAndReportsTheCount)
{
    // With a markup of 0, A goes from 11.0 to its purchase price 10.0, and C from 1 to 3.337
    // rounded to 3.34. B has no purchase price to build on, so it keeps 7.5 and is not counted: 2
    // products.
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES "
                    "('A', 10.0, 11.0, 0), ('B', 0, 7.5, 0), ('C', 3.337, 1, 0)");
    loaded();
    // An empty field, a word and a negative number are each refused with the same message, which
    // makes three equal entries in the list.
    for (const char* refused : {"", "abc", "-5"}) {
        state.setText(Text::Markup, refused);
        EXPECT_FALSE(state.repricingMarkup());
    }
    EXPECT_EQ(reports, QStringList(3, "error: Markup Per Cent should be a Positive Number"));
    EXPECT_TRUE(ConfigurationScreenState::repricingQuestion(25).contains("using a flat 25.0% profit markup over"));
    EXPECT_TRUE(ConfigurationScreenState::repricingQuestion(12.5).contains(" 12.5% "));

    state.setText(Text::Markup, "0");
    // Zero is a valid markup. The result is an optional, so it must be tested for having a value,
    // not for being non-zero.
    ASSERT_EQ(state.repricingMarkup(), 0.0);
    state._runBulkRepricing(0);
    EXPECT_EQ(reports.last(), "success: Retail price updated for 2 products!");
    EXPECT_EQ(sql::scalar(db(), "SELECT GROUP_CONCAT(selling_price, ' ') FROM (SELECT * FROM products ORDER BY id)").toString(),
              "10.0 7.5 3.34");
    EXPECT_EQ(profileValue("default_markup_percent").toDouble(), 20.0) << "the markup itself is stored only by the commit";
    EXPECT_FALSE(state.isSaving);

    // The trigger makes the price update fail inside the database. Its text 'locked' must reach
    // the user at the end of the message.
    sql::exec(db(), "CREATE TRIGGER no_prices BEFORE UPDATE ON products BEGIN SELECT RAISE(ABORT, 'locked'); END");
    state._runBulkRepricing(10);
    EXPECT_EQ(reports.last(), "error: Error while bulk updating of Retail Price: locked");
}

// The steps build one list of messages in order: blank folder, folder inside the application data,
// folder picked, backup done. The reset comes last because it empties the company the other steps
// use.
TEST_F(ConfigurationTest, BackupAndResetReportTheirOutcome)
{
    loaded();
    state.setText(Text::BackupFolder, "   ");
    state._triggerManualBackupOperation();
    state.setText(Text::BackupFolder, supportFolder() + "/Companies");
    state._triggerManualBackupOperation();
    QTemporaryDir destination;
    // Picking a folder tells its own success. That is why three backup runs leave four messages.
    state.backupFolderPicked(destination.path());
    state._triggerManualBackupOperation();
    ASSERT_EQ(reports.size(), 4);
    EXPECT_EQ(reports[0], "error: Please select a backup destination folder.");
    EXPECT_EQ(reports[1], "error: Backup failed: Choose a backup folder outside the application data directory.");
    EXPECT_EQ(reports[2], "success: Backup Folder Updated Successfully!");
    EXPECT_TRUE(reports[3].startsWith("success: Backup completed successfully: " + destination.path() + "/Quarvo_Backup_"))
        << reports[3].toStdString();
    EXPECT_FALSE(state.isBackingUp);

    // Blanks around the keyword are forgiven; small letters and a blank inside it are not.
    for (const char* accepted : {"RESET", "  RESET "})
        EXPECT_TRUE(ConfigurationScreenState::isResetKeyword(accepted));
    for (const char* refused : {"reset", "Reset", "RE SET", ""})
        EXPECT_FALSE(ConfigurationScreenState::isResetKeyword(refused));
    // An empty result means the reset succeeded. The profile is then gone and the registry shows
    // the company as PENDING.
    EXPECT_EQ(state._runFactoryReset(), std::nullopt);
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(setupStatus(), "PENDING");
    EXPECT_EQ(count("company_profile"), 0);
}

// The upload writes the profile at once: the path is in the form and in the database with no
// commit in between.
TEST_F(ConfigurationTest, LogoUploadStoresAtOnceOrSaysWhy)
{
    loaded();
    QTemporaryDir pictures;
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // A real JPEG is written, because the upload also refuses files that cannot be read as a
    // picture.
    ASSERT_TRUE(picture.save(pictures.filePath("logo.jpg"), "JPG"));
    state._updateCompanyLogoExclusively(pictures.filePath("logo.jpg"));
    EXPECT_EQ(state.text(Text::LogoPath), "company/1/company_logo.jpg");
    EXPECT_EQ(profileValue("logo_path"), "company/1/company_logo.jpg");
    // No logo.gif exists, yet the answer is about the file type: the extension is checked before
    // the file is looked for.
    state._updateCompanyLogoExclusively(pictures.filePath("logo.gif"));
    EXPECT_EQ(reports, QStringList({"success: Company Logo updated Successfully..",
                                    "error: Failed to Update Company Logo Image: Only PNG, JPG, JPEG or BMP images "
                                    "can be used as the logo. "}));
    // The refused upload leaves the earlier logo in the form.
    EXPECT_EQ(state.text(Text::LogoPath), "company/1/company_logo.jpg");
}

} // namespace
