/*
 * Supplies the SQL and the starting rows that turn an empty SQLite file into a company database.
 * The table statements sit in a hash keyed by table name and are handed out one at a time, so the
 * order of creation is set by DatabaseHelper::_createDB at the end and not by the hash. That
 * method alternates making tables with calling the seed functions, since a seed can only write to
 * a table that exists. The lookup indexes are kept apart, because DatabaseHelper::_initDB runs
 * them at each open, on new and older files alike. Footer texts pass from sequenceSeeds() through
 * footerNote() into voucher_sequences.
 */
#include "data/company_file/company_schema.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

#include <QHash>

namespace CompanySchema {
namespace {

// Built on the first call and kept until the program ends, so callers may hold the reference. A
// QHash has no order of its own, so nothing may depend on the sequence of the entries. Each key
// must equal the name in its CREATE TABLE, because callers ask by key and then seed or index by
// the SQL name.
const QHash<QString, QString>& tables()
{
    // The statements have no IF NOT EXISTS, so SQLite refuses one whose table is already there.
    // The last parenthesis of each literal belongs to the raw string delimiter and the one before
    // it closes the column list, so both are needed. UNIQUE columns such as barcode and item_code
    // accept many NULLs but only one empty string, so several products without a code can coexist
    // only when it is NULL. CHECK (id = 1) holds owner_view_config to a single row.
    static const QHash<QString, QString> ddl = {
        {"currency_master", R"(CREATE TABLE currency_master (
            currency_code TEXT PRIMARY KEY,
            name TEXT NOT NULL,
            symbol TEXT NOT NULL,
            sub_unit TEXT,
            decimal_places INTEGER DEFAULT 2))"},
        {"region_master", R"(CREATE TABLE region_master (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            region_code TEXT,
            country_name TEXT NOT NULL,
            tax_regime TEXT NOT NULL,
            tax_label TEXT NOT NULL,
            standard_rate REAL DEFAULT 18.0))"},
        {"tax_component_master", R"(CREATE TABLE tax_component_master (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            region_id INTEGER,
            component_name TEXT,
            rate REAL,
            FOREIGN KEY (region_id) REFERENCES region_master(id)))"},
        {"transaction_tax", R"(CREATE TABLE transaction_tax (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            invoice_id TEXT,
            region_id INTEGER,
            tax_amount REAL,
            tax_breakup TEXT,
            created_at TEXT DEFAULT CURRENT_TIMESTAMP))"},
        {"chart_of_accounts", R"(CREATE TABLE chart_of_accounts (
            code INTEGER PRIMARY KEY,
            name TEXT NOT NULL,
            parent_header TEXT NOT NULL,
            account_type TEXT NOT NULL,
            opening_balance REAL DEFAULT 0.0,
            current_balance REAL DEFAULT 0.0,
            phone TEXT,
            address TEXT,
            gstin TEXT,
            email TEXT,
            allocation_type TEXT NOT NULL DEFAULT 'NONE',
            credit_limit REAL DEFAULT 0.0,
            state_region TEXT DEFAULT 'TAMIL NADU'))"},
        {"voucher_headers", R"(CREATE TABLE voucher_headers (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            voucher_number TEXT,
            job_id INTEGER,
            voucher_date TEXT NOT NULL,
            voucher_type TEXT NOT NULL,
            narration TEXT,
            instrument_type TEXT DEFAULT 'CASH',
            instrument_no TEXT,
            instrument_date TEXT,
            instrument_bank TEXT))"},
        {"voucher_lines", R"(CREATE TABLE voucher_lines (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            header_id INTEGER NOT NULL,
            account_code INTEGER NOT NULL,
            amount REAL NOT NULL,
            account_sign INTEGER NOT NULL,
            quantity REAL DEFAULT 0.0,
            narration TEXT,
            party_link_code INTEGER,
            FOREIGN KEY (header_id) REFERENCES voucher_headers(id) ON DELETE CASCADE,
            FOREIGN KEY (account_code) REFERENCES chart_of_accounts(code)))"},
        {"inventory_vouchers", R"(CREATE TABLE inventory_vouchers (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            job_id INTEGER,
            parent_voucher_id INTEGER,
            voucher_number TEXT,
            voucher_type TEXT,
            party_code INTEGER,
            voucher_date TEXT NOT NULL,
            total_amount REAL NOT NULL,
            payment_mode TEXT NOT NULL,
            voucher_direction TEXT NOT NULL,
            is_non_tax INTEGER NOT NULL DEFAULT 0,
            bill_no TEXT,
            bill_date TEXT,
            tax_regime TEXT NOT NULL,
            cgst_total REAL DEFAULT 0.0,
            sgst_total REAL DEFAULT 0.0,
            igst_total REAL DEFAULT 0.0,
            vat_total REAL DEFAULT 0.0,
            tax_enabled_at_creation INTEGER,
            narration TEXT,
            posted INTEGER NOT NULL DEFAULT 0,
            posted_document_type TEXT,
            posted_document_number TEXT,
            ref_doc_number TEXT,
            ref_doc_date TEXT,
            contact_person TEXT,
            contact_number TEXT,
            validity_days INTEGER,
            discount_type TEXT NOT NULL DEFAULT 'NONE',
            discount_percent REAL NOT NULL DEFAULT 0.0,
            discount_amount REAL NOT NULL DEFAULT 0.0))"},
        {"inventory_voucher_items", R"(CREATE TABLE inventory_voucher_items (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            voucher_id INTEGER NOT NULL,
            product_id INTEGER NOT NULL,
            item_name TEXT NOT NULL,
            quantity REAL NOT NULL,
            rate REAL NOT NULL,
            item_reference TEXT,
            stock_multiplier INTEGER NOT NULL,
            tax_rate REAL DEFAULT 0.0,
            tax_amount REAL DEFAULT 0.0,
            discount_amount REAL NOT NULL DEFAULT 0.0,
            cost_rate REAL DEFAULT 0.0,
            unit TEXT,
            FOREIGN KEY (voucher_id) REFERENCES inventory_vouchers(id) ON DELETE CASCADE,
            FOREIGN KEY (product_id) REFERENCES products(id)))"},
        {"document_vouchers", R"(CREATE TABLE document_vouchers (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            parent_voucher_id INTEGER,
            voucher_number TEXT,
            voucher_type TEXT,
            party_code INTEGER,
            voucher_date TEXT NOT NULL,
            total_amount REAL NOT NULL,
            payment_mode TEXT NOT NULL,
            voucher_direction TEXT NOT NULL,
            is_non_tax INTEGER NOT NULL DEFAULT 0,
            bill_no TEXT,
            bill_date TEXT,
            tax_regime TEXT NOT NULL,
            cgst_total REAL DEFAULT 0.0,
            sgst_total REAL DEFAULT 0.0,
            igst_total REAL DEFAULT 0.0,
            vat_total REAL DEFAULT 0.0,
            tax_enabled_at_creation INTEGER,
            valid_until TEXT,
            document_status TEXT DEFAULT 'OPEN',
            narration TEXT,
            ref_doc_number TEXT,
            ref_doc_date TEXT,
            contact_person TEXT,
            contact_number TEXT,
            posted INTEGER NOT NULL DEFAULT 0,
            posted_document_type TEXT,
            posted_document_number TEXT,
            discount_type TEXT NOT NULL DEFAULT 'NONE',
            discount_percent REAL NOT NULL DEFAULT 0.0,
            discount_amount REAL NOT NULL DEFAULT 0.0))"},
        {"document_voucher_items", R"(CREATE TABLE document_voucher_items (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            voucher_id INTEGER NOT NULL,
            product_id INTEGER NOT NULL,
            item_name TEXT NOT NULL,
            quantity REAL NOT NULL,
            rate REAL NOT NULL,
            stock_multiplier INTEGER NOT NULL,
            tax_rate REAL DEFAULT 0.0,
            tax_amount REAL DEFAULT 0.0,
            discount_amount REAL NOT NULL DEFAULT 0.0,
            cost_rate REAL DEFAULT 0.0,
            unit TEXT,
            FOREIGN KEY (voucher_id) REFERENCES document_vouchers(id) ON DELETE CASCADE,
            FOREIGN KEY (product_id) REFERENCES products(id)))"},
        {"owner_view_config", R"(CREATE TABLE owner_view_config (
            id INTEGER PRIMARY KEY CHECK (id = 1),
            enabled INTEGER NOT NULL DEFAULT 0,
            mobile_number TEXT,
            password TEXT,
            device_hash TEXT,
            device_token TEXT,
            registered INTEGER NOT NULL DEFAULT 0,
            last_sync TEXT,
            created_at TEXT,
            updated_at TEXT))"},
        {"party_outstanding_ledger", R"(CREATE TABLE party_outstanding_ledger (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            voucher_number TEXT,
            party_code INTEGER NOT NULL,
            bill_no TEXT NOT NULL,
            bill_date TEXT NOT NULL,
            amount REAL NOT NULL,
            account_sign INTEGER NOT NULL,
            cleared_amount REAL DEFAULT 0.0,
            clearing_voucher_id INTEGER,
            voucher_line_id INTEGER,
            FOREIGN KEY (party_code) REFERENCES chart_of_accounts(code)))"},
        {"company_profile", R"(CREATE TABLE company_profile (
            id INTEGER PRIMARY KEY DEFAULT 1,
            company_name TEXT NOT NULL,
            logo_path TEXT,
            phone TEXT NOT NULL,
            address TEXT,
            gstin TEXT,
            email TEXT,
            currency_code TEXT DEFAULT 'Rs.',
            currency_symbol TEXT DEFAULT '₹',
            decimal_places INTEGER DEFAULT 2,
            fy_start_date TEXT,
            fy_end_date TEXT,
            tax_enabled INTEGER DEFAULT 0,
            region_id INTEGER,
            tax_rate REAL DEFAULT 18.0,
            tax_regime TEXT DEFAULT 'INDIAN_GST',
            state_region TEXT DEFAULT 'TAMIL NADU',
            default_markup_percent REAL DEFAULT 20.0,
            default_bank_code INTEGER DEFAULT 0,
            auto_backup_on_close INTEGER DEFAULT 1,
            backup_path TEXT,
            installation_date TEXT,
            invoice_print_mode TEXT DEFAULT 'PREVIEW',
            pos_printer_name TEXT,
            industry_type TEXT DEFAULT 'GENERAL',
            FOREIGN KEY (region_id) REFERENCES region_master(id)))"},
        {"products", R"(CREATE TABLE products (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            barcode TEXT UNIQUE,
            item_code TEXT UNIQUE,
            alternate_code TEXT,
            hsn_code TEXT,
            name TEXT NOT NULL,
            unit TEXT DEFAULT 'PCS',
            purchase_price REAL NOT NULL,
            selling_price REAL NOT NULL,
            stock_quantity REAL NOT NULL,
            tax_percent REAL DEFAULT 18.0,
            bin_location TEXT))"},
        {"company_bank_accounts", R"(CREATE TABLE company_bank_accounts (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            account_code TEXT NOT NULL,
            bank_name TEXT,
            branch_name TEXT,
            account_number TEXT,
            ifsc_code TEXT,
            account_holder_name TEXT,
            upi_id TEXT,
            is_default INTEGER DEFAULT 0,
            created_at TEXT DEFAULT CURRENT_TIMESTAMP,
            FOREIGN KEY (account_code) REFERENCES chart_of_accounts(code)))"},
        {"job_card", R"(CREATE TABLE job_card (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            job_no TEXT NOT NULL UNIQUE,
            job_title TEXT NOT NULL,
            job_date TEXT NOT NULL,
            customer_code INTEGER NOT NULL,
            contact_person TEXT,
            contact_number TEXT,
            reference_no TEXT,
            job_type TEXT DEFAULT 'SERVICE',
            work_description TEXT,
            status TEXT DEFAULT 'OPEN',
            quotation_id INTEGER,
            invoice_voucher_id INTEGER,
            expected_delivery_date TEXT,
            completed_date TEXT,
            delivered_date TEXT,
            remarks TEXT,
            created_by TEXT,
            created_on TEXT,
            modified_on TEXT))"},
        {"job_ledger", R"(CREATE TABLE job_ledger (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            job_id INTEGER NOT NULL,
            posting_date TEXT NOT NULL,
            voucher_type TEXT NOT NULL,
            voucher_id INTEGER NOT NULL,
            voucher_line_id INTEGER,
            job_head TEXT NOT NULL,
            narration TEXT,
            amount REAL NOT NULL,
            account_sign INTEGER NOT NULL,
            created_by TEXT,
            created_on TEXT))"},
        {"service_voucher_items", R"(CREATE TABLE service_voucher_items (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            voucher_id INTEGER NOT NULL,
            cost_head TEXT NOT NULL,
            description TEXT NOT NULL,
            quantity REAL DEFAULT 1,
            rate REAL DEFAULT 0,
            amount REAL NOT NULL,
            remarks TEXT,
            FOREIGN KEY (voucher_id) REFERENCES inventory_vouchers(id) ON DELETE CASCADE))"},
        {"units_master", R"(CREATE TABLE units_master (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            unit_code TEXT NOT NULL UNIQUE,
            unit_name TEXT NOT NULL,
            is_active INTEGER NOT NULL DEFAULT 1,
            is_default INTEGER NOT NULL DEFAULT 0))"},
        {"voucher_sequences", R"(CREATE TABLE voucher_sequences (
            voucher_type TEXT PRIMARY KEY,
            prefix TEXT NOT NULL,
            last_counter INTEGER NOT NULL,
            padding_length INTEGER NOT NULL,
            print_title TEXT,
            tax_variation TEXT,
            party_label TEXT,
            print_header INTEGER DEFAULT 1,
            print_logo INTEGER DEFAULT 0,
            left_signatory TEXT,
            center_signatory TEXT,
            right_signatory TEXT,
            footer_note TEXT,
            configurable INTEGER DEFAULT 1))"},
    };
    return ddl;
}

} // namespace

// The name is matched exactly and with regard to case: "products" finds its statement, "Products"
// does not. The text makes the table alone; its indexes come from createIndexes() and
// lookupIndexes().
QString createTable(const QString& table)
{
    return tables().value(table);
}

// The position of each statement counts. _createDB runs the first one once company_bank_accounts
// exists, and those from position 1 on only after job_card has been made. An index on job_card
// moved to the front would name a table not yet there, which SQLite refuses; a further one can go
// at the end.
QStringList createIndexes()
{
    // These lack IF NOT EXISTS, unlike the lookup indexes, so each can run only once per file; a
    // second run fails on the name.
    return {
        QStringLiteral("CREATE INDEX idx_company_bank_accounts_code ON company_bank_accounts(account_code)"),
        QStringLiteral("CREATE INDEX idx_job_customer ON job_card(customer_code)"),
        QStringLiteral("CREATE INDEX idx_job_status ON job_card(status)"),
        QStringLiteral("CREATE INDEX idx_job_date ON job_card(job_date)"),
    };
}

// The statements must be run in order and after the tables have their current columns. For an
// index already there, IF NOT EXISTS compares only the name, so new columns under an old name
// would leave existing files with the former index. A changed index therefore needs a new name and
// a DROP of the old one, as idx_voucher_lines_account gives way to
// idx_voucher_lines_account_voucher. On later opens such a DROP finds nothing and does nothing.
QStringList lookupIndexes()
{
    // An index of several columns serves lookups by its leading ones: (voucher_type, voucher_date)
    // yields one type in date order, but a search by date alone needs the separate date index.
    // SQLite uses an index on an expression only when the query writes the same expression, so the
    // queries and these texts must change together. In the type index ' journal ' becomes
    // 'JOURNAL' and NULL becomes ''. In the day index a date with a time and the same date without
    // one give the same day, and id then settles the order.
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_vouchers_date ON inventory_vouchers(voucher_date)"),
        // The documents of one kind newest first (histories and lookups), and a kind's vouchers of the journal.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_vouchers_type ON inventory_vouchers(voucher_type, voucher_date)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_headers_type ON voucher_headers(voucher_type, voucher_date)"),
        // The journal history matches the type as stored without regard to case or blanks.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_headers_type_text "
                       "ON voucher_headers(UPPER(TRIM(COALESCE(voucher_type, ''))))"),
        // A party's documents newest first (what a return can be made against).
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_vouchers_party ON inventory_vouchers(party_code, voucher_date)"),
        // The returns of an issue, and a job's cost ledger.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_vouchers_parent ON inventory_vouchers(parent_voucher_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_ledger_job ON job_ledger(job_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_voucher_items_voucher ON inventory_voucher_items(voucher_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_voucher_items_product ON inventory_voucher_items(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_headers_date ON voucher_headers(voucher_date)"),
        // The vouchers in the order they happened, by the day whether the date is stored with its time or not:
        // a long ledger statement walks them.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_headers_day ON voucher_headers(date(voucher_date), id)"),
        // A document's journal by its number; a number taken is checked against the numbers stored.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_headers_number ON voucher_headers(voucher_number)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_vouchers_number ON inventory_vouchers(voucher_number)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_document_vouchers_number ON document_vouchers(voucher_number)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_lines_header ON voucher_lines(header_id)"),
        // An account's lines in voucher order with what its balance needs: ledger statements walk an account's
        // lines and their vouchers in step, and the statements sum every account from it alone.
        QStringLiteral("DROP INDEX IF EXISTS idx_voucher_lines_account"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_voucher_lines_account_voucher "
                       "ON voucher_lines(account_code, header_id, amount, account_sign)"),
        // A party's bills in bill order with what their balances need: open bills and the ageing of all parties.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_party_bills ON party_outstanding_ledger(party_code, bill_no, bill_date, "
                       "amount, account_sign)"),
        // The bill a journal line wrote (an expense owed to a supplier).
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_party_bills_line ON party_outstanding_ledger(voucher_line_id)"),
        // The spare parts that stand in for one another, found by their group: only products in a group are held,
        // so a catalogue where most products have none keeps a small index (and a bulk import does not fill it).
        QStringLiteral("DROP INDEX IF EXISTS idx_products_alternate"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_alternate_group ON products(alternate_code) "
                       "WHERE alternate_code IS NOT NULL"),
    };
}

// With the lines A and B and an indent of four spaces, the result is four spaces, A, a break, four
// spaces, B, a break and four more spaces. An empty list gives the bare indent. Numbers such as
// "1." are part of the lines; none are added here.
QString footerNote(const QStringList& lines, const QString& indent)
{
    QString note;
    for (const QString& line : lines)
        note += indent + line + QLatin1Char('\n');
    // The trailing indent is part of the stored text, so an exact comparison with a stored note
    // matches only a note built with the same indent.
    return note + indent;
}

// The voucher type becomes the primary key of voucher_sequences, so a type listed twice would make
// the second insert fail. The prefixes here all differ too, but no constraint in the table keeps
// them so; a new entry has to be checked by hand.
const QList<SequenceSeed>& sequenceSeeds()
{
    // Types and prefixes point to string literals, which live as long as the program, and are
    // later read as Latin-1, so they should stay plain ASCII. An edit here reaches only rows
    // seeded afterwards; rows already stored keep their old type, prefix and footer.
    static const QList<SequenceSeed> seeds = {
        {"SALES_INVOICE", "INV", {"1. Goods once sold cannot be returned unless otherwise agreed.", "2. Please verify the invoice details before making payment.", "3. Payment is due as per the agreed credit terms."}},
        {"PURCHASE_BILL", "PUR", {"1. Please verify the goods, quantities and invoice details upon receipt.", "2. Any discrepancy should be reported promptly."}},
        {"CASH_RECEIPT", "REC", {"1. This receipt acknowledges the amount received as stated above."}},
        {"CASH_PAYMENT", "PAY", {"1. This document acknowledges the payment made as stated above."}},
        {"SALES_RETURN", "SRN", {"1. Goods are accepted for return subject to verification.", "2. Returns are subject to the agreed return policy."}},
        {"JOURNAL_ENTRY", "JRN", {"1. This is an internal accounting document."}},
        {"PURCHASE_RETURN", "PRN", {"1. Returned goods are subject to verification and acceptance.", "2. Returns are subject to the agreed return policy."}},
        {"EXPENSES", "EXP", {"1. This is an internal expense record."}},
        {"QUOTATION", "QUO", {"1. This quotation is valid until the date specified above.", "2. Prices and availability are subject to confirmation.", "3. This quotation is not an invoice."}},
        {"STOCK_ADJUSTMENT", "ADJ", {"1. This is an internal inventory adjustment document."}},
        {"DELIVERY_ORDER", "DO", {"1. Goods are delivered as stated above.", "2. Please verify the quantity and condition of the goods upon delivery."}},
        {"JOB_CARD", "JOB", {"1. This document records the job details and activities as agreed with the customer."}},
        {"MATERIAL_ISSUE", "MI", {"1. This is an internal material issue document."}},
        {"MATERIAL_RETURN", "MR", {"1. This is an internal material return document."}},
        {"LABOUR", "LAB", {"1. This is an internal labour charge document."}},
        {"OVERHEADS", "OHD", {"1. This is an internal overhead charge document."}},
        {"SERVICE_INVOICE", "SI", {"1. Payment is due as per the agreed terms.", "2. Please verify the service details and charges before making payment."}},
        {"JOB_EXPENSE", "JXP", {"1. This is an internal job expense document."}},
        {"SERVICE_QUOTATION", "SQU", {"1. This quotation is valid until the date specified above.", "2. Prices and service availability are subject to confirmation.", "3. This quotation is not an invoice."}},
        {"CLOSING_JV", "CJV", {"1. This is an internal accounting document."}},
        {"PURCHASE_ORDER", "PO", {"1. Please verify the items, quantities and agreed prices before processing this order.", "2. Supply is subject to the agreed terms and conditions."}},
        {"SERVICE_DELIVERY_ORDER", "SDO", {"1. Services are delivered as stated above.", "2. Please verify the service details and completion status upon delivery."}},
    };
    return seeds;
}

// The rows go in as one statement, so a failure leaves none of them. currency_code is the primary
// key, so seeding a table that still holds these codes is refused.
void seedCurrencies(const QSqlDatabase& db)
{
    // decimal_places follows the sub-unit: 100 paise make a rupee and 100 fils a dirham, hence 2,
    // while 1000 baisa make a rial, hence 3. The column default of 2 would not fit the rial.
    sql::exec(db, QStringLiteral("INSERT INTO currency_master (currency_code, name, symbol, sub_unit, decimal_places) VALUES "
                                 "('INR', 'Indian Rupee', '₹', 'Paise', 2), "
                                 "('AED', 'UAE Dirham', 'AED', 'Fils', 2), "
                                 "('OMR', 'Omani Rial', 'RO', 'Baisa', 3)"));
}

// The ids are written out and not left to AUTOINCREMENT, because seedTaxComponents() refers to
// regions 1, 2 and 3 by number. A re-seed needs the old rows gone first, or the ids clash.
void seedRegions(const QSqlDatabase& db, const QString& uaeRegionCode)
{
    // The single placeholder takes uaeRegionCode as a bound value, so it needs no quoting. Rates
    // are percentages: 18.0 means 18 per cent, not a factor.
    sql::exec(db, QStringLiteral("INSERT INTO region_master (id, region_code, country_name, tax_regime, tax_label, standard_rate) VALUES "
                                 "(1, 'IN-TN', 'India', 'INDIAN_GST', 'GSTIN', 18.0), "
                                 "(2, ?, 'United Arab Emirates', 'UAE_VAT', 'TRN', 5.0), "
                                 "(3, 'OMAN', 'Sulthanate of Oman', 'OMAN_VAT', 'VATIN', 5.0)"),
              {uaeRegionCode});
}

// seedRegions() comes first, since region_id refers to its fixed ids and would be refused without
// them where foreign keys are enforced. No constraint covers region and name together, so a second
// run would add the same rows again.
void seedTaxComponents(const QSqlDatabase& db)
{
    // In region 1, CGST 9 and SGST 9 together make the standard rate of 18, and IGST alone makes
    // the same 18. IGST applies in place of the pair, so adding up all the rows of the region
    // would give 36. Regions 2 and 3 have one VAT row equal to their standard rate of 5. A rate
    // changed in seedRegions() has to be changed here as well.
    const struct { int region; const char* name; double rate; } components[] = {
        {1, "CGST", 9.0}, {1, "SGST", 9.0}, {1, "IGST", 18.0}, {2, "VAT", 5.0}, {3, "VAT", 5.0},
    };
    for (const auto& c : components)
        sql::insert(db, QStringLiteral("tax_component_master"),
                    {{"region_id", c.region}, {"component_name", QString::fromLatin1(c.name)}, {"rate", c.rate}});
}

// The first digit of a code agrees with its parent header: 1 for ASSETS, 2 for LIABILITIES, 3 for
// EQUITY, 4 for INCOME and 5 for EXPENSES. A new account should keep to this and needs an unused
// code, as the code is the primary key. The order of the rows has no effect on the codes.
void seedAccounts(const QSqlDatabase& db)
{
    // Each tax has an output account under LIABILITIES and an input account under ASSETS: CGST
    // 2001 and 1004, SGST 2002 and 1005, IGST 2003 and 1006, VAT 2004 and 1007. All of them share
    // the type DUTIES_AND_TAXES, so only the header or the code tells the two sides apart. GST and
    // VAT accounts are both seeded, whatever regime the company uses. Only 4002 and 5002 are
    // allocated by JOB.
    const struct { int code; const char* name; const char* parent; const char* type; const char* allocation; } accounts[] = {
        {1001, "Cash-in-Hand", "ASSETS", "CASH", "NONE"},
        {1003, "Stock Inventory Asset", "ASSETS", "INVENTORY", "NONE"},
        {3001, "Owner's Capital Account", "EQUITY", "EQUITY", "NONE"},
        {3002, "Retained Earnings", "EQUITY", "EQUITY", "NONE"},
        {4001, "Direct Sales Revenue Head", "INCOME", "REVENUE", "NONE"},
        {4002, "Project Income", "INCOME", "REVENUE", "JOB"},
        {5001, "Cost of Goods Sold (COGS)", "EXPENSES", "COST_OF_SALES", "NONE"},
        {5002, "Project Expenses", "EXPENSES", "COST_OF_SALES", "JOB"},
        {5003, "Stock Adjustment", "EXPENSES", "COST_OF_SALES", "NONE"},
        {5004, "Payroll Adjustment", "EXPENSES", "COST_OF_SALES", "NONE"},
        {2005, "Workers Payable", "LIABILITIES", "PAYABLE", "NONE"},
        {2001, "Central GST (CGST) Output A/c", "LIABILITIES", "DUTIES_AND_TAXES", "NONE"},
        {2002, "State GST (SGST) Output A/c", "LIABILITIES", "DUTIES_AND_TAXES", "NONE"},
        {2003, "Integrated GST (IGST) Output A/c", "LIABILITIES", "DUTIES_AND_TAXES", "NONE"},
        {2004, "VAT Output Ledger A/c", "LIABILITIES", "DUTIES_AND_TAXES", "NONE"},
        {1004, "Central GST (CGST) Input A/c", "ASSETS", "DUTIES_AND_TAXES", "NONE"},
        {1005, "State GST (SGST) Input A/c", "ASSETS", "DUTIES_AND_TAXES", "NONE"},
        {1006, "Integrated GST (IGST) Input A/c", "ASSETS", "DUTIES_AND_TAXES", "NONE"},
        {1007, "VAT Input Ledger A/c", "ASSETS", "DUTIES_AND_TAXES", "NONE"},
    };
    // Balances, credit limit and state are written out although they equal the column defaults, so
    // a default changed in the table statement alone would not alter these accounts. Phone,
    // address, gstin and email are not named and stay NULL.
    for (const auto& a : accounts)
        sql::insert(db, QStringLiteral("chart_of_accounts"),
                    {{"code", a.code}, {"name", QString::fromUtf8(a.name)}, {"parent_header", QString::fromLatin1(a.parent)},
                     {"account_type", QString::fromLatin1(a.type)}, {"allocation_type", QString::fromLatin1(a.allocation)},
                     {"opening_balance", 0.0}, {"current_balance", 0.0}, {"credit_limit", 0.0},
                     {"state_region", QStringLiteral("TAMIL NADU")}});
}

// PCS is the one unit marked as default and is also the column default of products.unit, so the
// two should change together. The table itself does not limit is_default to one row. unit_code is
// UNIQUE, so units still present make a second run fail.
void seedUnits(const QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("INSERT INTO units_master (unit_code, unit_name, is_active, is_default) VALUES "
                                 "('PCS', 'Pieces', 1, 1), ('NOS', 'Numbers', 1, 0), ('BOX', 'Boxes', 1, 0), "
                                 "('KGS', 'Kilograms', 1, 0), ('LTR', 'Liters', 1, 0), ('MTR', 'Meters', 1, 0), "
                                 "('SET', 'Sets', 1, 0), ('PKT', 'Packets', 1, 0)"));
}

// Every row gets its note with the same indent, so the notes of one seeding are laid out alike.
void seedVoucherSequences(const QSqlDatabase& db, const QString& footerIndent)
{
    // Each type has its own counter, starting at 0. Columns not named here take their table
    // defaults: print_header is 1 and print_logo is 0, while the title, tax variation, party label
    // and signatories are NULL.
    for (const SequenceSeed& seed : sequenceSeeds())
        sql::insert(db, QStringLiteral("voucher_sequences"),
                    {{"voucher_type", QString::fromLatin1(seed.voucherType)}, {"prefix", QString::fromLatin1(seed.prefix)},
                     {"last_counter", 0}, {"padding_length", 4}, {"configurable", 1},
                     {"footer_note", footerNote(seed.footerLines, footerIndent)}});
}

} // namespace CompanySchema

// Handed to SqliteStore::open by _initDB as the routine that creates the tables. Its order
// matters: a table comes before its seed and before its indexes. Only currencies, regions, tax
// components, accounts, units and voucher sequences receive rows; company_profile and products,
// for example, stay empty here. The version is ignored, as only the current format can be written.
void DatabaseHelper::_createDB(QSqlDatabase& db, int /*version*/)
{
    using namespace CompanySchema;
    for (const char* table : {"currency_master", "region_master", "tax_component_master", "transaction_tax"})
        sql::exec(db, createTable(QString::fromLatin1(table)));
    seedCurrencies(db);
    // Uses the default region code, and must stay ahead of the tax components that point to these
    // regions.
    seedRegions(db);
    seedTaxComponents(db);
    sql::exec(db, createTable(QStringLiteral("chart_of_accounts")));
    seedAccounts(db);
    // inventory_voucher_items and document_voucher_items refer to products, which is made later in
    // this list. SQLite accepts a foreign key to a table that does not exist yet and needs the
    // parent only when rows are written, so this order works.
    for (const char* table : {"voucher_headers", "voucher_lines", "inventory_vouchers", "inventory_voucher_items",
                              "document_vouchers", "document_voucher_items", "owner_view_config",
                              "party_outstanding_ledger", "company_profile", "products", "company_bank_accounts"})
        sql::exec(db, createTable(QString::fromLatin1(table)));
    const QStringList indexes = createIndexes();
    sql::exec(db, indexes.at(0));
    sql::exec(db, createTable(QStringLiteral("job_card")));
    // Starts at 1 because the index at position 0 has already been made; running it again would
    // fail on its name.
    for (int i = 1; i < indexes.size(); ++i)
        sql::exec(db, indexes.at(i));
    for (const char* table : {"job_ledger", "service_voucher_items", "units_master"})
        sql::exec(db, createTable(QString::fromLatin1(table)));
    seedUnits(db);
    sql::exec(db, createTable(QStringLiteral("voucher_sequences")));
    // The four spaces become stored data, so another indent would make the notes of new files
    // differ from those in existing ones.
    seedVoucherSequences(db, QStringLiteral("    "));
}
