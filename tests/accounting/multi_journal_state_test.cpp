/*
 * Drives the state behind the multi-line journal entry screen directly, with no widgets, against
 * the company database of the base fixture. Lines are entered through add(); an allocation popup
 * is then opened by line index, its rows are edited, and the value from its apply() is handed back
 * to the state before the save. Problems surface in two ways: a refusal of the account or amount
 * field stays on the state, while the other messages go through the report and are collected in
 * the fixture. The clock stands at 10 June 2026, so default dates and the 26-27 voucher numbers do
 * not depend on the day of the run.
 */
#include "multi_journal_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/allocation_grid.h"
#include "presentation/accounting/multi_journal_voucher_screen_state.h"

using MultiJournals::BillAllocation;
using MultiJournals::JobAllocation;

namespace {

// Holds one screen state per test, together with the messages it reported. Lines, picks and
// messages build up within a test, so a test that loops over cases has to clear them itself.
class MultiJournalState : public MultiJournalTest {
public:
    void SetUp() override
    {
        MultiJournalTest::SetUp();
        state.setUserReport(&_report);
        // The clock goes in before open(), so a date that open() takes from it is already the
        // fixed one.
        state.setClock([] { return QDateTime(QDate(2026, 6, 10), QTime(9, 30)); });
        state.open();
    }
    // Picks the account, types the amount and side, and presses ADD.
    bool add(int code, const QString& amount, int side, const QString& narration = {})
    {
        // A code that matches no account leaves the selection as it was. add(0, ...) therefore
        // reaches the missing-account refusal only while nothing is picked.
        for (const auto& account : state.allAccounts())
            if (account.code == code)
                state.selectAccount(account);
        state.setAmountText(amount);
        state.setEntrySide(side);
        state.setLineNarration(narration);
        return state._addJournalLine();
    }
    // Gives an empty string when nothing was reported, so it compares directly with a case whose
    // expected message is empty.
    QString last() const { return reports.isEmpty() ? QString() : reports.last().second; }

    MultiJournalVoucherScreenState state;
    // Messages in the order they came, as type and text. Clear it before a step whose own message,
    // or silence, is to be checked.
    QList<std::pair<ToastType, QString>> reports;

private:
    FunctionReport _report{[this](ToastType type, const QString& text) { reports.append({type, text}); }};
};

// The order is: at least one line, then equal debits and credits, then full allocation of the
// party lines. Each case fails at one of these steps or passes them all, and only the first
// problem is returned.
TEST_F(MultiJournalState, SaveChecksComeInOrderAndNameTheFirstUnallocatedPartyLine)
{
    struct Case {
        const char* name;
        std::function<void(MultiJournalState&)> enter;
        QString problem; // empty: the voucher can be saved
    };
    // 300 on the debit side against an existing bill; the final false marks it as not new. Three
    // of the cases share it.
    const BillAllocation inv{"INV-1", "", 300, 1, false};
    const QList<Case> cases = {
        {"no line", [](MultiJournalState&) {}, "Add at least one journal line."},
        {"a debit alone", [](MultiJournalState& t) { t.add(kCash, "100", 1); },
         "The journal does not balance: debits ₹ 100.00 against credits ₹ 0.00, a difference of ₹ 100.00."},
        {"debits only, before the party check", [](MultiJournalState& t) { t.add(kCustomer, "100", 1); t.add(kCash, "100", 1); },
         "The journal does not balance: debits ₹ 200.00 against credits ₹ 0.00, a difference of ₹ 200.00."},
        {"off by one paisa", [](MultiJournalState& t) { t.add(kSales, "100.01", 1); t.add(kCash, "100", -1); },
         "The journal does not balance: debits ₹ 100.01 against credits ₹ 100.00, a difference of ₹ 0.01."},
        {"credits heavier", [](MultiJournalState& t) { t.add(kSales, "40", 1); t.add(kCash, "100", -1); },
         "The journal does not balance: debits ₹ 40.00 against credits ₹ 100.00, a difference of ₹ 60.00."},
        {"party line without bills", [](MultiJournalState& t) { t.add(kCustomer, "500", 1); t.add(kSales, "500", -1); },
         "Party line 1 (RAVI STORES) is not fully allocated.\n\nJournal value: ₹ 500.00 Dr\nNet allocated: ₹ 0.00 Dr"},
        {"bills netted by side", [inv](MultiJournalState& t) {
             t.add(kCustomer, "500", 1);
             t.add(kSales, "500", -1);
             // 300 Dr less 200 Cr nets to 100 Dr. The unsigned sum would be 500 and would wrongly
             // match the line.
             t.state.setPartyAllocations(0, {inv, {"ADV-1", "", 200, -1, true}});
         },
         "Party line 1 (RAVI STORES) is not fully allocated.\n\nJournal value: ₹ 500.00 Dr\nNet allocated: ₹ 100.00 Dr"},
        {"the first failing line only", [inv](MultiJournalState& t) {
             t.add(kCustomer, "300", 1);
             t.add(kSupplier, "300", -1);
             t.state.setPartyAllocations(0, {inv});
         },
         "Party line 2 (METRO SUPPLY) is not fully allocated.\n\nJournal value: ₹ 300.00 Cr\nNet allocated: ₹ 0.00 Dr"},
        {"allocated party and unallocated job lines save", [inv](MultiJournalState& t) {
             t.add(kCustomer, "300", 1);
             // This line could be split over jobs but is left without a split, and the voucher can
             // still be saved.
             t.add(kProjectExpenses, "300", -1);
             t.state.setPartyAllocations(0, {inv});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (!state.journalLines().isEmpty())
            state._removeJournalLine(0);
        c.enter(*this);
        // No problem comes back as an empty optional, which is turned into the empty string the
        // passing case expects.
        EXPECT_EQ(state.saveProblem().value_or(QString()), c.problem);
    }
}

// Goes through the refusals first, while no line exists yet, then through two good lines, and ends
// with the account filter.
TEST_F(MultiJournalState, AddTakesThePickedAccountAndAReadableAmountInMinorUnits)
{
    // A refusal is said under the field at fault, not as a message that leaves, and goes when that field changes.
    EXPECT_FALSE(add(0, "10", 1));
    EXPECT_EQ(state.accountRefusal(), "Please select an account.");
    // The amount 10 is fine, so only the account field carries a refusal.
    EXPECT_EQ(state.amountRefusal(), "");
    // Blank text counts as zero here and gets the same words as 0 and -5, not the words for
    // unreadable text.
    for (const char* refused : {"0", "-5", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(add(kCash, refused, 1));
        EXPECT_EQ(state.accountRefusal(), "") << "gone with the pick";
        EXPECT_EQ(state.amountRefusal(), "Enter an amount greater than zero.");
    }
    // An amount finer than the company's minor units is refused as typed, never rounded to another figure.
    for (const char* finer : {"0.004", "12.125"}) {
        // 0.004 would round to 0.00, yet it is refused for its third decimal and not as a zero
        // amount.
        EXPECT_FALSE(add(kCash, finer, 1));
        EXPECT_EQ(state.amountRefusal(), QStringLiteral("The amount ₹ %1 has more than 2 decimals.").arg(QLatin1String(finer)));
    }
    // Text the number reader cannot read is named as such, not taken for 0.
    for (const char* unreadable : {"abc", "12abc", "1.2.3"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_FALSE(add(kCash, unreadable, 1));
        EXPECT_EQ(state.amountRefusal(), QStringLiteral("The amount \"%1\" is not a number.").arg(QLatin1String(unreadable)));
    }
    // Typing alone clears the refusal; ADD need not be pressed again.
    state.setAmountText("12");
    EXPECT_EQ(state.amountRefusal(), "");
    // None of the refusals so far went through the report, because they belong to their fields.
    EXPECT_TRUE(reports.isEmpty());
    // Blanks around the amount and the narration are dropped before the line is stored.
    ASSERT_TRUE(add(kCash, " 12.13 ", -1, "  petty  "));
    const MultiJournals::Line first = state.journalLines().at(0);
    EXPECT_EQ(first.accountCode, kCash);
    EXPECT_EQ(first.accountName, "Cash-in-Hand");
    EXPECT_EQ(first.amount, 12.13);
    EXPECT_EQ(first.accountSign, -1);
    EXPECT_EQ(first.narration, "petty");
    EXPECT_FALSE(state.selectedAccountCode());
    EXPECT_EQ(state.selectedAccountName(), "Select Account...");
    EXPECT_EQ(state.amountText(), "0.00");
    EXPECT_EQ(state.lineNarration(), "");
    // The side stays on Cr, while the account, amount and narration fields are emptied for the
    // next line.
    EXPECT_EQ(state.entrySide(), -1);
    EXPECT_TRUE(add(kCash, "12.13", -1)); // the same account again is allowed
    // Two credits of 12.13 make 24.26.
    EXPECT_EQ(state._totalCredit(), 24.26);

    // The filter ignores outer blanks and case, so this finds Cash-in-Hand.
    state._filterAccounts("  cash ");
    ASSERT_EQ(state.shownAccounts().size(), 1);
    // A new filter replaces the earlier one; it does not narrow what that one left.
    state._filterAccounts("500");
    EXPECT_EQ(state.shownAccounts().size(), 4); // 5001 to 5004 by code
    EXPECT_EQ(state._getAllocationType(state.journalLines().at(0)), "NONE");
}

// Follows one voucher from entry through a failed save, a good save and the reset. The lines are
// 1000 Dr against 600 Cr and 400 Cr, and the popups are opened by the indices 1 and 2 of the two
// credits.
TEST_F(MultiJournalState, SaveFromThePopupsPostsThenResetsAfterThePrintAndFailureKeepsTheEntry)
{
    addBill(kCustomer, "INV-1", "2026-05-01", 700, 1);
    add(kSales, "1000", 1);
    add(kCustomer, "600", -1, "part");
    add(kProjectExpenses, "400", -1);
    state.setVoucherNarration("June adjustments");

    auto bills = state._openBillAllocation(1);
    ASSERT_TRUE(bills);
    ASSERT_EQ(bills->openRows.size(), 1);
    // The row of a debit bill opens on Cr for this credit line, so typing 600 is enough to net to
    // its 600 Cr.
    bills->openRows[0].amountText = "600";
    state.setPartyAllocations(1, *bills->apply());
    auto jobs = state._openJobAllocation(2);
    ASSERT_TRUE(jobs);
    // The first job row already holds the line's full amount and side; only the job is missing.
    jobs->rows[0].jobId = job1;
    state.setJobAllocations(2, *jobs->apply());

    // A missing sequence fails the save and leaves everything as entered.
    const auto sequence = sql::row(db(), "SELECT * FROM voucher_sequences WHERE voucher_type = 'JOURNAL_ENTRY'").value();
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'JOURNAL_ENTRY'");
    EXPECT_FALSE(state._saveJournalVoucher());
    EXPECT_EQ(last(), "Unable to save journal voucher: Voucher sequence not configured for JOURNAL_ENTRY");
    // A failed save must release the saving flag, or the next attempt would be turned away like a
    // second press.
    EXPECT_FALSE(state.saving());
    EXPECT_EQ(state.journalLines().size(), 3);
    EXPECT_EQ(state.journalLines().at(2).jobAllocations.size(), 1);
    sql::insert(db(), "voucher_sequences", sequence);

    BooksChecker books(db());
    const auto id = state._saveJournalVoucher();
    ASSERT_TRUE(id);
    EXPECT_EQ(last(), "Multi-line journal voucher saved successfully.");
    // After a good save the flag stays up until _finishSave(), and this is what stops the same
    // entry from being posted twice.
    EXPECT_TRUE(state.saving());
    EXPECT_FALSE(state._saveJournalVoucher()); // a second press while the print is open
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").toInt(), 1);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger WHERE clearing_voucher_id = ?", {*id}).toInt(), 1);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM job_ledger WHERE voucher_id = ?", {*id}).toInt(), 1);
    EXPECT_TRUE(books.booksAreSound());

    // Only this step empties the entry. It also brings the saved voucher into the history and
    // moves the number preview on.
    state._finishSave();
    EXPECT_FALSE(state.saving());
    EXPECT_TRUE(state.journalLines().isEmpty());
    EXPECT_EQ(state.voucherNarration(), "");
    EXPECT_EQ(state.voucherDate(), QDate(2026, 6, 10));
    EXPECT_EQ(state.entrySide(), -1);
    EXPECT_EQ(state.voucherNumberPreview(), "JRN/26-27/0002");
    ASSERT_EQ(state.allHistory().size(), 1);
    EXPECT_EQ(state.allHistory().at(0).narration, "June adjustments");
    // The total is that of one side, 1000, not the 2000 of both sides together.
    EXPECT_EQ(state.allHistory().at(0).totalAmount, 1000);
}

// The line is a credit of 1000, so the rows must net to exactly 1000 Cr. The first half checks how
// the popup opens, the second what apply() accepts.
TEST_F(MultiJournalState, BillPopupOffersOpenBillsAndAppliesOnlyAnExactNet)
{
    // INV-2 is entered before INV-1 with the same date, yet the popup lists INV-1 first: the order
    // is not that of entry.
    addBill(kCustomer, "INV-2", "2026-05-01", 400, 1);
    addBill(kCustomer, "INV-1", "2026-05-01", 600, 1);
    addBill(kCustomer, "CN-1", "2026-04-01", 50, -1);
    addBill(kCustomer, "DUST", "2026-04-01", 0.004, 1); // rounds to nothing: not open
    add(kCustomer, "1000", -1);
    add(kSales, "1000", 1);
    // One earlier share of an existing bill and one of a new bill. The first comes back into its
    // row, the second does not.
    state.setPartyAllocations(0, {{" INV-1 ", "", 250, 1, false}, {"ADV-OLD", "", 10, -1, true}});

    auto popup = state._openBillAllocation(0);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->openRows.size(), 3);
    EXPECT_EQ(popup->openBillCount(), "3 open bills");
    EXPECT_EQ(popup->openRows[0].bill.billNo, "CN-1");
    EXPECT_EQ(popup->openRows[0].side, 1);    // a credit balance is reduced on Dr
    EXPECT_EQ(popup->openRows[1].bill.billNo, "INV-1");
    EXPECT_EQ(popup->openRows[1].amountText, "250.00"); // the earlier allocation, matched without blanks
    // The stored Dr is kept, although a debit bill without an earlier share opens on Cr, as INV-2
    // does below.
    EXPECT_EQ(popup->openRows[1].side, 1);
    EXPECT_EQ(popup->openRows[2].amountText, "0.00");
    EXPECT_EQ(popup->openRows[2].side, -1);
    ASSERT_EQ(popup->newRows.size(), 1); // earlier new bills are entered again
    EXPECT_EQ(popup->newRows[0].billDate, "2026-06-10");
    // The blank row for a new bill takes the line's own side and the clock's date.
    EXPECT_EQ(popup->newRows[0].side, -1);
    EXPECT_EQ(shownDate(popup->openRows[0].bill.billDate), "01/04/2026");

    // inv1 and inv2 are typed into the rows of INV-1 and INV-2. The CN-1 row stays as it opened
    // and adds nothing to the net.
    struct Case {
        const char* name;
        QString inv1, inv2, newNo, newAmount;
        QString message;     // empty: applies; else reported as an error
    };
    // 600 and 399.99 net to 999.99, one paisa short. With -400 the second row is skipped, not
    // turned to the other side, which leaves 600. 599.996 and 400.004 make 1000 and apply,
    // although the line's own amount field would refuse such decimals.
    const QList<Case> cases = {
        {"new bill amount without number", "600", "0", "", "400", "Please Enter the Bill No for the new bill eg. ADV-1"},
        {"new bill number without amount", "600", "0", "ADV-2", "0", "Enter a valid amount in the Newly added Bill"},
        {"an amount that is no number", "600", "0", "ADV-2", "abc", "The amount \"abc\" of bill ADV-2 is not a number."},
        {"an open bill's amount that is no number", "6o0", "0", "", "", "The amount \"6o0\" of bill " + popup->openRows[1].bill.billNo + " is not a number."},
        {"short by a paisa", "600", "399.99", "", "0.00",
         "Allocation does not match the journal line.\nRequired: ₹ 1000.00 Cr\nNet allocated: ₹ 999.99 Cr"},
        {"a negative amount is left out", "600", "-400", "", "",
         "Allocation does not match the journal line.\nRequired: ₹ 1000.00 Cr\nNet allocated: ₹ 600.00 Cr"},
        {"typed beyond the minor unit", "599.996", "400.004", "", "", ""},
        {"a new bill with blanks", "600", "", "  ADV-9 ", "400", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts INV-1 on Cr. It opened on Dr from its earlier share, and 600 Dr would work against
        // the line.
        popup->openRows[1] = {popup->openRows[1].bill, c.inv1, -1};
        popup->openRows[2].amountText = c.inv2;
        popup->newRows[0].billNo = c.newNo;
        popup->newRows[0].amountText = c.newAmount;
        reports.clear();
        const auto applied = popup->apply();
        EXPECT_EQ(applied.has_value(), c.message.isEmpty());
        EXPECT_EQ(last(), c.message);
        if (!reports.isEmpty()) {
            EXPECT_EQ(reports.last().first, ToastType::error);
        }
    }
    // The popup still holds the values of the last case, so that case has to stay last. INV-2 has
    // a blank amount and is left out, which leaves INV-1 with 600 and ADV-9 with 400.
    const auto applied = popup->apply().value();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[0].billNo, "INV-1");
    EXPECT_FALSE(applied[0].isNewBill);
    EXPECT_EQ(applied[1].billNo, "ADV-9");
    EXPECT_EQ(applied[1].billDate, "2026-06-10");
    EXPECT_TRUE(applied[1].isNewBill);
    EXPECT_EQ(applied[1].amount, 400);
    EXPECT_EQ(applied[1].accountSign, -1);

    // The popup read its bills when it was opened, so it is opened again to see the change.
    sql::exec(db(), "DELETE FROM party_outstanding_ledger WHERE bill_no <> 'INV-1'");
    EXPECT_EQ(state._openBillAllocation(0)->openBillCount(), "1 open bill");
}

// A credit note posted against an invoice later leaves the invoice's own date in the bill's row, the date the saved
// journal prints; the bills still come in the order of their latest rows.
TEST_F(MultiJournalState, BillPopupShowsEachBillsOwnDateAfterACreditNote)
{
    // 1000 less the credit note's 200 leaves 800 open, just what the credit line below needs.
    addBill(kCustomer, "INV-7", "2026-12-15", 1000, 1);
    addBill(kCustomer, "INV-8", "2026-12-16", 300, 1);
    addBill(kCustomer, "INV-7", "2026-12-18", 200, -1); // the credit note against INV-7
    add(kCustomer, "800", -1);
    add(kSales, "800", 1);

    auto popup = state._openBillAllocation(0);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->openRows.size(), 2);
    // The latest row of INV-8 is of the 16th and that of INV-7 of the 18th, so INV-8 comes first
    // although INV-7 is the older invoice.
    EXPECT_EQ(popup->openRows[0].bill.billNo, "INV-8");
    EXPECT_EQ(popup->openRows[1].bill.billNo, "INV-7");
    EXPECT_EQ(shownDate(popup->openRows[1].bill.billDate), "15/12/2026") << "the credit note's date shown as the bill's";
    EXPECT_EQ(shownDate(popup->openRows[0].bill.billDate), "16/12/2026");
    popup->openRows[1].amountText = "800";
    const auto applied = popup->apply();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->at(0).billDate, "2026-12-15");
}

// Debit shares add and credit shares subtract, and the result must equal the line's 1000. Besides
// that, each row needs a job and an amount above zero.
TEST_F(MultiJournalState, JobPopupBalancesOnTheSignedSumAndNeedsAJobAndAnAmountPerRow)
{
    add(kProjectExpenses, "1000", 1, "site work");
    add(kCash, "1000", -1);
    auto popup = state._openJobAllocation(0);
    ASSERT_TRUE(popup);
    // With no shares stored, the popup offers one row that takes the line's amount, side and
    // narration.
    ASSERT_EQ(popup->rows.size(), 1);
    EXPECT_FALSE(popup->rows[0].jobId);
    EXPECT_EQ(popup->rows[0].jobHead, "MATERIAL");
    EXPECT_EQ(popup->rows[0].amountText, "1000.00");
    EXPECT_EQ(popup->rows[0].narration, "site work");
    EXPECT_EQ(popup->rows[0].side, 1);
    EXPECT_TRUE(popup->balanced());
    EXPECT_FALSE(popup->canRemoveRows());
    // The row balances already, so the missing job alone makes this fail.
    EXPECT_FALSE(popup->apply());
    EXPECT_EQ(last(), "Please Select a Job for Every Row");

    popup->addRow();
    // The new row starts at zero and so leaves the total as it was.
    EXPECT_EQ(popup->rows[1].amountText, "0.00");
    struct Case {
        const char* name;
        QString first, second;
        int secondSide;
        double allocated;
        QString message; // empty: applies
    };
    // 1200 Dr less 200 Cr gives 1000 and applies. 800 Dr less 200 Cr gives 600, although the
    // unsigned sum is 1000. 1200 and -200, both on Dr, also give 1000, but a row must be above
    // zero by itself.
    const QList<Case> cases = {
        {"short", "600", "300", 1, 900, "Job allocation total must be equal ₹ 1000.00."},
        {"a Cr share takes away", "1200", "200", -1, 1000, ""},
        {"the same share counted unsigned is refused", "800", "200", -1, 600, "Job allocation total must be equal ₹ 1000.00."},
        {"a negative amount balances but is refused", "1200", "-200", 1, 1000, "Allocation amount must be greater than Zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->rows[0] = popup->createAllocationRow(job1, QStringLiteral("LABOUR"), QStringLiteral(" crew "), 0, 1);
        popup->rows[0].amountText = c.first;
        popup->rows[1] = popup->createAllocationRow(job2, {}, QStringLiteral(""), 0, c.secondSide);
        popup->rows[1].amountText = c.second;
        EXPECT_EQ(popup->calculateAllocatedTotal(), c.allocated);
        reports.clear();
        const auto applied = popup->apply();
        EXPECT_EQ(applied.has_value(), c.message.isEmpty());
        EXPECT_EQ(last(), c.message);
        if (!reports.isEmpty()) {
            EXPECT_EQ(reports.last().first, ToastType::error);
        }
        // Only the second case gets here, so the refused cases after it leave its shares in place
        // for the checks below.
        if (applied)
            state.setJobAllocations(0, *applied);
    }
    const auto& stored = state.journalLines().at(0).jobAllocations;
    ASSERT_EQ(stored.size(), 2);
    // The row was given only a job id; the number and title are filled in for the stored share.
    EXPECT_EQ(stored[0].jobNo, "JOB-1");
    EXPECT_EQ(stored[0].jobTitle, "PUMP OVERHAUL");
    EXPECT_EQ(stored[0].narration, "crew");
    EXPECT_EQ(stored[1].accountSign, -1);
    // A credit share is stored as a positive amount with its sign beside it.
    EXPECT_EQ(stored[1].amount, 200);

    // Opened again: the stored shares.
    auto again = state._openJobAllocation(0);
    ASSERT_EQ(again->rows.size(), 2);
    EXPECT_EQ(again->rows[0].jobHead, "LABOUR");
    EXPECT_EQ(again->rows[0].amountText, "1200.00");
    EXPECT_EQ(again->rows[1].jobId, job2);
    EXPECT_EQ(again->rows[1].side, -1);
    // A narration left blank stays blank and does not fall back to the line's "site work".
    EXPECT_EQ(again->rows[1].narration, "");

    sql::exec(db(), "DELETE FROM job_card");
    reports.clear();
    // Without job cards the popup does not open, even though the line already has stored shares.
    EXPECT_FALSE(state._openJobAllocation(0));
    EXPECT_EQ(last(), "No job cards are available. Please create a job first.");
}

// The journals are posted past the screen state, so the history has to be loaded before they show.
TEST_F(MultiJournalState, HistorySearchesNumbersAndNarrationsAndOpensOnlyJournalEntries)
{
    MultiJournals::Journal journal;
    journal.voucherDate = "2026-06-10";
    journal.narration = "Rent for June";
    journal.lines = {line(kSales, 100, 1), line(kCash, 100, -1)};
    const auto rent = MultiJournals::post(journal);
    journal.narration = "Salary";
    MultiJournals::post(journal);
    // A receipt lies in the same table, but the history counts just the two journals.
    const qint64 receipt = sql::insert(db(), "voucher_headers", {{"voucher_number", "R/1"}, {"voucher_date", "2026-06-20"}, {"voucher_type", "RECEIPT"}});
    state._loadHistoricalJournals();
    ASSERT_EQ(state.shownHistory().size(), 2);

    // The number is matched without regard to case or outer blanks.
    state._filterHistoricalJournals(" jrn/26-27/0001 ");
    ASSERT_EQ(state.shownHistory().size(), 1);
    EXPECT_EQ(state.shownHistory().at(0).id, rent.headerId);
    state._filterHistoricalJournals("june");
    ASSERT_EQ(state.shownHistory().size(), 1);
    state._filterHistoricalJournals("100");
    EXPECT_TRUE(state.shownHistory().isEmpty()); // amounts are not searched
    state._loadHistoricalJournals();
    EXPECT_EQ(state.shownHistory().size(), 2);
    // Loading again shows both journals but leaves the search text in its field.
    EXPECT_EQ(state.historySearch(), "100");

    const auto opened = state._openHistoricalJournal(rent.headerId);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->lines.size(), 2);
    // The slashes of the number become underscores, since in a file name they would be read as
    // folders.
    EXPECT_EQ(MultiJournalVoucherScreenState::reprintFileName(opened->header), "JournalVoucher_JRN_26-27_0001.pdf");
    // A voucher of another type and an id that does not exist are refused with different messages.
    EXPECT_FALSE(state._openHistoricalJournal(receipt));
    EXPECT_EQ(last(), "This is not a multi-line journal voucher.");
    EXPECT_FALSE(state._openHistoricalJournal(9999));
    EXPECT_EQ(last(), "Journal voucher was not found.");
}

} // namespace
