/*
 * Checks issuing material to a job, from loading the open job cards through search and tray to
 * posting, printing and reopening. Most of it drives the screen state directly; the last test goes
 * through the quantity dialog and the widgets. The state has to be loaded before it knows job
 * cards or a voucher number, and it needs both a selected job and a filled tray before it posts. A
 * refused posting keeps tray and job for another try, a successful one clears them and moves to
 * the next number.
 */
#include "support/books_checker.h"
#include "presentation/widgets/field_message.h"
#include "support/console_capture.h"
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/widgets/field_message.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The state is built together with the fixture, before SetUp has prepared the company, so each
// test that needs job cards or a number loads them itself. Messages to the user end up in reports,
// in the order they were given.
class MaterialIssueTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        // One card for each status, so that a load which ignored the status would offer three jobs
        // instead of one.
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                       {"customer_code", 100001}, {"status", "OPEN"}});
        sql::insert(db(), "job_card", {{"job_no", "JC-102"}, {"job_title", "Gate"}, {"job_date", "2026-05-02"}, {"customer_code", 100001}, {"status", "CLOSED"}});
        sql::insert(db(), "job_card", {{"job_no", "JC-103"}, {"job_title", "Roof"}, {"job_date", "2026-05-03"}, {"customer_code", 100001}, {"status", "INVOICED"}});
        seal = addProduct("SEAL KIT", 10, 250, 400);
        sql::exec(db(), "UPDATE products SET item_code = 'SK-1', unit = 'SET', alternate_code = 'ALT-9' WHERE id = ?", {seal});
        // Shares ALT-9 with SEAL KIT, which makes the two alternates of each other. Its stock of 2
        // is the limit the dialog test runs into.
        sealB = addProduct("SEAL KIT HD", 2, 300, 450);
        sql::exec(db(), "UPDATE products SET item_code = 'SK-2', alternate_code = 'ALT-9' WHERE id = ?", {sealB});
        // Two products without an item code show that the tray tells lines apart by product: keyed
        // by the code, BOLT and NUT would fall into one line.
        bolt = addProduct("BOLT", 100, 40, 60);  // no item code
        nut = addProduct("NUT", 100, 5, 7.5);    // no item code either
        state.setUserReport(&report);
    }
    // Reads the whole row anew at each call, so a test gets the stock as it is now and not as it
    // was before a posting.
    QVariantMap product(qint64 id) { return sql::row(db(), "SELECT * FROM products WHERE id = ?", {id}).value(); }
    double stock(qint64 id) { return product(id).value("stock_quantity").toDouble(); }

    qint64 seal = 0, sealB = 0, bolt = 0, nut = 0;
    MaterialIssueScreenState state;
    QList<std::pair<ToastType, QString>> reports;
    // Passed to the state by address in SetUp, so it has to be a member that outlives the calls of
    // the test, not a local of SetUp.
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(MaterialIssueTest, LoadOffersOnlyOpenJobCardsAndAFailureKeepsNothing)
{
    // The state counts as busy from its construction until the first load has ended, whether that
    // load succeeds or fails.
    EXPECT_TRUE(state.isBusy());
    state._bootstrapMaterialIssueEngine();
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(state.previewNumber(), "MI/26-27/0001");
    ASSERT_EQ(state.activeJobs().size(), 1);
    EXPECT_EQ(state.activeJobs().first().value("job_no"), "JC-101");
    // The job search trims the text and ignores case. "gate" finds nothing although such a card
    // exists, because that card is closed and was never loaded.
    EXPECT_EQ(state.filterJobs("  pump ").size(), 1);
    EXPECT_TRUE(state.filterJobs("gate").isEmpty());

    // A failed load after a good one: no job card and no number of the earlier load stay.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'MATERIAL_ISSUE'");
    // Has to stand before the load, since the error line is written while the load runs.
    ConsoleCapture console;
    state._bootstrapMaterialIssueEngine();
    EXPECT_FALSE(state.isBusy());
    EXPECT_TRUE(state.activeJobs().isEmpty());
    EXPECT_EQ(state.previewNumber(), "");
    EXPECT_TRUE(state.loadFailed());
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("Engine Bootstrap Error: "));
}

TEST_F(MaterialIssueTest, SearchWaitsForThreeCharactersAndTheTimerAndAlternatesShareTheirCode)
{
    // Fills the alternate group first, so that the short search below has something to clear.
    state._resolveAlternativeItems(product(bolt));
    ASSERT_EQ(state.alternateGroup().size(), 1);  // no alternate code: a group of its own
    // Four characters as typed but two once trimmed, which is below the three a search needs: no
    // timer starts, and the alternates shown before are dropped.
    state._filterProductCatalogStream(" se ");
    EXPECT_FALSE(state.searchTimer().isActive());
    EXPECT_TRUE(state.searchResults().isEmpty());
    EXPECT_TRUE(state.alternateGroup().isEmpty());

    // Long enough to start the timer, but the products are not read until it fires, so the results
    // are still empty here.
    state._filterProductCatalogStream("SEAL");
    EXPECT_TRUE(state.searchTimer().isActive());
    EXPECT_TRUE(state.searchResults().isEmpty());
    fireTimer(&state.searchTimer());
    ASSERT_EQ(state.searchResults().size(), 2);

    // With the two seal kits this makes 37 matches, more than the 30 a search hands out.
    for (int i = 0; i < 35; ++i)
        addProduct(QStringLiteral("SEAL RING %1").arg(i), 1, 1, 1);
    state._filterProductCatalogStream("seal");
    fireTimer(&state.searchTimer());
    EXPECT_EQ(state.searchResults().size(), 30);

    state._resolveAlternativeItems(product(sealB));
    ASSERT_EQ(state.alternateGroup().size(), 2);
    // The names are checked without their order, so the test does not depend on which alternate
    // comes first.
    QStringList names;
    for (const QVariantMap& row : state.alternateGroup())
        names << row.value("name").toString();
    EXPECT_TRUE(names.contains("SEAL KIT") && names.contains("SEAL KIT HD"));
}

// A search that cannot be read is told and shows nothing: never the results of the search before it.
TEST_F(MaterialIssueTest, FailedSearchIsToldAndShowsNoResults)
{
    // A good search first, so that there are two results which the failed one could wrongly leave
    // standing.
    state._filterProductCatalogStream("SEAL");
    fireTimer(&state.searchTimer());
    ASSERT_EQ(state.searchResults().size(), 2);
    // With the table renamed the query itself fails. An empty result alone would look like a
    // search without matches, which is why the report is checked as well.
    sql::exec(db(), "ALTER TABLE products RENAME TO moved");
    ConsoleCapture console;
    state._filterProductCatalogStream("BOLT");
    fireTimer(&state.searchTimer());
    EXPECT_TRUE(state.searchResults().isEmpty());
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().first, ToastType::error);
    EXPECT_TRUE(reports.last().second.startsWith("Unable to search the products.\n")) << reports.last().second.toStdString();
}

TEST_F(MaterialIssueTest, TrayHoldsOneLinePerProductAtItsCostWithinStock)
{
    // The refused texts come before the accepted one, so the single line found afterwards shows
    // that none of them reached the tray. An empty text counts as zero, not as text that is no
    // number. The stock is 10: 10.5 is too much, and exactly 10 is still allowed.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"abc", "Quantity \"abc\" is not a number."},
                 {"0", "Please enter a valid quantity greater than 0"},
                 {"-2", "Please enter a valid quantity greater than 0"},
                 {"", "Please enter a valid quantity greater than 0"},
                 {"10.5", "Exceeds stock limits."},
                 {"10", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(state.addToTray(product(seal), c.typed), QString::fromLatin1(c.message)) << c.typed;
    ASSERT_EQ(state.tray().size(), 1);
    EXPECT_EQ(state.tray()[0].qty, 10);
    EXPECT_EQ(state.tray()[0].costPrice, 250);
    EXPECT_EQ(state.tray()[0].unit, "SET");

    // Adding to the 10 already there would make 12.5 and break the stock limit; replacing gives
    // 2.5, and the line keeps its first place.
    EXPECT_EQ(state.addToTray(product(seal), " 2.5 "), "");  // the same product again: its quantity is replaced
    EXPECT_EQ(state.addToTray(product(bolt), "3"), "");
    EXPECT_EQ(state.addToTray(product(nut), "4"), "");        // no item code either: still a line of its own
    ASSERT_EQ(state.tray().size(), 3);
    EXPECT_EQ(state.tray()[0].qty, 2.5);
    EXPECT_EQ(state.tray()[2].unit, "PCS");
    // 2.5 + 3 + 4, summed over lines of different units.
    EXPECT_EQ(state.totalQuantityText(), "9.5");
    // Takes out BOLT, the middle line, so NUT moves up from index 2 to index 1.
    state.removeLine(1);
    EXPECT_EQ(state.tray().size(), 2);
    EXPECT_EQ(state.tray()[1].name, "NUT");
}

TEST_F(MaterialIssueTest, PostingNeedsAJobAndLinesAndLeavesNothingWhenItFails)
{
    state._bootstrapMaterialIssueEngine();
    // Job and lines are both missing here, and the job is the one reported: it is checked before
    // the tray.
    EXPECT_FALSE(state._commitMaterialIssueTransaction());
    state.selectJob(state.activeJobs().first());
    EXPECT_FALSE(state._commitMaterialIssueTransaction());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], std::pair(ToastType::error, QString("Please Link a valid Job Card for saving this voucher")));
    EXPECT_EQ(reports[1], std::pair(ToastType::error, QString("Can not Save an Empty Material Issue")));

    BooksChecker books(db());
    state.addToTray(product(seal), "2");
    state.addToTray(product(bolt), "5");
    state.addToTray(product(nut), "4");
    // The state still holds JC-101 while the stored card now has another number, so the posting
    // fails when it looks the job up.
    sql::exec(db(), "UPDATE job_card SET job_no = 'JC-999' WHERE job_no = 'JC-101'");
    // Taken after the renaming, so that whatever differs later could come from the failed posting
    // alone.
    const auto before = books.snapshot();
    EXPECT_FALSE(state._commitMaterialIssueTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Material Issue Posting Failed : Target Job Card "
                                                                  "'JC-101' could not be found in records.")));
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(state.tray().size(), 3);
    // Tray and job survive the failure, which is what lets the second attempt below succeed
    // without entering anything again.
    EXPECT_EQ(state.selectedJobNumber(), "JC-101");

    sql::exec(db(), "UPDATE job_card SET job_no = 'JC-101' WHERE job_no = 'JC-999'");
    EXPECT_TRUE(state._commitMaterialIssueTransaction());
    // The failed attempt used up no number: the voucher still gets 0001, the one shown in the
    // preview.
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Material Issue Voucher MI/26-27/0001 successfully posted!")));
    // Stock less the issued quantity: 10 − 2, 100 − 5 and 100 − 4.
    EXPECT_EQ(stock(seal), 8);
    EXPECT_EQ(stock(bolt), 95);
    EXPECT_EQ(stock(nut), 96);
    // Valued at cost, not at the selling prices: 2 × 250 + 5 × 40 + 4 × 5.
    EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM job_ledger WHERE job_head = 'MATERIAL'").toDouble(), 720);
    // The same 720 with the opposite sign to the job ledger.
    EXPECT_EQ(sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = 1003").toDouble(), -720);
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_TRUE(state.tray().isEmpty());
    EXPECT_FALSE(state.selectedJobNumber());
    EXPECT_EQ(state.jobLabel(), MaterialIssueScreenState::jobPrompt);
    EXPECT_EQ(state.previewNumber(), "MI/26-27/0002");
    EXPECT_FALSE(state.isBusy());
}

TEST_F(MaterialIssueTest, PrintIsAPreviewOfTheTrayAndAReopenedIssueStaysAsPosted)
{
    state._bootstrapMaterialIssueEngine();
    EXPECT_FALSE(state.printModel());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Can not Print empty Material Issue")));
    state.addToTray(product(seal), "2");
    // Printing needs lines but no job: without one the voucher says PENDING and carries customer
    // code 0.
    const JobVoucherModel pending = state.printModel().value();
    EXPECT_EQ(pending.jobNumber, "PENDING");
    EXPECT_EQ(pending.customerCode, 0);
    state.selectJob(state.activeJobs().first());
    const JobVoucherModel voucher = state.printModel().value();
    EXPECT_EQ(voucher.voucherNumber, "MI/26-27/0001");
    EXPECT_EQ(voucher.type, JobVoucherType::materialIssue);
    EXPECT_EQ(voucher.jobTitle, "PUMP OVERHAUL");
    EXPECT_EQ(voucher.customerCode, 100001);
    // 2 × 250, the cost; at the selling price it would be 800.
    EXPECT_EQ(voucher.totalAmount, 500);
    EXPECT_TRUE(voucher.preview);

    state.addToTray(product(bolt), "5");
    // A date set by hand, so that the reopened issue can be told to show the stored date and not
    // the current one.
    state.setIssueDate(QDate(2026, 5, 9));
    ASSERT_TRUE(state._commitMaterialIssueTransaction());
    const QList<QVariantMap> history = state.issueHistory();
    ASSERT_EQ(history.size(), 1);

    // Reopened: the posted issue under its own number and date, read-only; posting it again is refused and
    // writes nothing, printing prints it as posted.
    state.reloadIssue(history.first());
    EXPECT_TRUE(state.isPosted());
    EXPECT_EQ(state.voucherNumber(), "MI/26-27/0001");
    EXPECT_EQ(state.issueDate().date(), QDate(2026, 5, 9));
    EXPECT_EQ(state.selectedJobNumber(), "JC-101");
    EXPECT_EQ(state.jobLabel(), "JC-101 | PUMP OVERHAUL");
    ASSERT_EQ(state.tray().size(), 2);
    EXPECT_EQ(state.tray()[0].unit, "SET");
    EXPECT_EQ(state.tray()[1].productId, bolt);
    EXPECT_EQ(state.tray()[1].qty, 5);
    EXPECT_EQ(state.tray()[1].costPrice, 40);

    BooksChecker books(db());
    const auto before = books.snapshot();
    EXPECT_FALSE(state._commitMaterialIssueTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Material Issue MI/26-27/0001 is posted and cannot be changed. "
                                                                 "Use NEW ISSUE for another issue.")));
    // addToTray answers with a message when it refuses and with an empty text when it accepts, so
    // any text here means the line was not taken.
    EXPECT_NE(state.addToTray(product(nut), "1"), "");
    state.removeLine(0);
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(state.tray().size(), 2);
    EXPECT_EQ(stock(seal), 8);

    const JobVoucherModel posted = state.printModel().value();
    EXPECT_EQ(posted.voucherNumber, "MI/26-27/0001");
    EXPECT_FALSE(posted.preview);
    EXPECT_EQ(posted.customerCode, 100001);
    // 2 × 250 + 5 × 40, now read from the posted issue and no longer a preview.
    EXPECT_EQ(posted.totalAmount, 700);
    EXPECT_EQ(posted.date.date(), QDate(2026, 5, 9));

    // NEW ISSUE leaves it: an empty, unposted issue under the next number.
    state.startNew();
    EXPECT_FALSE(state.isPosted());
    EXPECT_TRUE(state.tray().isEmpty());
    EXPECT_EQ(state.voucherNumber(), "MI/26-27/0002");
}

TEST_F(MaterialIssueTest, QuantityDialogKeepsItsMessageOpenAndTheScreenShowsTheTray)
{
    ShownWindow shown;
    auto* screen = new MaterialIssueScreen(&shown.window);
    screen->show();
    // The screen has a state of its own; the fixture's state plays no part in this test.
    MaterialIssueScreenState& screenState = screen->state();
    // Lives on the stack although the screen is its parent: declared after the window, it is
    // destroyed first and so leaves the parent's children before they are deleted.
    IssueQuantityDialog dialog(screenState, product(sealB), screen);
    EXPECT_EQ(dialog.quantityField()->text(), "1");
    // One more than the stock of 2. The dialog shows the refusal itself and is not accepted, so
    // the quantity can be corrected in place.
    dialog.quantityField()->setText("3");
    dialog.addToTray();
    EXPECT_EQ(dialog.quantityMessage()->fullText(), "Exceeds stock limits.");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.quantityField()->setText("2");
    dialog.addToTray();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(screen->trayTable()->rowCount(), 1);
    EXPECT_TRUE(screen->trayTable()->item(0, 1)->text() == "2 PCS");

    screen->searchField()->setText("seal");
    fireTimer(&screenState.searchTimer());
    EXPECT_EQ(screen->results()->rowCount(), 2);
}

} // namespace
