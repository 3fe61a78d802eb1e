/*
 * Posts job expense payments through the screen's state object and compares the form, the reported
 * messages and the booked rows. A load fills accounts, jobs, history and the number preview; the
 * test then chooses an account and a job, enters an amount and commits. A commit either refuses
 * and keeps the form, or books the voucher and starts a fresh entry. Opening a voucher from the
 * history switches to a view mode in which commit does nothing, until a new entry is started. Two
 * tests also use the real widget, which has a state of its own.
 */
#include "support/books_checker.h"
#include "support/console_capture.h"
#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "presentation/jobs/job_expense_payment_screen.h"
#include "presentation/widgets/field_message.h"
#include "support/widget_helpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Starts each test with a customer, a supplier and one job, and with the state already loaded.
// Messages are kept with their toast type, so tests can tell an error from a success.
class JobExpenseTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        // The supplier starts at a balance of zero, so any payment through it is more than its
        // balance.
        sql::insert(db(), "chart_of_accounts", {{"code", 200001}, {"name", "KOCHI SPARES"}, {"parent_header", "LIABILITIES"},
                                                {"account_type", "SUPPLIER"}, {"current_balance", 0.0}});
        job = sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                             {"customer_code", 100001}, {"status", "CLOSED"}});
        state.setUserReport(&report);
        // Comes after the inserts, because the accounts and jobs offered are those found by this
        // load.
        state._bootstrapExpensesManagementEngine();
    }
    // Looks only among the accounts the state has loaded and returns an empty map when the code is
    // not there.
    QVariantMap account(int code) const
    {
        for (const QVariantMap& row : state.accounts())
            if (row.value("code").toInt() == code)
                return row;
        return {};
    }
    // Reads the stored balance from the database, not the figure the state loaded earlier.
    double balance(int code) { return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }

    qint64 job = 0;
    JobExpensesPaymentScreenState state;
    QList<std::pair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(JobExpenseTest, AmountThenBalanceThenJobAreCheckedBeforeAnythingIsPosted)
{
    EXPECT_EQ(state.paymentAccountCode(), 1001);
    EXPECT_EQ(state.previewNumber(), "JXP/26-27/0001");
    ASSERT_EQ(state.jobs().size(), 1);  // closed job cards are offered too
    BooksChecker books(db());
    // Taken before the first attempt and compared after the last refusal, so it covers every
    // refused commit in between.
    const auto before = books.snapshot();
    const struct {
        const char* amount;
        const char* fieldMessage;
    } fieldCases[] = {{"  ", "Value amount required."}, {"abc", "Enter a clean positive numeric balance value."},
                      {"0", "Enter a clean positive numeric balance value."}, {"-5", "Enter a clean positive numeric balance value."},
                      {"0.001", "Enter a clean positive numeric balance value."}};
    // Each of these stops at the amount field, before balance or job is looked at. 0.001 is above
    // zero and is still refused like 0.
    for (const auto& c : fieldCases) {
        state.setAmountText(c.amount);
        EXPECT_FALSE(state._commitExpenseTransactionToLedger()) << c.amount;
        EXPECT_EQ(state.amountError(), QString::fromLatin1(c.fieldMessage)) << c.amount;
    }
    // Amount errors are shown at the field only; none of the five was reported as a message.
    EXPECT_TRUE(reports.isEmpty());

    state.setAmountText("5000.01");  // cash holds 5,000
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    // The amount itself is now well formed, so the field message is cleared and the balance
    // refusal arrives as a toast.
    EXPECT_EQ(state.amountError(), "");
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Transaction Blocked: Entered amount exceeds the available balance "
                                                                  "(₹ 5000.00) of the selected payment account.")));
    // Exactly the 5,000 held passes the balance check, so the limit is inclusive and the missing
    // job is the next thing refused.
    state.setAmountText("5000");
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Please Select a JOB to contine..")));
    EXPECT_TRUE(books.unchangedSince(before));

    state.chooseJob(state.jobs().first());
    EXPECT_TRUE(state._commitExpenseTransactionToLedger());
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Job Expense Voucher: JXP/26-27/0001 posted Successfully!")));
    // 5,000 paid out of 5,000 leaves cash at zero.
    EXPECT_EQ(balance(1001), 0);
    EXPECT_TRUE(books.booksAreSound());
    const auto ledger = sql::row(db(), "SELECT * FROM job_ledger WHERE job_id = ?", {job}).value();
    // The test sets neither a head nor a narration. The job ledger then gets OVERHEAD and an empty
    // narration, while the voucher header gets a standard text.
    EXPECT_EQ(ledger.value("job_head"), "OVERHEAD");
    EXPECT_EQ(ledger.value("amount").toDouble(), 5000);
    EXPECT_EQ(ledger.value("narration").toString(), "");
    // The job ledger row must point at the header of the same voucher; this id is what ties the
    // two together.
    EXPECT_EQ(ledger.value("voucher_id"), sql::scalar(db(), "SELECT id FROM voucher_headers WHERE voucher_number = 'JXP/26-27/0001'"));
    EXPECT_EQ(sql::scalar(db(), "SELECT narration FROM voucher_headers WHERE voucher_number = 'JXP/26-27/0001'"),
              "General Overhead Expense Payment");
    // A fresh entry afterwards: no job, the first listed account, the next preview.
    EXPECT_TRUE(state.entryMode());
    EXPECT_FALSE(state.jobId());
    EXPECT_EQ(state.amountText(), "");
    EXPECT_EQ(state.previewNumber(), "JXP/26-27/0002");
    // The history is refreshed by the commit itself, without another load.
    ASSERT_EQ(state.history().size(), 1);
    EXPECT_EQ(state.history().first().value("total_amount").toDouble(), 5000);
}

TEST_F(JobExpenseTest, ASupplierIsNeverHeldToItsBalanceButNeedsTheInvoiceDateAndShowsItWhenViewed)
{
    state.choosePaymentAccount(account(200001));
    EXPECT_TRUE(state.supplierPayment());
    EXPECT_EQ(state.paymentCaption(), "KOCHI SPARES");
    state.chooseJob(state.jobs().first());
    // More than the supplier's zero balance and more than the cash in hand; it may pass only
    // because a supplier account is not held to its balance.
    state.setAmountText("7500.50");
    state.setSupplierInvoiceNo(" KS-2231 ");
    // An invoice number without its date is refused, even though account, job and amount are all
    // in order.
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Select the supplier's invoice date.")));
    state.setSupplierInvoiceDate(QDate(2026, 5, 2));
    state.setNarration("  Crane hire ");
    EXPECT_TRUE(state._commitExpenseTransactionToLedger());
    const auto bill = sql::row(db(), "SELECT * FROM party_outstanding_ledger WHERE party_code = 200001").value();
    EXPECT_EQ(bill.value("bill_no"), "KS-2231");
    EXPECT_EQ(bill.value("bill_date"), "2026-05-02");
    // The size and the direction of the bill are stored in separate columns, so their product is
    // compared: 7500.5 with a sign of -1.
    EXPECT_EQ(bill.value("amount").toDouble() * bill.value("account_sign").toInt(), -7500.5);
    // The entry form returns to the first account (cash); the invoice fields keep what was typed.
    EXPECT_EQ(state.paymentAccountCode(), 1001);
    EXPECT_FALSE(state.supplierPayment());
    EXPECT_EQ(state.supplierInvoiceNo(), " KS-2231 ");

    // The first history row is the voucher just posted. From here on the fields must show what was
    // stored, such as the trimmed "KS-2231", in place of the text typed with spaces.
    state._drillDownToVoucherDetailsView(state.history().first());
    EXPECT_FALSE(state.entryMode());
    EXPECT_EQ(state.amountText(), "7500.50"); // with the company's decimals
    EXPECT_EQ(state.narration(), "Crane hire");
    EXPECT_EQ(state.paymentCaption(), "KOCHI SPARES");
    EXPECT_TRUE(state.supplierPayment());
    EXPECT_EQ(state.supplierInvoiceNo(), "KS-2231");
    EXPECT_EQ(state.supplierInvoiceDate(), QDate(2026, 5, 2));
    // A viewed voucher shows its account's name from the chart of accounts. The entry form has a
    // caption of its own, "Project Expense", checked further down, so the two texts differ by one
    // letter.
    EXPECT_EQ(state.expenseAccountName(), "Project Expenses");
    EXPECT_EQ(state.jobLabel(), "JC-101 | PUMP OVERHAUL");
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());  // nothing is written in view mode

    state._activateNewVoucherCreationWorkspace();
    EXPECT_TRUE(state.entryMode());
    EXPECT_EQ(state.expenseAccountName(), "Project Expense");
}

// The amount field keeps every character typed: text that is no amount ("8O.5", a letter O for a zero) is refused
// under the field by POST, never taken as the figure its digits make (8.5); put right, the refusal goes.
TEST_F(JobExpenseTest, TheAmountIsKeptAsTypedAndPostRefusesWhatIsNoAmountUnderTheField)
{
    // The screen works on its own state, not on the fixture's, so the job has to be chosen there.
    ShownWindow shown;
    auto* screen = new JobExpensesPaymentScreen(&shown.window);
    screen->show();
    screen->state().chooseJob(screen->state().jobs().first());
    // Counted beforehand, so the check after the refusals does not depend on how many vouchers the
    // company starts with.
    const int vouchers = sql::scalar(db(), "SELECT count(*) FROM voucher_headers").toInt();
    // One text that is no number and one that is a number but not positive; both must stay in the
    // field as typed and get the same refusal.
    for (const char* typed : {"8O.5", "-2"}) {
        screen->amountField()->clear();
        QTest::keyClicks(screen->amountField(), typed);
        EXPECT_EQ(screen->amountField()->text(), typed);
        screen->postButton()->click();
        EXPECT_EQ(screen->amountMessage()->fullText(), "Enter a clean positive numeric balance value.") << typed;
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT count(*) FROM voucher_headers").toInt(), vouchers);
    // Selecting everything makes the new text replace "-2". The message has to go through the
    // typing alone, as POST is not pressed again.
    screen->amountField()->selectAll();
    QTest::keyClicks(screen->amountField(), "80.5");
    EXPECT_TRUE(screen->amountMessage()->fullText().isEmpty()) << "put right: the refusal goes";
}

TEST_F(JobExpenseTest, AFailedLoadShowsNothingItDidNotReadAndAFailedPostKeepsTheForm)
{
    // The fixture's state was loaded while the sequence still existed. The deletion therefore
    // breaks the load of `fresh` and, further down, the posting of `state`.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'JOB_EXPENSE'");
    JobExpensesPaymentScreenState fresh;
    ConsoleCapture console;
    fresh._bootstrapExpensesManagementEngine();
    EXPECT_FALSE(fresh.isBusy());
    EXPECT_TRUE(fresh.accounts().isEmpty());
    EXPECT_EQ(fresh.previewNumber(), "");
    EXPECT_TRUE(fresh.loadFailed());
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("Expense Engine Initialization failure: "));

    // The form is complete and within the cash balance, so the checks pass and the failure comes
    // from the posting itself.
    state.chooseJob(state.jobs().first());
    state.setAmountText("100");
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    EXPECT_TRUE(reports.last().second.startsWith("Job Expenses voucher posting Failed : "));
    EXPECT_EQ(state.amountText(), "100");
    EXPECT_TRUE(state.jobId());
    EXPECT_FALSE(state.isBusy());
}

// A saved voucher is shown as it is stored: an amount or a date it does not hold in a readable form shows as not read
// ("—", no date; the date button "—"), never 0 or today; an expense account whose name cannot be read shows by its
// code, and the failure is told with its reason.
TEST_F(JobExpenseTest, AShownVoucherHoldsNothingThatWasNotRead)
{
    // Handed directly to the view as a history row; no voucher with this id has to exist in the
    // database.
    const QVariantMap stored{{"id", 7}, {"voucher_number", "JXP/26-27/0007"}, {"voucher_date", "2026-05-03T10:15:00.000"},
                             {"total_amount", 1250.5}, {"expense_code", 5002}, {"asset_code", 1001}};
    const struct {
        const char* what;
        QVariantMap row;            // what differs from the stored voucher
        bool accountsAway;          // the chart of accounts cannot be read
        const char* amount;
        QDate date;
        const char* expenseAccount;
        const char* told;           // the error told, if any
    } cases[] = {
        {"as stored", {}, false, "1250.50", QDate(2026, 5, 3), "Project Expenses", ""},
        {"an amount in words", {{"total_amount", "lots"}}, false, "—", QDate(2026, 5, 3), "Project Expenses", ""},
        {"no amount", {{"total_amount", QVariant()}}, false, "—", QDate(2026, 5, 3), "Project Expenses", ""},
        {"a date that is no date", {{"voucher_date", "03/05/2026"}}, false, "1250.50", QDate(), "Project Expenses", ""},
        {"the account names unreadable", {}, true, "1250.50", QDate(2026, 5, 3), "Account Reference Code: 5002",
         "The name of expense account 5002 could not be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap row = stored;
        // Values of the case replace those under the same key. An empty QVariant keeps the key
        // with a null value, which is how "no amount" is made.
        row.insert(c.row);
        reports.clear();
        // The rename below is undone by rolling back, so the test must stop if no transaction was
        // opened; otherwise the table would stay away for the later cases.
        ASSERT_TRUE(db().transaction());
        if (c.accountsAway)
            sql::exec(db(), "ALTER TABLE chart_of_accounts RENAME TO away");
        state._drillDownToVoucherDetailsView(row);
        // Rolled back before anything is checked, so an assertion that ends the test early cannot
        // leave the table renamed.
        db().rollback();
        EXPECT_EQ(state.amountText(), QString::fromUtf8(c.amount));
        EXPECT_EQ(state.expenseDate().date(), c.date);
        EXPECT_EQ(state.expenseAccountName(), c.expenseAccount);
        // An empty text means that no error is expected. Otherwise there must be exactly one, with
        // the account code at its start and the table that could not be read in its reason.
        if (*c.told) {
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].first, ToastType::error);
            EXPECT_TRUE(reports[0].second.startsWith(c.told)) << reports[0].second.toStdString();
            EXPECT_TRUE(reports[0].second.contains("chart_of_accounts")) << reports[0].second.toStdString();
        } else {
            EXPECT_TRUE(reports.isEmpty());
        }
    }
    JobExpensesPaymentScreen screen;
    // Only the date is unreadable here.
    screen.state()._drillDownToVoucherDetailsView(QVariantMap{{"voucher_date", "someday"}, {"total_amount", 5}});
    QPushButton* date = nullptr;
    // The button is found by its text, so the pointer stays null, and the check fails, if the
    // screen put any date there instead.
    for (QPushButton* button : screen.findChildren<QPushButton*>())
        if (button->text() == "—")
            date = button;
    EXPECT_NE(date, nullptr) << "the date button shows the date as not read";
}

} // namespace
