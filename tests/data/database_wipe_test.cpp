/*
 * Checks that wiping a used company brings back the state of a new one, and that a wipe which
 * fails halfway leaves everything as it was. The fixture first fills the company with data that
 * differs from the defaults, such as a renamed capital account, a changed number prefix and a
 * counter already in use. One test then looks for the defaults, the other for the fixture's own
 * values.
 */
#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"

namespace {

DatabaseHelper& helper() { return DatabaseHelper::instance(); }

int count(const QSqlDatabase& db, const char* table)
{
    // A table name cannot be bound as a parameter, so it is placed in the text; callers pass fixed
    // names.
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace

class DatabaseWipe : public CompanyTest {
protected:
    // A company in use: a profile with openings, a party, products, a numbered sale and owner-view settings.
    void SetUp() override
    {
        // The base fixture is set up first, because everything after it works on db().
        CompanyTest::SetUp();
        helper().saveCompanyProfile("hdfc", {{"company_name", "USED"}, {"phone", "1"}, {"fy_start_date", "2026-04-01"},
                                             {"fy_end_date", "2027-03-31"}}, 2000, 1000);
        sql::exec(db(), "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) VALUES (1003001, 'PARTY', 'ASSETS', 'DEBTOR')");
        sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('A', 1, 2, 5), ('B', 1, 2, 5)");
        Transaction txn(db());
        // Taking the number moves the counter to 1. It shares one transaction with the voucher
        // that carries it, so both are committed together.
        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "SALES_INVOICE");
        sql::exec(txn.db(), "INSERT INTO inventory_vouchers (voucher_number, voucher_type, voucher_date, total_amount, payment_mode, "
                            "voucher_direction, tax_regime) VALUES (?, 'SALES_INVOICE', '2026-05-01T10:00:00.000', 10, 'CASH', 'OUT', 'INDIAN_GST')",
                  {number});
        sql::exec(txn.db(), "INSERT INTO owner_view_config (id, enabled) VALUES (1, 1)");
        txn.commit();
        // Changed after the number was taken: the next number would be BILL with counter 2, which
        // the failing wipe must preserve and the successful one must reset.
        sql::exec(db(), "UPDATE voucher_sequences SET footer_note = 'my own note', prefix = 'BILL' WHERE voucher_type = 'SALES_INVOICE'");
    }
};

TEST_F(DatabaseWipe, ReturnsTheCompanyToANewOneAndNumbersFromOneAgain)
{
    sql::exec(db(), "DROP TABLE transaction_tax"); // a table the file lacks is skipped
    helper().wipeAndReinitializeDatabase();
    EXPECT_FALSE(helper().getCompanyProfile());
    for (const char* table : {"owner_view_config", "products", "inventory_vouchers", "voucher_headers", "voucher_lines", "company_profile"})
        EXPECT_EQ(count(db(), table), 0) << table;
    EXPECT_EQ(count(db(), "currency_master"), 3);
    // These are the accounts a new company starts with; the PARTY account added by the fixture is
    // gone.
    EXPECT_EQ(count(db(), "chart_of_accounts"), 19);
    EXPECT_EQ(count(db(), "units_master"), 8);
    EXPECT_EQ(count(db(), "voucher_sequences"), 22);
    // The inner query hands the rows over by id, so both the ids and their order are checked.
    // Region 2 reads AE-DXB after a wipe but AE before one, which shows whether the masters were
    // rewritten.
    EXPECT_EQ(sql::scalar(db(), "SELECT GROUP_CONCAT(id || ':' || region_code) FROM (SELECT * FROM region_master ORDER BY id)").toString(),
              "1:IN-TN,2:AE-DXB,3:OMAN");
    EXPECT_EQ(sql::scalar(db(), "SELECT GROUP_CONCAT(region_id) FROM (SELECT * FROM tax_component_master ORDER BY id)").toString(), "1,1,1,2,3");
    // Saving the profile had renamed this account to OWNER'S CAPITAL EQUITY.
    EXPECT_EQ(sql::scalar(db(), "SELECT name FROM chart_of_accounts WHERE code = 3001").toString(), "Owner's Capital Account");
    EXPECT_EQ(sql::scalar(db(), "SELECT footer_note FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'").toString(),
              "        1. This receipt acknowledges the amount received as stated above.\n        ");

    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('NEW', 1, 2, 0)");
    // Ids start at 1 again, although the fixture had already used two.
    EXPECT_EQ(sql::scalar(db(), "SELECT id FROM products WHERE name = 'NEW'").toInt(), 1);
    EXPECT_THROW(helper().getNextVoucherNumberPlaceholder("SALES_INVOICE"), AppException) << "no profile until setup runs again";
    helper().saveCompanyProfile("", {{"company_name", "AGAIN"}, {"phone", "1"}, {"fy_start_date", "2026-04-01"},
                                     {"fy_end_date", "2027-03-31"}}, 0, 0);
    Transaction txn(db());
    // The default prefix is back, 26-27 comes from the profile just saved, and the counter starts
    // over.
    EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "SALES_INVOICE"), "INV/26-27/0001");
}

TEST_F(DatabaseWipe, FailingStepWipesNothingAndIsReported)
{
    // The trigger fires for each row deleted, so it needs the two products of the fixture to stop
    // the wipe.
    sql::exec(db(), "CREATE TRIGGER keep_products BEFORE DELETE ON products BEGIN SELECT RAISE(ABORT, 'products are locked'); END");
    try {
        helper().wipeAndReinitializeDatabase();
        FAIL() << "expected the wipe to fail";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains("products are locked")) << e.message().toStdString();
    }
    EXPECT_EQ(helper().getCompanyProfile()->value("company_name").toString(), "USED");
    // The three lines of the opening journal: bank 2000, cash 1000 and capital -3000.
    EXPECT_EQ(count(db(), "voucher_lines"), 3);
    EXPECT_EQ(count(db(), "inventory_vouchers"), 1);
    EXPECT_EQ(count(db(), "products"), 2);
    EXPECT_EQ(sql::scalar(db(), "SELECT region_code FROM region_master WHERE id = 2").toString(), "AE");
    // Both the changed prefix and the counter survived: one number was used, so the next is 0002.
    EXPECT_EQ(helper().getNextVoucherNumberPlaceholder("SALES_INVOICE"), "BILL/26-27/0002");
}
