/*
 * Builds company files as older versions had them, opens them through DatabaseHelper and checks
 * that the upgrade gives the current format without losing rows. An old file is derived from
 * today's table definitions by leaving out the columns that came later, then filled with rows
 * suited to its version and stamped with user_version. The result is compared with a freshly
 * created file, and the steps that ran are read from captured console messages. Two further tests
 * cover a column that is already there and a step that fails halfway.
 */
#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/company_schema.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/sqlite_store.h"

namespace {

// The version in which each column joined the company file format; a file of an older version lacks it.
int versionOfColumn(const QString& table, const QString& column)
{
    // A schema change that adds a column needs an entry here. Without one the column counts as
    // version 1, the old files already contain it, and the step that adds it is not put to the
    // test.
    static const std::map<QString, int> added = {
        {"voucher_headers.job_id", 2},
        {"voucher_lines.narration", 4}, {"chart_of_accounts.allocation_type", 4}, {"job_ledger.voucher_line_id", 4},
        {"party_outstanding_ledger.voucher_line_id", 4}, {"document_vouchers.posted", 4},
        {"document_vouchers.posted_document_type", 4}, {"document_vouchers.posted_document_number", 4},
        {"inventory_vouchers.posted", 4}, {"inventory_vouchers.posted_document_type", 4},
        {"inventory_vouchers.posted_document_number", 4},
        {"inventory_vouchers.ref_doc_number", 7}, {"inventory_vouchers.ref_doc_date", 7}, {"inventory_vouchers.contact_person", 7},
        {"inventory_vouchers.contact_number", 7}, {"inventory_vouchers.validity_days", 7}, {"inventory_vouchers.discount_type", 7},
        {"inventory_vouchers.discount_percent", 7}, {"inventory_vouchers.discount_amount", 7}, {"inventory_vouchers.is_non_tax", 7},
        {"document_vouchers.is_non_tax", 7},
        {"document_vouchers.discount_type", 8}, {"document_vouchers.discount_percent", 8}, {"document_vouchers.discount_amount", 8},
        {"inventory_voucher_items.discount_amount", 8}, {"document_voucher_items.discount_amount", 8},
        {"document_vouchers.ref_doc_number", 8}, {"document_vouchers.ref_doc_date", 8}, {"document_vouchers.contact_person", 8},
        {"document_vouchers.contact_number", 8},
        {"inventory_vouchers.tax_enabled_at_creation", 9}, {"document_vouchers.tax_enabled_at_creation", 9},
        {"inventory_voucher_items.unit", 10}, {"document_voucher_items.unit", 10},
    };
    // "voucher_lines.narration" gives 4; "voucher_lines.amount" is not listed and gives 1.
    const auto it = added.find(table + "." + column);
    return it == added.end() ? 1 : it->second;
}

// Tables come from this list alone, so one that is missing here is missing from the old files as
// well. owner_view_config is the exception that depends on the version.
const QStringList kTables = {"currency_master", "region_master", "tax_component_master", "transaction_tax", "chart_of_accounts",
                             "voucher_headers", "voucher_lines", "inventory_vouchers", "inventory_voucher_items", "document_vouchers",
                             "document_voucher_items", "owner_view_config", "party_outstanding_ledger", "company_profile", "products",
                             "company_bank_accounts", "job_card", "job_ledger", "service_voucher_items", "units_master", "voucher_sequences"};

// The table as a file of `version` had it: today's definition without the columns added later.
QString oldCreateTable(const QString& table, int version)
{
    // The body is what lies between the first '(' and the last character, which relies on the
    // definition ending in its closing parenthesis with nothing after it.
    const QString ddl = CompanySchema::createTable(table);
    QString body = ddl.mid(ddl.indexOf('(') + 1);
    body.chop(1);
    QStringList kept;
    // Each line must hold one whole definition, starting with the column name. For version 3 the
    // narration line of voucher_lines is dropped, since 4 > 3; a line starting with another word,
    // such as a table constraint, counts as version 1 and stays.
    for (QString line : body.split('\n')) {
        line = line.trimmed();
        // The commas are taken off here and put back by the join, so dropping the last column
        // leaves no stray comma before the closing parenthesis.
        if (line.endsWith(','))
            line.chop(1);
        if (!line.isEmpty() && versionOfColumn(table, line.section(' ', 0, 0)) <= version)
            kept << line;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, kept.join(", "));
}

// `since` is the first version whose files have this row; older files are written without it.
struct Sequence { const char* type; const char* prefix; int since; };
// 18 types date from version 1; with the later ones there are 20 from version 3, 21 from version 5
// and all 22 from version 6. The upgrade test relies on these counts.
const Sequence kSequences[] = {
    {"SALES_INVOICE", "INV", 1}, {"PURCHASE_BILL", "PUR", 1}, {"CASH_RECEIPT", "REC", 1}, {"CASH_PAYMENT", "PAY", 1},
    {"SALES_RETURN", "SRN", 1}, {"JOURNAL_ENTRY", "JRN", 1}, {"PURCHASE_RETURN", "PRN", 1}, {"EXPENSES", "EXP", 1},
    {"QUOTATION", "QUO", 1}, {"STOCK_ADJUSTMENT", "ADJ", 1}, {"DELIVERY_ORDER", "DO", 1}, {"JOB_CARD", "JOB", 1},
    {"MATERIAL_ISSUE", "MI", 1}, {"MATERIAL_RETURN", "MR", 1}, {"LABOUR", "LAB", 1}, {"OVERHEADS", "OHD", 1},
    {"SERVICE_INVOICE", "SI", 1}, {"JOB_EXPENSE", "JXP", 1}, {"SERVICE_QUOTATION", "SQU", 3}, {"CLOSING_JV", "CJV", 3},
    {"PURCHASE_ORDER", "PO", 5}, {"SERVICE_DELIVERY_ORDER", "SDO", 6},
};

// A company file exactly as a program of `version` left it, with a little data in it.
void writeOldCompanyFile(const QString& path, int version)
{
    // The empty callback leaves the new file without tables, so that the ones written below are
    // the old definitions and not today's.
    QSqlDatabase db = SqliteStore::open(path, "old", 1, [](QSqlDatabase&, int) {}, {});
    for (const QString& table : kTables)
        if (table != "owner_view_config" || version >= 8)
            sql::exec(db, oldCreateTable(table, version));
    // These are today's indexes, created for every version. One over a column that came later
    // would be refused for the versions lacking it, and would then need the same treatment as the
    // columns.
    for (const QString& index : CompanySchema::createIndexes())
        sql::exec(db, index);

    sql::exec(db, "INSERT INTO currency_master (currency_code, name, symbol) VALUES ('INR', 'Indian Rupee', '₹'), ('AED', 'UAE Dirham', 'AED'), "
                  "('OMR', 'Omani Rial', 'RO')");
    const bool labelled = version >= 3;
    sql::exec(db, "INSERT INTO region_master (id, region_code, country_name, tax_regime, tax_label) VALUES "
                  "(1, 'IN-TN', 'India', 'INDIAN_GST', ?), (2, 'AE', 'United Arab Emirates', 'UAE_VAT', ?), "
                  "(3, 'OMAN', 'Sulthanate of Oman', 'OMAN_VAT', ?)",
              {labelled ? "GSTIN" : "Tax No", labelled ? "TRN" : "Tax No", labelled ? "VATIN" : "Tax No"});
    // Files before version 6 carry the dollar and the US region. The upgrade has to remove both,
    // as the checks expect three currencies and three regions whatever the start.
    if (version < 6) {
        sql::exec(db, "INSERT INTO currency_master (currency_code, name, symbol) VALUES ('USD', 'US Dollar', '$')");
        sql::exec(db, "INSERT INTO region_master (id, region_code, country_name, tax_regime, tax_label) VALUES "
                      "(4, 'US', 'United States', 'US_SALES_TAX', ?)", {labelled ? "Tax Registration Number" : "Tax No"});
    }
    sql::exec(db, "INSERT INTO tax_component_master (region_id, component_name, rate) VALUES (1, 'CGST', 9), (1, 'SGST', 9)");
    sql::exec(db, "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) VALUES (1001, 'Cash-in-Hand', 'ASSETS', 'CASH'), "
                  "(3001, 'Capital', 'EQUITY', 'EQUITY'), (1003001, 'PARTY', 'ASSETS', 'DEBTOR')");
    // Version 1 lacks this account and gets it from the upgrade, so each file ends with four
    // accounts.
    if (version >= 2)
        sql::exec(db, "INSERT INTO chart_of_accounts (code, name, parent_header, account_type) VALUES (3002, 'Retained Earnings', 'EQUITY', 'EQUITY')");
    sql::exec(db, "INSERT INTO units_master (unit_code, unit_name) VALUES ('PCS', 'Pieces')");
    for (const Sequence& s : kSequences) {
        if (s.since > version)
            continue;
        // Each type in kSequences must be among today's seeds: from version 8 on the iterator is
        // dereferenced for its footer lines.
        const auto seed = std::find_if(CompanySchema::sequenceSeeds().cbegin(), CompanySchema::sequenceSeeds().cend(),
                                       [&](const auto& x) { return QString(x.voucherType) == s.type; });
        const QVariant note = version >= 8 ? QVariant(seed->footerLines.join("\n        ")) : QVariant();
        // The counter 5 marks the rows that were in the old file, so that rows added by the
        // upgrade can be told from them. Before version 3 the header flag is 0, which the upgrade
        // must turn to 1.
        sql::exec(db, "INSERT INTO voucher_sequences (voucher_type, prefix, last_counter, padding_length, print_header, footer_note) "
                      "VALUES (?, ?, 5, 4, ?, ?)", {s.type, s.prefix, version >= 3 ? 1 : 0, note});
    }
    // A blank note and one of the user's own: the upgrade to version 8 fills the first like a
    // missing note and must leave the second alone.
    sql::exec(db, "UPDATE voucher_sequences SET footer_note = '   ' WHERE voucher_type = 'EXPENSES'");
    sql::exec(db, "UPDATE voucher_sequences SET footer_note = 'Thank you!' WHERE voucher_type = 'QUOTATION'");

    // The financial year from April 2026 to March 2027 is what gives the "26-27" in the voucher
    // numbers.
    sql::exec(db, "INSERT INTO company_profile (company_name, phone, fy_start_date, fy_end_date) VALUES ('OLD CO', '1', '2026-04-01', '2027-03-31')");
    sql::exec(db, "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('Widget', 5, 8, 3)");
    sql::exec(db, "INSERT INTO voucher_headers (voucher_number, voucher_date, voucher_type) VALUES ('JRN/26-27/0005', '2026-05-01', 'JOURNAL_ENTRY')");
    sql::exec(db, "INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) VALUES (1, 1001, 50, 1), (1, 3001, 50, -1)");
    // Discount and posted columns are not named, since older tables lack them; the upgraded row is
    // expected to show their defaults.
    sql::exec(db, "INSERT INTO inventory_vouchers (voucher_number, voucher_date, total_amount, payment_mode, voucher_direction, tax_regime) "
                  "VALUES ('INV/26-27/0005', '2026-05-02T10:00:00.000', 118, 'CASH', 'OUT', 'INDIAN_GST')");
    sql::exec(db, "INSERT INTO job_ledger (job_id, posting_date, voucher_type, voucher_id, job_head, amount, account_sign) "
                  "VALUES (1, '2026-05-03', 'LABOUR', 1, 'LABOUR', 40, 1)");
    sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    // The handle is let go first: Qt expects no QSqlDatabase to refer to a connection any more
    // when it is removed.
    db = QSqlDatabase();
    SqliteStore::close("old");
}

// Every table with its columns ("name type notnull default pk"), in name order: column order differs after ALTER TABLE.
std::map<QString, QStringList> tablesAndColumns(const QSqlDatabase& db)
{
    std::map<QString, QStringList> result;
    // SQLite itself makes sqlite_sequence for AUTOINCREMENT columns, so it is not part of the
    // format compared.
    for (const auto& t : sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'")) {
        const QString table = t.value("name").toString();
        QStringList columns;
        for (const auto& c : sql::rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            columns << QStringLiteral("%1 %2 %3 %4 %5").arg(c.value("name").toString(), c.value("type").toString(),
                                                          c.value("notnull").toString(), c.value("dflt_value").toString(),
                                                          c.value("pk").toString());
        columns.sort();
        result[table] = columns;
    }
    return result;
}

// A Qt message handler is a plain function without an object to carry data, so the lines live in a
// static list that handler and tests both reach.
QStringList& consoleLines()
{
    static QStringList lines;
    return lines;
}

// While this handler is installed, messages of each type go to the list and not to the console.
void captureConsole(QtMsgType, const QMessageLogContext&, const QString& message)
{
    consoleLines() << message;
}

} // namespace

class SchemaUpgrade : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // The tests write their files here before DatabaseHelper opens anything, so the folder has
        // to exist already.
        QDir().mkpath(companyFilePath(QString()));
    }
    // Opens the file as the program does, keeping the console lines of the open.
    void openCompany(const QString& fileName)
    {
        // Clearing first means that the list holds the messages of the latest open and nothing
        // older.
        consoleLines().clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureConsole);
        // The previous handler has to come back on both ways out. One test expects this open to
        // throw, and without the catch later messages would go on landing in the list.
        try {
            DatabaseHelper::instance().openCompanyDatabase(7, fileName);
        } catch (...) {
            qInstallMessageHandler(previous);
            throw;
        }
        qInstallMessageHandler(previous);
    }
    QSqlDatabase db() { return DatabaseHelper::instance().database(); }
    QString text(const char* statement) { return sql::scalar(db(), statement).toString(); }
};

TEST_F(SchemaUpgrade, EveryOldVersionReachesTheCurrentFormatKeepingItsRows)
{
    constexpr int current = DatabaseHelper::schemaVersion;
    // The reference file is made by the program's own creation routine, so the upgrade is measured
    // against what a new company gets.
    QSqlDatabase fresh = SqliteStore::open(companyFilePath("fresh.db"), "fresh", current, &DatabaseHelper::_createDB, {});
    const auto newFormat = tablesAndColumns(fresh);
    fresh = QSqlDatabase();
    SqliteStore::close("fresh");

    for (int version = 1; version < current; ++version) {
        SCOPED_TRACE(version);
        const QString file = QStringLiteral("v%1.db").arg(version);
        writeOldCompanyFile(companyFilePath(file), version);
        openCompany(file);

        EXPECT_EQ(sql::scalar(db(), "PRAGMA user_version").toInt(), current);
        // Compares tables and columns with their type, null rule, default and key; indexes are not
        // part of it.
        EXPECT_EQ(tablesAndColumns(db()), newFormat);
        QStringList applied;
        // The prefix is 31 characters long, so the text after it starts with the step's number,
        // which ends at the first dot.
        for (const QString& line : consoleLines())
            if (line.startsWith("Applying Company DB Migration V"))
                applied << line.mid(31).section(QLatin1Char('.'), 0, 0);
        QStringList expectedSteps;
        // A file of version 3 must log 4, 5 and so on up to the current version, in that order and
        // without gaps or repeats.
        for (int step = version + 1; step <= current; ++step)
            expectedSteps << QString::number(step);
        EXPECT_EQ(applied, expectedSteps);
        EXPECT_TRUE(consoleLines().contains(QStringLiteral("Company DB upgraded from %1 to %2").arg(version).arg(current)));

        // A comparison is 0 or 1 in SQLite, so each SUM counts rows. Version 1 must give 22/22/18:
        // all types present, all headers on, and the 18 original counters still at 5.
        EXPECT_EQ(text("SELECT COUNT(*) || '/' || SUM(print_header = 1) || '/' || SUM(last_counter = 5) FROM voucher_sequences"),
                  QStringLiteral("22/22/%1").arg(std::count_if(std::begin(kSequences), std::end(kSequences),
                                                               [&](const Sequence& s) { return s.since <= version; })));
        EXPECT_EQ(text("SELECT footer_note FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'"),
                  "1. Goods once sold cannot be returned unless otherwise agreed.\n        "
                  "2. Please verify the invoice details before making payment.\n        "
                  "3. Payment is due as per the agreed credit terms.");
        EXPECT_EQ(text("SELECT footer_note FROM voucher_sequences WHERE voucher_type = 'QUOTATION'"), "Thank you!");
        // Up to version 7 the blank note is replaced by the default text. From version 8 on that
        // step is behind the file, so the blanks stay.
        EXPECT_EQ(text("SELECT footer_note FROM voucher_sequences WHERE voucher_type = 'EXPENSES'"),
                  version < 8 ? "1. This is an internal expense record." : "   ");
        // The ordered subquery gives the concatenation a fixed order to compare with.
        EXPECT_EQ(text("SELECT GROUP_CONCAT(currency_code) FROM (SELECT * FROM currency_master ORDER BY currency_code)"), "AED,INR,OMR");
        EXPECT_EQ(text("SELECT GROUP_CONCAT(tax_label, '|') FROM (SELECT * FROM region_master ORDER BY id)"), "GSTIN|TRN|VATIN");
        EXPECT_EQ(text("SELECT name || '/' || allocation_type FROM chart_of_accounts WHERE code = 3002"), "Retained Earnings/NONE");
        EXPECT_EQ(text("SELECT COUNT(*) FROM chart_of_accounts"), "4");
        EXPECT_EQ(text("SELECT voucher_number || '/' || discount_type || '/' || posted FROM inventory_vouchers"), "INV/26-27/0005/NONE/0");
        EXPECT_EQ(text("SELECT COUNT(*) FROM voucher_lines"), "2");
        EXPECT_EQ(text("SELECT name FROM products"), "Widget");
        EXPECT_EQ(text("SELECT COUNT(*) FROM job_ledger"), "1");
        EXPECT_EQ(text("SELECT COUNT(*) FROM owner_view_config"), "0");
        // The old counter 5 carries on as 6, padded to four digits.
        EXPECT_EQ(DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE"), "INV/26-27/0006");
        EXPECT_EQ(DatabaseHelper::instance().getCompanyProfile()->value("company_name").toString(), "OLD CO");

        // Closing and opening again shows that the upgrade was stored in the file and does not run
        // a second time.
        DatabaseHelper::instance().closeCurrentDatabase();
        openCompany(file);
        EXPECT_TRUE(consoleLines().filter("Migration").isEmpty()) << "a current file runs no step";
        DatabaseHelper::instance().closeCurrentDatabase();
    }
}

// Discount_type belongs to the step to version 7, and this version 6 file has it beforehand. The
// step must skip that column, keep its value and still add the others.
TEST_F(SchemaUpgrade, ColumnThatExistsAlreadyKeepsItsValues)
{
    writeOldCompanyFile(companyFilePath("v6.db"), 6);
    {
        // Opening with 6, the file's own version, changes nothing in it. The inner block ends the
        // handle before the connection is closed.
        QSqlDatabase db = SqliteStore::open(companyFilePath("v6.db"), "old", 6, {}, {});
        sql::exec(db, "ALTER TABLE inventory_vouchers ADD COLUMN discount_type TEXT NOT NULL DEFAULT 'NONE'");
        sql::exec(db, "UPDATE inventory_vouchers SET discount_type = 'PERCENT'");
    }
    SqliteStore::close("old");
    openCompany("v6.db");
    EXPECT_EQ(sql::scalar(db(), "PRAGMA user_version").toInt(), DatabaseHelper::schemaVersion);
    EXPECT_EQ(text("SELECT discount_type FROM inventory_vouchers"), "PERCENT");
    EXPECT_TRUE(DatabaseHelper::columnExists(db(), "inventory_vouchers", "discount_percent"));
    // SQLite itself ignores case in column names, so the exact comparison is columnExists's own.
    EXPECT_FALSE(DatabaseHelper::columnExists(db(), "inventory_vouchers", "Discount_Type")) << "names compare exactly";
}

// The step to version 4 adds a column to job_ledger, so a version 3 file without that table cannot
// complete it.
TEST_F(SchemaUpgrade, FailingStepLeavesTheFileAsItWas)
{
    writeOldCompanyFile(companyFilePath("v3.db"), 3);
    {
        QSqlDatabase db = SqliteStore::open(companyFilePath("v3.db"), "old", 3, {}, {});
        sql::exec(db, "DROP TABLE job_ledger");
    }
    SqliteStore::close("old");
    EXPECT_THROW(openCompany("v3.db"), AppException);
    // The check opens the file directly and with version 3, since going through DatabaseHelper
    // would start the upgrade again.
    QSqlDatabase db = SqliteStore::open(companyFilePath("v3.db"), "check", 3, {}, {});
    // The version number must stay at 3 together with the old columns; if it moved on alone, the
    // next open would skip the step that failed.
    EXPECT_EQ(sql::scalar(db, "PRAGMA user_version").toInt(), 3);
    EXPECT_FALSE(DatabaseHelper::columnExists(db, "voucher_lines", "narration")) << "the part of the step that ran is undone";
    db = QSqlDatabase();
    SqliteStore::close("check");
}
