/*
 * Drives the configuration page through its widgets, as a user would, and checks the outcome in
 * the company database, the registry and the messages in view. A placeholder dashboard is the root
 * of the navigator and the page is pushed over it, so a depth of 2 means the page is still open
 * and 1 that it has closed. Controls are found by caption, button text or object name. Many tests
 * close the page, change the database directly and open a new page, because a page reads the
 * company when it is shown.
 */
#include "configuration_fixture.h"
#include "presentation/widgets/field_message.h"
#include "support/widget_helpers.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/setup/configuration_factory_reset.h"
#include "presentation/setup/configuration_screen.h"
#include "presentation/widgets/elided_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QDir>

namespace {

// Two configuration states live side by side here: the one inherited from the fixture and the
// page's own, reached through screen->state(). The tests below work on the page's.
class ConfigurationScreenTest : public ConfigurationTest {
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        stack.resize(1280, 720);
        AppNavigator::attach(&stack);
        // Stands in for the dashboard, so that closing the page has somewhere to return to and
        // leaves a depth of 1.
        AppNavigator::setRoot(new QLabel("dashboard"));
        screen = new ConfigurationScreen;
        // Counts the request to end the program instead of carrying it out, which would stop the
        // test run. Only this first page gets the hook; one made by reopenScreen does not.
        screen->closeApplication = [this] { ++applicationClosed; };
        AppNavigator::push(screen);
        stack.show();
        QCoreApplication::processEvents(); // the load runs once the page is shown
    }
    void TearDown() override
    {
        // The navigator has to let go of the stack while it still exists, since the stack is a
        // member and is destroyed after TearDown.
        AppNavigator::attach(nullptr);
        ConfigurationTest::TearDown();
    }
    // Searches the whole page, hidden tabs included, for an exact text. A literal ampersand is
    // written "&&", as Qt takes a single one for a shortcut mark. Without a match it records a
    // failure and returns null, which most callers dereference at once.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // The line edit under a caption.
    QLineEdit* field(const QString& caption) const
    {
        // Goes from the caption to its field through the label's buddy, so a label with the same
        // text but no line edit attached is passed over.
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->text() == caption)
                if (auto* edit = qobject_cast<QLineEdit*>(label->buddy()))
                    return edit;
        ADD_FAILURE() << "no field " << caption.toStdString();
        return nullptr;
    }
    // A field's message counts when it is shown whole (over the lines it has).
    bool shownMessage(const QString& text) const
    {
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            const auto* message = dynamic_cast<const ElidedLabel*>(label);
            // A label that elides its text has to match in full and must not be cut; a plain one
            // is compared as it is. Either must also be visible, so a message on a hidden tab does
            // not count.
            if ((message ? message->fullText() == text && !message->isCut() : label->text() == text) && label->isVisible())
                return true;
        }
        return false;
    }

    // Picks a choice's entry as the user does (the choice reports it as activated).
    static void choose(QComboBox* choice, const QVariant& data)
    {
        const int index = choice->findData(data);
        ASSERT_GE(index, 0) << data.toString().toStdString();
        // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the
        // user, so the signal is sent by hand afterwards.
        choice->setCurrentIndex(index);
        emit choice->activated(index);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        // Clears and fills the field with key events, so that the page gets the signals of real
        // typing; setText would not emit textEdited.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Shows the configuration page again over the dashboard.
    void reopenScreen()
    {
        // Replaces the pointer but does not close the earlier page. Callers close that one first,
        // or the depth would be one more than they expect.
        screen = new ConfigurationScreen;
        AppNavigator::push(screen);
        QCoreApplication::processEvents();
    }

    QStackedWidget stack;
    ConfigurationScreen* screen = nullptr;
    int applicationClosed = 0;
};

// Every field the screen offers: set it, commit, open the company again, and read it back on a new page.
// Fields this program does not keep say so and take no input.
TEST_F(ConfigurationScreenTest, EveryFieldIsStoredOnCommitAndShownAfterReopening)
{
    using T = ConfigurationScreen::Text;
    // The ".." and the space in the name show that the folder is kept just as it was typed.
    const QString folder = supportFolder() + "/../My Backups";
    // Each row holds what is typed and what a new page must show. The two differ where the value
    // is tidied: outer spaces go while inner ones stay in the phone number, the e-mail and UPI ids
    // become lower case, names and codes become upper case, and a markup of 25 is shown as 25.0.
    const struct { T field; QString typed; QString shown; } texts[] = {
        {T::CompanyName, " Sri Balaji Stores ", "SRI BALAJI STORES"},
        {T::Phone, " 044 2345 6789 ", "044 2345 6789"},
        {T::Address, "12 anna salai, chennai", "12 ANNA SALAI, CHENNAI"},
        {T::Email, " Sales@Balaji.IN ", "sales@balaji.in"},
        {T::BankName, "state bank of india", "STATE BANK OF INDIA"},
        {T::BranchName, "anna nagar", "ANNA NAGAR"},
        {T::AccountNumber, "0011 2233 4455", "0011 2233 4455"},
        {T::Ifsc, "sbin0001234", "SBIN0001234"},
        {T::AccountHolder, "sri balaji stores", "SRI BALAJI STORES"},
        {T::UpiId, "Balaji@OKSBI", "balaji@oksbi"},
        {T::Markup, "25", "25.0"},
        {T::TaxNumber, "27aaacb1234f1z5", "27AAACB1234F1Z5"},
        {T::PosPrinter, "TVS RP3160", "TVS RP3160"},
        {T::BackupFolder, folder, folder},
    };
    // The bank details wait for their settlement account (in a company without one), the registration number for
    // the tax switch.
    AppNavigator::close(screen);
    // A code of 0 is how the profile says that no settlement account has been chosen.
    sql::exec(db(), "UPDATE company_profile SET default_bank_code = 0");
    reopenScreen();
    EXPECT_FALSE(screen->edit(T::BankName)->isEnabled());
    EXPECT_FALSE(screen->edit(T::BankName)->toolTip().isEmpty());
    // Choosing the account enables the bank fields, and the tax switch below does the same for the
    // registration number. Both have to come before the typing loop.
    choose(screen->findChild<QComboBox*>("settlementChoice"), 1002);
    screen->findChild<QCheckBox*>("taxSwitch")->click();
    auto* industry = screen->findChild<QComboBox*>("industryChoice");
    industry->setCurrentIndex(industry->findText("AUTOSPARES"));
    emit industry->activated(industry->currentIndex());
    choose(screen->findChild<QComboBox*>("printModeChoice"), "DIRECT");
    for (const auto& t : texts) {
        // Checked before typing, because a disabled field takes no keys and the fault would only
        // show up after the commit.
        ASSERT_TRUE(screen->edit(t.field)->isEnabled()) << t.shown.toStdString();
        type(screen->edit(t.field), t.typed);
    }
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    ASSERT_EQ(AppNavigator::depth(), 1) << "committed";

    // Closing and reopening the company makes the new page read the values from the file and not
    // from anything kept in memory.
    DatabaseHelper::instance().closeCurrentDatabase();
    DatabaseHelper::instance().openCompanyDatabase(1, "test.db");
    reopenScreen();
    for (const auto& t : texts)
        EXPECT_EQ(screen->edit(t.field)->text(), t.shown);
    EXPECT_EQ(screen->findChild<QComboBox*>("industryChoice")->currentText(), "AUTOSPARES");
    EXPECT_EQ(screen->findChild<QComboBox*>("settlementChoice")->currentData().toInt(), 1002);
    EXPECT_EQ(screen->findChild<QComboBox*>("printModeChoice")->currentData().toString(), "DIRECT");
    EXPECT_TRUE(screen->findChild<QCheckBox*>("taxSwitch")->isChecked());
    // The new name reached the company list, as typed.
    EXPECT_EQ(RegistryDatabaseHelper::instance().companyById(1)->companyName, "Sri Balaji Stores");

    // What cannot be changed or kept looks it and says why.
    auto* regime = screen->findChild<QLineEdit*>("taxRegimeField");
    EXPECT_TRUE(regime->isReadOnly());
    EXPECT_FALSE(regime->toolTip().isEmpty());
    EXPECT_TRUE(screen->edit(T::LogoPath)->isReadOnly());
    EXPECT_FALSE(screen->edit(T::LogoPath)->toolTip().isEmpty());
    // The casts give the three controls one common pointer type, which the braced list needs for
    // its element type to be deduced.
    for (QWidget* notKept : {static_cast<QWidget*>(screen->findChild<QComboBox*>("printLayoutChoice")),
                             static_cast<QWidget*>(screen->findChild<QCheckBox*>("silentPrintSwitch")),
                             static_cast<QWidget*>(screen->findChild<QPlainTextEdit*>("footerMemo"))}) {
        EXPECT_FALSE(notKept->isEnabled()) << notKept->objectName().toStdString();
        EXPECT_TRUE(notKept->toolTip().startsWith("Not stored")) << notKept->objectName().toStdString();
    }
    // The note under them names where they stand.
    screen->findChild<QTabBar*>()->setCurrentIndex(int(ConfigurationScreenState::Tab::Printing));
    // The tab's layout has to be settled before positions on it are compared.
    QCoreApplication::processEvents();
    auto* note = screen->findChild<QLabel*>("notStoredNote");
    EXPECT_EQ(note->text(), ConfigurationScreenState::notStoredNote());
    EXPECT_TRUE(note->text().contains("above"));
    EXPECT_FALSE(note->text().contains("below"));
    for (const char* name : {"printLayoutChoice", "silentPrintSwitch", "footerMemo"}) {
        const QWidget* control = screen->findChild<QWidget*>(name);
        // Both points are translated to the page's coordinates. The bottom edge of each control
        // has to lie higher than the top of the note, or the word "above" in the note would be
        // wrong.
        EXPECT_LT(control->mapTo(screen, QPoint(0, control->height())).y(), note->mapTo(screen, QPoint(0, 0)).y()) << name;
    }
}

TEST_F(ConfigurationScreenTest, AccountNumbersHoldDigitsOrTheRegimesIban)
{
    using T = ConfigurationScreen::Text;
    // Covers both sides of the rule. Spaces are ignored, so a grouped IBAN passes; a hyphen is
    // refused; an empty number is accepted. OMAN_VAT takes an IBAN or plain digits, while
    // INDIAN_GST refuses an IBAN.
    const struct { const char* regime; const char* number; bool ok; } cases[] = {
        {"INDIAN_GST", "123456789012", true}, {"INDIAN_GST", "abc123", false}, {"INDIAN_GST", "AE070331234567890123456", false},
        {"UAE_VAT", "AE07 0331 2345 6789 0123 456", true}, {"UAE_VAT", "abc123", false}, {"OMAN_VAT", "OM810180000001299123456", true},
        {"OMAN_VAT", "1234567890", true}, {"OMAN_VAT", "OM81-0180", false}, {"UAE_VAT", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!ConfigurationScreenState::accountNumberProblem(c.regime, c.number), c.ok) << c.regime << " " << c.number;

    // A bad number stops the commit from any tab and brings its field to view with the reason.
    choose(screen->findChild<QComboBox*>("settlementChoice"), 1002);
    type(screen->edit(T::AccountNumber), "abc123");
    // The commit is started from another tab, so that the return to the company tab below is the
    // page's own doing.
    screen->showTab(ConfigurationScreen::Tab::Printing);
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_EQ(AppNavigator::depth(), 2);
    EXPECT_EQ(screen->state().currentTab, ConfigurationScreen::Tab::Company);
    EXPECT_TRUE(shownMessage("The account number holds digits only (4 to 20)"));
    // The refused commit must not have written the number to the bank accounts either.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM company_bank_accounts WHERE account_number = 'abc123'").toInt(), 0);
    // Only bank accounts are offered for settlement.
    auto* settlement = screen->findChild<QComboBox*>("settlementChoice");
    for (int i = 0; i < settlement->count(); ++i)
        EXPECT_FALSE(settlement->itemText(i).startsWith("CASH")) << settlement->itemText(i).toStdString();
}

// Escape closes the innermost popup only; leaving with edits not committed asks first.
TEST_F(ConfigurationScreenTest, EscapeClosesAnOpenDropDownOnlyAndLeavingWithEditsAsks)
{
    auto* industry = screen->findChild<QComboBox*>("industryChoice");
    industry->showPopup();
    // An open drop-down is a popup window of its own. It is remembered here to check after the key
    // press that it was this window that closed.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The key goes to the widget that has the focus, as a real key press would, so the popup gets
    // the first chance to use it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(AppNavigator::top(), screen) << "the page stays";
    QCoreApplication::processEvents(); // the next key press is another event

    // The shared question of every screen; Enter keeps the edits.
    QTest::keyClicks(field("Company Address"), "somewhere");
    const QString shared = "The typed details not saved will be lost.";
    // answering runs the action, replies to the question it brings up and returns that question's
    // text. Without a second argument the reply keeps the edits; "DISCARD" agrees to lose them. An
    // empty result means nothing was asked.
    EXPECT_EQ(answering([&] { AppNavigator::close(screen); }), shared); // what Escape on the page runs
    EXPECT_EQ(AppNavigator::top(), screen) << "kept on KEEP EDITING";
    EXPECT_EQ(answering([&] { button("Dashboard")->click(); }), shared);
    EXPECT_EQ(AppNavigator::top(), screen);
    EXPECT_EQ(answering([&] { button("Dashboard")->click(); }, "DISCARD"), shared);
    EXPECT_EQ(AppNavigator::depth(), 1);
    // The typed address must not have reached the profile on the way out.
    EXPECT_TRUE(profileValue("address").toString().isEmpty());

    reopenScreen();
    // A page just opened has no edits, so it closes at once.
    EXPECT_EQ(answering([&] { AppNavigator::close(screen); }), QString()) << "nothing to lose: no question";
    EXPECT_EQ(AppNavigator::depth(), 1);
}

TEST_F(ConfigurationScreenTest, EditsAreCommittedAndThePageCloses)
{
    ASSERT_TRUE(field("Company / Shop Name *")->isVisible()) << "the form shows once loaded";
    // The fixture gives the company a settlement bank, as the wizard leaves it (the wizard itself is checked by
    // TheWizardsBankIsTheDefaultSettlementBankOfTheConfiguration): a company with one is not asked for one.
    EXPECT_FALSE(shownMessage("Select the default settlement bank")) << "a company with a settlement bank is asked for one";
    // A company without a settlement bank is asked for one as the page opens, under the choice, with the reason.
    AppNavigator::close(screen);
    // Taken away in the database while no page is open, so that the next page finds the company
    // without a settlement bank when it loads.
    sql::exec(db(), "UPDATE company_profile SET default_bank_code = 0");
    reopenScreen();
    ASSERT_TRUE(field("Company / Shop Name *")->isVisible());
    EXPECT_TRUE(shownMessage("Select the default settlement bank"));
    ASSERT_TRUE(DesktopToast::current());
    EXPECT_TRUE(DesktopToast::current()->message().startsWith("This company has no default settlement bank."));
    choose(screen->findChild<QComboBox*>("settlementChoice"), 1002);
    EXPECT_FALSE(shownMessage("Select the default settlement bank"));

    EXPECT_EQ(field("Company / Shop Name *")->text(), "TEST TRADERS");
    // Visible alone is not enough: a field squeezed flat by the layout would still count as
    // visible.
    EXPECT_GT(field("Company / Shop Name *")->height(), 10);
    field("Company / Shop Name *")->clear();
    QTest::keyClicks(field("Company / Shop Name *"), "new name");
    // A single letter is enough here: the commit goes through with it, so this field does not hold
    // back the page.
    QTest::keyClicks(field("Company UPI ID"), "x");
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_EQ(AppNavigator::depth(), 1);
    // Typed in small letters and stored in capitals.
    EXPECT_EQ(profileValue("company_name"), "NEW NAME");
    EXPECT_EQ(profileValue("default_bank_code").toInt(), 1002);
}

// DISCARD MODIFICATIONS asks before the edits go, a backup made meanwhile included; Enter keeps them, and agreeing
// closes without writing.
TEST_F(ConfigurationScreenTest, DiscardAsksThenClosesWithoutWriting)
{
    QTemporaryDir backups;
    QTest::keyClicks(field("Company Address"), "somewhere");
    // keyClicks adds to what is there, so any folder already filled in has to go first.
    field("Backup Destination Folder")->clear();
    QTest::keyClicks(field("Backup Destination Folder"), backups.path());
    // The backup goes to the folder typed on the page although nothing has been committed. It must
    // not count as a save: the question about unsaved details still has to come afterwards.
    button("CREATE BACKUP NOW")->click();
    ASSERT_FALSE(QDir(backups.path()).isEmpty()) << "the backup was made";
    EXPECT_EQ(answering([&] { button("DISCARD MODIFICATIONS")->click(); }), "The typed details not saved will be lost.");
    EXPECT_EQ(AppNavigator::top(), screen) << "Enter keeps the edits";
    EXPECT_EQ(field("Company Address")->text(), "somewhere");

    answering([&] { button("DISCARD MODIFICATIONS")->click(); }, "DISCARD");
    EXPECT_EQ(AppNavigator::depth(), 1);
    // Agreeing closes the page, and the address typed at the start is still not in the profile.
    EXPECT_TRUE(profileValue("address").toString().isEmpty());
}

TEST_F(ConfigurationScreenTest, TaxTabShowsTheRegistrationFieldOnlyWithTaxOnAndChecksIt)
{
    choose(screen->findChild<QComboBox*>("settlementChoice"), 1002);
    auto* tabs = screen->findChild<QTabBar*>("configurationTabs");
    tabs->setCurrentIndex(1);
    QCheckBox* taxSwitch = nullptr;
    for (QCheckBox* box : screen->findChildren<QCheckBox*>())
        if (box->text() == "Enable System Tax Calculations")
            taxSwitch = box;
    ASSERT_TRUE(taxSwitch);
    // With tax off the registration caption must not be in view, although its label may exist on
    // the page.
    EXPECT_FALSE(shownMessage("GSTIN"));
    taxSwitch->click();
    ASSERT_TRUE(shownMessage("GSTIN"));
    EXPECT_EQ(field("GSTIN")->placeholderText(), "e.g. 33AAAAA0000A1Z5");
    // Committed from another tab, the fault brings the tax tab back with its message.
    tabs->setCurrentIndex(2);
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(shownMessage("GSTIN is required when taxation is enabled"));
    EXPECT_EQ(AppNavigator::depth(), 2);
    // The switch is on in the page, but the refused commit must leave the stored profile with tax
    // off.
    EXPECT_EQ(profileValue("tax_enabled").toInt(), 0);
    // Typed in two parts: these 7 characters are too few and are refused. The 8 typed later are
    // added to them, which makes the 15 of 33ABCDE1234F1Z5, stored in capitals.
    QTest::keyClicks(field("GSTIN"), "33abcde");
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_TRUE(shownMessage("Enter a valid GSTIN: 15 characters starting with the state code, e.g. 33AAAAA0000A1Z5."));
    EXPECT_EQ(AppNavigator::depth(), 2);
    QTest::keyClicks(field("GSTIN"), "1234f1z5");
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(profileValue("gstin"), "33ABCDE1234F1Z5");
    EXPECT_EQ(profileValue("tax_enabled").toInt(), 1);
    // No rate was entered in this test; switching tax on and committing stores 18.
    EXPECT_EQ(profileValue("tax_rate").toDouble(), 18.0);
}

// A failed load says why on the page, takes no edits and keeps COMMIT off: the stored profile stays as it was.
TEST_F(ConfigurationScreenTest, FailedLoadShowsWhyAndKeepsCommitOff)
{
    // The first page loaded well in SetUp, so a new one is needed to meet the failure.
    AppNavigator::close(screen);
    sql::exec(db(), "UPDATE company_profile SET tax_enabled = 1, gstin = '33AAACB1234F1Z5', default_bank_code = 1002");
    // The whole row is kept, so that a change to any column shows in the comparison below.
    const QVariantMap before = sql::row(db(), "SELECT * FROM company_profile").value();
    // Hiding the table under another name makes the page's load fail while its data stays intact.
    sql::exec(db(), "ALTER TABLE company_profile RENAME TO hidden");
    reopenScreen();
    // Put back before the commit is tried: from here on a write could succeed, so an unchanged row
    // shows that the page refused and not that the table was out of reach.
    sql::exec(db(), "ALTER TABLE hidden RENAME TO company_profile");
    auto* failure = screen->findChild<QLabel*>("loadFailure");
    ASSERT_TRUE(failure->isVisible()) << "the form is shown with the reason above it";
    EXPECT_TRUE(failure->text().startsWith("The configuration could not be loaded: ")) << failure->text().toStdString();
    EXPECT_TRUE(failure->text().contains("company_profile")) << failure->text().toStdString();
    ASSERT_TRUE(DesktopToast::current());
    EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);
    QPushButton* commit = button("COMMIT && UPDATE MASTER PROFILES");
    EXPECT_FALSE(commit->isEnabled());
    EXPECT_FALSE(field("Company / Shop Name *")->isEnabled());
    commit->click();
    // Calls the save directly, past the disabled button, because the state has to refuse by itself
    // after a failed load.
    screen->state()._saveModifiedConfigurations(); // even when reached another way
    EXPECT_EQ(sql::row(db(), "SELECT * FROM company_profile").value(), before);
    button("Dashboard")->click();
    EXPECT_EQ(AppNavigator::depth(), 1) << "nothing to lose: no question";
}

TEST_F(ConfigurationScreenTest, CompanyTabKeyboardOrder)
{
    QStringList visited;
    // Starts at the first field of the form and follows the focus chain for 16 stops, the number
    // of entries expected below.
    QWidget* w = field("Company / Shop Name *");
    for (int i = 0; i < 16; ++i) {
        // Each stop is written down by what identifies it: a line edit by its placeholder or else
        // its text, a button by its text, and other widgets by their class name. An empty entry is
        // thus a line edit with neither text nor placeholder.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            visited << (edit->placeholderText().isEmpty() ? edit->text() : edit->placeholderText());
        else if (auto* b = qobject_cast<QPushButton*>(w))
            visited << b->text();
        else
            visited << w->metaObject()->className();
        // The focus chain holds all widgets of the window, so those that do not take the focus by
        // Tab or are not visible are skipped, as the Tab key would do.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
    }
    EXPECT_EQ(visited, QStringList({"TEST TRADERS", "9000000000", "", "", "QComboBox", "No logo selected...", "QComboBox", "", "",
                                    "", "", "", "e.g. shopname@okhdfcbank", "20.0", "Recalculate All Prices", "Update Logo"}));
}

TEST_F(ConfigurationScreenTest, FactoryResetNeedsTheKeywordThenEndsTheProgram)
{
    FactoryResetDialog dialog;
    // The keyword is checked with its case: "Reset" is refused, while " RESET " with spaces around
    // it is accepted further down.
    QTest::keyClicks(dialog.keywordField(), "Reset");
    dialog.purgeButton()->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.mismatchLabel()->fullText(), "Verification keyword mismatch.");

    screen->showTab(ConfigurationScreenTest::Tab::Backups);
    QStringList seen;
    // The click on WIPE SYSTEM DATA does not return while the dialog is open, so the answer is
    // queued beforehand and runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* guard = qobject_cast<FactoryResetDialog*>(QApplication::activeModalWidget());
        // Should another window or none be active, nothing is clicked, and the checks at the end
        // report that the reset did not take place.
        if (!guard)
            return;
        QTest::keyClicks(guard->keywordField(), " RESET ");
        // The next dialog (the outcome) is answered once it is up.
        QTimer::singleShot(0, [&] {
            QWidget* done = QApplication::activeModalWidget();
            // The texts are collected here and checked later, because the outcome dialog is gone
            // by the time the click returns.
            for (QLabel* label : done->findChildren<QLabel*>())
                seen << label->text();
            for (QPushButton* b : done->findChildren<QPushButton*>())
                if (b->text() == "CLOSE APPLICATION")
                    b->click();
        });
        // Comes last for the same reason: it blocks until the outcome dialog is closed, so the
        // timer that answers that dialog has to be queued already.
        guard->purgeButton()->click();
    });
    button("WIPE SYSTEM DATA")->click();
    EXPECT_EQ(applicationClosed, 1);
    EXPECT_TRUE(seen.join("\n").contains("RESET COMPLETED SUCCESSFULLY")) << seen.join("\n").toStdString();
    // The reset takes the company back to before its setup: the status is pending again and there
    // is no profile left.
    EXPECT_EQ(setupStatus(), "PENDING");
    EXPECT_FALSE(DatabaseHelper::instance().getCompanyProfile());
}

} // namespace

namespace {

// CREATE BACKUP NOW clicked: the confirmation naming the backup written is in sight after the click.
TEST_F(ConfigurationScreenTest, ABackupClickedConfirmsTheFileItWrote)
{
    QTemporaryDir destination;
    // Hands the folder to the page's state as a picked folder, so that no folder dialog has to be
    // opened.
    screen->state().backupFolderPicked(destination.path());
    auto* tabs = screen->findChild<QTabBar*>("configurationTabs");
    ASSERT_NE(tabs, nullptr);
    // Clicks the fourth tab, counted from 0, at its centre, so that the page switches as it does
    // for the mouse. The button's visibility is checked below before it is clicked.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    QCoreApplication::processEvents();
    QPushButton* backup = button("CREATE BACKUP NOW");
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(backup->isVisible());
    QTest::mouseClick(backup, Qt::LeftButton);
    // Several rounds, because handling one event can queue another, and the toast has to be up
    // before the list is read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QStringList shown;
    for (const ToastView* toast : DesktopToast::shown())
        if (toast->isVisible())
            shown << toast->message();
    // Exactly one toast may be in view, so that the confirmation is neither missing, doubled nor
    // accompanied by another message.
    ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    // Only the start is compared, since the backup's own folder name, which holds the time,
    // follows the destination.
    EXPECT_TRUE(shown.constFirst().startsWith("Backup completed successfully: " + destination.path())) << shown.constFirst().toStdString();
}

} // namespace
