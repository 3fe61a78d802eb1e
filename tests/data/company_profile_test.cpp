/*
 * Checks how a company's profile, its opening balances and its regional masters are written and
 * read back. The tests call the shared DatabaseHelper and then look at the tables with plain SQL,
 * so an error in the helper's own reads cannot hide one in its writes. Saving a profile touches
 * several tables at once: the profile row, the three setup accounts and the opening journal
 * JV/OP-BAL/0001. The small formatting functions below turn accounts and journal lines into short
 * strings, so that one list comparison covers names, amounts, signs and order.
 */
#include "support/app_fixture.h"
#include "support/books_checker.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"

namespace {

DatabaseHelper& helper() { return DatabaseHelper::instance(); }

// Gives a profile that a save accepts as it stands; a test replaces just the name, the dates or a
// single key to reach its case.
QVariantMap profile(const QString& name = "ACME STORES", const QString& fyStart = "2026-04-01", const QString& fyEnd = "2027-03-31")
{
    return {{"company_name", name}, {"phone", "9876543210"}, {"state_region", "KERALA"}, {"fy_start_date", fyStart},
            {"fy_end_date", fyEnd}, {"tax_regime", "INDIAN_GST"}, {"currency_symbol", "₹"}};
}

// "code:name:balance" of the three accounts setup writes.
QStringList setupAccounts(const QSqlDatabase& db)
{
    // QString::number prints a double with six significant digits, so 5000.0 becomes "5000", while
    // a million would become "1e+06". Expected balances should stay below that.
    QStringList accounts;
    for (const auto& r : sql::rows(db, "SELECT code, name, current_balance FROM chart_of_accounts WHERE code IN (1001, 1002, 3001) ORDER BY code"))
        accounts << QStringLiteral("%1:%2:%3").arg(r.value("code").toString(), r.value("name").toString(),
                                                  QString::number(r.value("current_balance").toDouble()));
    return accounts;
}

// "code:amount×sign" of the opening journal's lines.
QStringList openingLines(const QSqlDatabase& db)
{
    QStringList lines;
    // Multiplying by the sign turns a credit negative: 25000 with sign -1 reads "3001:-25000". The
    // inner join gives no rows for a journal without lines, so an empty list does not tell whether
    // the header exists.
    for (const auto& r : sql::rows(db, "SELECT l.account_code, l.amount * l.account_sign AS moved FROM voucher_lines l "
                                       "JOIN voucher_headers h ON h.id = l.header_id WHERE h.voucher_number = 'JV/OP-BAL/0001' ORDER BY l.id"))
        lines << r.value("account_code").toString() + ":" + QString::number(r.value("moved").toDouble());
    return lines;
}

int count(const QSqlDatabase& db, const QString& statement)
{
    // A NULL result, such as SUM over no rows, comes out as 0 here.
    return sql::scalar(db, statement).toInt();
}

} // namespace

using CompanyProfile = CompanyTest;

TEST_F(CompanyProfile, OpeningBalancesGiveOneBalancedOpeningJournal)
{
    // The bank name is trimmed and put in capitals, and a blank one becomes DEFAULT BANK ACCOUNT.
    // The capital account takes the opposite of cash plus bank: 5000 + 20000 gives -25000, and
    // 1000 - 300 gives -700. An account with a zero opening gets no journal line.
    const struct { double cash; double bank; const char* bankName; QStringList accounts; QStringList lines; } cases[] = {
        {5000, 20000, "  hdfc current a/c ", {"1001:Cash-in-Hand:5000", "1002:HDFC CURRENT A/C:20000", "3001:OWNER'S CAPITAL EQUITY:-25000"},
         {"1001:5000", "1002:20000", "3001:-25000"}},
        {0, 0, "", {"1001:Cash-in-Hand:0", "1002:DEFAULT BANK ACCOUNT:0", "3001:OWNER'S CAPITAL EQUITY:0"}, {}},
        {1000, 0, "   ", {"1001:Cash-in-Hand:1000", "1002:DEFAULT BANK ACCOUNT:0", "3001:OWNER'S CAPITAL EQUITY:-1000"},
         {"1001:1000", "3001:-1000"}},
        // An overdrawn bank opens as a credit, so the journal still balances and matches the balances.
        {1000, -300, "sbi", {"1001:Cash-in-Hand:1000", "1002:SBI:-300", "3001:OWNER'S CAPITAL EQUITY:-700"},
         {"1001:1000", "1002:-300", "3001:-700"}},
    };
    // The cases share one database, so from the second on each save also has to replace the
    // opening journal and balances of the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bankName);
        // The call takes the bank balance before the cash balance, the reverse of the order in the
        // case table.
        helper().saveCompanyProfile(c.bankName, profile(), c.bank, c.cash);
        EXPECT_EQ(setupAccounts(db()), c.accounts);
        EXPECT_EQ(openingLines(db()), c.lines);
        // The header is expected once even for the case with zero balances, where the journal has
        // no lines at all.
        EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_number = 'JV/OP-BAL/0001'"), 1);
        // This sums the lines of the whole table, so lines left over from an earlier case would
        // count too. COALESCE covers the case without lines, where SUM gives NULL.
        EXPECT_NEAR(sql::scalar(db(), "SELECT COALESCE(SUM(amount * account_sign), 0) FROM voucher_lines").toDouble(), 0.0, 1e-9);
        // The amounts belong in the journal and in current_balance; opening_balance stays 0 on all
        // three accounts.
        EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE code IN (1001, 1002, 3001) AND state_region = 'KERALA' "
                              "AND opening_balance = 0 AND allocation_type = 'NONE'"), 3);
        // The state picked goes to every account of the company that carries one, not the one offered before.
        EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE state_region IS NOT 'KERALA'"), 0);
    }
    // Reads the header left by the last case of the loop.
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_number = 'JV/OP-BAL/0001'");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->value("voucher_type").toString(), "JOURNAL");
    EXPECT_TRUE(header->value("instrument_type").isNull()); // opening balances: no money moved
    // The date is stored with a time part, separated by the ISO letter T.
    EXPECT_TRUE(header->value("voucher_date").toString().contains('T'));
    EXPECT_EQ(count(db(), "SELECT SUM(last_counter) FROM voucher_sequences"), 0) << "the opening journal takes no number";
}

TEST_F(CompanyProfile, SavingTwiceKeepsOneRowHoldingTheSecondProfile)
{
    EXPECT_FALSE(helper().getCompanyProfile());
    helper().saveCompanyProfile("bank", profile("FIRST"), 100, 50);
    // A cash sale between the two saves stays in the cash balance: the second save replaces only the opening.
    Posting::run([](Transaction& txn) {
        // Posted straight to the journal: 100 debited to cash and 100 credited to account 4001,
        // which takes the cash balance from 50 to 150.
        const qint64 header = Posting::insertJournalHeader(txn, "INV/1", "2026-05-01", "SALES_INVOICE", "cash sale");
        Posting::postJournalLine(txn, header, 1001, 100, +1);
        Posting::postJournalLine(txn, header, 4001, 100, -1);
    });
    BooksChecker books(db());
    // A customer keeps the state of its own; the company's accounts take the one saved.
    sql::insert(db(), "chart_of_accounts", {{"code", 100001}, {"name", "GOA TRADERS"}, {"parent_header", "ASSETS"},
                                            {"account_type", "CUSTOMER"}, {"state_region", "GOA"}});
    QVariantMap moved = profile("SECOND");
    moved["state_region"] = "KARNATAKA";
    helper().saveCompanyProfile("bank", moved, 10, 5);
    // IS NOT also counts rows whose state is NULL, which a plain <> would pass over. The single
    // row left is the customer from Goa.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE state_region IS NOT 'KARNATAKA'"), 1);
    EXPECT_EQ(sql::scalar(db(), "SELECT state_region FROM chart_of_accounts WHERE code = 100001"), "GOA");
    EXPECT_TRUE(books.booksAreSound());
    // Cash is the new opening 5 plus the sale's 100; the first opening of 50 is gone. Capital
    // follows the openings alone: -(10 + 5) = -15.
    EXPECT_EQ(setupAccounts(db()), QStringList({"1001:Cash-in-Hand:105", "1002:BANK:10", "3001:OWNER'S CAPITAL EQUITY:-15"}));
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM company_profile"), 1);
    const auto saved = helper().getCompanyProfile();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value("id").toInt(), 1);
    EXPECT_EQ(saved->value("company_name").toString(), "SECOND");
    EXPECT_EQ(saved->value("default_markup_percent").toDouble(), 20.0) << "columns not given keep their defaults";
    EXPECT_EQ(openingLines(db()), QStringList({"1001:5", "1002:10", "3001:-15"}));
    // One header is the cash sale and the other the opening journal, which the second save
    // replaced and did not add to.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM voucher_headers"), 2);
}

TEST_F(CompanyProfile, RefusedSaveWritesNothing)
{
    helper().saveCompanyProfile("bank", profile("KEPT"), 100, 50);
    const QStringList accountsBefore = setupAccounts(db());
    // A case with a null message pins just the exception type, not its text. The map with the
    // unknown key has no dates either, yet the unknown field is what must be reported.
    const struct { QVariantMap profile; const char* message; } cases[] = {
        {profile("X", "2026-02-30", "2027-03-31"), "The financial year dates are not valid dates (2026-02-30 to 2027-03-31)."},
        {profile("X", "2026-04-01", "2026-03-31"), "The financial year must end after it starts (2026-04-01 to 2026-03-31)."},
        {profile("X", "April", "2027-03-31"), "The financial year dates are not valid dates (April to 2027-03-31)."},
        {QVariantMap{{"company_name", "X"}, {"phone", "1"}, {"name; DROP TABLE products", "x"}}, "Unknown company profile field: name; DROP TABLE products"},
        {QVariantMap{{"company_name", "NO PHONE"}}, nullptr},
    };
    for (const auto& c : cases) {
        try {
            helper().saveCompanyProfile("other", c.profile, 1, 1);
            // ADD_FAILURE records the failure and carries on, so the checks after the catch still
            // show what a wrongly accepted save has changed.
            ADD_FAILURE() << "expected a refusal";
        } catch (const AppException& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
        EXPECT_EQ(helper().getCompanyProfile()->value("company_name").toString(), "KEPT");
        // The refused call passes another bank name and balances of 1, so even a partial write
        // would show up against the lists taken before.
        EXPECT_EQ(setupAccounts(db()), accountsBefore);
        EXPECT_EQ(openingLines(db()), QStringList({"1001:50", "1002:100", "3001:-150"}));
    }
}

TEST_F(CompanyProfile, UpdateFieldsSetsGivenColumnsOnly)
{
    EXPECT_THROW(helper().updateCompanyProfileFields({}), AppException);
    // The return value is the number of rows changed. Without a profile row the update changes
    // nothing and creates none.
    EXPECT_EQ(helper().updateCompanyProfileFields({{"company_name", "NOBODY"}}), 0) << "no profile row yet";
    helper().saveCompanyProfile("", profile(), 0, 0);
    // An invalid QVariant is a value like the others here: it sets the column to NULL and does not
    // leave it out.
    EXPECT_EQ(helper().updateCompanyProfileFields({{"email", "a@b.in"}, {"gstin", QVariant()}, {"decimal_places", 3}}), 1);
    const auto saved = helper().getCompanyProfile();
    EXPECT_EQ(saved->value("email").toString(), "a@b.in");
    EXPECT_TRUE(saved->value("gstin").isNull());
    EXPECT_EQ(saved->value("decimal_places").toInt(), 3);
    EXPECT_EQ(saved->value("company_name").toString(), "ACME STORES");
    // Put into an UPDATE as it stands, this key would read as two assignments and change the id as
    // well, so it must be refused as a column name.
    EXPECT_THROW(helper().updateCompanyProfileFields({{"id = 2, company_name", "X"}}), AppException);
}

TEST_F(CompanyProfile, RegionalMastersOfANewCompany)
{
    QStringList countries;
    for (const auto& r : helper().getRegionMasterList())
        countries << r.value("country_name").toString();
    EXPECT_EQ(countries, QStringList({"India", "Sulthanate of Oman", "United Arab Emirates"}));
    QStringList currencies;
    for (const auto& r : helper().getCurrencyMasterList())
        currencies << r.value("currency_code").toString();
    EXPECT_EQ(currencies, QStringList({"INR", "OMR", "AED"}));
    QStringList components;
    for (const auto& r : helper().getTaxComponentsByRegion(1))
        components << r.value("component_name").toString() + "=" + QString::number(r.value("rate").toDouble());
    // CGST and SGST of 9 each add up to the 18 of IGST, which is also the standard rate expected
    // for INDIAN_GST below.
    EXPECT_EQ(components, QStringList({"CGST=9", "SGST=9", "IGST=18"}));
    EXPECT_TRUE(helper().getTaxComponentsByRegion(9).isEmpty());
    EXPECT_EQ(helper().getTaxLabel("UAE_VAT"), "TRN");
    EXPECT_EQ(helper().getTaxLabel("US_SALES_TAX"), "Tax ID");
    EXPECT_DOUBLE_EQ(helper().getStandardTaxRate("INDIAN_GST"), 18.0);
    EXPECT_DOUBLE_EQ(helper().getStandardTaxRate("OMAN_VAT"), 5.0);
    EXPECT_DOUBLE_EQ(helper().getStandardTaxRate("US_SALES_TAX"), 0.0);
}

TEST_F(CompanyProfile, RepricingAppliesTheMarkupToProductsWithAPurchasePrice)
{
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES "
                    "('A', 10.0, 11.0, 0), ('B', 0, 7.5, 0), ('C', 3.335, 1, 0), ('D', 10.6875, 1, 0)");
    // B has no purchase price, so it keeps its 7.5 and is not counted. No profile exists yet, and
    // prices round to 2 decimals: C gives 3.335 × 1.2 = 4.002, stored as 4.
    EXPECT_EQ(helper().executeGlobalRetailPriceRecalculation(20), 3);
    QStringList prices;
    for (const auto& r : sql::rows(db(), "SELECT name, selling_price FROM products ORDER BY name"))
        prices << r.value("name").toString() + "=" + QString::number(r.value("selling_price").toDouble());
    // 10.6875 × 1.2 = 12.825 rounds up, as every amount rounds.
    EXPECT_EQ(prices, QStringList({"A=12", "B=7.5", "C=4", "D=12.83"}));

    // A company of the rial prices to 3 decimals: 3.335 × 1.2 = 4.002.
    helper().saveCompanyProfile("", profile(), 0, 0);
    // The number of decimals is read from the profile, so a profile row has to be saved before
    // this update can take hold.
    helper().updateCompanyProfileFields({{"decimal_places", 3}});
    sql::exec(db(), "UPDATE products SET purchase_price = 3.335 WHERE name = 'C'");
    EXPECT_EQ(helper().executeGlobalRetailPriceRecalculation(20), 3);
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT selling_price FROM products WHERE name = 'C'").toDouble(), 4.002);
}
