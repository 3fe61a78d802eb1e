/*
 * Posts expense payments through FinanceQueries and reads the stored rows back with SQL, so the
 * voucher header, its debit and credit lines, a supplier's bill and the job ledger are checked as
 * the database holds them. The fixture adds an expense head and a job card to the base company,
 * and its payment helper fixes the head and the posting time. Tests that post create a
 * BooksChecker first and ask it at the end whether the books are sound, while refusals are
 * compared with a snapshot. The last test reads the paying accounts and their order.
 */
#include "cash_voucher_fixture.h"

#include "core/app_exception.h"
#include "data/reads/db_finance.h"
#include "data/company_file/sql.h"

namespace {

// The company of the receipts and payments with an expense head 5100 "Office Rent" and a job card (id 4).
class ExpensePosting : public CashVoucherTest {
protected:
    static constexpr int kRent = 5100;
    static constexpr qint64 kJob = 4;

    void SetUp() override
    {
        CashVoucherTest::SetUp();
        sql::insert(db(), "chart_of_accounts",
                    {{"code", kRent}, {"name", "Office Rent"}, {"parent_header", "EXPENSES"}, {"account_type", "GENERAL_EXPENSE"}});
        sql::insert(db(), "job_card", {{"id", kJob}, {"job_no", "JOB-4"}, {"job_title", "Pump overhaul"},
                                       {"job_date", "2026-05-01"}, {"customer_code", kCustomer}});
    }

    // Returns the new voucher's number. The fixed date, 4 May 2026, is what the tests expect in
    // the header and, as the year 26-27, in the number. Bill date and number may stay empty for
    // cash, but a supplier as paying account needs both.
    QString pay(const QString& payingType, int payingCode, double amount, const QString& narration = "",
                std::optional<QDate> billDate = std::nullopt, const QString& billNo = "")
    {
        return FinanceQueries::executeExpensePayment(kRent, narration, payingType, payingCode, billDate, amount, billNo,
                                                     QDateTime(QDate(2026, 5, 4), QTime(15, 30)));
    }
};

TEST_F(ExpensePosting, CashExpenseDebitsTheHeadAndCreditsCashWithTheDefaultNarration)
{
    BooksChecker books(db());
    const double cashBefore = balance(kCash);

    // Three spaces count as no narration, so the header must get the default text.
    const QString number = pay("CASH", kCash, 500, "   ");

    EXPECT_EQ(number, "EXP/26-27/0001");
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_number = ?", {number}).value();
    EXPECT_EQ(header["voucher_type"].toString(), "EXPENSES");
    EXPECT_EQ(header["voucher_date"].toString(), "2026-05-04");
    EXPECT_EQ(header["narration"].toString(), "General Overhead Expense Payment");
    EXPECT_TRUE(header["job_id"].isNull());
    // Ordering by id checks the order of writing too: the debit to the head first, then the credit
    // to cash.
    const auto lines = sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id",
                                 {header["id"]});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["account_code"].toInt(), kRent);
    EXPECT_EQ(lines[0]["account_sign"].toInt(), 1);
    EXPECT_EQ(lines[1]["account_code"].toInt(), kCash);
    EXPECT_EQ(lines[1]["account_sign"].toInt(), -1);
    EXPECT_EQ(balance(kRent), 500);
    EXPECT_EQ(balance(kCash), cashBefore - 500);
    // A bill is for money still owed, so a cash payment leaves none.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt(), 0);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(ExpensePosting, SupplierExpenseLeavesAPayableBillTiedToTheCreditLineAndShowsInTheHistory)
{
    BooksChecker books(db());
    pay("CASH", kCash, 120, "Tea");
    // The invoice date lies two months before the posting date, so a bill stored under the posting
    // date would show.
    const QString number = pay("SUPPLIER", kSupplier, 500, " Rent for May ", QDate(2026, 3, 2), "INV-88");

    // No condition is needed: the cash payment wrote no bill, so the supplier's is the one row
    // here.
    const auto bill = sql::row(db(), "SELECT * FROM party_outstanding_ledger").value();
    const qint64 creditLine = sql::scalar(db(), "SELECT l.id FROM voucher_lines l JOIN voucher_headers h ON h.id = l.header_id "
                                                "WHERE h.voucher_number = ? AND l.account_sign = -1", {number}).toLongLong();
    EXPECT_EQ(bill["voucher_number"].toString(), number);
    EXPECT_EQ(bill["party_code"].toInt(), kSupplier);
    EXPECT_EQ(bill["bill_no"].toString(), "INV-88");
    EXPECT_EQ(bill["bill_date"].toString(), "2026-03-02");
    EXPECT_EQ(bill["amount"].toDouble(), 500);
    EXPECT_EQ(bill["account_sign"].toInt(), -1);
    EXPECT_EQ(bill["voucher_line_id"].toLongLong(), creditLine);
    EXPECT_EQ(balance(kSupplier), -500);

    const auto history = FinanceQueries::expenseHistory();
    ASSERT_EQ(history.size(), 2);
    // Both vouchers have the same date and time, so the later posting must come first by the order
    // of posting.
    EXPECT_EQ(history[0]["voucher_number"].toString(), number);
    EXPECT_EQ(history[0]["narration"].toString(), "Rent for May");
    EXPECT_EQ(history[0]["expense_code"].toInt(), kRent);
    EXPECT_EQ(history[0]["asset_code"].toInt(), kSupplier);
    EXPECT_EQ(history[0]["asset_account_type"].toString(), "SUPPLIER");
    EXPECT_EQ(history[0]["total_amount"].toDouble(), 500);
    EXPECT_EQ(history[0]["bill_no"].toString(), "INV-88");
    EXPECT_EQ(history[0]["party_outstanding_id"].toLongLong(), bill["id"].toLongLong());
    // The cash voucher stays in the history with a null bill id; a join that required a bill would
    // drop it.
    EXPECT_TRUE(history[1]["party_outstanding_id"].isNull());
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(ExpensePosting, JobExpenseChargesTheJobsOverheadWithTheVoucherId)
{
    BooksChecker books(db());
    // The second round has no narration: the voucher header then gets the default text, while the
    // job ledger row keeps the empty one.
    for (const QString narration : {"Crane hire", ""}) {
        const QString number = FinanceQueries::executeJobExpensePayment(kRent, kJob, narration, QDateTime(QDate(2026, 5, 6), QTime()),
                                                                        "BANK", 300, kBank, std::nullopt, "");
        EXPECT_TRUE(number.startsWith("JXP/26-27/"));
        const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_number = ?", {number}).value();
        EXPECT_EQ(header["voucher_type"].toString(), "JOB_EXPENSE");
        EXPECT_EQ(header["job_id"].toLongLong(), kJob);
        EXPECT_EQ(header["narration"].toString(), narration.isEmpty() ? "General Overhead Expense Payment" : narration);
        const auto job = sql::row(db(), "SELECT * FROM job_ledger WHERE voucher_id = ?", {header["id"]}).value();
        EXPECT_EQ(job["job_id"].toLongLong(), kJob);
        EXPECT_EQ(job["posting_date"].toString(), "2026-05-06");
        EXPECT_EQ(job["voucher_type"].toString(), "JOB_EXPENSE");
        EXPECT_EQ(job["job_head"].toString(), "OVERHEAD");
        EXPECT_EQ(job["narration"].toString(), narration);
        EXPECT_EQ(job["amount"].toDouble(), 300);
        EXPECT_EQ(job["account_sign"].toInt(), 1);
        EXPECT_EQ(job["created_by"].toString(), "ADMIN");
    }
    // Owed to a supplier: the bill is written, without a line of its own.
    FinanceQueries::executeJobExpensePayment(kRent, kJob, "Parts", QDateTime(QDate(2026, 5, 6), QTime()), "SUPPLIER", 80, kSupplier,
                                             QDate(2026, 5, 5), "S-1");
    const auto bill = sql::row(db(), "SELECT * FROM party_outstanding_ledger").value();
    EXPECT_EQ(bill["bill_no"].toString(), "S-1");
    EXPECT_TRUE(bill["voucher_line_id"].isNull());
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(ExpensePosting, RefusedPaymentsWriteNothing)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    // Runs a posting that must throw. The message is matched as a part of the full text, so a
    // telling word or code is enough, and the snapshot is compared after each attempt, also when
    // the posting went through by mistake.
    const auto refused = [&](const std::function<void()>& posting, const QString& message) {
        try {
            posting();
            ADD_FAILURE() << "posted: " << message.toStdString();
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains(message)) << e.message().toStdString();
        }
        EXPECT_TRUE(books.unchangedSince(before));
    };
    // The number is given and the date is not, so the date check is the one that answers.
    refused([&] { pay("SUPPLIER", kSupplier, 500, "", std::nullopt, "INV-1"); }, "invoice date");
    // Without its number a supplier's bill would run together with every other such bill of the supplier.
    for (const char* blank : {"", "   "})
        refused([&] { pay("SUPPLIER", kSupplier, 500, "", QDate(2026, 5, 2), blank); }, "Enter the supplier's invoice number.");
    refused([&] {
        FinanceQueries::executeJobExpensePayment(kRent, kJob, "", QDateTime::currentDateTime(), "SUPPLIER", 10, kSupplier,
                                                 QDate(2026, 5, 2), "");
    }, "Enter the supplier's invoice number.");
    refused([&] { pay("CASH", kCash, 0); }, "greater than zero");
    // 0.004 is above zero but finer than the minor unit; it is refused as typed instead of being
    // rounded to 0.00.
    refused([&] { pay("CASH", kCash, 0.004); }, "The expense amount ₹ 0.004 has more than 2 decimals.");
    refused([&] { pay("CASH", 1999, 10); }, "1999");
    refused([&] {
        FinanceQueries::executeJobExpensePayment(kRent, 99, "", QDateTime::currentDateTime(), "CASH", 10, kCash, std::nullopt, "");
    }, "Job card 99");
    // This case comes last, because without the sequence row a later EXPENSES posting would fail
    // for this reason instead of its own.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'EXPENSES'");
    try {
        pay("CASH", kCash, 10);
        ADD_FAILURE();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Voucher sequence not configured for EXPENSES");
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'EXPENSES'").toInt(), 0);
}

TEST_F(ExpensePosting, PayingAccountsComeCashThenBankThenSuppliersEachByName)
{
    // The lower-case names show that case is ignored: by character code "axis bank" would come
    // after "TEST BANK", and by account code 1100 would come after 1002.
    sql::insert(db(), "chart_of_accounts", {{"code", 1100}, {"name", "axis bank"}, {"parent_header", "ASSETS"}, {"account_type", "BANK"}});
    sql::insert(db(), "chart_of_accounts", {{"code", 200002}, {"name", "acme traders"}, {"parent_header", "LIABILITIES"},
                                            {"account_type", "SUPPLIER"}});
    QStringList order;
    // The types are asked for in another order than the result's, so the grouping comes from the
    // query and not from the argument.
    for (const QVariantMap& account : FinanceQueries::fetchAccountsByTypes({"SUPPLIER", "BANK", "CASH"}))
        order << account["code"].toString();
    EXPECT_EQ(order, QStringList({"1001", "1100", "1002", "200002", "200001"}));
    EXPECT_EQ(FinanceQueries::getAccountNameByCode(200001), std::optional<QString>("METRO SUPPLY"));
    EXPECT_EQ(FinanceQueries::getAccountNameByCode(424242), std::nullopt);
}

} // namespace
