/*
 * Exercises the job card screen twice over: most tests drive its state object directly, and the
 * last two type and click in the real widget. Both kinds work on a company database, which the
 * tests seed and read back through SQL. The state works from what its load call read, so rows and
 * sequence counters are set up before that call and a change made behind its back needs another
 * load. A save checks the form, takes a number from the voucher sequence, writes the card, reports
 * the result and returns the form to a new job.
 */
#include "support/console_capture.h"
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/jobs/job_card_screen.h"
#include "presentation/widgets/field_message.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Gives each test two customers, a pinned clock and a list of the messages the state reported. The
// state keeps a pointer to `report`, which is therefore declared before it and outlives it.
class JobCardScreenTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        // Added in reverse of name and code order, so a sorted customer list cannot come from
        // insertion order by luck.
        addCustomer(100002, "Zenith Motors");
        addCustomer(100001, "Anand Stores", "KERALA");
        state.setUserReport(&report);
        // The pinned moment falls in the financial year 2026-27, which gives the numbers their
        // "26-27", and its milliseconds show up in `created_on` and in the fallback job date.
        state.setClock([] { return QDateTime(QDate(2026, 6, 3), QTime(16, 45, 12, 250)); });
    }
    // Writes the card straight to the table and leaves the voucher sequence alone. A test that
    // cares about the next number has to move `last_counter` itself.
    qint64 addJob(const QString& no, const QString& title, const QString& date, const QVariant& customer)
    {
        return sql::insert(db(), "job_card", {{"job_no", no}, {"job_title", title}, {"job_date", date}, {"customer_code", customer},
                                              {"status", "WIP"}, {"created_on", "2026-05-01T09:00:00.000"}});
    }
    QStringList listed() const
    {
        QStringList captions;
        for (const QVariantMap& card : state.shownJobCards())
            captions << state.listCaption(card);
        return captions;
    }
    // Picks the customer from the list already loaded, so the state must have been loaded first. A
    // code that is not listed selects nobody and raises no error here.
    void fillNewJob(const QString& title, int customer)
    {
        state.jobTitle = title;
        for (const QVariantMap& account : state.customers)
            if (account["code"].toInt() == customer)
                state.selectCustomer(account);
    }

    QStringList reports;
    FunctionReport report{[this](ToastType, const QString& message) { reports << message; }};
    JobCardScreenState state;
};

TEST_F(JobCardScreenTest, ListsAndSearchesJobCardsByNumberTitleAndCustomer)
{
    state._bootstrapJobCardEngine();
    EXPECT_TRUE(state.shownJobCards().isEmpty());
    // With nothing stored yet, the preview and the form's own number both show the counter plus
    // one: 0 gives 0001.
    EXPECT_EQ(state.nextNumberPreview, "JOB/26-27/0001");
    EXPECT_EQ(state.jobNumber, "JOB/26-27/0001");

    addJob("JOB/26-27/0001", "Pump overhaul", "2026-05-01", 100001);
    addJob("JOB/26-27/0002", "Gate welding", "2026-05-03", 100002);
    // Neither a sequence number nor a known customer, and a date with a time part: the list must
    // still take it.
    addJob("JC-OLD-9", "Legacy boiler", "2026-04-20T10:00:00", 999999);
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 2 WHERE voucher_type = 'JOB_CARD'");
    state._bootstrapJobCardEngine();
    EXPECT_EQ(state.nextNumberPreview, "JOB/26-27/0003");
    // Newest job date first: 3 May, 1 May, 20 April. A customer code without an account is shown
    // as the code itself.
    EXPECT_EQ(listed(), QStringList({"JOB/26-27/0002 (Zenith Motors)", "JOB/26-27/0001 (Anand Stores)", "JC-OLD-9 (Code: 999999)"}));

    // The search ignores case and surrounding spaces, and blank text lists everything. "boiler" is
    // found in the title, although the caption does not show titles.
    const struct { const char* search; QStringList expected; } searches[] = {
        {"   ", {"JOB/26-27/0002 (Zenith Motors)", "JOB/26-27/0001 (Anand Stores)", "JC-OLD-9 (Code: 999999)"}},
        {" aNAnd ", {"JOB/26-27/0001 (Anand Stores)"}},
        {"100002", {"JOB/26-27/0002 (Zenith Motors)"}},
        {"boiler", {"JC-OLD-9 (Code: 999999)"}},
        {"0001", {"JOB/26-27/0001 (Anand Stores)"}}, // its number and its customer's code 100001
        {"nothing like it", {}},
    };
    for (const auto& s : searches) {
        state.setListSearch(s.search);
        EXPECT_EQ(listed(), s.expected) << s.search;
    }
    EXPECT_EQ(state.listSearch, "nothing like it");

    // The picker narrows the customers by name or code, in name order.
    const auto names = [&](const QString& search) {
        QStringList found;
        for (const QVariantMap& account : state.pickerCustomers(search))
            found << account["name"].toString();
        return found;
    };
    EXPECT_EQ(names(""), QStringList({"Anand Stores", "Zenith Motors"}));
    EXPECT_EQ(names(" MOT"), QStringList({"Zenith Motors"}));
    // "10000" is part of both 100001 and 100002, so a partial code keeps both customers.
    EXPECT_EQ(names("10000"), QStringList({"Anand Stores", "Zenith Motors"}));
}

TEST_F(JobCardScreenTest, SavesANewJobUnderTheSequenceNumberAfterItsChecks)
{
    state._bootstrapJobCardEngine();
    // A title of spaces counts as empty. The title is checked before the customer, so this attempt
    // stops at the field message.
    state.jobTitle = "   ";
    EXPECT_FALSE(state._commitJobCardTransaction());
    EXPECT_EQ(state.titleError, "Operational objective required.");
    state.jobTitle = "Compressor service";
    EXPECT_FALSE(state._commitJobCardTransaction());
    // Exactly one report after two refusals: the missing title is told only at its field, the
    // missing customer only as a message.
    EXPECT_EQ(reports, QStringList({"Please select the Customer to Continue"}));
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM job_card").toInt(), 0);

    // The counter moved after the preview was read: the card is stored, and named, under the number taken.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 4 WHERE voucher_type = 'JOB_CARD'");
    // The form still previews 0001 while the counter stands at 4, so the save has to take 0005.
    // The spaces around the title and the contact person must not be stored.
    fillNewJob("  Compressor service ", 100002);
    state.contactPerson = " Ravi ";
    state.jobType = "REPAIR";
    state.jobDate = QDateTime(QDate(2026, 6, 1), QTime(23, 59));
    state.completionDate = QDate(2026, 6, 10);
    ASSERT_TRUE(state._commitJobCardTransaction());
    EXPECT_EQ(reports.last(), "Job Card JOB/26-27/0005 successfully Created!");
    const auto stored = sql::row(db(), "SELECT * FROM job_card").value();
    EXPECT_EQ(stored["job_no"].toString(), "JOB/26-27/0005");
    EXPECT_EQ(stored["job_title"].toString(), "Compressor service");
    // The time 23:59 is dropped; the column holds the day alone.
    EXPECT_EQ(stored["job_date"].toString(), "2026-06-01");
    EXPECT_EQ(stored["customer_code"].toInt(), 100002);
    EXPECT_EQ(stored["contact_person"].toString(), "Ravi");
    EXPECT_EQ(stored["reference_no"].toString(), "");
    // A reference left blank is stored as empty text, not as NULL.
    EXPECT_FALSE(stored["reference_no"].isNull());
    EXPECT_EQ(stored["job_type"].toString(), "REPAIR");
    EXPECT_EQ(stored["status"].toString(), "OPEN");
    EXPECT_EQ(stored["expected_delivery_date"].toString(), "2026-06-10");
    EXPECT_EQ(stored["created_by"].toString(), "ADMIN");
    EXPECT_EQ(stored["created_on"].toString(), "2026-06-03T16:45:12.250");

    // Back to an empty new-job form under the next number, the list refreshed.
    EXPECT_TRUE(state.newJobMode);
    // The save used 0005, so the cleared form already offers the number after it.
    EXPECT_EQ(state.jobNumber, "JOB/26-27/0006");
    EXPECT_TRUE(state.jobTitle.isEmpty());
    EXPECT_FALSE(state.customerCode.has_value());
    EXPECT_EQ(state.jobCards.size(), 1);
    EXPECT_FALSE(state.saving);
}

TEST_F(JobCardScreenTest, UpdatesTheLoadedJobWhateverRowIsHighlighted)
{
    const qint64 legacy = addJob("JC-OLD-9", "Legacy boiler", "2026-04-20", 999999);
    const qint64 pump = addJob("JOB/26-27/0001", "Pump overhaul", "not a date", 100001);
    state._bootstrapJobCardEngine();
    // The card whose date does not read is listed first, which puts the legacy card at index 1.
    // The assertion below stops the test if that order changes.
    const QVariantMap legacyRow = state.jobCards.at(1);
    ASSERT_EQ(legacyRow["id"].toLongLong(), legacy);

    state._drillDownToJobCardDetailsView(legacyRow);
    EXPECT_FALSE(state.newJobMode);
    EXPECT_EQ(state.customerName, "Account Code: 999999");
    EXPECT_EQ(state.jobDate.date(), QDate(2026, 4, 20));
    EXPECT_EQ(state.status, "WIP");
    state._drillDownToJobCardDetailsView(state.jobCards.at(0));
    EXPECT_EQ(state.customerName, "Anand Stores");
    // The fallback is the whole pinned moment from the clock, not an empty date.
    EXPECT_EQ(state.jobDate, QDateTime(QDate(2026, 6, 3), QTime(16, 45, 12, 250))); // the stored date does not read
    // Loads the legacy card again, so that the loaded card and the one highlighted next are
    // different.
    state._drillDownToJobCardDetailsView(legacyRow);

    // Highlighting moves only the marker in the list. The form stays on the legacy card, and the
    // save must follow the loaded id, not the highlighted one.
    state.highlight(state.jobCards.at(0));
    EXPECT_EQ(state.highlightedId, pump);
    EXPECT_EQ(state.jobNumber, "JC-OLD-9");
    state.jobTitle = "Boiler retubing";
    state.status = "READY";
    ASSERT_TRUE(state._commitJobCardTransaction());
    EXPECT_EQ(reports.last(), "Job Card JC-OLD-9 successfully Updated!");
    const auto updated = sql::row(db(), "SELECT * FROM job_card WHERE id = ?", {legacy}).value();
    EXPECT_EQ(updated["job_title"].toString(), "Boiler retubing");
    EXPECT_EQ(updated["status"].toString(), "READY");
    EXPECT_EQ(updated["job_no"].toString(), "JC-OLD-9");
    // A customer without an account does not block an update, and its code is kept. The number and
    // the creation time stay as they were too.
    EXPECT_EQ(updated["customer_code"].toInt(), 999999);
    EXPECT_EQ(updated["created_on"].toString(), "2026-05-01T09:00:00.000");
    EXPECT_EQ(sql::scalar(db(), "SELECT job_title FROM job_card WHERE id = ?", {pump}).toString(), "Pump overhaul");
    EXPECT_TRUE(state.newJobMode);
    EXPECT_FALSE(state.highlightedId.has_value());
}

TEST_F(JobCardScreenTest, AFailedSaveKeepsTheFormAndAFailedLoadShowsNothingItDidNotRead)
{
    addJob("JOB/26-27/0001", "Pump overhaul", "2026-05-01", 100001);
    state._bootstrapJobCardEngine();
    // Removed only after a good load, so the form can be filled and the save fails when it asks
    // for a number.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'JOB_CARD'");
    fillNewJob("Gate welding", 100001);
    EXPECT_FALSE(state._commitJobCardTransaction());
    EXPECT_EQ(reports.last(), "Database Execution to Create JOB CARD Failed.. Voucher sequence not configured for JOB_CARD");
    EXPECT_EQ(state.jobTitle, "Gate welding");
    EXPECT_TRUE(state.newJobMode);
    // Still the one card inserted above: the failed save left no row behind.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM job_card").toInt(), 1);

    // Created after the failed save, so the captured lines belong to this load alone.
    ConsoleCapture console;
    state._bootstrapJobCardEngine();
    EXPECT_EQ(console.lines(), QStringList({"Job Engine Initialization failure: Voucher sequence not configured for JOB_CARD"}));
    EXPECT_EQ(reports.last(), "Unable to load the job cards.\nVoucher sequence not configured for JOB_CARD");
    // The card is still in the table, but a load that failed partway shows an empty list rather
    // than part of the data.
    EXPECT_TRUE(state.jobCards.isEmpty());
    EXPECT_EQ(state.nextNumberPreview, ""); // no number is made up
    EXPECT_TRUE(state.loadFailed);
    EXPECT_FALSE(state._commitJobCardTransaction());
    EXPECT_FALSE(state.busy);
}

TEST_F(JobCardScreenTest, TheScreenCreatesAJobFromTheKeyboard)
{
    addJob("JOB/26-27/0001", "Pump overhaul", "2026-05-01", 100001);
    // Brings the counter in line with the card inserted by hand, so the job typed below gets 0002.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 1 WHERE voucher_type = 'JOB_CARD'");
    ShownWindow window;
    auto* screen = new JobCardScreen(&window.window);
    screen->resize(1280, 680);
    screen->show();
    // Lets pending layout events run before sizes are read. The minimum heights then catch a list
    // or field squeezed to nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->listView()->model()->rowCount(), 1);
    EXPECT_GT(screen->listView()->height(), 200);
    EXPECT_GT(screen->titleEdit()->height(), 10);
    EXPECT_EQ(screen->saveButton()->text(), "SAVE JOB");
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("jobForm"));

    QTest::keyClicks(screen->titleEdit(), "Gearbox rebuild");
    JobCustomerPicker* picker = screen->_openCustomerAccountSearchPopup();
    QTest::keyClicks(picker->searchField(), "zen");
    // "zen" must leave a single customer before Return is pressed, since Return takes the pick
    // from this list.
    ASSERT_EQ(picker->listed().size(), 1);
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_EQ(screen->customerButton()->text(), "Selected Customer: Zenith Motors");
    // Return in the title field saves the job, without a click on the button.
    QTest::keyClick(screen->titleEdit(), Qt::Key_Return);
    EXPECT_EQ(sql::scalar(db(), "SELECT job_no FROM job_card WHERE job_title = 'Gearbox rebuild'").toString(), "JOB/26-27/0002");
    EXPECT_EQ(screen->listView()->model()->rowCount(), 2);
    EXPECT_TRUE(screen->titleEdit()->text().isEmpty());

    // Enter on a row loads it: the customer can no longer change and the button updates.
    screen->listView()->setFocus();
    // The new job is listed at row 0, so row 1 is the older "Pump overhaul".
    screen->listView()->setCurrentIndex(screen->listView()->model()->index(1, 0));
    QTest::keyClick(screen->listView(), Qt::Key_Return);
    EXPECT_EQ(screen->titleEdit()->text(), "Pump overhaul");
    EXPECT_FALSE(screen->customerButton()->isEnabled());
    EXPECT_EQ(screen->saveButton()->text(), "UPDATE JOB");
}

// A title longer than the limit is kept whole in the field and said under it as it is typed; SAVE refuses it, and
// nothing is stored cut. Shortened to the limit, it saves.
TEST_F(JobCardScreenTest, ATitleTooLongIsSaidUnderItsFieldAndNeverStoredCut)
{
    ShownWindow window;
    auto* screen = new JobCardScreen(&window.window);
    screen->resize(1280, 680);
    screen->show();
    QCoreApplication::processEvents();
    JobCardScreenState& shown = screen->state();
    // Chooses the customer through the screen's own state, so that the title is the only thing
    // that can stop the save.
    for (const QVariantMap& account : shown.customers)
        if (account["code"].toInt() == 100002)
            shown.selectCustomer(account);
    // The phrase has 37 characters; four of them make 148, cut here to 122, which is 22 over the
    // limit.
    const QString title = QString("Overhaul of the main hydraulic pump, ").repeated(4).left(122);
    QTest::keyClicks(screen->titleEdit(), title);
    EXPECT_EQ(screen->titleEdit()->text(), title);
    EXPECT_EQ(screen->titleMessage()->fullText(), "At most 100 characters (122 typed).");
    EXPECT_FALSE(screen->titleMessage()->isHidden());
    screen->saveButton()->click();
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM job_card").toInt(), 0);
    EXPECT_EQ(screen->titleMessage()->fullText(), "At most 100 characters (122 typed).");

    // With the cursor after character 100, 22 presses of Delete remove just the excess and leave
    // the first 100 as typed.
    screen->titleEdit()->setCursorPosition(100);
    for (int i = 0; i < 22; ++i)
        QTest::keyClick(screen->titleEdit(), Qt::Key_Delete);
    EXPECT_TRUE(screen->titleMessage()->isHidden());
    screen->saveButton()->click();
    // Exactly 100 characters are accepted, so the limit is inclusive. They end in "hydra", so the
    // trim takes nothing off here.
    EXPECT_EQ(sql::scalar(db(), "SELECT job_title FROM job_card").toString(), title.left(100).trimmed());
}

} // namespace
