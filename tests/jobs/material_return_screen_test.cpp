/*
 * Checks taking material back from a job: linking an issue, typing quantities within what is left
 * of it, posting, and reopening a saved return. The fixture issues three products and has one of
 * them fully returned already, so an issue with a history is at hand. Linking fills the lines, the
 * quantities decide what is posted, and posting turns the state read-only until it is reset. The
 * last test repeats the path through the widgets, with a state owned by the screen on the same
 * database.
 */
#include "support/books_checker.h"
#include "support/console_capture.h"
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/jobs/material_return_screen.h"
#include "presentation/widgets/field_message.h"

#include <QLineEdit>
#include <gmock/gmock.h>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The callers pass the selling price as cost_price; the amounts expected below are at the
// product's cost all the same, 250 for a seal kit and not 400.
QVariantMap material(qint64 productId, const QString& name, double qty, double price)
{
    return {{"product_id", productId}, {"name", name}, {"qty", qty}, {"cost_price", price}};
}

// The members hold the ids and the issue row that the tests link. A test starts with the state
// loaded but no issue linked.
class MaterialReturnTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        job = sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                             {"customer_code", 100001}});
        seal = addProduct("SEAL KIT", 10, 250, 400);
        // Only the seal kit gets an item code and a unit of its own; the bolt stays without a code
        // to show that the line leaves it blank.
        sql::exec(db(), "UPDATE products SET item_code = 'SK-1', unit = 'SET' WHERE id = ?", {seal});
        bolt = addProduct("BOLT", 100, 40, 60);
        nut = addProduct("NUT", 100, 5, 7.5);
        JobQueries::commitMaterialIssueTransaction({material(seal, "SEAL KIT", 4, 400), material(bolt, "BOLT", 10, 60),
                                                    material(nut, "NUT", 6, 7.5)},
                                                   "", QDate(2026, 5, 10), "JC-101");
        // The single issue, in the form linkIssue takes. It is kept as a copy, so tests can link
        // it again after the tables have changed.
        issue = state.issueRows()->value(0);
        // The nuts all came back already.
        JobQueries::commitMaterialReturnTransaction({material(nut, "NUT", 6, 7.5)}, "", issue.value("id").toLongLong(),
                                                    QDate(2026, 5, 11), "JC-101");
        state.setUserReport(&report);
        // Loaded after the return above has been posted, so the next return number is 0002 and not
        // 0001.
        state._bootstrapReturnEngine();
    }
    double stock(qint64 id) { return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {id}).toDouble(); }

    qint64 job = 0, seal = 0, bolt = 0, nut = 0;
    QVariantMap issue;
    MaterialReturnScreenState state;
    QList<std::pair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(MaterialReturnTest, LinkingAnIssueOffersWhatIsLeftOfItAndQuantitiesStayWithinIt)
{
    EXPECT_EQ(state.returnNumber(), "MR/26-27/0002");
    EXPECT_FALSE(state.canPost());
    state.linkIssue(issue);
    EXPECT_EQ(state.sourceIssueNumber(), "MI/26-27/0001");
    EXPECT_EQ(state.jobLabel(), "JC-101 | PUMP OVERHAUL");
    EXPECT_EQ(state.customerCode(), 100001);
    // Issued less returned: 4 seal kits and 10 bolts are left, and 6 − 6 nuts leave nothing to
    // offer.
    ASSERT_EQ(state.lines().size(), 2);  // the fully returned nuts are not offered
    EXPECT_EQ(state.lines()[0].itemCode, "SK-1");
    EXPECT_EQ(state.lines()[0].unit, "SET");
    EXPECT_EQ(state.lines()[1].itemCode, ""); // not stored: blank, not made up
    EXPECT_EQ(state.lines()[1].maxAllowed, 10);
    EXPECT_EQ(state.total(), 4 * 250 + 10 * 40); // at the cost the issue stored, not the selling prices
    EXPECT_TRUE(state.canPost());

    // Text that is no figure of 0 or more is kept as typed and refused, the line returning nothing meanwhile.
    const struct {
        // An empty text is zero without a refusal, unlike "abc" or "-3". 7 is above the 4 that are
        // left and becomes 4, which is a clamp and not a refusal. It stands last because the clamp
        // notice is checked after the loop.
        const char* typed;
        double quantity;
        const char* refusal;
    } cases[] = {{"1.5", 1.5, ""}, {"abc", 0, "Return Qty \"abc\" of SEAL KIT is refused: type a figure of 0 or more."},
                 {"-3", 0, "Return Qty \"-3\" of SEAL KIT is refused: type a figure of 0 or more."}, {"", 0, ""}, {"4", 4, ""},
                 {"7", 4, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(state.setQuantityText(0, c.typed), c.quantity) << c.typed;
        // The amount follows the quantity in force, not the typed text: 1.5 gives 375, a refused
        // text 0, and 7 gives 1000.
        EXPECT_EQ(state.lines()[0].amount, c.quantity * 250) << c.typed;
        EXPECT_EQ(state.quantityRefusal(), c.refusal) << c.typed;
    }
    // The clamp is said at the line (the screen under its lines) until a quantity is typed again, not in a toast.
    EXPECT_EQ(state.clampedRow(), 0);
    EXPECT_EQ(state.clampNotice(), "Security Guardrail Violation: Clamped to remaining bounds (4).");
    EXPECT_TRUE(reports.isEmpty());
    // Typing on the other line is enough to clear the notice of the first one.
    state.setQuantityText(1, "3");
    EXPECT_EQ(state.clampNotice(), "");

    // After the first removal the bolts move to index 0, so the same call empties the list. The
    // issue is still linked, yet without lines the posting is refused with the message that asks
    // for an issue.
    state.removeLine(0);
    state.removeLine(0);
    EXPECT_FALSE(state.canPost());
    EXPECT_FALSE(state._commitMaterialReturnTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Please Bind an authentic Material Issue before posting returns.")));
}

// A newly picked issue whose items cannot be read takes the issue linked before away with its lines: POST RETURN
// cannot post against an issue the person has left.
TEST_F(MaterialReturnTest, ANewIssueThatCannotBeReadLeavesNoEarlierIssueLinked)
{
    BooksChecker books(db());
    state.linkIssue(issue);
    ASSERT_TRUE(state.canPost());
    state.setNarration("typed before");
    const auto before = books.snapshot();
    // Leaves room for exactly one report, the one from the failed link.
    reports.clear();
    sql::exec(db(), "ALTER TABLE products RENAME TO away");
    // The same issue stands in for a newly picked one; what matters is that reading its items
    // fails.
    state.linkIssue(issue);
    // Put back before the checks, so that the posting below is refused because no issue is linked
    // and not because a table is missing.
    sql::exec(db(), "ALTER TABLE away RENAME TO products");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, ToastType::error);
    EXPECT_TRUE(reports[0].second.startsWith("Unable to read the items of this material issue.\n")) << reports[0].second.toStdString();
    EXPECT_TRUE(state.lines().isEmpty());
    EXPECT_EQ(state.sourceIssueNumber(), "NONE SELECTED");
    // No job number at all, which differs from the empty text shown for a job card that has been
    // deleted.
    EXPECT_FALSE(state.jobNumber());
    EXPECT_EQ(state.customerCode(), 0);
    EXPECT_FALSE(state.canPost());
    EXPECT_FALSE(state._commitMaterialReturnTransaction());
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(state.narration(), "typed before") << "the person's own words stay";
}

TEST_F(MaterialReturnTest, PostingTakesBackTheQuantitiesAndLeavesTheReturnReadOnly)
{
    BooksChecker books(db());
    state.linkIssue(issue);
    // 1 of the 4 seal kits comes back and none of the bolts, so the posted voucher has one item
    // row.
    state.setQuantityText(0, "1");
    state.setQuantityText(1, "0");  // nothing of the bolts: left out of the posting
    EXPECT_TRUE(state._commitMaterialReturnTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Material return successfully Posted :  MR/26-27/0002!")));
    EXPECT_TRUE(state.isPosted());
    EXPECT_TRUE(state.canPrint());
    EXPECT_FALSE(state.canPost());
    EXPECT_EQ(state.returnNumber(), "MR/26-27/0002");
    // 10 − 4 issued + 1 returned. The bolts stay at 100 − 10.
    EXPECT_EQ(stock(seal), 7);
    EXPECT_EQ(stock(bolt), 90);
    EXPECT_TRUE(books.booksAreSound());
    const auto stored = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE voucher_number = 'MR/26-27/0002'").value();
    // No narration was typed, so the posting stored a text of its own that names the job.
    EXPECT_EQ(stored.value("narration"), "Unused materials returned from Job Card Reference: JC-101");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_voucher_items WHERE voucher_id = ?", {stored.value("id")}).toInt(), 1);
    // On a posted return the call answers 0 and changes nothing; the 0 is not the quantity of the
    // line, which is still 1.
    EXPECT_EQ(state.setQuantityText(0, "2"), 0);  // read-only now
    EXPECT_EQ(state.lines()[0].quantity, 1);

    const JobVoucherModel printed = state.printModel().value();
    EXPECT_EQ(printed.type, JobVoucherType::materialReturn);
    EXPECT_EQ(printed.voucherNumber, "MR/26-27/0002");
    // Right after posting, the print names the issue the return came from. A return reopened from
    // the books prints its stored narration instead.
    EXPECT_EQ(printed.remarks, "Material return rollback linked against original Material Issue MI/26-27/0001");
    EXPECT_FALSE(printed.preview);

    // A second return offers only what the first ones left.
    state._resetMaterialReturnScreen();
    EXPECT_FALSE(state.isPosted());
    EXPECT_EQ(state.returnNumber(), "MR/26-27/0003");
    state.linkIssue(issue);
    ASSERT_EQ(state.lines().size(), 2);
    // 4 issued less the 1 returned above. The bolts are offered again in full, as their zero was
    // never posted.
    EXPECT_EQ(state.lines()[0].maxAllowed, 3);

    // Refused by the posting: everything stays and can be posted again.
    sql::exec(db(), "DELETE FROM job_card");
    // Taken after the job cards are gone, so the comparison covers the refused posting and not the
    // deletion.
    const auto before = books.snapshot();
    EXPECT_FALSE(state._commitMaterialReturnTransaction());
    EXPECT_TRUE(reports.last().second.startsWith("Material Return posting Failed... "));
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_FALSE(state.isPosted());
    EXPECT_TRUE(state.canPost());
}

TEST_F(MaterialReturnTest, ASavedReturnReopensReadOnlyAndIssuesAreSearchedByTextAndDay)
{
    // The one return so far is the one of the nuts from SetUp.
    const qint64 saved = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_type = 'MATERIAL_RETURN'").toLongLong();
    state._loadHistoricalReturnToWorkspace(saved);
    EXPECT_TRUE(state.isPosted());
    EXPECT_EQ(state.returnNumber(), "MR/26-27/0001");
    EXPECT_EQ(state.sourceIssueNumber(), "MI/26-27/0001");
    EXPECT_EQ(state.narration(), "Unused materials returned from Job Card Reference: JC-101");
    ASSERT_EQ(state.lines().size(), 1);
    EXPECT_EQ(state.lines()[0].name, "NUT");
    EXPECT_EQ(state.lines()[0].amount, 30); // 6 nuts at their cost of 5
    EXPECT_EQ(state.returnDate().date(), QDate(2026, 5, 11));
    EXPECT_EQ(state.printModel().value().remarks, "Unused materials returned from Job Card Reference: JC-101");

    sql::exec(db(), "DELETE FROM job_card");
    // Reopened once more, because the job is looked up when the return is loaded.
    state._loadHistoricalReturnToWorkspace(saved);
    EXPECT_EQ(state.jobNumber(), ""); // a job card since deleted is shown blank, not made up
    EXPECT_EQ(state.jobLabel(), "");
    EXPECT_TRUE(state.canPrint());
    reports.clear();
    state._loadHistoricalReturnToWorkspace(99999); // unknown: said, and nothing changes
    // The return loaded before is still in place: an unknown id does not empty the workspace.
    EXPECT_EQ(state.returnNumber(), "MR/26-27/0001");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].second, "Material return not found: it may have been deleted.");

    // The card comes back under its old id and number, so that the search by its title below has
    // something to find.
    sql::insert(db(), "job_card", {{"id", job}, {"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"}, {"customer_code", 100001}});
    // Both days count as inside the range: the issue is dated 10 May and is found with 10 May as
    // first and last day. The text is trimmed and matched without regard to case.
    EXPECT_EQ(state.issueRows(QDate(2026, 5, 10), QDate(2026, 5, 10), " pump ")->size(), 1);
    EXPECT_TRUE(state.issueRows(QDate(2026, 5, 11), std::nullopt, "")->isEmpty());
    // Quotes and semicolons are just text to look for: the answer is an empty list, not a failed
    // read.
    EXPECT_TRUE(state.issueRows(std::nullopt, std::nullopt, "'; DROP TABLE x; --")->isEmpty());

    // Issues that cannot be read are told, not offered as none.
    reports.clear();
    sql::exec(db(), "ALTER TABLE job_card RENAME TO away");
    // No value means the read failed; an empty list would mean that there are no issues.
    EXPECT_FALSE(state.issueRows());
    sql::exec(db(), "ALTER TABLE away RENAME TO job_card");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].second.startsWith("Unable to read the material issues.\n")) << reports[0].second.toStdString();
}

TEST_F(MaterialReturnTest, ScreenKeepsTheTypedFieldAndLocksAfterPosting)
{
    ShownWindow shown;
    auto* screen = new MaterialReturnScreen(&shown.window);
    screen->show();
    // Linked through the state, and the table must follow by itself: no call tells the screen to
    // refresh.
    screen->state().linkIssue(issue);
    QTableWidget* table = screen->lineTable();
    ASSERT_EQ(table->rowCount(), 2);
    // The quantity cell holds an editor, not a table item. The pointer is kept to find out later
    // whether the table has been rebuilt.
    auto* field = qobject_cast<QLineEdit*>(table->cellWidget(0, 2));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "4");
    field->setFocus();
    // Selecting first makes the typed 9 replace the 4; otherwise it would be added to it.
    field->selectAll();
    QTest::keyClicks(field, "9");
    EXPECT_EQ(screen->clampMessage()->fullText(), "Security Guardrail Violation: Clamped to remaining bounds (4).");
    EXPECT_FALSE(screen->clampMessage()->isHidden());
    field->selectAll();
    QTest::keyClicks(field, "2");
    EXPECT_TRUE(screen->clampMessage()->isHidden());
    // Rebuilding the rows on each change would replace the editor and take the cursor away in the
    // middle of a number.
    EXPECT_EQ(table->cellWidget(0, 2), field);  // the same field: typing is not interrupted
    EXPECT_EQ(table->item(0, 4)->text(), "₹ 500.00"); // 2 at the cost of 250 the issue stored
    // A minus typed stays, and is refused under the lines; POST RETURN posts nothing while it stands.
    field->selectAll();
    QTest::keyClicks(field, "-1");
    // Takes the focus out of the field, which ends the editing; the refused text must survive that
    // too, so the person can see what was wrong.
    screen->postButton()->setFocus();
    EXPECT_EQ(field->text(), "-1");
    EXPECT_THAT(screen->clampMessage()->fullText().toStdString(), ::testing::HasSubstr("Return Qty \"-1\""));
    screen->postButton()->click();
    EXPECT_EQ(field->text(), "-1");
    // The button would be disabled had the click posted the return, as it is after the posting
    // below.
    EXPECT_TRUE(screen->postButton()->isEnabled()) << "not posted";
    field->selectAll();
    QTest::keyClicks(field, "2");
    EXPECT_TRUE(screen->clampMessage()->isHidden());
    EXPECT_TRUE(screen->postButton()->isEnabled());
    // Printing opens up with the posting: an issue that is linked but not yet returned cannot be
    // printed here.
    EXPECT_FALSE(screen->printButton()->isEnabled());
    screen->postButton()->click();
    EXPECT_FALSE(screen->postButton()->isEnabled());
    EXPECT_TRUE(screen->printButton()->isEnabled());
    EXPECT_FALSE(screen->fetchButton()->isEnabled());
    // Asks the table for the editor again instead of using the old pointer, so the check holds
    // even if posting has rebuilt the rows.
    EXPECT_FALSE(table->cellWidget(0, 2)->isEnabled());
}

} // namespace
