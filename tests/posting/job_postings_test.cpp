/*
 * The tests run the job-card, labour and material postings of JobQueries against a company file
 * and read the stored rows back with SQL. The fixture supplies one customer, two job cards and two
 * products, and its helpers turn balances, stock, counters and journal lines into values that are
 * easy to compare. A successful posting is checked from several sides: voucher, journal, stock and
 * job ledger must agree on the same figure. Refusals go through expectRefused with the exact
 * message, against a BooksChecker on the same database. Sequence rows are deleted at the end of a
 * test, because later postings of that type could no longer be numbered.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"

#include <functional>

namespace {

// The label the job documents number under, as every voucher: the company's financial year (April 2026 to March 2027).
QString yearLabel()
{
    // Expected numbers are built from this fixed label, so LAB with counter 7 reads
    // LAB/26-27/0007.
    return QStringLiteral("26-27");
}

// The id, quantity and cost are QVariants so that a test can pass a null id or a text such as
// "two" and see how the posting treats it.
QVariantMap material(const QVariant& productId, const QString& itemCode, const QString& name, const QVariant& qty,
                     const QVariant& costPrice)
{
    return {{"product_id", productId}, {"item_code", itemCode}, {"name", name}, {"qty", qty}, {"cost_price", costPrice}};
}

// The postings take a job number, while the ledger query takes the job's row id; the fixture
// therefore keeps the id of JC-101. JC-102 is used by its number alone.
class JobPostingsTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        // Inserted directly rather than through insertJobCard, so the JOB_CARD sequence is not
        // used and the first card a test creates still gets 0001.
        job = sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Pump overhaul"}, {"job_date", "2026-05-01"},
                                             {"customer_code", 100001}});
        // A second card of the same customer, so a return can name a job that exists but did not
        // receive the issue.
        sql::insert(db(), "job_card", {{"job_no", "JC-102"}, {"job_title", "Gate"}, {"job_date", "2026-05-02"},
                                                  {"customer_code", 100001}});
        seal = addProduct("SEAL KIT", 10, 250, 400);
        // The code lets a line without a product id find this product, and the unit SET shows up
        // in the returnable balances, where BOLT reads PCS.
        sql::exec(db(), "UPDATE products SET item_code = 'SK-1', unit = 'SET' WHERE id = ?", {seal});
        bolt = addProduct("BOLT", 100, 40, 60); // no item code: found by its id alone
    }

    // The balance is signed: a line with sign 1 raises it and one with -1 lowers it, so 1500 owed
    // on account 2005 reads -1500.
    double balance(int code) { return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }
    double stock(qint64 id) { return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {id}).toDouble(); }
    int counter(const QString& type) { return sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = ?", {type}).toInt(); }
    // Gives one text per journal line, such as "5002 830 1", in the order of insertion. Comparing
    // whole lists therefore pins the order and number of lines as well as their amounts.
    QStringList journal(const QString& number)
    {
        return rowsAsText(sql::rows(db(), "SELECT l.account_code, l.amount, l.account_sign FROM voucher_lines l JOIN voucher_headers h "
                                          "ON h.id = l.header_id WHERE h.voucher_number = ? ORDER BY l.id", {number}),
                          {"account_code", "amount", "account_sign"});
    }

    qint64 job = 0, seal = 0, bolt = 0;
    // A fixed date keeps stored dates predictable; the return two days later is expected on
    // 2026-05-12.
    const QDate day{2026, 5, 10};
};

TEST_F(JobPostingsTest, JobCardsTakeTheSequenceNumberAndUpdatesWriteOnlyTheFormColumns)
{
    // The form carries more than a new card may set: its own number and an invoice link. The
    // checks below show the number replaced by the sequence's and the link stored as null.
    const QVariantMap form{{"job_no", "PREVIEW-TEXT"}, {"job_title", "Compressor service"}, {"job_date", "2026-06-01"},
                           {"customer_code", 100001}, {"status", "OPEN"}, {"created_by", "ADMIN"}, {"invoice_voucher_id", 99}};
    const qint64 id = JobQueries::insertJobCard(form);
    const auto stored = sql::row(db(), "SELECT * FROM job_card WHERE id = ?", {id}).value();
    EXPECT_EQ(stored["job_no"].toString(), "JOB/26-27/0001");
    EXPECT_EQ(form["job_no"].toString(), "PREVIEW-TEXT");
    EXPECT_TRUE(stored["invoice_voucher_id"].isNull());
    EXPECT_EQ(counter("JOB_CARD"), 1);

    // Only the title and status are expected to change. The creation time and completion date sent
    // along are ignored, and a column left out, such as the customer, keeps its value instead of
    // being cleared.
    const int changed = JobQueries::updateJobCard({{"id", id}, {"job_title", "Compressor overhaul"}, {"status", "WIP"},
                                                   {"modified_on", "2000-01-01T00:00:00"}, {"created_on", "tampered"},
                                                   {"completed_date", "2026-07-01"}});
    EXPECT_EQ(changed, 1);
    const auto updated = sql::row(db(), "SELECT * FROM job_card WHERE id = ?", {id}).value();
    EXPECT_EQ(updated["job_title"].toString(), "Compressor overhaul");
    EXPECT_EQ(updated["status"].toString(), "WIP");
    EXPECT_EQ(updated["job_no"], stored["job_no"]);
    EXPECT_EQ(updated["customer_code"].toInt(), 100001);
    EXPECT_EQ(updated["created_on"], stored["created_on"]);
    EXPECT_TRUE(updated["completed_date"].isNull());
    // The modification time sent was in the year 2000; the stored one is set by the update itself.
    // Only its date is compared, as the exact time cannot be known beforehand.
    EXPECT_EQ(QDateTime::fromString(updated["modified_on"].toString(), Qt::ISODateWithMs).date(), QDate::currentDate());

    BooksChecker books(db());
    // Without an id there is no row to aim at, so the update is refused rather than matching
    // nothing silently.
    expectRefused(books, [&] { JobQueries::updateJobCard({{"job_title", "x"}}); },
                  "Cannot update job card record without a valid database 'id'.");
    // A failed insert (the card's own title missing) does not advance the counter.
    expectRefused(books, [&] { JobQueries::insertJobCard({{"job_date", "2026-06-01"}, {"customer_code", 100001}}); },
                  "NOT NULL constraint failed: job_card.job_title");
    // The same form was accepted above, so the missing sequence is the only reason left for the
    // refusal.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'JOB_CARD'");
    expectRefused(books, [&] { JobQueries::insertJobCard(form); }, "Voucher sequence not configured for JOB_CARD");
}

TEST_F(JobPostingsTest, LabourChargeCostsTheJobAndOwesTheWorkers)
{
    // With the counter at 6 and a padding of 4, the next number ends in 0007. The prefix is set
    // too, so the test shows that it comes from the sequence row.
    sql::exec(db(), "UPDATE voucher_sequences SET prefix = 'LAB', last_counter = 6, padding_length = 4 WHERE voucher_type = 'LABOUR'");
    BooksChecker books(db());
    // The first line is consistent, 3 × 500 = 1500; the second has a text where its amount
    // belongs. Its description is what the message quotes beside the line number.
    QList<QVariantMap> lines{
        {{"cost_head", "LABOUR"}, {"description", "Strip and clean"}, {"quantity", 3}, {"rate", 500}, {"amount", 1500}},
        {{"cost_head", "LABOUR"}, {"description", "Inspection"}, {"quantity", 1}, {"rate", 0}, {"amount", "n/a"}, {"remarks", "free"}}};
    // A figure that is no number refuses the charge, naming the line; it is never stored or totalled as 0.
    expectRefused(books, [&] { JobQueries::commitLabourChargeTransaction("  ", lines, "JC-101", day); },
                  "Invalid amount on line 2 (Inspection): \"n/a\".");
    // The amount is mended before the rate is spoilt, so each refusal has a single cause and its
    // message can be matched exactly.
    lines[1]["amount"] = 0;
    lines[1]["rate"] = "free";
    expectRefused(books, [&] { JobQueries::commitLabourChargeTransaction("  ", lines, "JC-101", day); },
                  "Invalid rate on line 2 (Inspection): \"free\".");
    // Zero is a valid figure, unlike text: the free inspection line is now accepted and stored.
    lines[1]["rate"] = 0;
    const QString number = JobQueries::commitLabourChargeTransaction("  ", lines, "JC-101", day);
    EXPECT_EQ(number, "LAB/" + yearLabel() + "/0007");
    // One step from 6 to 7: the two refused attempts before it used no number.
    EXPECT_EQ(counter("LABOUR"), 7);
    EXPECT_TRUE(books.booksAreSound());

    const auto doc = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE voucher_number = ?", {number}).value();
    // Neither the job's id nor its customer was passed in; both come from the card found by
    // JC-101. With blank text as the first argument, the narration is the standard sentence.
    EXPECT_EQ(rowsAsText({doc}, {"job_id", "voucher_type", "party_code", "voucher_date", "total_amount", "payment_mode",
                                 "voucher_direction", "tax_regime", "narration"}),
              QStringList({QStringLiteral("%1 LABOUR 100001 2026-05-10 1500 CREDIT INWARD N/A "
                                          "Labour charges applied to Job Card Reference: JC-101").arg(job)}));
    // The zero line is kept as an item of the document. The first text ends in a space because
    // that line has no remarks.
    EXPECT_EQ(rowsAsText(sql::rows(db(), "SELECT description, amount, remarks FROM service_voucher_items WHERE voucher_id = ? ORDER BY id", {doc["id"]}),
                         {"description", "amount", "remarks"}),
              QStringList({"Strip and clean 1500 ", "Inspection 0 free"}));
    // The job ledger takes one row for the whole charge, 1500 + 0 = 1500, not one per line.
    EXPECT_EQ(rowsAsText(JobQueries::getGroupedJobLedgerRecords(job), {"job_head", "voucher_type", "signed_amount", "narration"}),
              QStringList({"LABOUR LABOUR 1500 Labour operations logged via " + number}));
    // The job's cost on 5002 is debited and what is owed to the workers is credited on 2005, both
    // with the document's total.
    EXPECT_EQ(journal(number), QStringList({"5002 1500 1", "2005 1500 -1"}));
    EXPECT_DOUBLE_EQ(balance(5002), 1500);
    EXPECT_DOUBLE_EQ(balance(2005), -1500);

    expectRefused(books, [&] { JobQueries::commitLabourChargeTransaction("x", lines, "JOB/NONE", day); },
                  "Target Job Card 'JOB/NONE' could not be found in records.");
    // Without its sequence a labour charge is refused rather than numbered like every other one.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'LABOUR'");
    expectRefused(books, [&] { JobQueries::commitLabourChargeTransaction("x", lines, "JC-101", day); },
                  "Voucher sequence not configured for LABOUR");
}

TEST_F(JobPostingsTest, MaterialIssuedAndReturnedKeepStockJobAndBooksInStep)
{
    // Set to 11 so that the issue must become 0012, whatever preview text the caller passes.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 11 WHERE voucher_type = 'MATERIAL_ISSUE'");
    BooksChecker books(db());
    // The two lines cover both ways of finding a product: SEAL KIT by its item code with a null
    // id, BOLT by its id with an empty code. Together they cost 3 × 250 + 2 × 40 = 830.
    const QString issued = JobQueries::commitMaterialIssueTransaction(
        {material(QVariant(), "SK-1", "SEAL KIT", 3, 250), material(bolt, "", "BOLT", 2, 40)}, "MI/PREVIEW", day, "JC-101");
    EXPECT_EQ(issued, "MI/" + yearLabel() + "/0012");
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_DOUBLE_EQ(stock(seal), 7);
    EXPECT_DOUBLE_EQ(stock(bolt), 98);
    // Stock account 1003 gives up the 830 that job cost account 5002 takes on.
    EXPECT_EQ(journal(issued), QStringList({"5002 830 1", "1003 830 -1"}));
    EXPECT_DOUBLE_EQ(balance(5002), 830);

    const QList<QVariantMap> history = JobQueries::getMaterialIssueHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(rowsAsText(history, {"voucher_number", "job_no", "job_title", "total_amount", "voucher_direction", "payment_mode", "narration"}),
              QStringList({issued + " JC-101 Pump overhaul 830 OUT INTERNAL Materials issued directly to Job Card Reference: JC-101"}));
    const qint64 issueId = history.first()["id"].toLongLong();
    // A multiplier of -1 marks goods leaving stock, and the quantity itself stays positive. BOLT
    // has no item code and is shown with a dash.
    EXPECT_EQ(rowsAsText(JobQueries::getMaterialIssueVoucherLines(issueId), {"item_code", "item_name", "quantity", "rate", "stock_multiplier", "item_reference"}),
              QStringList({"SK-1 SEAL KIT 3 250 -1 JC-101", "- BOLT 2 40 -1 JC-101"}));

    // A return names the issue it takes back from, by voucher id; that link decides how much may
    // still come back.
    const QString returned = JobQueries::commitMaterialReturnTransaction({material(seal, "SK-1", "SEAL KIT", 1, 250)}, "",
                                                                         issueId, day.addDays(2), "JC-101");
    EXPECT_EQ(returned, "MR/" + yearLabel() + "/0001");
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_DOUBLE_EQ(stock(seal), 8);
    // The mirror of the issue's journal at 1 × 250, which leaves 830 - 250 = 580 on the job and
    // -580 on stock.
    EXPECT_EQ(journal(returned), QStringList({"1003 250 1", "5002 250 -1"}));
    EXPECT_DOUBLE_EQ(balance(5002), 580);
    EXPECT_DOUBLE_EQ(balance(1003), -580);
    EXPECT_EQ(sql::scalar(db(), "SELECT parent_voucher_id FROM inventory_vouchers WHERE voucher_number = ?", {returned}).toLongLong(), issueId);
    // What can still be returned is issued less returned: 3 - 1 = 2 for SEAL KIT, and 2 - 0 = 2
    // for the untouched BOLT.
    EXPECT_EQ(rowsAsText(JobQueries::getIssueItemsWithReturnableBalances(issueId),
                         {"item_code", "name", "unit", "rate", "original_issued_qty", "total_previously_returned", "net_returnable_qty"}),
              QStringList({"SK-1 SEAL KIT SET 250 3 1 2", "- BOLT PCS 40 2 0 2"}));
    // The later return is listed first. Its amount is negative, so the two rows add up to 580, the
    // balance of account 5002.
    EXPECT_EQ(rowsAsText(JobQueries::getGroupedJobLedgerRecords(job), {"job_head", "posting_date", "voucher_type", "signed_amount", "narration"}),
              QStringList({"MATERIAL 2026-05-12 MATERIAL_RETURN -250 Inventory parts returned via " + returned + " from job: JC-101",
                           "MATERIAL 2026-05-10 MATERIAL_ISSUE 830 Inventory parts absorbed via " + issued + " for job: JC-101"}));
}

TEST_F(JobPostingsTest, MaterialMovementsThatCannotBePostedWriteNothing)
{
    BooksChecker books(db());
    const QString issue = JobQueries::commitMaterialIssueTransaction({material(seal, "SK-1", "SEAL KIT", 2, 250)}, "", day, "JC-101");
    // The posting hands back only the voucher number, while a return needs the row id.
    const qint64 issueId = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {issue}).toLongLong();
    // The inner lambda copies the lines and the job number, because it runs later from the table,
    // when the parameters these references were bound to may be gone.
    const auto issueOf = [&](const QList<QVariantMap>& lines, const QString& jobNo = "JC-101") {
        return [=, this] { JobQueries::commitMaterialIssueTransaction(lines, "", day, jobNo); };
    };
    const auto returnOf = [&](const QList<QVariantMap>& lines, const QString& jobNo = "JC-101") {
        return [=, this] { JobQueries::commitMaterialReturnTransaction(lines, "", issueId, day, jobNo); };
    };
    const struct {
        std::function<void()> posting;
        QString message;
    } cases[] = {
        {issueOf({material(seal, "SK-1", "SEAL KIT", 1, 250)}, "JOB/NONE"), "Target Job Card 'JOB/NONE' could not be found in records."},
        {issueOf({material(QVariant(), "NO-SUCH", "GHOST", 1, 10)}), "Line 1 (GHOST): the product was not found."},
        {issueOf({material(QVariant(), "", "BOLT", 1, 10)}), "Line 1 (BOLT): the product was not found."},
        {issueOf({material(seal, "", "SEAL KIT", 1, 250), material(bolt, "", "BOLT", 1, 40), material(QVariant(), "SK-1", "SEAL", 1, 250)}),
         "SEAL is on lines 1 and 3; enter each product on one line."},
        {issueOf({material(seal, "SK-1", "SEAL KIT", 0, 250)}), "Invalid quantity on line 1 (SEAL KIT): \"0\"."},
        {issueOf({material(seal, "SK-1", "SEAL KIT", "two", 250)}), "Invalid quantity on line 1 (SEAL KIT): \"two\"."},
        {issueOf({}), "Add at least one item."},
        {returnOf({material(seal, "SK-1", "SEAL KIT", 3, 250)}), "SEAL KIT: only 2 of the quantity issued on " + issue + " can still be returned."},
        {returnOf({material(bolt, "", "BOLT", 1, 40)}), "BOLT: only 0 of the quantity issued on " + issue + " can still be returned."},
        {returnOf({material(seal, "SK-1", "SEAL KIT", 1, 250)}, "JC-102"), "Material issue " + issue + " was not made to this job card."},
        {[&] { JobQueries::commitMaterialReturnTransaction({material(seal, "SK-1", "SEAL KIT", 1, 250)}, "", 9999, day, "JC-101"); },
         "Material issue 9999 was not found."},
    };
    // The cases share one database, so the limit of 2 holds for a later case only because the
    // earlier ones wrote nothing.
    for (const auto& c : cases)
        expectRefused(books, c.posting, c.message);

    // Returning 1 of the 2 issued would otherwise be allowed, so only the missing sequence can
    // refuse it.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'MATERIAL_RETURN'");
    expectRefused(books, returnOf({material(seal, "SK-1", "SEAL KIT", 1, 250)}), "Voucher sequence not configured for MATERIAL_RETURN");
}

TEST_F(JobPostingsTest, ReturnsCountAgainstTheirOwnIssueOnly)
{
    // Posts an issue of the seal kit and gives back its row id, which the returns and balance
    // queries need.
    const auto issue = [&](double qty) {
        const QString number = JobQueries::commitMaterialIssueTransaction({material(seal, "SK-1", "SEAL KIT", qty, 250)}, "", day, "JC-101");
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    };
    // Same product, same job, two issues: a sum taken by job or product would mix them up.
    const qint64 first = issue(3);
    const qint64 second = issue(2);
    JobQueries::commitMaterialReturnTransaction({material(seal, "SK-1", "SEAL KIT", 1, 250)}, "Unused seal", first, day, "JC-101");
    // Takes exactly what is left, 3 - 1 = 2, so the upper limit itself is allowed.
    JobQueries::commitMaterialReturnTransaction({material(seal, "SK-1", "SEAL KIT", 2, 250)}, "", first, day, "JC-101");
    const QStringList columns{"original_issued_qty", "total_previously_returned", "net_returnable_qty"};
    EXPECT_EQ(rowsAsText(JobQueries::getIssueItemsWithReturnableBalances(first), columns), QStringList({"3 3 0"}));
    EXPECT_EQ(rowsAsText(JobQueries::getIssueItemsWithReturnableBalances(second), columns), QStringList({"2 0 2"}));
    // The lowest id is the first return, whose own text is stored in place of a standard
    // narration.
    EXPECT_EQ(sql::scalar(db(), "SELECT narration FROM inventory_vouchers WHERE voucher_type = 'MATERIAL_RETURN' ORDER BY id LIMIT 1").toString(),
              "Unused seal");
    EXPECT_DOUBLE_EQ(stock(seal), 10 - 3 - 2 + 1 + 2);
}

} // namespace
