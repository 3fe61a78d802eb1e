/*
 * Saves new customers and suppliers through the party form's state and reads the result back from
 * the tables: account, opening journal, bills and capital balance. Tests that expect a save
 * compare stored rows with worked figures, while tests that expect a refusal take a snapshot of
 * the books first and require it unchanged afterwards. The form state, the database and the list
 * of toasts carry over from one round of a loop to the next, so toasts are cleared where they are
 * checked, and a snapshot has to follow any rows the test itself adds.
 */
#include "party_fixture.h"

#include "support/books_checker.h"

#include <functional>

namespace {

using PartySave = PartyMasterTest;

// One expected voucher line. The sign gives the direction of the amount: amount times sign is what
// the line adds to its account's balance, so 5000 with -1 on 3001 lowers capital by 5000.
struct Line {
    int account;
    double amount;
    int sign;
};

// The two worked examples: a customer whose 5000 is split into bills of 3000 and 2000, a supplier owed 1200.
TEST_F(PartySave, OpeningBalancesPostAJournalAgainstCapitalAndTheirBills)
{
    BooksChecker books(db());
    struct Example {
        const char* type;
        const char* name;
        const char* opening;
        QList<QVariantMap> bills;
        // The code the save must hand out, here the first of the type's block because neither
        // block has a party yet. The voucher number is built from it too.
        int code;
        const char* parent;
        double partyBalance;
        // The change of account 3001 over this one save, not its balance afterwards.
        double capitalMove;
        QList<Line> lines;
        // The sign stored with the party's bills, the same as that of the party's own voucher
        // line: +1 for a customer, -1 for a supplier.
        int billSign;
    };
    // In both journals the +1 line is written first, so the customer leads in the one and capital
    // in the other. Each pair cancels out: for the supplier, 1200 - 1200 = 0, with the party at
    // -1200 and capital up by 1200.
    const QList<Example> examples = {
        {"CUSTOMER", "acme traders", "5000", {bill("INV-1", "2026-01-10", 3000), bill("INV-2", "2026-02-11", 2000)},
         100001, "ASSETS", 5000, -5000, {{100001, 5000, +1}, {3001, 5000, -1}}, +1},
        {"SUPPLIER", "bolt supplies", "1200", {bill("B-77", "2025-12-01", 1200)},
         200001, "LIABILITIES", -1200, 1200, {{3001, 1200, +1}, {200001, 1200, -1}}, -1},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.type);
        // Read afresh in each round, as the customer's save has already moved capital by -5000
        // when the supplier's turn comes.
        const double capitalBefore = balance(3001);
        toasts.clear();
        ASSERT_TRUE(saveNew(e.type, e.name, e.opening, e.bills));
        EXPECT_EQ(toasts, QStringList{"Customer/Supplier Records Saved Successfully!"});

        const QVariantMap party = account(e.code);
        EXPECT_EQ(party.value("name").toString(), QString(e.name).toUpper());
        EXPECT_EQ(party.value("account_type").toString(), e.type);
        EXPECT_EQ(party.value("parent_header").toString(), e.parent);
        EXPECT_EQ(party.value("allocation_type").toString(), "PARTY");
        // The opening balance is stored without a sign, as typed, and only the current balance
        // carries the side. The supplier therefore has 1200 here and -1200 in the next check.
        EXPECT_DOUBLE_EQ(party.value("opening_balance").toDouble(), QString(e.opening).toDouble());
        EXPECT_DOUBLE_EQ(party.value("current_balance").toDouble(), e.partyBalance);
        EXPECT_DOUBLE_EQ(balance(3001) - capitalBefore, e.capitalMove);

        // The voucher number follows from the account code, for example JV/OP/100001, so an
        // opening journal can be found without knowing its id.
        const QString number = QStringLiteral("JV/OP/%1").arg(e.code);
        const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_number = ?", {number});
        // Stops the test here if the journal is absent, because the checks below dereference the
        // row.
        ASSERT_TRUE(header);
        EXPECT_EQ(header->value("voucher_type").toString(), "JOURNAL");
        // Compared to the millisecond, which can only hold while the save takes its time from a
        // fixed clock.
        EXPECT_EQ(header->value("voucher_date").toString(), "2026-05-04T10:30:15.250");
        EXPECT_EQ(header->value("narration").toString(),
                  QStringLiteral("Opening Balance assigned for %1: %2").arg(e.type, QString(e.name).toUpper()));
        // Sorting by id gives the order of writing, which the comparison by position below relies
        // on.
        const auto lines = sql::rows(db(), "SELECT * FROM voucher_lines WHERE header_id = ? ORDER BY id", {header->value("id")});
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(lines.size(), e.lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].value("account_code").toInt(), e.lines[i].account) << i;
            EXPECT_DOUBLE_EQ(lines[i].value("amount").toDouble(), e.lines[i].amount) << i;
            EXPECT_EQ(lines[i].value("account_sign").toInt(), e.lines[i].sign) << i;
            EXPECT_DOUBLE_EQ(lines[i].value("quantity").toDouble(), 0.0) << i;
        }

        const auto bills = sql::rows(db(), "SELECT * FROM party_outstanding_ledger WHERE party_code = ? ORDER BY id", {e.code});
        ASSERT_EQ(bills.size(), e.bills.size());
        for (int i = 0; i < bills.size(); ++i) {
            // Compared as text so that one loop serves the two text columns and the amount alike.
            for (const char* key : {"bill_no", "bill_date", "amount"})
                EXPECT_EQ(bills[i].value(key).toString(), e.bills[i].value(key).toString()) << key;
            EXPECT_EQ(bills[i].value("voucher_number").toString(), number);
            EXPECT_EQ(bills[i].value("account_sign").toInt(), e.billSign);
            // A new opening bill is wholly open: nothing cleared and no clearing voucher. It is
            // tied to the journal by voucher number, while its link to a single voucher line stays
            // NULL.
            EXPECT_DOUBLE_EQ(bills[i].value("cleared_amount").toDouble(), 0.0);
            EXPECT_TRUE(bills[i].value("clearing_voucher_id").isNull());
            EXPECT_TRUE(bills[i].value("voucher_line_id").isNull());
        }
        EXPECT_TRUE(books.booksAreSound());
        // After the save: a cleared form on its tab, nothing selected, the new party in the register.
        EXPECT_TRUE(state->nameField.isEmpty());
        EXPECT_FALSE(state->selectedParty);
        EXPECT_EQ(state->currentTab, PartiesScreenState::CreateTab);
        // Looked up by code in the list held by the form state, so the save must have refreshed
        // that list and not just the table.
        EXPECT_TRUE(std::any_of(state->allParties.begin(), state->allParties.end(),
                                [&](const QVariantMap& row) { return row.value("code").toInt() == e.code; }));
    }
}

TEST_F(PartySave, WithoutAnOpeningBalanceOnlyTheAccountIsWritten)
{
    BooksChecker books(db());
    const double capitalBefore = balance(3001);
    // Counted beforehand so that the test does not depend on how many vouchers the books start
    // with.
    const int headersBefore = sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers").toInt();
    // An empty text and both spellings of zero mean no opening balance, so no bills are asked for.
    // Putting the text into the name keeps the three names apart.
    for (const char* opening : {"", "0", "0.00"})
        ASSERT_TRUE(saveNew("CUSTOMER", QStringLiteral("Walk in %1").arg(opening), opening)) << opening;
    EXPECT_EQ(partyCount(), 3);
    // 100003 is the third customer, the one saved with "0.00". The other two are covered by the
    // counts and by the unchanged capital balance.
    EXPECT_DOUBLE_EQ(account(100003).value("current_balance").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(account(100003).value("opening_balance").toDouble(), 0.0);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers").toInt(), headersBefore);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt(), 0);
    EXPECT_DOUBLE_EQ(balance(3001), capitalBefore);
    EXPECT_TRUE(books.booksAreSound());
}

// Amounts typed with thousands separators are the amounts people mean, not zero.
TEST_F(PartySave, GroupedAmountsReadAsWritten)
{
    // Fills the form step by step instead of through saveNew. The opening balance has to be set
    // before the bills, because setting its text empties the allocations.
    state->_clearFormFields();
    state->nameField = QStringLiteral("grouped traders");
    // Indian grouping, with two digits between the upper commas: this reads as 100000.
    state->creditLimitField = QStringLiteral("1,00,000");
    state->setOpeningBalanceText(QStringLiteral("5,000"));
    // The banner shows only for a text that reads as an amount to be split into bills, so it
    // proves that "5,000" was understood before anything is saved.
    EXPECT_TRUE(state->showsBillsBanner());
    state->setBillAllocations({bill("INV-1", "2026-01-10", 3000), bill("INV-2", "2026-02-11", 2000)});
    ASSERT_TRUE(state->_commitNewPartyToDatabaseLedger());
    const QVariantMap party = account(100001);
    EXPECT_DOUBLE_EQ(party.value("opening_balance").toDouble(), 5000);
    EXPECT_DOUBLE_EQ(party.value("current_balance").toDouble(), 5000);
    EXPECT_DOUBLE_EQ(party.value("credit_limit").toDouble(), 100000);
    EXPECT_TRUE(sql::row(db(), "SELECT id FROM voucher_headers WHERE voucher_number = 'JV/OP/100001'"));
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

TEST_F(PartySave, CodesFollowTheHighestCodeOfTheTypesBlock)
{
    addCustomer(100001, "FIRST");
    addCustomer(100007, "SEVENTH");
    // Removes the highest code again, to show that the next code comes from the rows present and
    // not from a remembered counter.
    sql::exec(db(), "DELETE FROM chart_of_accounts WHERE code = 100007");
    addCustomer(100005, "FIFTH"); // 100002 to 100004 and 100006 are gaps
    // The highest customer code left is 100005, so the next is 100006. Filling the first gap would
    // give 100002, and counting on from the deleted account 100008.
    ASSERT_TRUE(saveNew("CUSTOMER", "next customer"));
    EXPECT_EQ(account(100006).value("name").toString(), "NEXT CUSTOMER");
    // The supplier block is still empty and starts at 200001, whatever codes the customers have
    // reached.
    ASSERT_TRUE(saveNew("SUPPLIER", "first supplier"));
    EXPECT_EQ(account(200001).value("name").toString(), "FIRST SUPPLIER");
    ASSERT_TRUE(saveNew("SUPPLIER", "second supplier"));
    EXPECT_EQ(account(200002).value("name").toString(), "SECOND SUPPLIER");
    // FIRST, FIFTH and the new customer, plus two suppliers; the deleted SEVENTH does not count.
    EXPECT_EQ(partyCount(), 5);

    // A full block gives no code outside it: the save fails and writes nothing.
    addCustomer(199999, "LAST OF THE BLOCK");
    // Taken after the last code of the block was added, or that row itself would count as a
    // change. The next code would be 200000, outside the customer block, and the gaps lower down
    // are not used instead.
    BooksChecker books(db());
    const auto before = books.snapshot();
    toasts.clear();
    EXPECT_FALSE(saveNew("CUSTOMER", "one too many"));
    EXPECT_EQ(toasts, QStringList{"Party not Created: No account code is left in the range 100001 to 199999."});
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(state->nameField, "one too many"); // the form keeps its contents
}

TEST_F(PartySave, AMissingCapitalAccountIsCreatedAndMoved)
{
    // Clears the journal before the capital account goes, so that no voucher line is left naming
    // account 3001; lines go before the headers they point to.
    sql::exec(db(), "DELETE FROM voucher_lines");
    sql::exec(db(), "DELETE FROM voucher_headers");
    sql::exec(db(), "DELETE FROM chart_of_accounts WHERE code = 3001");
    // With no vouchers left, a balance other than 0 would have nothing behind it and the final
    // check of the books could not hold.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 0");
    ASSERT_TRUE(saveNew("SUPPLIER", "x", "750.5", {bill("A", "2026-03-01", 750.5)}));
    const QVariantMap capital = account(3001);
    EXPECT_EQ(capital.value("name").toString(), "Owner's Capital Contribution / Equity");
    EXPECT_EQ(capital.value("account_type").toString(), "EQUITY");
    // The account is created and moved in the same save: 0 plus 750.5, upwards because the party
    // is a supplier.
    EXPECT_DOUBLE_EQ(capital.value("current_balance").toDouble(), 750.5);
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

// Refused saves: the Part's message, nothing written, the form kept.
TEST_F(PartySave, BadInputIsRefusedWithoutWriting)
{
    BooksChecker books(db());
    // One snapshot serves the whole loop, since no case may write anything.
    const auto before = books.snapshot();
    // A refusal speaks either in a toast or under the fields concerned. An empty text means that
    // this place must stay silent, which is checked as well.
    struct Case {
        const char* what;
        QString name;
        QString opening;
        QList<QVariantMap> bills;
        QString toast;
        QString nameError;
        QString creditLimit = {};
        QString creditError = {};
        QString openingError = {};
    };
    const QString unreadable = QStringLiteral("Enter a valid amount");
    // The remainder is the opening balance less the bills: 5000 - 4000 = 1000. "5.000,00" comes
    // with bills of 5000, so it would pass if it were read as five thousand; it is refused as
    // unreadable instead. The last case shows that the field checks do not stop at the first
    // error, and that "1e5" is not taken as a number.
    const QList<Case> cases = {
        {"blank name", "   ", "", {}, {}, "Please enter party name"},
        {"opening without bills", "acme", "5000", {}, "Please distribute the Billwise details for the Opening Balances (Remaining : ₹ 5000.00)", {}},
        {"bills short of the opening", "acme", "5000", {bill("A", "2026-01-01", 4000)},
         "Please distribute the Billwise details for the Opening Balances (Remaining : ₹ 1000.00)", {}},
        {"negative opening", "acme", "-10", {}, "Opening balance cannot be negative.", {}},
        {"unreadable opening", "acme", "5.000,00", {bill("A", "2026-01-01", 5000)}, {}, {}, {}, {}, unreadable},
        {"unreadable credit limit", "acme", "", {}, {}, {}, "ten lakh", unreadable},
        {"every field at once", "", "five", {}, {}, "Please enter party name", "1e5", unreadable, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toasts.clear();
        state->_clearFormFields();
        state->nameField = c.name;
        state->setOpeningBalanceText(c.opening);
        state->creditLimitField = c.creditLimit;
        // Has to come after setOpeningBalanceText, which would empty the list again.
        state->billAllocations = c.bills; // as if the allocations were left over from another amount
        EXPECT_FALSE(state->_commitNewPartyToDatabaseLedger());
        EXPECT_EQ(toasts, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(state->nameError, c.nameError);
        EXPECT_EQ(state->creditLimitError, c.creditError);
        EXPECT_EQ(state->openingBalanceError, c.openingError);
        EXPECT_EQ(state->nameField, c.name);
        EXPECT_FALSE(state->isSaving);
        EXPECT_TRUE(books.unchangedSince(before));
    }
}

// The bills make up the opening balance in the company's decimals, each kept in them: in Oman 60.000 + 40.008 is not
// 100.000 and the refusal says what is left; in India a bill of 39.995 is stored as 40.00.
TEST_F(PartySave, BillsAreCountedAndStoredInTheCompanysDecimals)
{
    // One company's currency and decimals with a second bill that tests them; the first bill is 60
    // and the opening balance 100 in both cases. In Oman 100 - 100.008 leaves -0.008. In India the
    // bills as typed make 99.995, but 39.995 counts as 40.00 and the sum fits.
    const struct {
        const char* company;
        const char* profile;
        const char* second;
        const char* refusal; // empty: saved
        // Left at 0 for the refused case, which never gets as far as reading it.
        double stored;
    } cases[] = {
        {"Oman", "UPDATE company_profile SET currency_symbol = 'RO', decimal_places = 3", "40.008",
         "Please distribute the Billwise details for the Opening Balances (Remaining : RO -0.008)", 0},
        {"India", "UPDATE company_profile SET currency_symbol = '₹', decimal_places = 2", "39.995", "", 40.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        sql::exec(db(), c.profile);
        // Reads the changed profile into the form state; without it the form would still work with
        // the settings read earlier.
        state->start();
        toasts.clear();
        const bool saved = saveNew("CUSTOMER", QStringLiteral("ACME %1").arg(c.company), "100",
                                   {bill("A", "2026-01-01", 60), bill("B", "2026-01-02", QString(c.second).toDouble())});
        EXPECT_EQ(saved, QString(c.refusal).isEmpty());
        if (!saved) {
            EXPECT_EQ(toasts, QStringList{QString::fromUtf8(c.refusal)});
            continue;
        }
        // The refused Oman save wrote no bill, so only one bill B exists. The exact comparison
        // shows that the rounded figure was stored, not 39.995.
        EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM party_outstanding_ledger WHERE bill_no = 'B'").toDouble(), c.stored);
    }
}

// A save the books refuse says which check refused it, writes nothing and keeps the form.
TEST_F(PartySave, ARefusedSaveNamesItsReason)
{
    struct Case {
        const char* what;
        // Changes the books so that the save must fail. What it writes stays for the cases after
        // it, so the order of the cases matters.
        std::function<void()> arrange;
        QString type;
        QString opening;
        QList<QVariantMap> bills;
        QString said; // the start of the message
    };
    // The bills add up to the opening balance wherever one is given, so that another check than
    // the remainder must refuse. In the last case 400 + 500 = 900 fits, and "B-1" and "b-1 " clash
    // because case and outer blanks do not tell bill numbers apart.
    const QList<Case> cases = {
        {"books closed by a closing journal",
         [this] {
             // Closes the books up to the end of May, after the date on which these tests post
             // their opening journals, 4 May.
             sql::insert(db(), "voucher_headers", {{"voucher_number", "CJV/2026/0001"}, {"voucher_date", "2026-05-31"},
                                                   {"voucher_type", "CLOSING_ENTRY"}, {"narration", "year end"}});
         },
         "CUSTOMER", "500", {bill("A", "2026-04-01", 500)},
         "Party not Created: The books are closed up to 31"},
        {"the supplier block full", [this] { sql::exec(db(), "DELETE FROM voucher_headers WHERE voucher_type = 'CLOSING_ENTRY'");
                                             // The closing entry of the case before is removed
                                             // first. Then the last code of the block is taken, so
                                             // one more would be 300000.
                                             sql::insert(db(), "chart_of_accounts", {{"code", 299999}, {"name", "LAST SUPPLIER"},
                                                                                     {"parent_header", "LIABILITIES"},
                                                                                     {"account_type", "SUPPLIER"},
                                                                                     {"current_balance", 0.0}});
                                         },
         "SUPPLIER", "", {}, "Party not Created: No account code is left in the range 200001 to 299999."},
        {"an opening bill named twice", {}, "CUSTOMER", "900", {bill("B-1", "2026-04-01", 400), bill("b-1 ", "2026-04-02", 500)},
         "Party not Created: The opening bills name bill b-1 twice: each bill needs its own number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case needs no preparation, and calling an empty std::function would throw.
        if (c.arrange)
            c.arrange();
        // Created after the arranging, whose rows must not count as changes made by the save.
        BooksChecker books(db());
        const auto before = books.snapshot();
        const int parties = partyCount();
        toasts.clear();
        EXPECT_FALSE(saveNew(c.type, "refused party", c.opening, c.bills));
        // Exactly one message, checked with ASSERT because first() needs a list that is not empty.
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_TRUE(toasts.first().startsWith(c.said)) << toasts.first().toStdString();
        EXPECT_TRUE(books.unchangedSince(before));
        EXPECT_EQ(partyCount(), parties);
        EXPECT_EQ(state->nameField, "refused party");
        EXPECT_FALSE(state->isSaving);
    }
}

} // namespace
