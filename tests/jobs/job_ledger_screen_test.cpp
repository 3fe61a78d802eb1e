/*
 * Checks the job ledger statement: how a signed amount is written, how the postings of one job are
 * grouped under heads and summed, and how the screen shows the outcome. The fixture posts to
 * JC-102 through the job and finance postings plus one income row written by hand, and leaves
 * JC-101 without postings. The tests read those rows back, first through the state alone and then
 * through the widgets, so both expect the same net: 500 + 500 + 350.25 − 2500 = −1149.75.
 */
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/reads/db_finance.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/jobs/job_ledger_screen.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

// The price given here does not decide the ledger amount: SetUp passes 400, yet the material is
// expected at 250, the product's cost.
QVariantMap material(qint64 productId, double qty, double price)
{
    return {{"product_id", productId}, {"name", "SEAL KIT"}, {"qty", qty}, {"cost_price", price}};
}

TEST(JobLedgerFormat, AmountsBelowZeroStandInBracketsAsTheReportsWriteThem)
{
    // Rounding comes before the choice of brackets: −0.001 at two decimals becomes 0.00 and gets
    // none, while −7.0006 at three decimals becomes (7.001).
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{150, 2, "₹ 150.00"}, {-25.5, 2, "₹ (25.50)"}, {-0.001, 2, "₹ 0.00"}, {0, 2, "₹ 0.00"},
                 {-0.0, 2, "₹ 0.00"}, {1234.5678, 3, "₹ 1234.568"}, {-7.0006, 3, "₹ (7.001)"}};
    for (const auto& c : cases)
        EXPECT_EQ(JobLedgerScreenState::formatAmount(c.value, "₹", c.decimals), QString::fromUtf8(c.text)) << c.value;
}

class JobLedgerTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        // JC-102 goes in first and has the earlier date, so neither the latest insertion nor the
        // newest date would put it at the top of the list; its number does.
        job = sql::insert(db(), "job_card", {{"job_no", "JC-102"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                             {"customer_code", 100001}});
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Gate"}, {"job_date", "2026-05-02"}, {"customer_code", 100001}});
        const qint64 seal = addProduct("SEAL KIT", 10, 250, 400);
        JobQueries::commitMaterialIssueTransaction({material(seal, 3, 400)}, "", QDate(2026, 5, 10), "JC-102");
        // The return must name the issue it takes from. One issue exists at this point, so its
        // type is enough to find the id.
        const qint64 issue = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_type = 'MATERIAL_ISSUE'").toLongLong();
        JobQueries::commitMaterialReturnTransaction({material(seal, 1, 400)}, "", issue, QDate(2026, 5, 12), "JC-102");
        JobQueries::commitLabourChargeTransaction("", {{{"cost_head", "LABOUR"}, {"description", "Fitter"}, {"quantity", 2},
                                                        {"rate", 250}, {"amount", 500}}},
                                                  "JC-102", QDate(2026, 5, 11));
        FinanceQueries::executeJobExpensePayment(5002, job, "Crane hire", QDateTime(QDate(2026, 5, 13), QTime(9, 0)), "CASH", 350.25,
                                                 1001, std::nullopt, "");
        // The amount is stored positive and account_sign carries the direction, so this row counts
        // as −2500.
        sql::insert(db(), "job_ledger", {{"job_id", job}, {"posting_date", "2026-05-20"}, {"voucher_type", "SERVICE_INVOICE"},
                                         {"voucher_id", 1}, {"job_head", "INCOME"}, {"amount", 2500.0}, {"account_sign", -1}});
    }
    qint64 job = 0;
};

TEST_F(JobLedgerTest, GroupsByHeadInReadOrderAndTheTotalIsTheNetOfEveryPosting)
{
    JobLedgerScreenState state;
    state._bootstrapLedgerScreen();
    ASSERT_TRUE(state.selectedJob());
    EXPECT_EQ(state.selectedJob()->value("job_no"), "JC-102");  // the highest number first
    const QList<JobLedgerHeadGroup> groups = state.groups();
    QStringList heads;
    for (const JobLedgerHeadGroup& group : groups)
        heads << group.head;
    // The heads were posted as material, labour, overhead and income but come back in alphabetical
    // order; the indexes into groups below rely on that.
    EXPECT_EQ(heads, QStringList({"INCOME", "LABOUR", "MATERIAL", "OVERHEAD"}));
    ASSERT_EQ(groups[2].rows.size(), 2);
    EXPECT_EQ(groups[2].rows[0].voucherType, "MATERIAL_RETURN");  // newest first within the head
    EXPECT_EQ(groups[2].subtotal, 500);                             // 3 issued, 1 returned, at the cost of 250
    EXPECT_EQ(groups[0].subtotal, -2500);
    EXPECT_EQ(groups[3].subtotal, 350.25);
    // Summing in SQL gives a figure that owes nothing to the grouping, so a posting dropped or
    // counted twice by the state would show.
    const double stored = sql::scalar(db(), "SELECT SUM(amount * account_sign) FROM job_ledger WHERE job_id = ?", {job}).toDouble();
    EXPECT_DOUBLE_EQ(state.total(), stored);
    EXPECT_EQ(state._formatAccountingAmount(state.total()), "₹ (1149.75)");

    state._filterJobsSearchQueue("jc-101");
    ASSERT_EQ(state.shownJobs().size(), 1);
    EXPECT_EQ(state.selectedJob()->value("job_no"), "JC-102");  // filtered out, still shown
    state._filterJobsSearchQueue(" gate");
    EXPECT_TRUE(state.shownJobs().isEmpty());                   // spaces take part in the match
    state._filterJobsSearchQueue("");
    // With the filter empty both jobs are listed again, JC-102 first, so index 1 is JC-101, the
    // job without postings.
    state.selectJob(state.shownJobs().value(1));
    EXPECT_TRUE(state.rows().isEmpty());
    EXPECT_EQ(state.total(), 0);
}

TEST_F(JobLedgerTest, ScreenShowsHeadsChipsAndTheFooterAlsoForAJobWithoutPostings)
{
    ShownWindow shown;
    auto* screen = new JobLedgerScreen(&shown.window);
    screen->show();
    EXPECT_EQ(screen->jobList()->count(), 2);
    QStringList texts = screen->ledgerTexts();
    EXPECT_TRUE(texts.contains("STATEMENT CARD: JC-102"));
    EXPECT_TRUE(texts.contains("MATERIAL: ₹ 500.00"));
    EXPECT_TRUE(texts.contains("INCOME: ₹ (2500.00)"));
    // The returned seal kit on its own row: 1 × 250, taken off the job.
    EXPECT_TRUE(texts.contains("₹ (250.00)"));
    EXPECT_TRUE(texts.contains("OVERALL JOB WIP TOTAL: ₹ (1149.75)"));

    // Activating the second row switches the statement to JC-101; the texts must be collected
    // again, as the earlier list is a copy.
    emit screen->jobList()->itemActivated(screen->jobList()->item(1));
    texts = screen->ledgerTexts();
    EXPECT_TRUE(texts.contains("Zero ledger postings attributed against this project reference key."));
    EXPECT_TRUE(texts.contains("OVERALL JOB WIP TOTAL: ₹ 0.00"));
    EXPECT_TRUE(screen->footer()->isVisible());

    screen->searchField()->setText("zzz");
    EXPECT_EQ(screen->jobList()->count(), 0);
    EXPECT_TRUE(screen->ledgerTexts().contains("STATEMENT CARD: JC-101"));
}

} // namespace
