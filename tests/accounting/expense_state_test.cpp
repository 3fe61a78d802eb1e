/*
 * Tests the state behind the expense screen without widgets: choices and texts are set directly,
 * the commit is called, and the outcome is read from the state, the reported messages and the
 * database. A commit checks the input first and writes afterwards; once it succeeds the state
 * shows the saved voucher and is locked until a new workspace is opened. A voucher from the
 * history is shown by the same state. The fixture fixes the clock and collects the messages, and
 * its state is loaded before a test starts.
 */
#include "cash_voucher_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/expenses_payment_screen_state.h"
#include "support/console_capture.h"

namespace {

// The expense desk's state over the receipts' company (cash 1001 with 5,000, bank 1002 with 20,000, supplier 200001)
// with the expense head 5107 "Office Rent".
class ExpenseState : public CashVoucherTest {
protected:
    // The report and the clock are set before the bootstrap, so they are in place when the load
    // works out the preview number.
    void SetUp() override
    {
        CashVoucherTest::SetUp();
        sql::insert(db(), "chart_of_accounts",
                    {{"code", 5107}, {"name", "Office Rent"}, {"parent_header", "EXPENSES"}, {"account_type", "GENERAL_EXPENSE"}});
        state.setUserReport(&report);
        state.setClock([] { return QDateTime(QDate(2026, 5, 4), QTime(10, 0)); });
        state._bootstrapExpensesManagementEngine();
    }

    QVariantMap account(int code)
    {
        return sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = ?", {code}).value();
    }

    ExpensesPaymentScreenState state;
    QStringList errors;
    QStringList successes;
    // Everything that is not a success goes to errors, in the order reported, so errors.value(0)
    // is the first complaint; on an empty list it gives an empty text instead of failing.
    FunctionReport report{[this](ToastType type, const QString& message) {
        (type == ToastType::success ? successes : errors) << message;
    }};
};

TEST_F(ExpenseState, LoadsHeadsInTheirRangePayingAccountsAndThePreview)
{
    EXPECT_FALSE(state.isLoading());
    ASSERT_EQ(state.expenseHeads().size(), 1); // the fixed 5001-5004 are not offered
    EXPECT_EQ(state.expenseHeads()[0]["code"].toInt(), 5107);
    ASSERT_EQ(state.payingAccounts().size(), 3);
    EXPECT_EQ(state.payingAccounts()[0]["code"].toInt(), 1001);
    EXPECT_EQ(state.payingAccountCaption(), "Cash-in-Hand");
    EXPECT_EQ(state.badgeText(), "PREVIEW: EXP/26-27/0001");
    EXPECT_EQ(state.expenseHeadLabel(), "Select Expense Category...");
}

TEST_F(ExpenseState, TheAmountAndTheHeadAreCheckedBeforeAnythingIsWritten)
{
    const struct {
        const char* amount;
        const char* message;
    } cases[] = {{"", "Value amount required."}, {"  ", "Value amount required."},
                 {"abc", "Enter a clean positive numeric balance value."}, {"0", "Enter a clean positive numeric balance value."},
                 {"-5", "Enter a clean positive numeric balance value."}};
    state.chooseExpenseHead(account(5107));
    for (const auto& c : cases) {
        state.setAmountText(c.amount);
        EXPECT_FALSE(state._commitExpenseTransactionToLedger());
        EXPECT_EQ(state.amountError(), c.message) << c.amount;
    }
    // A new workspace drops the chosen head, so a good amount now fails on the head.
    state._activateNewVoucherCreationWorkspace();
    state.setAmountText("100");
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    // This is the first entry although five commits failed before: a bad amount is shown at its
    // field and is not reported as a message.
    EXPECT_EQ(errors.value(0), "Please Select an Expense Account From the List or Create One");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'EXPENSES'").toInt(), 0);
}

TEST_F(ExpenseState, ACashShortfallIsRefusedAndTheWholeBalanceCanBeSpent)
{
    state.chooseExpenseHead(account(5107));
    // One minor unit above the 5,000 in cash, the smallest excess there is.
    state.setAmountText("5000.01");
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    EXPECT_EQ(errors.value(0),
              "Transaction Blocked: Entered amount exceeds the available balance (₹ 5000.00) of the selected payment account.");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'EXPENSES'").toInt(), 0);

    BooksChecker books(db());
    // The grouping comma is accepted, and 5,000 against a balance of 5,000 leaves exactly 0, which
    // is allowed.
    state.setAmountText("5,000");
    state.setDescription("  ");
    ASSERT_TRUE(state._commitExpenseTransactionToLedger());
    EXPECT_EQ(successes.value(0), "Expense Posted Successfully!");
    EXPECT_TRUE(state.viewing());
    EXPECT_EQ(state.badgeText(), "SAVED: EXP/26-27/0001");
    ASSERT_EQ(state.historyRows().size(), 1);
    EXPECT_EQ(state.selectedVoucher()->value("id"), state.historyRows()[0]["id"]);
    EXPECT_EQ(state.historyRows()[0]["narration"].toString(), "General Overhead Expense Payment");
    EXPECT_EQ(balance(kCash), 0);
    EXPECT_TRUE(books.booksAreSound());
    // Locked: a second press posts nothing.
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
}

TEST_F(ExpenseState, ASupplierIsNeverBlockedButNeedsItsInvoiceDateAndLeavesItsBill)
{
    state.chooseExpenseHead(account(5107));
    state.choosePayingAccount(account(kSupplier));
    EXPECT_TRUE(state.supplierPayment());
    // More than cash and bank hold together (25,000); a supplier is credited, so there is no
    // balance to run short.
    state.setAmountText("90000");
    state.setSupplierInvoiceNo(" MS-12 ");
    EXPECT_FALSE(state._commitExpenseTransactionToLedger());
    EXPECT_EQ(errors.value(0), "Select the supplier's invoice date.");

    state.setSupplierInvoiceDate(QDate(2026, 3, 2));
    ASSERT_TRUE(state._commitExpenseTransactionToLedger());
    const auto bill = sql::row(db(), "SELECT bill_no, bill_date, amount, account_sign FROM party_outstanding_ledger").value();
    EXPECT_EQ(bill["bill_no"].toString(), "MS-12");
    EXPECT_EQ(bill["bill_date"].toString(), "2026-03-02");
    EXPECT_EQ(bill["amount"].toDouble(), 90000);

    // Shown again from the history: the supplier's invoice comes back; a cash voucher has none.
    state._activateNewVoucherCreationWorkspace();
    // A new entry goes back to cash, so what the drill-down shows below comes from the voucher and
    // not from the last input.
    EXPECT_FALSE(state.supplierPayment());
    EXPECT_EQ(state.payingAccountCode(), 1001);
    state._drillDownToVoucherDetailsView(state.historyRows()[0]);
    EXPECT_TRUE(state.supplierPayment());
    EXPECT_EQ(state.supplierInvoiceNo(), "MS-12");
    EXPECT_EQ(state.supplierInvoiceDate(), QDate(2026, 3, 2));
    EXPECT_EQ(state.amountText(), "90000.00");
    EXPECT_EQ(state.expenseHeadLabel(), "Office Rent");
    EXPECT_EQ(state.payingAccountCaption(), "METRO SUPPLY");
    EXPECT_EQ(state.voucherDate(), QDate(2026, 5, 4));
    // A head since moved out of the range shows by its code.
    sql::exec(db(), "UPDATE chart_of_accounts SET code = 5050 WHERE code = 5107");
    // The chart and the voucher line are changed together, so the line still finds its account;
    // 5050 merely lies below the heads' range, which starts at 5100.
    sql::exec(db(), "UPDATE voucher_lines SET account_code = 5050 WHERE account_code = 5107");
    state._activateNewVoucherCreationWorkspace();
    state._drillDownToVoucherDetailsView(state.historyRows()[0]);
    EXPECT_EQ(state.expenseHeadLabel(), "Account Reference Code: 5050");
    // An amount or a date the row does not hold in a readable form shows as not read: never 0, nor today.
    QVariantMap unreadable = state.historyRows()[0];
    unreadable["total_amount"] = "lots";
    unreadable["voucher_date"] = "someday";
    state._drillDownToVoucherDetailsView(unreadable);
    EXPECT_EQ(state.amountText(), "—");
    EXPECT_FALSE(state.voucherDate().isValid());
}

TEST_F(ExpenseState, InlineHeadsTakeTheNextCodeAndRefuseNamesInUse)
{
    // The name is trimmed with its case kept, and 5108 is one above the highest head, 5107.
    const auto created = state.saveExpenseCategory("  office cleaning ");
    ASSERT_TRUE(created.account);
    EXPECT_EQ(created.account->value("code").toInt(), 5108);
    EXPECT_EQ(created.account->value("name").toString(), "office cleaning");
    state.takeNewExpenseHead(*created.account);
    EXPECT_EQ(state.expenseHeadCode(), 5108);
    EXPECT_EQ(state.expenseHeads().size(), 2);

    EXPECT_EQ(state.saveExpenseCategory(" ").error, "Please enter an expense category name.");
    // Case is ignored in the comparison and the message quotes the stored name. That account is
    // not among the two heads offered, so the check reaches beyond that list.
    EXPECT_EQ(state.saveExpenseCategory("payroll ADJUSTMENT").error, "\"Payroll Adjustment\" already exists.");
    // With 5999 taken no code can follow: the next one counts on from the highest, and the gap
    // after 5108 is not filled.
    sql::insert(db(), "chart_of_accounts", {{"code", 5999}, {"name", "Last"}, {"parent_header", "EXPENSES"}, {"account_type", "GENERAL_EXPENSE"}});
    ConsoleCapture console;
    EXPECT_EQ(state.saveExpenseCategory("Fuel").error, "Unable to create the expense category.\nNo account code is left in the range 5100 to 5999.");
    EXPECT_TRUE(ConsoleCapture::lines().join("\n").contains("Inline expense category creation failed: "));
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE name = 'Fuel'").toInt(), 0);
}

TEST_F(ExpenseState, PrintNeedsASavedVoucherAndNamesTheFileAfterItsNumber)
{
    EXPECT_FALSE(state._printSelectedExpenseVoucher());
    EXPECT_EQ(errors.value(0), "Please select a valid Expense Voucher before Print");
    // A row with a number but no id gets past the selection check and is stopped by the id check.
    state._drillDownToVoucherDetailsView({{"voucher_number", "EXP/26-27/0012"}, {"total_amount", 10}});
    EXPECT_FALSE(state._printSelectedExpenseVoucher());
    EXPECT_EQ(errors.value(1), "The Selected Expense voucher does not contain a valid Id");

    state._activateNewVoucherCreationWorkspace();
    state.chooseExpenseHead(account(5107));
    state.setAmountText("250");
    ASSERT_TRUE(state._commitExpenseTransactionToLedger());
    const auto print = state._printSelectedExpenseVoucher();
    ASSERT_TRUE(print);
    // The slashes of the number become underscores, since a file name cannot hold them; the hyphen
    // stays.
    EXPECT_EQ(print->fileName, "ExpenseEntry_EXP_26-27_0001.pdf");
    EXPECT_TRUE(print->pdf.startsWith("%PDF"));
}

TEST_F(ExpenseState, ACompanyWithoutTheExpenseSequenceLoadsNothing)
{
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'EXPENSES'");
    // The fixture's state loaded while the sequence still existed, so a new one is needed to see
    // the load fail.
    ExpensesPaymentScreenState fresh;
    ConsoleCapture console;
    fresh._bootstrapExpensesManagementEngine();
    EXPECT_FALSE(fresh.isLoading());
    EXPECT_EQ(fresh.badgeText(), "");
    EXPECT_TRUE(fresh.loadFailed());
    // The chart still holds a head and the paying accounts; the load keeps neither once a part of
    // it fails.
    EXPECT_TRUE(fresh.expenseHeads().isEmpty());
    EXPECT_TRUE(fresh.payingAccounts().isEmpty());
    EXPECT_TRUE(ConsoleCapture::lines().join("\n").contains("Expense Engine Initialization failure: "));
}

} // namespace
