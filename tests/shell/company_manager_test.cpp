/*
 * Drives the company manager screen through its own widgets and checks each outcome where it
 * lands: the registry row, the company's database file, the open connection, the page on top of
 * the navigator, the toast or the open dialog. The fixture attaches a shown page stack and
 * registers label pages for the wizard and dashboard, so a test can read from an object name where
 * the user was sent. Most tests store companies first and show the manager afterwards, because the
 * screen lists what the registry holds when it is built. The registry helper, the database helper
 * and the navigator are shared through static access, so helpers close what they open and the
 * tear-down puts the registrations back.
 */
#include "support/app_fixture.h"
#include "support/widget_helpers.h"

#include "data/company_file/company_file_facts.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/shell/company_home.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/setup/configuration_screen_state.h"
#include "presentation/setup/setup_screen.h"
#include "presentation/widgets/company_card.h"
#include "presentation/widgets/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <unistd.h>

namespace {

// Searches all descendants and clicks the first button whose text matches exactly, letter case
// included. A missing button is recorded as a non-fatal failure, so the calling test goes on to
// its later checks. The root must not be null.
void clickButton(QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// The menu is already open and does not block, so the entry can be triggered from code. trigger()
// runs the action but does not take down a popup, hence the explicit close; the return follows at
// once, so the loop does not go on over a menu whose action has just run.
void chooseFromMenu(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text) {
            a->trigger();
            menu->close();
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
}

// An empty string stands for no toast at all, so a test can compare with "" to show that nothing
// was announced.
QString toastText()
{
    return DesktopToast::current() ? DesktopToast::current()->message() : QString();
}

// The name is bound as a parameter, and a missing row comes back as an empty map. On such a map
// value("is_default").toInt() also gives 0, so isEmpty() is the check that tells an absent company
// from one whose flag is 0.
QVariantMap registryRow(const QString& name)
{
    return sql::row(RegistryDatabaseHelper::instance().database(),
                    "SELECT * FROM companies WHERE company_name = ?", {name})
        .value_or(QVariantMap());
}

// The manager as the root page of a shown page stack; the wizard and dashboard pages are stand-ins that carry what
// they were built with.
class CompanyManager : public AppFolderTest {
protected:
    // The base set-up runs first because everything below builds on it. The stack has to be shown,
    // since isVisible() on a dialog or label is true only when its ancestors are visible too.
    void SetUp() override
    {
        AppFolderTest::SetUp();
        stack.resize(1200, 800);
        stack.show();
        AppNavigator::attach(&stack);
        CompanyHome::registerSetupWizard([](const QString& name, const QString& file) {
            auto* page = new QLabel;
            page->setObjectName("wizard|" + name + "|" + file);
            return page;
        });
        CompanyHome::registerDashboard([] {
            auto* page = new QLabel;
            page->setObjectName("dashboard");
            return page;
        });
    }
    // Registrations outlive a single test, so the real wizard is put back and the dashboard is
    // cleared. The root is swapped while the stack is still attached; then the navigator is
    // detached, because the stack is a member and is destroyed with the fixture. The base
    // tear-down comes last, mirroring the set-up.
    void TearDown() override
    {
        CompanyHome::registerSetupWizard([](const QString& name, const QString& file) { return new SetupScreen(name, file); });
        CompanyHome::registerDashboard({});
        AppNavigator::setRoot(new QWidget);
        AppNavigator::attach(nullptr);
        AppFolderTest::TearDown();
    }
    // The new screen becomes the root, so the navigator's depth is 1 until a wizard is pushed.
    // Companies stored before this call are listed without a refresh.
    CompanyManagerScreen* showManager()
    {
        auto* manager = new CompanyManagerScreen;
        AppNavigator::setRoot(manager);
        return manager;
    }
    // Creates through the dialog, as the user does.
    void createThroughDialog(CompanyManagerScreen* manager, const QString& typed)
    {
        // This call returns while the dialog is still open, which is why the dialog can be fetched
        // and filled in on the next lines.
        manager->_addCompany();
        OverlayDialog* dialog = manager->openDialog();
        // A fatal assertion inside a helper leaves only the helper; the calling test still
        // continues.
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("companyNameField")->setText(typed);
        // The whole creation runs inside this click, so callers can read the registry and the
        // navigator as soon as the helper returns.
        clickButton(dialog, "Continue");
    }
    // A stored company with its database file, as a finished setup leaves it.
    CompanyInfo storedCompany(const QString& name, const QString& status)
    {
        CompanyInfo c;
        c.companyUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.companyName = name;
        c.databaseFile = c.companyUuid + ".db";
        c.setupStatus = status;
        // The row has to come first, since opening the database below needs the id that the
        // registry hands out.
        c.id = RegistryDatabaseHelper::instance().addCompany(c);
        // Opening creates the file on disk with its tables; closing straight away leaves no
        // connection, so a later check of hasOpenConnection() or openCompanyId() reflects only
        // what the screen did.
        DatabaseHelper::instance().openCompanyDatabase(int(*c.id), c.databaseFile);
        DatabaseHelper::instance().closeCurrentDatabase();
        return c;
    }
    // Compares the full name exactly and returns null when no listed card has it, which lets a
    // test assert that a company is gone. Tests that change the list look the card up again rather
    // than rely on an older pointer.
    CompanyCard* cardOf(CompanyManagerScreen* manager, const QString& name)
    {
        for (CompanyCard* card : manager->cards())
            if (card->company().companyName == name)
                return card;
        return nullptr;
    }

    // Holds the navigator's pages: depth 1 is the manager or the dashboard alone, depth 2 is the
    // wizard on top of the manager.
    QStackedWidget stack;
};

} // namespace

// Follows one typed name all the way: dialog, registry row, database file, open connection,
// wizard, and back to the list. A second company then shows that the default flag is given only to
// the first.
TEST_F(CompanyManager, CreatesACompanyWithItsOwnDatabaseAndHandsItToTheSetupWizard)
{
    CompanyManagerScreen* manager = showManager();
    EXPECT_TRUE(manager->showsEmptyState());
    EXPECT_EQ(manager->findChild<QLabel*>("versionLabel")->text(), "v2.2.1 (Desktop)");

    // Two spaces before the name and one after it must be trimmed, since the row is looked up
    // below as "Arun Traders".
    createThroughDialog(manager, "  Arun Traders ");
    const QVariantMap row = registryRow("Arun Traders");
    ASSERT_FALSE(row.isEmpty());
    const QString uuid = row.value("company_uuid").toString();
    // fromString() gives a null id for malformed text, and a null id has no random version, so
    // this one check covers both the format and the way the id was made.
    EXPECT_EQ(QUuid::fromString(uuid).version(), QUuid::Random);
    // The file is named after the id and not after the company, so a later rename of the company
    // leaves the file name alone.
    EXPECT_EQ(row.value("database_file").toString(), uuid + ".db");
    EXPECT_EQ(row.value("is_default").toInt(), 1);
    EXPECT_EQ(row.value("is_active").toInt(), 1);
    EXPECT_EQ(row.value("setup_status").toString(), "PENDING");
    EXPECT_FALSE(row.value("last_opened").isNull()) << "a new company is opened on its way to the wizard";
    EXPECT_FALSE(row.value("created_at").toString().isEmpty());
    // The company database is created and open when the wizard starts.
    EXPECT_EQ(DatabaseHelper::instance().openCompanyId(), row.value("id").toInt());
    EXPECT_TRUE(DatabaseHelper::instance().hasOpenConnection());
    EXPECT_TRUE(QFile::exists(companyFilePath(uuid + ".db")));
    // Fatal, because the next line reads the top page and is meaningful only when the wizard lies
    // above the manager.
    ASSERT_EQ(AppNavigator::depth(), 2);
    EXPECT_EQ(AppNavigator::top()->objectName(), "wizard|Arun Traders|" + uuid + ".db");

    // Back from the wizard the manager lists the company, with the default star.
    AppNavigator::pop();
    // No refresh is called here: returning from the wizard is enough for the new card to appear.
    // The size is asserted before the first element is read.
    ASSERT_EQ(manager->cards().size(), 1);
    EXPECT_TRUE(manager->cards()[0]->showsDefaultStar());
    EXPECT_EQ(manager->cards()[0]->lastVisitedText(), "Last Visited : Today");

    createThroughDialog(manager, "Bright Stores");
    AppNavigator::pop();
    // The first company already holds the default, so creating another must not move it: the value
    // here is 0 where the first row had 1.
    EXPECT_EQ(registryRow("Bright Stores").value("is_default").toInt(), 0);
    EXPECT_FALSE(cardOf(manager, "Bright Stores")->showsDefaultStar());
}

// A company whose wizard is left by COMPANY LIST and DISCARD is no half-made company in the list: its row and its
// file go, and its name can be taken again. KEEP EDITING keeps the wizard and the company.
TEST_F(CompanyManager, DiscardInTheWizardLeavesNoHalfMadeCompany)
{
    // The label page would not do here, because the test needs the real wizard's state, its
    // company list button and its discard question. The tear-down registers this same factory
    // again.
    CompanyHome::registerSetupWizard([](const QString& name, const QString& file) { return new SetupScreen(name, file); });
    CompanyManagerScreen* manager = showManager();
    createThroughDialog(manager, "Temp Co");
    auto* wizard = qobject_cast<SetupScreen*>(AppNavigator::top());
    ASSERT_NE(wizard, nullptr);
    const QString file = registryRow("Temp Co").value("database_file").toString();
    ASSERT_TRUE(QFile::exists(companyFilePath(file)));
    // One edited field gives the wizard something to lose, so that leaving it raises the question.
    wizard->state().setField(SetupScreenState::Field::Phone, "9988776655");
    auto* companyList = wizard->findChild<QAbstractButton*>("companyList");
    ASSERT_NE(companyList, nullptr);

    // The question is answered from inside the helper while the click is still running; with no
    // button named it presses Enter.
    answering([&] { companyList->click(); }); // Enter: KEEP EDITING
    EXPECT_EQ(AppNavigator::top(), wizard);
    EXPECT_FALSE(registryRow("Temp Co").isEmpty());

    answering([&] { companyList->click(); }, "DISCARD");
    // Lets work that was queued while the wizard closed run before the page, the row and the file
    // are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(AppNavigator::top(), manager);
    EXPECT_TRUE(registryRow("Temp Co").isEmpty()) << "the half-made company is still in the registry";
    EXPECT_EQ(cardOf(manager, "Temp Co"), nullptr) << "the half-made company is still listed";
    EXPECT_FALSE(QFile::exists(companyFilePath(file)));
    // A deactivated row would still block the name, as the test of taken names shows, so success
    // here means that the discarded row was really removed and not just hidden.
    createThroughDialog(manager, "Temp Co");
    EXPECT_FALSE(registryRow("Temp Co").isEmpty()) << "the name is free again";
}

// Covers the ways a name dialog can end without a company: a blank name by button and by Enter,
// Cancel, Escape, and a name already in the registry. After each of them the manager must still be
// the only page.
TEST_F(CompanyManager, BlankAndTakenNamesAreRefused)
{
    CompanyManagerScreen* manager = showManager();
    manager->_addCompany();
    OverlayDialog* dialog = manager->openDialog();
    auto* field = dialog->findChild<QLineEdit*>("companyNameField");
    // Three spaces are not empty text, so this exercises the check on the trimmed name.
    field->setText("   ");
    clickButton(dialog, "Continue");
    QTest::keyClick(field, Qt::Key_Return);
    // The dialog widget spans more than its visible panel, so a point two pixels from its corner
    // lies outside the panel but still reaches the dialog.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2)); // a click outside does not close it
    EXPECT_TRUE(dialog->isVisible());
    // setText() puts the cursor at the end, so position 3 after the refused attempts shows that
    // the three spaces were neither trimmed nor cleared in the field.
    EXPECT_EQ(field->cursorPosition(), 3);
    clickButton(dialog, "Cancel");
    EXPECT_EQ(RegistryDatabaseHelper::instance().totalCompanies(), 0);
    EXPECT_EQ(AppNavigator::depth(), 1);

    // Escape closes it as Cancel does, whatever was typed.
    manager->_addCompany();
    // The guarded pointer becomes null if closing deletes the dialog, so the check below accepts
    // either a deleted or a hidden dialog.
    QPointer<OverlayDialog> escaped = manager->openDialog();
    QTest::keyClicks(escaped->findChild<QLineEdit*>("companyNameField"), "Half Typed");
    QTest::keyClick(escaped->findChild<QLineEdit*>("companyNameField"), Qt::Key_Escape);
    EXPECT_TRUE(!escaped || !escaped->isVisible());
    EXPECT_EQ(RegistryDatabaseHelper::instance().totalCompanies(), 0);
    EXPECT_EQ(AppNavigator::depth(), 1);

    // A taken name, in any letter case and even when that company was deleted, is refused with a toast.
    const CompanyInfo gone = storedCompany("Arun Traders", "COMPLETED");
    // deleteCompany() only deactivates the row. It still owns the name, which is what makes the
    // next creation fail.
    RegistryDatabaseHelper::instance().deleteCompany(*gone.id);
    createThroughDialog(manager, "ARUN traders");
    EXPECT_EQ(toastText(), "Company Already Exists");
    // Counts the table directly, so the deactivated row is included: 1 means that the refused name
    // added nothing.
    EXPECT_EQ(sql::scalar(RegistryDatabaseHelper::instance().database(), "SELECT COUNT(*) FROM companies").toInt(), 1);
    EXPECT_EQ(AppNavigator::depth(), 1);
}

// The setup status alone decides the destination: PENDING goes to the wizard, COMPLETED to the
// dashboard. In both cases the company's database is already open when the page appears.
TEST_F(CompanyManager, OpenStampsTheVisitThenGoesToTheWizardOrTheDashboard)
{
    const CompanyInfo pending = storedCompany("Pending Co", "PENDING");
    const CompanyInfo done = storedCompany("Done Co", "COMPLETED");
    CompanyManagerScreen* manager = showManager();

    cardOf(manager, "Pending Co")->openButton()->click();
    // storedCompany() sets no visit, so a value here can only come from the click on the card.
    EXPECT_FALSE(registryRow("Pending Co").value("last_opened").isNull());
    EXPECT_EQ(DatabaseHelper::instance().openCompanyId(), *pending.id);
    EXPECT_EQ(AppNavigator::top()->objectName(), "wizard|Pending Co|" + pending.databaseFile);
    // The wizard was pushed above the manager, so the same screen and its cards serve for the
    // second company.
    AppNavigator::pop();

    cardOf(manager, "Done Co")->openButton()->click();
    EXPECT_EQ(DatabaseHelper::instance().openCompanyId(), *done.id);
    EXPECT_EQ(DatabaseHelper::instance().selectedFileName(), done.databaseFile);
    // The dashboard replaces the root instead of being pushed. Depth 1 therefore means that there
    // is no manager underneath to go back to, and the manager pointer is not used after this.
    ASSERT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(AppNavigator::top()->objectName(), "dashboard"); // in place of the manager
}

// Two faults are tried against one list: a file with unusable content and a file that is not
// there. Neither may leave the page, create a file or deactivate the company.
TEST_F(CompanyManager, ADamagedOrMissingCompanyFileShowsTheErrorAndStaysListed)
{
    const CompanyInfo damaged = storedCompany("Damaged Co", "COMPLETED");
    const CompanyInfo missing = storedCompany("Missing Co", "COMPLETED");
    {
        // The inner scope closes the file, so the bad bytes are on disk before the manager tries
        // to open it.
        QFile file(companyFilePath(damaged.databaseFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The content has to be non-empty: SQLite accepts a zero-length file as a new, empty
        // database, whereas 4096 letters lack the header it requires.
        file.write(QByteArray(4096, 'x'));
    }
    QFile::remove(companyFilePath(missing.databaseFile));
    CompanyManagerScreen* manager = showManager();

    cardOf(manager, "Damaged Co")->openButton()->click();
    EXPECT_TRUE(toastText().startsWith("Unable to open the company. ")) << toastText().toStdString();
    // The reason is meant for the user, so no exception class name may leak into it.
    EXPECT_FALSE(toastText().contains("Exception")) << toastText().toStdString();
    cardOf(manager, "Missing Co")->openButton()->click();
    EXPECT_EQ(toastText(), "Unable to open the company. The database file of Missing Co was not found ("
                               + missing.databaseFile + ").");
    // SQLite by default creates a file that it is asked to open and cannot find, so the existence
    // check has to come before the open.
    EXPECT_FALSE(QFile::exists(companyFilePath(missing.databaseFile))); // no empty file stands in for it
    EXPECT_EQ(AppNavigator::top(), manager);
    manager->_refresh();
    EXPECT_EQ(manager->cards().size(), 2);
    // Both rows are still active (1 + 1 = 2), so a failed open changes nothing in the registry.
    EXPECT_EQ(sql::scalar(RegistryDatabaseHelper::instance().database(), "SELECT SUM(is_active) FROM companies").toInt(), 2);
}

// A company whose lock was left behind, on another computer or on this one (its process now runs a program that cannot
// be checked, or is this very window's after a restart gave the number out again), while no program holds the file
// itself: the manager says what it found, and what opening it risks, with Cancel focused and no default button, so
// that Enter leaves the company closed and the lock as it was; "Open Anyway" takes the lock over and goes in.
TEST_F(CompanyManager, ALockLeftBehindIsTakenOverOnlyAfterConfirmation)
{
    // The test's own process number is certain to be in use, which gives a lock that names a
    // running process without starting another program.
    const qint64 self = QCoreApplication::applicationPid();
    const QString here = QSysInfo::machineHostName();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // A lock file has three lines: process number, program, computer. The first case names another
    // computer, so the risk is lost entries there; the second leaves the program line empty, so
    // the process cannot be matched; the third matches this very process in number, program and
    // computer. Each case pairs the lock with the start of the expected text and the risk it must
    // mention.
    const struct Case {
        const char* company;
        QByteArray lockFile;
        QString says;
        QString risk;
    } cases[] = {
        {"Shared Co", "4242\nquarvo.exe\nOFFICE-PC\n",
         "This company was last opened on OFFICE-PC by Quarvo and was not closed there.",
         "can damage the file and lose entries made on either computer"},
        {"Unchecked Co", QByteArray::number(self) + "\n\n" + here.toUtf8() + "\n",
         QStringLiteral("This company was last opened on %1 (this computer) by Quarvo and was not closed there: Quarvo "
                        "ended without closing it (a program that could not be checked now runs as its process %2, and "
                        "no program has the company file open).")
             .arg(here)
             .arg(self),
         "Nothing else has the company open now"},
        {"Restarted Co", QStringLiteral("%1\n%2\n%3\n").arg(self).arg(program, here).toUtf8(),
         QStringLiteral("This company was last opened on %1 (this computer) by %2 and was not closed there: %2 ended "
                        "without closing it (its process number %3 is now used by this %2 window).")
             .arg(here, program)
             .arg(self),
         "Nothing else has the company open now"},
    };
    // Each round uses its own company and a new manager, so the answer given in one case has no
    // bearing on the next.
    for (const Case& c : cases) {
        const CompanyInfo company = storedCompany(c.company, "COMPLETED");
        const QString lockPath = CompanyFileLock::lockPath(companyFilePath(company.databaseFile));
        // Reads the file afresh on every call, so the same helper serves before and after the
        // take-over. A lock that is gone reads as empty and fails both comparisons below.
        const auto lockFile = [&] {
            QFile file(lockPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        {
            // The scope ends before the company is opened, so the lock is complete on disk when
            // the manager reads it.
            QFile file(lockPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.lockFile);
        }
        CompanyManagerScreen* manager = showManager();

        cardOf(manager, c.company)->openButton()->click();
        ASSERT_NE(manager->openDialog(), nullptr) << c.company;
        const QLabel* question = manager->openDialog()->findChild<QLabel*>("takeOverQuestion");
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->text().startsWith(c.says)) << question->text().toStdString();
        EXPECT_TRUE(question->text().contains(c.risk)) << question->text().toStdString();
        EXPECT_TRUE(question->text().endsWith(QStringLiteral("Open %1 here anyway?").arg(c.company))) << question->text().toStdString();
        // The whole text shows: the dialog, grown to its full size, is as high as its wrapped lines need.
        manager->openDialog()->setPanelScale(1.0);
        // heightForWidth() is the height the wrapped text needs at its present width. A layout may
        // give more, so the check is "at least" and not "equal".
        EXPECT_GE(question->height(), question->heightForWidth(question->width()));
        // Enter presses the focused button: Cancel, and no button of the dialog is its default.
        auto* focused = qobject_cast<QPushButton*>(manager->openDialog()->focusWidget());
        // focusWidget() names the child that holds the focus within the dialog even when its
        // window is not the active one, so the check does not depend on the window system. A
        // focused widget that is no push button gives null here as well.
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text(), "Cancel");
        // In a QDialog a default button can take Enter while some other widget has the focus, so
        // the focus check alone would not settle what Enter does.
        for (const QPushButton* button : manager->openDialog()->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        focused->click();
        EXPECT_FALSE(manager->openDialog() && manager->openDialog()->isVisible());
        EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
        EXPECT_EQ(AppNavigator::top(), manager);
        // Compared byte for byte: declining must not rewrite the lock, not even with the same
        // meaning in other words.
        EXPECT_EQ(lockFile(), c.lockFile);

        // The declined attempt left the lock in place, so the second click raises the same
        // question again.
        cardOf(manager, c.company)->openButton()->click();
        clickButton(manager->openDialog(), "Open Anyway");
        EXPECT_TRUE(DatabaseHelper::instance().hasOpenConnection());
        EXPECT_EQ(DatabaseHelper::instance().openCompanyId(), *company.id);
        EXPECT_EQ(AppNavigator::top()->objectName(), "dashboard");
        // The newline belongs to the check: without it process 123 would also match a lock that
        // begins with 1234.
        EXPECT_TRUE(lockFile().startsWith(QByteArray::number(self) + '\n'));
        // Closes the company for the next round, which expects no open connection after Cancel.
        DatabaseHelper::instance().closeCurrentDatabase();
    }
}

// A company whose file has a second name (a hard link) is shown as refused, with the reason, and is not opened,
// renamed or read, whatever its lock says; its neighbours are untouched. Open and Rename show the whole reason until
// OK (never only a toast), naming the file's name here; a second name in another folder cannot be found from here,
// and the refusal says where to look.
TEST_F(CompanyManager, ACompanyFileWithASecondNameIsShownAsRefusedAndNotOpened)
{
    const CompanyInfo linked = storedCompany("Linked Co", "COMPLETED");
    storedCompany("Plain Co", "COMPLETED");
    const QString file = companyFilePath(linked.databaseFile);
    // A separate temporary folder keeps the second name out of the company folder, which is the
    // case where the refusal can name only one of the two.
    QTemporaryDir elsewhere;
    // link() returns 0 on success and fails across file systems or where links are unsupported.
    // The test is then skipped, since without the second name there is nothing to refuse.
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(elsewhere.filePath("copy.db")).constData()) != 0)
        GTEST_SKIP() << "this file system has no hard links";
    {
        // A lock left by a program on another computer: the refusal comes first, with no question asked.
        QFile lock(CompanyFileLock::lockPath(file));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("4242\nquarvo.exe\nOFFICE-PC\n");
    }
    // The absolute path in quotes occurs twice in the expected reason, so it is built once.
    const QString here = '"' + QFileInfo(file).absoluteFilePath() + '"';
    const QString reason = "This company file has another name on this computer (a hard link), which can damage it. Its name "
                           "here is " + here + "; its other name is in another folder, which cannot be found from here. No "
                           "file ending in \"-wal\" lies beside " + here + ". Look beside the name in another folder for a "
                           "file of its name ending in \"-wal\": a name with one holds work not yet written into the file and "
                           "is the one to keep; where none lies, keep any one name. Remove the other name, then open the "
                           "company again. Copy a company file instead of linking it.";
    // The refusal is found while the list is built: the card already shows it before anything is
    // clicked.
    CompanyManagerScreen* manager = showManager();
    EXPECT_EQ(cardOf(manager, "Linked Co")->refusal(), "Refused: hard link");
    EXPECT_EQ(cardOf(manager, "Linked Co")->toolTip(), reason);
    // The neighbour has an ordinary file with one name, which shows that the check is made for
    // each company and not for the folder.
    EXPECT_EQ(cardOf(manager, "Plain Co")->refusal(), "");

    // Returns empty text when there is no dialog or when another dialog is open, such as the lock
    // question, so a wrong dialog shows up as a failed comparison and not as a crash.
    const auto shownRefusal = [&] {
        const QLabel* text = manager->openDialog() ? manager->openDialog()->findChild<QLabel*>("refusalText") : nullptr;
        return text ? text->text() : QString();
    };
    cardOf(manager, "Linked Co")->openButton()->click();
    // The label holds the reason as HTML made by the same helper, whereas the card's tooltip above
    // carries the plain text.
    EXPECT_EQ(shownRefusal(), Icons::messageHtml(reason, 16));
    EXPECT_EQ(toastText(), "") << "the whole reason stays in its dialog, not in a toast that goes";
    EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
    EXPECT_EQ(AppNavigator::top(), manager);
    ASSERT_NE(manager->openDialog(), nullptr);
    // The dialog is closed before Rename is tried, so that the next refusal found is a new one.
    clickButton(manager->openDialog(), "OK");

    manager->_renameCompany(cardOf(manager, "Linked Co")->company());
    EXPECT_EQ(shownRefusal(), Icons::messageHtml(reason, 16));
    ASSERT_NE(manager->openDialog(), nullptr);
    EXPECT_EQ(manager->openDialog()->findChild<QLineEdit*>("companyNameField"), nullptr) << "nothing to rename";
    clickButton(manager->openDialog(), "OK");
    // The registry keeps the old name, so a refused rename does not leave the registry and the
    // company's file disagreeing.
    EXPECT_EQ(registryRow("Linked Co").value("company_name"), "Linked Co");

    // Properties still open for a refused company. What would come from the company's own file is
    // replaced by a note, and the reason is added below.
    manager->_showCompanyProperties(cardOf(manager, "Linked Co")->company());
    const QLabel* year = manager->openDialog()->findChild<QLabel*>("property:Financial Year");
    const QLabel* refused = manager->openDialog()->findChild<QLabel*>("propertiesRefusal");
    ASSERT_NE(year, nullptr);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(year->text(), "Not read: the file is refused");
    EXPECT_EQ(refused->text(), Icons::messageHtml(reason, 16));
    // The whole reason shows: the dialog, grown to its full size, is as high as its wrapped lines need.
    manager->openDialog()->setPanelScale(1.0);
    // As in the lock question, the label may be taller than its text needs but never shorter, or
    // its last lines would be cut off.
    EXPECT_GE(refused->height(), refused->heightForWidth(refused->width()));
}

// Runs the card's menu actions in sequence on two companies, so each step starts from the state
// the one before it left.
TEST_F(CompanyManager, MenuRenamesMakesDefaultAndDeletesWithoutRemovingAnything)
{
    const CompanyInfo first = storedCompany("First Co", "COMPLETED");
    storedCompany("Second Co", "COMPLETED");
    // Fixes the starting point, since the later checks depend on the default moving from the first
    // company to the second.
    RegistryDatabaseHelper::instance().setDefaultCompany(*first.id);
    CompanyManagerScreen* manager = showManager();

    chooseFromMenu(manager->_showCompanyMenu(cardOf(manager, "Second Co")->company(), QPoint(10, 10)), "Rename");
    OverlayDialog* rename = manager->openDialog();
    ASSERT_NE(rename, nullptr);
    auto* field = rename->findChild<QLineEdit*>("companyNameField");
    // The field starts with the current name, so saving it without a change would keep the name.
    EXPECT_EQ(field->text(), "Second Co");
    // The spaces around the new name are trimmed on saving, as they are when a company is created.
    field->setText("  Second Traders ");
    QTest::keyClick(field, Qt::Key_Return); // Enter saves, as the Save button does
    EXPECT_FALSE(rename->isVisible());
    EXPECT_FALSE(registryRow("Second Traders").isEmpty());
    ASSERT_NE(cardOf(manager, "Second Traders"), nullptr);

    // The card is looked up by its new name because the list was reloaded after the rename.
    chooseFromMenu(manager->_showCompanyMenu(cardOf(manager, "Second Traders")->company(), QPoint(10, 10)),
                   "Set as Default");
    EXPECT_EQ(toastText(), "Second Traders is now the default company.");
    EXPECT_EQ(registryRow("Second Traders").value("is_default").toInt(), 1);
    // Setting a default also clears the old one, so one company at most carries the flag.
    EXPECT_EQ(registryRow("First Co").value("is_default").toInt(), 0);
    EXPECT_TRUE(cardOf(manager, "Second Traders")->showsDefaultStar());

    // A click outside the delete dialog answers no; "Delete" deactivates the company and keeps its row and file.
    manager->_deleteCompany(cardOf(manager, "First Co")->company());
    // This dialog accepts a click outside as an answer, unlike the name dialog, which ignores it.
    QTest::mouseClick(manager->openDialog(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(manager->cards().size(), 2);
    manager->_deleteCompany(cardOf(manager, "First Co")->company());
    clickButton(manager->openDialog(), "Delete");
    EXPECT_EQ(registryRow("First Co").value("is_active").toInt(), 0);
    // The file stays because deleting only clears is_active, which is what allows a company to be
    // restored later.
    EXPECT_TRUE(QFile::exists(companyFilePath(first.databaseFile)));
    ASSERT_EQ(manager->cards().size(), 1);
    EXPECT_EQ(manager->cards()[0]->company().companyName, "Second Traders");
}

// The three names are stored out of order and in mixed case, so both the sorting and the filter
// have something to show.
TEST_F(CompanyManager, SearchesByNameOrFileAndListsInCharacterOrder)
{
    for (const char* name : {"alpha", "Zeta", "Beta"})
        storedCompany(name, "COMPLETED");
    CompanyManagerScreen* manager = showManager();
    const auto shownNames = [&] {
        QStringList names;
        for (CompanyCard* card : manager->cards())
            names << card->company().companyName;
        return names;
    };
    // Character order puts capitals before small letters: "Z" is 90 and "a" is 97, so Zeta comes
    // before alpha. An order that ignores case would put alpha first.
    EXPECT_EQ(shownNames(), QStringList({"Beta", "Zeta", "alpha"}));
    // The search ignores letter case and matches inside a name: "ETA" is found in Beta and Zeta
    // but not in alpha.
    manager->searchField()->setText("ETA");
    EXPECT_EQ(shownNames(), QStringList({"Beta", "Zeta"}));
    // None of the names contains "db", but every file name ends in ".db", so all three matches
    // come from the file name.
    manager->searchField()->setText("db");
    EXPECT_EQ(shownNames().size(), 3);
    // A search of spaces only counts as no filter.
    manager->searchField()->setText("   ");
    EXPECT_EQ(shownNames().size(), 3);
    // A search without a match shows the same empty state as a registry without companies.
    manager->searchField()->setText("nothing like it");
    EXPECT_TRUE(manager->showsEmptyState());

    manager->_refresh();
    EXPECT_EQ(shownNames().size(), 3); // a load shows every company whatever the search field holds
    EXPECT_EQ(manager->searchField()->text(), "nothing like it");
    EXPECT_EQ(toastText(), "Company List Refreshed");

    manager->_showCompanyProperties(cardOf(manager, "Beta")->company());
    OverlayDialog* properties = manager->openDialog();
    EXPECT_EQ(properties->findChild<QLabel*>("property:Company")->text(), "Beta");
    // No profile was written into this company's file, so there are no year dates to format.
    EXPECT_EQ(properties->findChild<QLabel*>("property:Financial Year")->text(), "Not set up yet");
    // The company was stored without being opened, so last_opened is null.
    EXPECT_EQ(properties->findChild<QLabel*>("property:Last Opened")->text(), "Never");
    EXPECT_EQ(properties->findChild<QLabel*>("property:Default")->text(), "No");
    QTest::keyClick(properties, Qt::Key_Escape);
    EXPECT_FALSE(properties->isVisible());
}

// An empty function takes the dashboard away, which is the only difference from the ordinary
// opening of a completed company.
TEST_F(CompanyManager, WithoutADashboardTheManagerStaysAndSaysSo)
{
    CompanyHome::registerDashboard({});
    const CompanyInfo done = storedCompany("Done Co", "COMPLETED");
    CompanyManagerScreen* manager = showManager();
    cardOf(manager, "Done Co")->openButton()->click();
    EXPECT_EQ(toastText(), "The dashboard is not available yet.");
    EXPECT_EQ(AppNavigator::top(), manager);
    // The database is opened before the missing dashboard is noticed, and it stays open although
    // the page does not change.
    EXPECT_EQ(DatabaseHelper::instance().openCompanyId(), *done.id);
}

namespace {

// A stored company whose own file holds a profile, as the setup wizard leaves it.
void writeProfile(const CompanyInfo& company, const QString& regime)
{
    // The company must be stored already, because its id and file name are needed to open it. Any
    // connection that was open gives way to this one.
    DatabaseHelper::instance().openCompanyDatabase(int(*company.id), company.databaseFile);
    // The profile keeps the name in capitals while the registry keeps it as typed, and the dates
    // are stored as ISO text. The tests rely on both differences.
    sql::insert(DatabaseHelper::instance().database(), "company_profile",
                {{"company_name", company.companyName.toUpper()}, {"phone", "1"}, {"fy_start_date", "2026-04-01"},
                 {"fy_end_date", "2027-03-31"}, {"tax_regime", regime}});
    // Leaves no connection behind, so that the screen opens or reads the file by itself.
    DatabaseHelper::instance().closeCurrentDatabase();
}

} // namespace

// Walks the default flag through its whole life: handed on at a deletion, gone with the last
// listed company, and given to the first company that is restored.
TEST_F(CompanyManager, DeletingTheDefaultPassesItOnAndADeletedCompanyComesBack)
{
    const CompanyInfo first = storedCompany("First Co", "COMPLETED");
    const CompanyInfo second = storedCompany("Second Co", "COMPLETED");
    const CompanyInfo third = storedCompany("Third Co", "COMPLETED");
    RegistryDatabaseHelper::instance().setDefaultCompany(*first.id);
    // Second Co has never been opened, so this visit makes Third Co the most recently used of the
    // two that remain.
    RegistryDatabaseHelper::instance().updateLastOpened(*third.id); // the one used last takes the default
    CompanyManagerScreen* manager = showManager();

    manager->_deleteCompany(cardOf(manager, "First Co")->company());
    // The question is read before anything is deleted, so it has to predict the new default that
    // the registry shows after the click.
    const QString question = manager->openDialog()->findChild<QLabel*>("deleteQuestion")->text();
    EXPECT_TRUE(question.contains("Its database file " + first.databaseFile + " is kept on disk")) << question.toStdString();
    EXPECT_TRUE(question.contains("Third Co becomes the default company.")) << question.toStdString();
    clickButton(manager->openDialog(), "Delete");
    EXPECT_EQ(registryRow("First Co").value("is_default").toInt(), 0);
    EXPECT_EQ(registryRow("Third Co").value("is_default").toInt(), 1);
    EXPECT_TRUE(cardOf(manager, "Third Co")->showsDefaultStar());
    EXPECT_TRUE(QFile::exists(companyFilePath(first.databaseFile)));

    // The last listed company goes with no default left, and the question says so.
    RegistryDatabaseHelper::instance().deleteCompany(*second.id);
    manager->_loadCompanies();
    manager->_deleteCompany(cardOf(manager, "Third Co")->company());
    EXPECT_TRUE(manager->openDialog()->findChild<QLabel*>("deleteQuestion")->text().contains("there will be no default company"));
    clickButton(manager->openDialog(), "Delete");
    // Sums over all three rows, deactivated ones included, so no deleted company may keep the flag
    // either.
    EXPECT_EQ(sql::scalar(RegistryDatabaseHelper::instance().database(), "SELECT SUM(is_default) FROM companies").toInt(), 0);
    EXPECT_TRUE(manager->showsEmptyState());

    // Deleted companies are listed with "Restore"; the first one back becomes the default.
    manager->_showDeletedCompanies();
    OverlayDialog* deleted = manager->openDialog();
    ASSERT_NE(deleted, nullptr);
    // Each restore button is named after its company, so the pattern counts one for each of the
    // three deletions.
    EXPECT_EQ(deleted->findChildren<QPushButton*>(QRegularExpression("^restore:")).size(), 3);
    deleted->findChild<QPushButton*>("restore:Second Co")->click();
    EXPECT_EQ(toastText(), "Second Co is back in the company list.");
    ASSERT_EQ(manager->cards().size(), 1);
    // No active company held the default at this point, so the restored one receives it although
    // it was not the default before.
    EXPECT_TRUE(cardOf(manager, "Second Co")->showsDefaultStar());
    EXPECT_EQ(registryRow("Second Co").value("is_active").toInt(), 1);

    // A company whose file is gone is not listed again.
    QFile::remove(companyFilePath(first.databaseFile));
    manager->_showDeletedCompanies();
    manager->openDialog()->findChild<QPushButton*>("restore:First Co")->click();
    // The file is looked for before the row is activated, which is why the row below still reads
    // 0.
    EXPECT_EQ(toastText(), "Unable to restore the company. The database file of First Co was not found ("
                               + first.databaseFile + ").");
    EXPECT_EQ(registryRow("First Co").value("is_active").toInt(), 0);
}

// A company's name lives in two places, the registry and the profile in its own file, and a rename
// has to reach both. The properties are then checked against the values written into that file.
TEST_F(CompanyManager, RenameReachesTheCompanysFileAndPropertiesShowItsFigures)
{
    const CompanyInfo gulf = storedCompany("Gulf Trading", "COMPLETED");
    writeProfile(gulf, "UAE_VAT");
    CompanyManagerScreen* manager = showManager();

    // A blank name is refused with a message, by the button and by Enter alike, and the dialog stays as it was laid
    // out: the message has its room, the field keeps its height and place.
    manager->_renameCompany(cardOf(manager, "Gulf Trading")->company());
    OverlayDialog* rename = manager->openDialog();
    auto* field = rename->findChild<QLineEdit*>("companyNameField");
    auto* message = rename->findChild<QLabel*>("fieldMessage");
    // The layout must have run before the field's place is recorded, otherwise the later
    // comparison would be with a position that was never shown.
    QCoreApplication::processEvents();
    const QRect fieldBefore = field->geometry();
    // Confirms that the field has been laid out at a usable height, so that the two equal heights
    // compared below mean something.
    ASSERT_GT(fieldBefore.height(), 15);
    field->setText("   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(message->text(), "Enter the company name.");
    EXPECT_TRUE(message->isVisibleTo(rename));
    // The first key typed hides the message again, so the second blank attempt has to bring it
    // back by itself.
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_FALSE(message->isVisibleTo(rename));
    field->setText("   ");
    clickButton(rename, "Save");
    // Gives the layout a chance to move the field, so the unchanged height and position are a real
    // result.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rename->isVisible());
    EXPECT_TRUE(message->isVisibleTo(rename));
    EXPECT_EQ(field->height(), fieldBefore.height());
    EXPECT_EQ(field->y(), fieldBefore.y());
    EXPECT_EQ(field->maxLength(), 100) << "a name has a limit a person can see";
    field->setText("Gulf Traders LLC");
    clickButton(rename, "Save");
    EXPECT_FALSE(registryRow("Gulf Traders LLC").isEmpty());
    // Read from the company's file and not from the registry. The name is in capitals there, as
    // the profile keeps it.
    EXPECT_EQ(CompanyFile::facts(gulf.databaseFile).profileName, "GULF TRADERS LLC") << "the name its documents print";

    // The card opens the company and stamps the visit; the properties read the company's own file.
    cardOf(manager, "Gulf Traders LLC")->openButton()->click();
    // Opening the completed company put the dashboard in the manager's place, so a new manager is
    // needed, and the variable is pointed at it for the lookups that follow.
    AppNavigator::setRoot(manager = new CompanyManagerScreen);
    manager->_showCompanyProperties(cardOf(manager, "Gulf Traders LLC")->company());
    OverlayDialog* properties = manager->openDialog();
    // Finds a value label by the caption it belongs to; a caption that is not in the dialog would
    // give a null label.
    const auto value = [&](const char* label) { return properties->findChild<QLabel*>(QString("property:") + label)->text(); };
    // The stored 2026-04-01 and 2027-03-31 are shown with the day first.
    EXPECT_EQ(value("Financial Year"), "01/04/2026 - 31/03/2027");
    EXPECT_EQ(value("Tax Regime"), ConfigurationScreenState::regimeShown("UAE_VAT"));
    EXPECT_TRUE(value("Database Size").endsWith(" KB")) << value("Database Size").toStdString();
    // The click on the card a few lines above stamped the visit; the time of day in the brackets
    // varies, so only the start is compared.
    EXPECT_TRUE(value("Last Opened").startsWith("Today (")) << value("Last Opened").toStdString();
    EXPECT_EQ(value("Default"), "No");
    // Below one megabyte the size is shown in whole kilobytes of 1024 bytes: 286720 / 1024 = 280.
    EXPECT_EQ(CompanyFileFacts::sizeText(280 * 1024), "280 KB");
    // Larger sizes get one decimal: 3350528 / 1048576 is about 3.195, which rounds to 3.2.
    EXPECT_EQ(CompanyFileFacts::sizeText(3 * 1024 * 1024 + 200 * 1024), "3.2 MB");
}

TEST_F(CompanyManager, CardNamesAreCutOnlyWhenTheyDoNotFit)
{
    storedCompany("Sri Balaji Stores", "COMPLETED");
    storedCompany("Sri Venkateswara Agencies and General Trading Company of Tamil Nadu Private Limited", "COMPLETED");
    CompanyManagerScreen* manager = showManager();
    // A name is cut according to the width of its card, so the layout has to run before the shown
    // text is read.
    QCoreApplication::processEvents();
    CompanyCard* shortName = cardOf(manager, "Sri Balaji Stores");
    EXPECT_EQ(shortName->shownName(), "Sri Balaji Stores");
    // The tooltip is filled only when something was cut, so a name that fits has none.
    EXPECT_TRUE(shortName->nameToolTip().isEmpty());
    CompanyCard* longName = cardOf(manager, "Sri Venkateswara Agencies and General Trading Company of Tamil Nadu Private Limited");
    // 0x2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(longName->shownName().endsWith(QChar(0x2026))) << longName->shownName().toStdString();
    EXPECT_GT(longName->shownName().size(), 28) << "over two lines, cut at the room it has, not at a few letters";
    EXPECT_EQ(longName->nameToolTip(), longName->company().companyName);

    // Its properties and the deleted companies' list cut it with "…", never mid-word at the edge, whole in the tooltip.
    const QString whole = longName->company().companyName;
    // Takes a label that may be null, since the callers cast; the fatal check then leaves only
    // this lambda. A name that fits whole is accepted, and only a cut one must carry the mark and
    // the tooltip.
    const auto expectCutWithMark = [&whole](const ElidedLabel* label) {
        ASSERT_NE(label, nullptr);
        // A name over several lines is cut in its last line, so the part after the last line break
        // is measured against the room inside the label.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text().section('\n', -1)), label->contentsRect().width());
        if (label->text() != whole) {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            EXPECT_EQ(label->toolTip(), whole);
        }
    };
    manager->_showCompanyProperties(longName->company());
    manager->openDialog()->setPanelScale(1.0);
    QCoreApplication::processEvents();
    // The cast gives null if the value is shown by a plain label, which would run off the edge
    // instead of being cut.
    expectCutWithMark(dynamic_cast<const ElidedLabel*>(manager->openDialog()->findChild<QLabel*>("property:Company")));
    // Closes the properties, so that openDialog() below returns the list of deleted companies.
    manager->openDialog()->done(QDialog::Rejected);
    // The id is read from the card before the reload takes the company off the list; the name was
    // copied above for the same reason.
    RegistryDatabaseHelper::instance().deleteCompany(*longName->company().id);
    manager->_loadCompanies();
    manager->_showDeletedCompanies();
    manager->openDialog()->setPanelScale(1.0);
    QCoreApplication::processEvents();
    const auto* listed = dynamic_cast<const ElidedLabel*>(manager->openDialog()->findChild<QLabel*>("deletedName:" + whole));
    expectCutWithMark(listed);
    EXPECT_NE(listed->text(), whole) << "too long for the list: cut";
}

// "Backup" writes a backup folder where the user picks; "Restore" takes one, checks the chosen company's file and
// puts it back under the card's entry only after the confirmation.
TEST_F(CompanyManager, BackupAndRestoreGoThroughTheCompanyMenu)
{
    const CompanyInfo alpha = storedCompany("Alpha", "COMPLETED");
    // Opens and closes the company for each count, so no connection is held while the screen backs
    // up or replaces the file.
    const auto products = [&] {
        DatabaseHelper::instance().openCompanyDatabase(int(*alpha.id), alpha.databaseFile);
        const int count = sql::scalar(DatabaseHelper::instance().database(), "SELECT COUNT(*) FROM products").toInt();
        DatabaseHelper::instance().closeCurrentDatabase();
        return count;
    };
    QTemporaryDir backups;
    QString picked = backups.path();
    CompanyManagerScreen* manager = showManager();
    // Answers in place of the folder dialog. The variable is captured by reference, so assigning
    // it later changes the next answer: first the folder to write into, then the backup to restore
    // from.
    manager->pickFolder = [&picked](QWidget*, const QString&, const QString&) { return picked; };
    chooseFromMenu(manager->_showCompanyMenu(cardOf(manager, "Alpha")->company(), QPoint(10, 10)), "Backup");
    const QStringList made = QDir(backups.path()).entryList({"Quarvo_Backup_*"}, QDir::Dirs);
    // Fatal, because the path of the backup is built from the first entry.
    ASSERT_EQ(made.size(), 1);
    const QString backup = QDir(backups.path()).filePath(made[0]);
    EXPECT_EQ(toastText(), "Backup completed successfully: " + backup);

    DatabaseHelper::instance().openCompanyDatabase(int(*alpha.id), alpha.databaseFile);
    // This row exists only in the live file, since the backup was made before it. If it is gone at
    // the end, the contents really came from the backup.
    sql::exec(DatabaseHelper::instance().database(),
              "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('LATER', 1, 2, 3)");
    DatabaseHelper::instance().closeCurrentDatabase();
    ASSERT_EQ(products(), 1);

    // A file that is no database goes no further than the choice.
    const QString file = QDir(backup).filePath("Companies/" + alpha.databaseFile);
    // The good copy is set aside inside the backup, so the same backup can be used again for the
    // restore that succeeds.
    QFile::copy(file, file + ".good");
    QFile::remove(file);
    {
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // 27 characters repeated 100 times give 2700 bytes without a database header. The file
        // must not be empty, because SQLite would accept an empty one.
        text.write(QByteArray("plain text, not a database ").repeated(100));
    }
    picked = backup;
    chooseFromMenu(manager->_showCompanyMenu(cardOf(manager, "Alpha")->company(), QPoint(10, 10)), "Restore");
    OverlayDialog* choice = manager->openDialog();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->objectName(), "restoreCompanyDialog");
    clickButton(choice, "Restore");
    EXPECT_TRUE(choice->findChild<QLabel*>("fieldMessage")->text().startsWith("This file cannot be restored. "));
    // The same dialog stays open with the message in it, so the user can make another choice; no
    // confirmation has been asked for.
    EXPECT_EQ(manager->openDialog(), choice);
    clickButton(choice, "Cancel");
    // rename() does not overwrite an existing file, so the bad one is removed before the good one
    // takes its name back.
    QFile::remove(file);
    QFile::rename(file + ".good", file);

    chooseFromMenu(manager->_showCompanyMenu(cardOf(manager, "Alpha")->company(), QPoint(10, 10)), "Restore");
    // A valid file lets the choice give way to the confirmation, so openDialog() returns a
    // different dialog on the next line.
    clickButton(manager->openDialog(), "Restore");
    OverlayDialog* confirm = manager->openDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->objectName(), "confirmRestoreDialog");
    EXPECT_TRUE(confirm->findChild<QLabel*>("restoreQuestion")->text().startsWith("Replace the books of Alpha with Alpha"));
    // Still 1: choosing and checking the backup leaves the live file alone. The helper closes the
    // file again before "Replace" is clicked.
    EXPECT_EQ(products(), 1); // nothing before the confirmation
    clickButton(confirm, "Replace");
    // What happened is told in a dialog that stays until OK, its text wrapped inside its box.
    OverlayDialog* outcome = manager->openDialog();
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->objectName(), "restoreOutcomeDialog");
    auto* told = outcome->findChild<QLabel*>("restoreOutcome");
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->text().startsWith("Alpha was restored from the backup. The former file is kept as ")) << told->text().toStdString();
    EXPECT_TRUE(told->wordWrap());
    EXPECT_FALSE(outcome->dismissible());
    // The later entry is gone, so the live file now has the contents of the backup.
    EXPECT_EQ(products(), 0);
    clickButton(outcome, "OK");
    EXPECT_TRUE(outcome->isHidden());
}

// A company list that cannot be read: the spinner gives way to the reason with Refresh, and no card of an earlier
// read stays; Refresh after the fault is mended shows the companies.
TEST_F(CompanyManager, AFailedLoadShowsItsReasonWithRefreshInPlaceOfTheSpinner)
{
    storedCompany("Alpha", "COMPLETED");
    CompanyManagerScreen* manager = showManager();
    ASSERT_EQ(manager->cards().size(), 1);
    QSqlDatabase registry = RegistryDatabaseHelper::instance().database();
    // Renaming the table makes the next read fail while keeping its rows, so the same data can be
    // shown again afterwards.
    sql::exec(registry, "ALTER TABLE companies RENAME TO companies_gone");
    manager->_refresh();
    EXPECT_FALSE(manager->showsSpinner());
    EXPECT_TRUE(manager->showsLoadFailure());
    EXPECT_TRUE(manager->cards().isEmpty());
    auto* reason = manager->findChild<QLabel*>("loadFailure");
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisibleTo(manager));
    EXPECT_TRUE(reason->text().startsWith("Unable to load the company list.\n")) << reason->text().toStdString();
    // The second part of the text is SQLite's own reason, passed on so that the cause is visible.
    EXPECT_TRUE(reason->text().contains("no such table: companies")) << reason->text().toStdString();
    EXPECT_EQ(manager->findChildren<QLabel*>("loadFailure").size(), 1) << "the shared failure page, one label";
    // A filter over no cards would normally lead to the empty state, which would wrongly suggest
    // that there are no companies.
    manager->searchField()->setText("Al"); // typing shows no empty list in place of the failure
    EXPECT_TRUE(manager->showsLoadFailure());

    sql::exec(registry, "ALTER TABLE companies_gone RENAME TO companies");
    // The retry button runs the load within the click, so the result is checked without waiting.
    manager->findChild<QPushButton*>("retryLoad")->click();
    EXPECT_FALSE(manager->showsLoadFailure());
    EXPECT_EQ(manager->cards().size(), 1);
}

