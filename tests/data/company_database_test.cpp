#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The company file format, written out here independently of the code that creates it:
// table -> "column type notnull default pk" lines (default "-" when none).
const std::map<QString, QStringList>& expectedSchema()
{
    static const std::map<QString, QStringList> schema = {
        {"currency_master", {"currency_code TEXT 0 - 1", "name TEXT 1 - 0", "symbol TEXT 1 - 0", "sub_unit TEXT 0 - 0", "decimal_places INTEGER 0 2 0"}},
        {"region_master", {"id INTEGER 0 - 1", "region_code TEXT 0 - 0", "country_name TEXT 1 - 0", "tax_regime TEXT 1 - 0", "tax_label TEXT 1 - 0", "standard_rate REAL 0 18.0 0"}},
        {"tax_component_master", {"id INTEGER 0 - 1", "region_id INTEGER 0 - 0", "component_name TEXT 0 - 0", "rate REAL 0 - 0"}},
        {"transaction_tax", {"id INTEGER 0 - 1", "invoice_id TEXT 0 - 0", "region_id INTEGER 0 - 0", "tax_amount REAL 0 - 0", "tax_breakup TEXT 0 - 0", "created_at TEXT 0 CURRENT_TIMESTAMP 0"}},
        {"chart_of_accounts", {"code INTEGER 0 - 1", "name TEXT 1 - 0", "parent_header TEXT 1 - 0", "account_type TEXT 1 - 0", "opening_balance REAL 0 0.0 0", "current_balance REAL 0 0.0 0", "phone TEXT 0 - 0", "address TEXT 0 - 0", "gstin TEXT 0 - 0", "email TEXT 0 - 0", "allocation_type TEXT 1 'NONE' 0", "credit_limit REAL 0 0.0 0", "state_region TEXT 0 'TAMIL NADU' 0"}},
        {"voucher_headers", {"id INTEGER 0 - 1", "voucher_number TEXT 0 - 0", "job_id INTEGER 0 - 0", "voucher_date TEXT 1 - 0", "voucher_type TEXT 1 - 0", "narration TEXT 0 - 0", "instrument_type TEXT 0 'CASH' 0", "instrument_no TEXT 0 - 0", "instrument_date TEXT 0 - 0", "instrument_bank TEXT 0 - 0"}},
        {"voucher_lines", {"id INTEGER 0 - 1", "header_id INTEGER 1 - 0", "account_code INTEGER 1 - 0", "amount REAL 1 - 0", "account_sign INTEGER 1 - 0", "quantity REAL 0 0.0 0", "narration TEXT 0 - 0", "party_link_code INTEGER 0 - 0"}},
        {"inventory_vouchers", {"id INTEGER 0 - 1", "job_id INTEGER 0 - 0", "parent_voucher_id INTEGER 0 - 0", "voucher_number TEXT 0 - 0", "voucher_type TEXT 0 - 0", "party_code INTEGER 0 - 0", "voucher_date TEXT 1 - 0", "total_amount REAL 1 - 0", "payment_mode TEXT 1 - 0", "voucher_direction TEXT 1 - 0", "is_non_tax INTEGER 1 0 0", "bill_no TEXT 0 - 0", "bill_date TEXT 0 - 0", "tax_regime TEXT 1 - 0", "cgst_total REAL 0 0.0 0", "sgst_total REAL 0 0.0 0", "igst_total REAL 0 0.0 0", "vat_total REAL 0 0.0 0", "tax_enabled_at_creation INTEGER 0 - 0", "narration TEXT 0 - 0", "posted INTEGER 1 0 0", "posted_document_type TEXT 0 - 0", "posted_document_number TEXT 0 - 0", "ref_doc_number TEXT 0 - 0", "ref_doc_date TEXT 0 - 0", "contact_person TEXT 0 - 0", "contact_number TEXT 0 - 0", "validity_days INTEGER 0 - 0", "discount_type TEXT 1 'NONE' 0", "discount_percent REAL 1 0.0 0", "discount_amount REAL 1 0.0 0"}},
        {"inventory_voucher_items", {"id INTEGER 0 - 1", "voucher_id INTEGER 1 - 0", "product_id INTEGER 1 - 0", "item_name TEXT 1 - 0", "quantity REAL 1 - 0", "rate REAL 1 - 0", "item_reference TEXT 0 - 0", "stock_multiplier INTEGER 1 - 0", "tax_rate REAL 0 0.0 0", "tax_amount REAL 0 0.0 0", "discount_amount REAL 1 0.0 0", "cost_rate REAL 0 0.0 0", "unit TEXT 0 - 0"}},
        {"document_vouchers", {"id INTEGER 0 - 1", "parent_voucher_id INTEGER 0 - 0", "voucher_number TEXT 0 - 0", "voucher_type TEXT 0 - 0", "party_code INTEGER 0 - 0", "voucher_date TEXT 1 - 0", "total_amount REAL 1 - 0", "payment_mode TEXT 1 - 0", "voucher_direction TEXT 1 - 0", "is_non_tax INTEGER 1 0 0", "bill_no TEXT 0 - 0", "bill_date TEXT 0 - 0", "tax_regime TEXT 1 - 0", "cgst_total REAL 0 0.0 0", "sgst_total REAL 0 0.0 0", "igst_total REAL 0 0.0 0", "vat_total REAL 0 0.0 0", "tax_enabled_at_creation INTEGER 0 - 0", "valid_until TEXT 0 - 0", "document_status TEXT 0 'OPEN' 0", "narration TEXT 0 - 0", "ref_doc_number TEXT 0 - 0", "ref_doc_date TEXT 0 - 0", "contact_person TEXT 0 - 0", "contact_number TEXT 0 - 0", "posted INTEGER 1 0 0", "posted_document_type TEXT 0 - 0", "posted_document_number TEXT 0 - 0", "discount_type TEXT 1 'NONE' 0", "discount_percent REAL 1 0.0 0", "discount_amount REAL 1 0.0 0"}},
        {"document_voucher_items", {"id INTEGER 0 - 1", "voucher_id INTEGER 1 - 0", "product_id INTEGER 1 - 0", "item_name TEXT 1 - 0", "quantity REAL 1 - 0", "rate REAL 1 - 0", "stock_multiplier INTEGER 1 - 0", "tax_rate REAL 0 0.0 0", "tax_amount REAL 0 0.0 0", "discount_amount REAL 1 0.0 0", "cost_rate REAL 0 0.0 0", "unit TEXT 0 - 0"}},
        {"owner_view_config", {"id INTEGER 0 - 1", "enabled INTEGER 1 0 0", "mobile_number TEXT 0 - 0", "password TEXT 0 - 0", "device_hash TEXT 0 - 0", "device_token TEXT 0 - 0", "registered INTEGER 1 0 0", "last_sync TEXT 0 - 0", "created_at TEXT 0 - 0", "updated_at TEXT 0 - 0"}},
        {"party_outstanding_ledger", {"id INTEGER 0 - 1", "voucher_number TEXT 0 - 0", "party_code INTEGER 1 - 0", "bill_no TEXT 1 - 0", "bill_date TEXT 1 - 0", "amount REAL 1 - 0", "account_sign INTEGER 1 - 0", "cleared_amount REAL 0 0.0 0", "clearing_voucher_id INTEGER 0 - 0", "voucher_line_id INTEGER 0 - 0"}},
        {"company_profile", {"id INTEGER 0 1 1", "company_name TEXT 1 - 0", "logo_path TEXT 0 - 0", "phone TEXT 1 - 0", "address TEXT 0 - 0", "gstin TEXT 0 - 0", "email TEXT 0 - 0", "currency_code TEXT 0 'Rs.' 0", "currency_symbol TEXT 0 '₹' 0", "decimal_places INTEGER 0 2 0", "fy_start_date TEXT 0 - 0", "fy_end_date TEXT 0 - 0", "tax_enabled INTEGER 0 0 0", "region_id INTEGER 0 - 0", "tax_rate REAL 0 18.0 0", "tax_regime TEXT 0 'INDIAN_GST' 0", "state_region TEXT 0 'TAMIL NADU' 0", "default_markup_percent REAL 0 20.0 0", "default_bank_code INTEGER 0 0 0", "auto_backup_on_close INTEGER 0 1 0", "backup_path TEXT 0 - 0", "installation_date TEXT 0 - 0", "invoice_print_mode TEXT 0 'PREVIEW' 0", "pos_printer_name TEXT 0 - 0", "industry_type TEXT 0 'GENERAL' 0"}},
        {"products", {"id INTEGER 0 - 1", "barcode TEXT 0 - 0", "item_code TEXT 0 - 0", "alternate_code TEXT 0 - 0", "hsn_code TEXT 0 - 0", "name TEXT 1 - 0", "unit TEXT 0 'PCS' 0", "purchase_price REAL 1 - 0", "selling_price REAL 1 - 0", "stock_quantity REAL 1 - 0", "tax_percent REAL 0 18.0 0", "bin_location TEXT 0 - 0"}},
        {"company_bank_accounts", {"id INTEGER 0 - 1", "account_code TEXT 1 - 0", "bank_name TEXT 0 - 0", "branch_name TEXT 0 - 0", "account_number TEXT 0 - 0", "ifsc_code TEXT 0 - 0", "account_holder_name TEXT 0 - 0", "upi_id TEXT 0 - 0", "is_default INTEGER 0 0 0", "created_at TEXT 0 CURRENT_TIMESTAMP 0"}},
        {"job_card", {"id INTEGER 0 - 1", "job_no TEXT 1 - 0", "job_title TEXT 1 - 0", "job_date TEXT 1 - 0", "customer_code INTEGER 1 - 0", "contact_person TEXT 0 - 0", "contact_number TEXT 0 - 0", "reference_no TEXT 0 - 0", "job_type TEXT 0 'SERVICE' 0", "work_description TEXT 0 - 0", "status TEXT 0 'OPEN' 0", "quotation_id INTEGER 0 - 0", "invoice_voucher_id INTEGER 0 - 0", "expected_delivery_date TEXT 0 - 0", "completed_date TEXT 0 - 0", "delivered_date TEXT 0 - 0", "remarks TEXT 0 - 0", "created_by TEXT 0 - 0", "created_on TEXT 0 - 0", "modified_on TEXT 0 - 0"}},
        {"job_ledger", {"id INTEGER 0 - 1", "job_id INTEGER 1 - 0", "posting_date TEXT 1 - 0", "voucher_type TEXT 1 - 0", "voucher_id INTEGER 1 - 0", "voucher_line_id INTEGER 0 - 0", "job_head TEXT 1 - 0", "narration TEXT 0 - 0", "amount REAL 1 - 0", "account_sign INTEGER 1 - 0", "created_by TEXT 0 - 0", "created_on TEXT 0 - 0"}},
        {"service_voucher_items", {"id INTEGER 0 - 1", "voucher_id INTEGER 1 - 0", "cost_head TEXT 1 - 0", "description TEXT 1 - 0", "quantity REAL 0 1 0", "rate REAL 0 0 0", "amount REAL 1 - 0", "remarks TEXT 0 - 0"}},
        {"units_master", {"id INTEGER 0 - 1", "unit_code TEXT 1 - 0", "unit_name TEXT 1 - 0", "is_active INTEGER 1 1 0", "is_default INTEGER 1 0 0"}},
        {"voucher_sequences", {"voucher_type TEXT 0 - 1", "prefix TEXT 1 - 0", "last_counter INTEGER 1 - 0", "padding_length INTEGER 1 - 0", "print_title TEXT 0 - 0", "tax_variation TEXT 0 - 0", "party_label TEXT 0 - 0", "print_header INTEGER 0 1 0", "print_logo INTEGER 0 0 0", "left_signatory TEXT 0 - 0", "center_signatory TEXT 0 - 0", "right_signatory TEXT 0 - 0", "footer_note TEXT 0 - 0", "configurable INTEGER 0 1 0"}},
    };
    return schema;
}

// Renders each column in the line form of expectedSchema(), so the two can be compared as plain
// lists. All five values go into one arg() call, which fills the markers in a single pass; chained
// calls would also replace a marker that happened to stand inside a default.
QStringList tableInfo(const QSqlDatabase& db, const QString& table)
{
    QStringList columns;
    for (const auto& c : sql::rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        // SQLite gives the default as the SQL text it was declared with, so a text default keeps
        // its quotes ('PCS') and 18.0 keeps its decimal. A null here means that no default was
        // declared.
        const QVariant dflt = c.value("dflt_value");
        columns << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c.value("name").toString(), c.value("type").toString(), c.value("notnull").toString(),
                            dflt.isNull() ? QStringLiteral("-") : dflt.toString(), c.value("pk").toString());
    }
    return columns;
}

// Leaves out sqlite_sequence, which SQLite makes for itself as soon as a table uses AUTOINCREMENT
// and which is therefore no part of the written format.
QStringList userTables(const QSqlDatabase& db)
{
    QStringList names;
    for (const auto& r : sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name"))
        names << r.value("name").toString();
    return names;
}

} // namespace

using CompanyDatabase = CompanyTest;

// Works in both directions: a missing or altered column fails in the loop, and a table that nobody
// listed fails in the comparison of names.
TEST_F(CompanyDatabase, NewFileHasExactlyTheTablesColumnsAndIndexes)
{
    QStringList expectedTables;
    for (const auto& [table, columns] : expectedSchema()) {
        expectedTables << table;
        EXPECT_EQ(tableInfo(db(), table), columns) << table.toStdString();
    }
    // For these lower-case names the sort gives the same order as SQLite's ORDER BY name, which
    // compares bytes, so the two lists can be compared directly.
    expectedTables.sort();
    EXPECT_EQ(userTables(db()), expectedTables);
    QStringList indexes;
    // The indexes SQLite builds by itself for UNIQUE and PRIMARY KEY constraints have no SQL text,
    // so the IS NOT NULL condition keeps only those made by a CREATE INDEX statement.
    for (const auto& r : sql::rows(db(), "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"))
        indexes << r.value("name").toString() + " " + r.value("tbl_name").toString();
    // The entries stand in the order of the query, sorted by index name, so a new index must be
    // listed at its sorted place and not at the end. A shorter name comes before a longer one that
    // starts with it, as idx_party_bills does before idx_party_bills_line.
    EXPECT_EQ(indexes, QStringList({"idx_company_bank_accounts_code company_bank_accounts",
                                    "idx_document_vouchers_number document_vouchers",
                                    "idx_inventory_voucher_items_product inventory_voucher_items",
                                    "idx_inventory_voucher_items_voucher inventory_voucher_items",
                                    "idx_inventory_vouchers_date inventory_vouchers",
                                    "idx_inventory_vouchers_number inventory_vouchers",
                                    "idx_inventory_vouchers_parent inventory_vouchers", "idx_inventory_vouchers_party inventory_vouchers",
                                    "idx_inventory_vouchers_type inventory_vouchers",
                                    "idx_job_customer job_card",
                                    "idx_job_date job_card", "idx_job_ledger_job job_ledger", "idx_job_status job_card",
                                    "idx_party_bills party_outstanding_ledger", "idx_party_bills_line party_outstanding_ledger", "idx_products_alternate_group products",
                                    "idx_voucher_headers_date voucher_headers", "idx_voucher_headers_day voucher_headers",
                                    "idx_voucher_headers_number voucher_headers",
                                    "idx_voucher_headers_type voucher_headers", "idx_voucher_headers_type_text voucher_headers",
                                    "idx_voucher_lines_account_voucher voucher_lines",
                                    "idx_voucher_lines_header voucher_lines"}));
    // The version is kept in the header of the file, not in a table, so neither of the comparisons
    // above would notice a wrong one.
    EXPECT_EQ(sql::scalar(db(), "PRAGMA user_version").toInt(), DatabaseHelper::schemaVersion);
}

// The row counts catch rows added or lost; the checks after them look at single values that a
// count cannot tell apart.
TEST_F(CompanyDatabase, NewFileHasExactlyTheSeedRows)
{
    // A table name cannot be a bound parameter in SQL, so it is written into the statement; the
    // names are the literals below.
    auto count = [&](const char* table) { return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); };
    EXPECT_EQ(count("currency_master"), 3);
    EXPECT_EQ(count("region_master"), 3);
    EXPECT_EQ(count("tax_component_master"), 5);
    EXPECT_EQ(count("chart_of_accounts"), 19);
    EXPECT_EQ(count("units_master"), 8);
    EXPECT_EQ(count("voucher_sequences"), 22);
    EXPECT_EQ(count("products"), 0);
    EXPECT_EQ(count("company_profile"), 0);

    auto omr = sql::row(db(), "SELECT * FROM currency_master WHERE currency_code = 'OMR'");
    // ASSERT stops the test here when the row is missing; with EXPECT the next line would go on to
    // dereference an empty result.
    ASSERT_TRUE(omr);
    EXPECT_EQ(omr->value("symbol").toString(), "RO");
    EXPECT_EQ(omr->value("decimal_places").toInt(), 3);
    EXPECT_EQ(sql::scalar(db(), "SELECT country_name FROM region_master WHERE id = 3").toString(), "Sulthanate of Oman");

    QStringList components;
    // QString::number writes a whole double without decimals, so a stored 9.0 becomes "9". The two
    // halves of 9 add up to the single rate of 18.
    for (const auto& r : sql::rows(db(), "SELECT component_name, rate FROM tax_component_master WHERE region_id = 1 ORDER BY id"))
        components << r.value("component_name").toString() + "=" + QString::number(r.value("rate").toDouble());
    EXPECT_EQ(components, QStringList({"CGST=9", "SGST=9", "IGST=18"}));

    // Code 1002 must stay out of the seeded chart; the count of 19 accounts alone would not show
    // it if it had taken the place of another.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE code = 1002").toInt(), 0);
    auto capital = sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = 3001");
    ASSERT_TRUE(capital);
    EXPECT_EQ(capital->value("name").toString(), "Owner's Capital Account");
    EXPECT_EQ(capital->value("state_region").toString(), "TAMIL NADU");
    EXPECT_EQ(sql::scalar(db(), "SELECT allocation_type FROM chart_of_accounts WHERE code = 5002").toString(), "JOB");
    // GROUP_CONCAT joins the codes of all units marked as default, so this also proves there is
    // just one: a second would give something like "PCS,BOX", and none would give an empty text.
    EXPECT_EQ(sql::scalar(db(), "SELECT GROUP_CONCAT(unit_code) FROM units_master WHERE is_default = 1").toString(), "PCS");

    // The 22 equals the full row count checked above, so no sequence may differ in any of these
    // columns. A seeded type with another padding or a print title of its own would lower the
    // count.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_sequences WHERE last_counter = 0 AND padding_length = 4 "
                                "AND configurable = 1 AND print_header = 1 AND print_logo = 0 AND print_title IS NULL").toInt(), 22);
    EXPECT_EQ(sql::scalar(db(), "SELECT prefix FROM voucher_sequences WHERE voucher_type = 'SERVICE_DELIVERY_ORDER'").toString(), "SDO");
    // The four leading spaces, the line break and the four spaces after it belong to the stored
    // text, so trimming the seed note would fail here.
    EXPECT_EQ(sql::scalar(db(), "SELECT footer_note FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'").toString(),
              "    1. This receipt acknowledges the amount received as stated above.\n    ");
    const QString invoiceNote = sql::scalar(db(), "SELECT footer_note FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'").toString();
    // Checks the shape of the longer note rather than its full wording: three line breaks, the
    // last one followed by four spaces.
    EXPECT_EQ(invoiceNote.count('\n'), 3);
    EXPECT_TRUE(invoiceNote.startsWith("    1. Goods once sold"));
    EXPECT_TRUE(invoiceNote.endsWith("\n    "));
}

// The UNIQUE rule is tested from both sides, with a repeated barcode refused and missing barcodes
// accepted. The last part shows that a voucher line outlives its header, so code that deletes
// headers cannot count on the database to remove or protect the lines.
TEST_F(CompanyDatabase, ConstraintsHoldAndForeignKeysAreNotEnforced)
{
    sql::exec(db(), "INSERT INTO products (barcode, name, purchase_price, selling_price, stock_quantity) VALUES ('B1', 'A', 1, 2, 0)");
    // The failure carries the database's own message, without the driver's wrapper text.
    try {
        sql::exec(db(), "INSERT INTO products (barcode, name, purchase_price, selling_price, stock_quantity) VALUES ('B1', 'B', 1, 2, 0)");
        // Reached only if the second insert went through. ADD_FAILURE records that and lets the
        // test run on, where FAIL would leave it at once.
        ADD_FAILURE() << "duplicate barcode stored";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "UNIQUE constraint failed: products.barcode");
    }
    // Both rows leave the barcode null. SQLite treats nulls as different from each other under
    // UNIQUE, so any number of products may go without a barcode.
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('C', 1, 2, 0)");
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('D', 1, 2, 0)");
    // The other columns of this table may be null or have defaults, so the refusal comes from the
    // id 2 itself.
    EXPECT_THROW(sql::exec(db(), "INSERT INTO owner_view_config (id) VALUES (2)"), AppException);
    sql::exec(db(), "INSERT INTO voucher_headers (voucher_date, voucher_type) VALUES ('2026-01-01', 'JV')");
    // Account 987654 is not created by this test, and the insert must still succeed. Header 1 is
    // the row stored just before, the first in its table.
    sql::exec(db(), "INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) VALUES (1, 987654, 5, 1)");
    // With foreign keys enforced, this delete would either be refused or take the line with it;
    // the line that is still counted afterwards shows that neither happens.
    sql::exec(db(), "DELETE FROM voucher_headers");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines").toInt(), 1);
}

using CompanyGateway = AppFolderTest;

TEST_F(CompanyGateway, NothingSelectedFails)
{
    DatabaseHelper& helper = DatabaseHelper::instance();
    // The helper is shared by the whole process, so a connection left open by an earlier test is
    // closed before this one begins.
    helper.closeCurrentDatabase();
    // The selected file name is never cleared once set, so only a process without any open sees this;
    // here a fresh selection of an empty name stands in for it.
    try {
        helper.openCompanyDatabase(0, QString());
        FAIL() << "expected a failure";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Company database not selected.");
    }
}

// Opening a second company replaces the first as the current one, and a close ends the connection
// but not the selection.
TEST_F(CompanyGateway, SwitchingCompaniesKeepsOneConnectionAndReopensAfterClose)
{
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(1, "a.db");
    helper.openCompanyDatabase(2, "b.db");
    EXPECT_EQ(helper.openCompanyId(), 2);
    EXPECT_TRUE(helper.database().databaseName().endsWith("Companies/b.db"));
    helper.closeCurrentDatabase();
    // This has to be asked before the next call to database(), because that call opens the
    // selected file again.
    EXPECT_FALSE(helper.hasOpenConnection());
    EXPECT_EQ(sql::scalar(helper.database(), "PRAGMA user_version").toInt(), DatabaseHelper::schemaVersion);
    EXPECT_TRUE(helper.database().databaseName().endsWith("Companies/b.db"));
    // Switching away leaves the first company's file on the disk.
    EXPECT_TRUE(QFile::exists(companyFilePath("a.db")));
}

// Commits go to the write-ahead log, flushed at each commit; closing checkpoints it, so the file alone, copied
// after the close, holds every committed row. An older file gets the lookup indexes when it is opened.
TEST_F(CompanyGateway, CommitsAreLoggedAndTheClosedFileIsWholeWithItsIndexes)
{
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(1, "a.db");
    EXPECT_EQ(sql::scalar(helper.database(), "PRAGMA journal_mode").toString(), "wal");
    // In SQLite 2 stands for FULL. In write-ahead mode the setting below it, NORMAL, does not
    // flush the log at each commit, so a power cut could lose the latest ones.
    EXPECT_EQ(sql::scalar(helper.database(), "PRAGMA synchronous").toInt(), 2);
    // Dropping the index makes this file look like one from before the index existed. The CRATE
    // row added next is the committed row to be looked for in the copy.
    sql::exec(helper.database(), "DROP INDEX idx_inventory_vouchers_date");
    sql::exec(helper.database(), "INSERT INTO units_master (unit_code, unit_name) VALUES ('CRATE', 'Crate')");
    helper.closeCurrentDatabase();
    // QFileInfo reports a size of 0 for a missing file as well, so this holds whether the close
    // removes the log or only empties it.
    EXPECT_EQ(QFileInfo(companyFilePath("a.db") + "-wal").size(), 0);
    // Only the main file is copied, without its log, so a row that was still waiting in the log
    // would be missing from copy.db.
    ASSERT_TRUE(QFile::copy(companyFilePath("a.db"), companyFilePath("copy.db")));

    helper.openCompanyDatabase(2, "copy.db");
    EXPECT_EQ(sql::scalar(helper.database(), "SELECT COUNT(*) FROM units_master WHERE unit_code = 'CRATE'").toInt(), 1);
    // The copy already carries the current schema version, so the index has to come back on a
    // plain open, without any version step being due.
    EXPECT_EQ(sql::scalar(helper.database(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_inventory_vouchers_date'").toInt(), 1);
}

TEST_F(CompanyGateway, NewerFileIsOpenedUnchanged)
{
    DatabaseHelper& helper = DatabaseHelper::instance();
    helper.openCompanyDatabase(1, "new.db");
    sql::exec(helper.database(), QStringLiteral("PRAGMA user_version = %1").arg(DatabaseHelper::schemaVersion + 1));
    helper.closeCurrentDatabase();
    // The call to database() opens the file again after the close. A version still one too high
    // shows that opening did not set it back to the program's own.
    EXPECT_EQ(sql::scalar(helper.database(), "PRAGMA user_version").toInt(), DatabaseHelper::schemaVersion + 1);
}

TEST_F(CompanyGateway, FailingCreationLeavesNoTableAndVersionZero)
{
    const QString path = companyFilePath("x.db");
    // SQLite creates a missing file but not a missing folder, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The table is created before the failure on purpose: had the step failed at once, there would
    // be nothing to undo and the test would pass without a rollback.
    auto failingCreate = [](QSqlDatabase& db, int) {
        sql::exec(db, "CREATE TABLE t1 (a INTEGER)");
        throw AppException("boom");
    };
    EXPECT_THROW(SqliteStore::open(path, "failing", 9, failingCreate, {}), AppException);
    // Opens the same file under another connection name with a creation step that does nothing, so
    // whatever sqlite_master lists could only come from the failed attempt.
    QSqlDatabase check = SqliteStore::open(path, "check", 1, [](QSqlDatabase&, int) {}, {});
    EXPECT_EQ(sql::scalar(check, "SELECT COUNT(*) FROM sqlite_master").toInt(), 0);
    // Lets go of the handle before the connection is closed by name; Qt does not allow a
    // connection to be removed while a QSqlDatabase still refers to it.
    check = QSqlDatabase();
    SqliteStore::close("check");
}

// A file picked by mistake must come through the attempt untouched: the open fails, no connection
// is left behind, and the bytes are the same as before.
TEST_F(CompanyGateway, FileThatIsNotADatabaseFailsAndIsKept)
{
    const QString path = companyFilePath("junk.db");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The content must not be empty, because SQLite accepts an empty file as a new database. These
    // 4096 bytes lack the header that every SQLite file with content starts with.
    const QByteArray content(4096, 'x');
    junk.write(content);
    // Closing writes the buffered bytes out; without it the helper could find a file that is still
    // empty.
    junk.close();
    EXPECT_THROW(DatabaseHelper::instance().openCompanyDatabase(3, "junk.db"), AppException);
    EXPECT_FALSE(DatabaseHelper::instance().hasOpenConnection());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Compares every byte, so a file that was replaced, cut short or given a database header would
    // fail.
    EXPECT_EQ(again.readAll(), content);
}
