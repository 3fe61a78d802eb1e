/*
 * Runs AccountHeads against the fixture's company database and checks how a new head gets its
 * code, when it gets an opening journal, what is refused and how names are matched. Rows reach the
 * chart either through addAccount, which inserts them directly, or through createHead, which does
 * the checking and posting under test. Results are mostly read back with plain SQL instead of
 * through AccountHeads. BooksChecker compares snapshots around refused calls and confirms that the
 * books stay sound after a posting.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/postings/account_heads.h"
#include "core/app_exception.h"
#include "data/reads/party_ledger.h"
#include "data/company_file/sql.h"

namespace {

using AccountHeadsTest = TradingCompanyTest;

// Inserts the row directly, past the checks of createHead, so a test can place a head at a code of
// its choice. The type is GENERAL_EXPENSE even under INCOME or ASSETS; the tests here rely on the
// code, name and header alone.
void addAccount(const QSqlDatabase& db, int code, const QString& name, const QString& parent = "EXPENSES")
{
    sql::insert(db, "chart_of_accounts", {{"code", code}, {"name", name}, {"parent_header", parent}, {"account_type", "GENERAL_EXPENSE"}});
}

TEST_F(AccountHeadsTest, TheCodeAllocatorTakesTheFirstCodeOneAboveTheHighestAndRefusesAFullRange)
{
    // The lower bound is exclusive and the upper one inclusive, so 4099 and 4999 give out the
    // codes 4100 to 4999.
    const AccountHeads::CodeRange income = AccountHeads::codeRange("INCOME");
    EXPECT_EQ(income.after, 4099);
    EXPECT_EQ(income.last, 4999);
    // Empty range: its first code; the company's fixed 4001 and 4002 lie below it.
    EXPECT_EQ(AccountHeads::nextCode(db(), income), 4100);
    // A gap below the highest code is never reused.
    addAccount(db(), 4100, "Commission", "INCOME");
    // The highest code is now 4107, so 4108 comes next and 4101 to 4106 stay unused.
    addAccount(db(), 4107, "Rent received", "INCOME");
    EXPECT_EQ(AccountHeads::nextCode(db(), income), 4108);
    // Codes above the range (the customers' block) do not count.
    EXPECT_EQ(AccountHeads::nextCode(db(), AccountHeads::codeRange("ASSETS")), 1100);
    // 1999 is the last asset code. One above it would be 2000, outside the range, so the allocator
    // must throw instead of spilling over.
    addAccount(db(), 1999, "Last asset", "ASSETS");
    EXPECT_THROW(AccountHeads::nextCode(db(), AccountHeads::codeRange("ASSETS")), AppException);
    EXPECT_THROW(AccountHeads::codeRange("CUSTOMERS"), AppException);
    // The party blocks take their codes from the same allocator.
    PartyLedger::NewParty party;
    party.partyType = "SUPPLIER";
    party.values = {{"name", "NEW SUPPLIER"}};
    // Both parties are created in one transaction, so the second call has to see the first one's
    // uncommitted row to arrive at 200002.
    Transaction txn(db());
    EXPECT_EQ(PartyLedger::createParty(txn, party), 200001);
    EXPECT_EQ(PartyLedger::createParty(txn, party), 200002);
}

TEST_F(AccountHeadsTest, AnAssetHeadWithAnOpeningPostsItsOpeningJournalAgainstCapital)
{
    BooksChecker books(db());
    // Read before the posting, so that the later check compares a difference and does not depend
    // on the fixture's figure.
    const double capitalBefore = sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = 3001").toDouble();

    // The name is padded on purpose and must be stored trimmed. The code returned also names the
    // journal: 1100 gives OPJV-1100.
    const int code = AccountHeads::createHead({" Petty Cash Box ", "ASSETS", "CASH", 5000, QDate(2026, 5, 1)});

    EXPECT_EQ(code, 1100);
    const auto head = sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = ?", {code}).value();
    EXPECT_EQ(head["name"].toString(), "Petty Cash Box");
    EXPECT_EQ(head["account_type"].toString(), "CASH");
    EXPECT_EQ(head["allocation_type"].toString(), "NONE");
    EXPECT_EQ(head["opening_balance"].toDouble(), 5000);
    EXPECT_EQ(head["current_balance"].toDouble(), 5000);
    const auto journal = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_number = 'OPJV-1100'").value();
    EXPECT_EQ(journal["voucher_type"].toString(), "JOURNAL");
    EXPECT_EQ(journal["voucher_date"].toString(), "2026-05-01");
    EXPECT_EQ(journal["narration"].toString(),
              "System auto-generated opening balance adjustment ledger entry for Asset Head: Petty Cash Box.");
    // Capital is credited: its running balance moves down by the opening, as its credit line says.
    EXPECT_EQ(sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = 3001").toDouble(), capitalBefore - 5000);
    EXPECT_TRUE(books.booksAreSound());

    // Without an opening: no journal.
    EXPECT_EQ(AccountHeads::createHead({"Travel", "EXPENSES", "GENERAL_EXPENSE", 0}), 5100);
    // The one journal counted is that of the petty cash box, so the expense head added none.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_number LIKE 'OPJV-%'").toInt(), 1);
}

TEST_F(AccountHeadsTest, RefusedHeadsWriteNothing)
{
    BooksChecker books(db());
    // Uses up the expense range for the first case. It has to precede the snapshot, or this row
    // would count as a change.
    addAccount(db(), 5999, "Last expense");
    const auto before = books.snapshot();
    const struct {
        AccountHeads::NewHead head;
        const char* message;
    } cases[] = {
        {{"Sundry", "EXPENSES", "GENERAL_EXPENSE", 0}, "No account code is left in the range 5100 to 5999."},
        {{"Float", "ASSETS", "CASH", -10}, "Opening balance cannot be negative."},
        {{"  ", "INCOME", "REVENUE", 0}, "Account Name Required"},
    };
    for (const auto& c : cases) {
        try {
            AccountHeads::createHead(c.head);
            // Records the failure without leaving the loop, so the remaining cases still run when
            // one head is wrongly accepted.
            ADD_FAILURE() << c.message;
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(books.unchangedSince(before));
    }
    // Without the owner's capital account the head is rolled back with its journal.
    sql::exec(db(), "PRAGMA foreign_keys = OFF");
    sql::exec(db(), "DELETE FROM voucher_lines WHERE account_code = 3001");
    sql::exec(db(), "DELETE FROM chart_of_accounts WHERE code = 3001");
    // Taken after the deletions, so that only something left behind by createHead can make a
    // difference.
    const auto withoutCapital = books.snapshot();
    // The opening of 100 matters: without one no journal is posted and the missing capital account
    // would not be noticed.
    EXPECT_THROW(AccountHeads::createHead({"Bank Two", "ASSETS", "BANK", 100}), AppException);
    EXPECT_TRUE(books.unchangedSince(withoutCapital));
}

TEST_F(AccountHeadsTest, NamesAreFoundWithoutRegardToCaseAndRenamed)
{
    addAccount(db(), 5100, "Office Rent");
    EXPECT_EQ(AccountHeads::findByName("  office RENT ").value()["code"].toInt(), 5100);
    EXPECT_EQ(AccountHeads::findByName("cost of goods sold (cogs)", "EXPENSES").value()["name"].toString(), "Cost of Goods Sold (COGS)");
    // The name exists, but under EXPENSES; a header given to the lookup narrows it.
    EXPECT_FALSE(AccountHeads::findByName("Office Rent", "INCOME"));
    AccountHeads::renameHead(5100, " Shop Rent ");
    EXPECT_EQ(sql::scalar(db(), "SELECT name FROM chart_of_accounts WHERE code = 5100").toString(), "Shop Rent");
    EXPECT_THROW(AccountHeads::renameHead(5555, "Nobody"), AppException);
}

TEST_F(AccountHeadsTest, ARenameToANameInUseIsRefusedAsACreateIs)
{
    addAccount(db(), 5100, "Electricity Charges");
    for (const QString& used : {QStringLiteral("cash-in-hand"), QStringLiteral(" CASH-IN-HAND ")}) {
        try {
            AccountHeads::renameHead(5100, used);
            ADD_FAILURE() << "renamed to " << used.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), "An account with this name already exists.");
        }
        EXPECT_THROW(AccountHeads::createHead({used, "EXPENSES", "GENERAL_EXPENSE", 0}), AppException);
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT name FROM chart_of_accounts WHERE code = 5100").toString(), "Electricity Charges");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE UPPER(name) = 'CASH-IN-HAND'").toInt(), 1);
    AccountHeads::renameHead(5100, "ELECTRICITY CHARGES"); // its own name in another case is its own
    EXPECT_EQ(sql::scalar(db(), "SELECT name FROM chart_of_accounts WHERE code = 5100").toString(), "ELECTRICITY CHARGES");

    // A party's opening bills each have their own number.
    PartyLedger::NewParty party;
    party.partyType = "CUSTOMER";
    party.values = {{"name", "ASHA TRADERS"}};
    party.opening = 300;
    // The two bills add up to the opening of 300, so the only thing left to refuse is the number,
    // which is the same once trimmed and compared without case.
    party.bills = {{"OB-1", "2026-04-01", 100}, {" ob-1 ", "2026-04-02", 200}};
    party.postedAt = QDateTime(QDate(2026, 4, 1), QTime(9, 0));
    {
        // The inner block ends this transaction before the next one is opened on the same
        // database.
        Transaction txn(db());
        EXPECT_THROW(PartyLedger::createParty(txn, party), AppException);
    }
    party.bills[1].billNo = "OB-2";
    Transaction txn(db());
    EXPECT_GT(PartyLedger::createParty(txn, party), 100000);
}

} // namespace
