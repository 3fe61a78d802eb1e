/*
 * Brings a company file of an older format up to date by running, in ascending order, the steps
 * above its stored version. Steps add columns, sequence rows and one table only where they are
 * lacking, and correct or remove some seeded rows. None of them opens a transaction or stores the
 * version number; they rely on the caller's transaction to undo a failed upgrade as a whole.
 */
#include "data/company_file/database_helper.h"

#include "data/company_file/company_schema.h"
#include "data/company_file/sql.h"

#include <QDebug>

namespace {

// Adds the column with its definition when the table lacks it.
void addColumnIfMissing(const QSqlDatabase& db, const char* table, const char* column, const char* definition)
{
    const QString tableName = QString::fromLatin1(table);
    const QString columnName = QString::fromLatin1(column);
    // SQLite refuses to add a column that is already there, so without this check one existing
    // column would stop the whole upgrade.
    if (DatabaseHelper::columnExists(db, tableName, columnName))
        return;
    // SQLite accepts a NOT NULL column on an existing table only with a default that is not null,
    // which is why the NOT NULL definitions in the steps carry one.
    sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tableName, columnName, QString::fromLatin1(definition)));
}

// The steps fill this by position, so the order of the fields matters. It only points at the
// texts, which are string literals in the steps.
struct ColumnAddition {
    const char* table;
    const char* column;
    const char* definition;
};

void addColumnsIfMissing(const QSqlDatabase& db, std::initializer_list<ColumnAddition> additions)
{
    for (const ColumnAddition& a : additions)
        addColumnIfMissing(db, a.table, a.column, a.definition);
}

// A sequence row as a later version seeds it, unless the type has one already.
void insertSequenceIfMissing(const QSqlDatabase& db, const char* voucherType, const char* prefix)
{
    // OR IGNORE leaves a type's existing row alone, with its counter and prefix; it depends on
    // voucher_type being unique. A new row starts with counter 0 and padding 4, so the first
    // number issued ends in 0001.
    sql::exec(db, QStringLiteral("INSERT OR IGNORE INTO voucher_sequences (voucher_type, prefix, last_counter, padding_length, "
                                 "configurable) VALUES (?, ?, 0, 4, 1)"),
              {QString::fromLatin1(voucherType), QString::fromLatin1(prefix)});
}

void logStart(int version)
{
    qDebug().noquote() << QStringLiteral("Applying Company DB Migration V%1...").arg(version);
}

void logEnd(int version)
{
    qDebug().noquote() << QStringLiteral("Migration V%1 completed.").arg(version);
}

} // namespace

void DatabaseHelper::_upgradeToV2(const QSqlDatabase& db)
{
    logStart(2);
    // NOT EXISTS keeps an account that already uses code 3002 as it is. COALESCE falls back both
    // when there is no profile row and when its state is null.
    sql::exec(db, QStringLiteral("INSERT INTO chart_of_accounts (code, name, parent_header, account_type, state_region) "
                                 "SELECT 3002, 'Retained Earnings', 'EQUITY', 'EQUITY', "
                                 // the company's own state once it is set up; before that, the one the seeded
                                 // accounts hold until the set-up stores the company's
                                 "COALESCE((SELECT state_region FROM company_profile LIMIT 1), 'TAMIL NADU') "
                                 "WHERE NOT EXISTS (SELECT 1 FROM chart_of_accounts WHERE code = 3002)"));
    // Has no default, so vouchers stored earlier hold null here.
    addColumnIfMissing(db, "voucher_headers", "job_id", "INTEGER");
    logEnd(2);
}

void DatabaseHelper::_upgradeToV3(const QSqlDatabase& db)
{
    logStart(3);
    insertSequenceIfMissing(db, "SERVICE_QUOTATION", "SQU");
    insertSequenceIfMissing(db, "CLOSING_JV", "CJV");
    // Runs after the two inserts so that the new rows are switched on too; a setting of 0 stored
    // earlier is overwritten.
    sql::exec(db, QStringLiteral("UPDATE voucher_sequences SET print_header = 1"));
    // Matched by regime; regions of a regime not listed keep the label they have. The US row is
    // still labelled here although step 6 deletes it, since a file may pass through both steps in
    // one upgrade.
    const struct { const char* regime; const char* label; } labels[] = {
        {"INDIAN_GST", "GSTIN"}, {"UAE_VAT", "TRN"}, {"OMAN_VAT", "VATIN"}, {"US_SALES_TAX", "Tax Registration Number"},
    };
    for (const auto& l : labels)
        sql::exec(db, QStringLiteral("UPDATE region_master SET tax_label = ? WHERE tax_regime = ?"),
                  {QString::fromLatin1(l.label), QString::fromLatin1(l.regime)});
    logEnd(3);
}

void DatabaseHelper::_upgradeToV4(const QSqlDatabase& db)
{
    logStart(4);
    // The default of 0 for posted makes documents saved before this step count as not yet taken
    // over, so an open-only search lists them.
    addColumnsIfMissing(db, {
        {"voucher_lines", "narration", "TEXT"},
        {"chart_of_accounts", "allocation_type", "TEXT NOT NULL DEFAULT 'NONE'"},
        {"job_ledger", "voucher_line_id", "INTEGER"},
        {"party_outstanding_ledger", "voucher_line_id", "INTEGER"},
        {"document_vouchers", "posted", "INTEGER NOT NULL DEFAULT 0"},
        {"document_vouchers", "posted_document_type", "TEXT"},
        {"document_vouchers", "posted_document_number", "TEXT"},
        {"inventory_vouchers", "posted", "INTEGER NOT NULL DEFAULT 0"},
        {"inventory_vouchers", "posted_document_type", "TEXT"},
        {"inventory_vouchers", "posted_document_number", "TEXT"},
    });
    logEnd(4);
}

void DatabaseHelper::_upgradeToV5(const QSqlDatabase& db)
{
    logStart(5);
    insertSequenceIfMissing(db, "PURCHASE_ORDER", "PO");
    logEnd(5);
}

void DatabaseHelper::_upgradeToV6(const QSqlDatabase& db)
{
    logStart(6);
    // Matches by code and regime, so a file without these rows passes through unchanged.
    sql::exec(db, QStringLiteral("DELETE FROM currency_master WHERE currency_code = 'USD'"));
    sql::exec(db, QStringLiteral("DELETE FROM region_master WHERE tax_regime = 'US_SALES_TAX'"));
    insertSequenceIfMissing(db, "SERVICE_DELIVERY_ORDER", "SDO");
    qDebug().noquote() << QStringLiteral("US localization removed.");
    logEnd(6);
}

void DatabaseHelper::_upgradeToV7(const QSqlDatabase& db)
{
    logStart(7);
    // The discount columns default to NONE and 0, so documents stored earlier read as having no
    // discount; the reference and contact columns stay null for them.
    addColumnsIfMissing(db, {
        {"inventory_vouchers", "ref_doc_number", "TEXT"},
        {"inventory_vouchers", "ref_doc_date", "TEXT"},
        {"inventory_vouchers", "contact_person", "TEXT"},
        {"inventory_vouchers", "contact_number", "TEXT"},
        {"inventory_vouchers", "validity_days", "INTEGER"},
        {"inventory_vouchers", "discount_type", "TEXT NOT NULL DEFAULT 'NONE'"},
        {"inventory_vouchers", "discount_percent", "REAL NOT NULL DEFAULT 0.0"},
        {"inventory_vouchers", "discount_amount", "REAL NOT NULL DEFAULT 0.0"},
        {"document_vouchers", "is_non_tax", "INTEGER NOT NULL DEFAULT 0"},
        {"inventory_vouchers", "is_non_tax", "INTEGER NOT NULL DEFAULT 0"},
    });
    logEnd(7);
}

void DatabaseHelper::_upgradeToV8(const QSqlDatabase& db)
{
    logStart(8);
    // Gives document_vouchers the discount, reference and contact columns that step 7 gave
    // inventory_vouchers, and adds a discount amount to the item rows of both.
    addColumnsIfMissing(db, {
        {"document_vouchers", "discount_type", "TEXT NOT NULL DEFAULT 'NONE'"},
        {"document_vouchers", "discount_percent", "REAL NOT NULL DEFAULT 0.0"},
        {"document_vouchers", "discount_amount", "REAL NOT NULL DEFAULT 0.0"},
        {"inventory_voucher_items", "discount_amount", "REAL NOT NULL DEFAULT 0.0"},
        {"document_voucher_items", "discount_amount", "REAL NOT NULL DEFAULT 0.0"},
        {"document_vouchers", "ref_doc_number", "TEXT"},
        {"document_vouchers", "ref_doc_date", "TEXT"},
        {"document_vouchers", "contact_person", "TEXT"},
        {"document_vouchers", "contact_number", "TEXT"},
    });
    // Blank footer notes get the type's default lines (a note the user wrote stays).
    for (const CompanySchema::SequenceSeed& seed : CompanySchema::sequenceSeeds())
        sql::exec(db, QStringLiteral("UPDATE voucher_sequences SET footer_note = ? WHERE voucher_type = ? "
                                     "AND (footer_note IS NULL OR TRIM(footer_note) = '')"),
                  {seed.footerLines.join(QStringLiteral("\n        ")), QString::fromLatin1(seed.voucherType)});
    // The statement comes from the current schema, so a file without the table gets it in its
    // present form. A later step that adds a column to this table must therefore check for it
    // first, as addColumnIfMissing does.
    QString ownerView = CompanySchema::createTable(QStringLiteral("owner_view_config"));
    // Lets the step pass when the table exists already; that table then keeps its own columns and
    // rows.
    ownerView.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS "));
    sql::exec(db, ownerView);
    logEnd(8);
}

void DatabaseHelper::_upgradeToV9(const QSqlDatabase& db)
{
    logStart(9);
    // Without a default, documents stored earlier hold null, which keeps "not recorded" apart from
    // a stored 0.
    addColumnsIfMissing(db, {
        {"inventory_vouchers", "tax_enabled_at_creation", "INTEGER"},
        {"document_vouchers", "tax_enabled_at_creation", "INTEGER"},
    });
    logEnd(9);
}

// The unit a document line was written in: stored with each line from now on; a line stored before has none
// and shows its product's unit.
void DatabaseHelper::_upgradeToV10(const QSqlDatabase& db)
{
    logStart(10);
    addColumnsIfMissing(db, {
        {"inventory_voucher_items", "unit", "TEXT"},
        {"document_voucher_items", "unit", "TEXT"},
    });
    logEnd(10);
}

bool DatabaseHelper::columnExists(const QSqlDatabase& db, const QString& table, const QString& column)
{
    const sql::Rows columns = sql::rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&](const sql::Row& c) { return c.value(QStringLiteral("name")).toString() == column; });
}

// Brings a company file of an older format to the current one: every step above the stored version runs,
// in order, inside the open's transaction (a failing step leaves the file as it was).
void DatabaseHelper::_onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion)
{
    using Step = void (*)(const QSqlDatabase&);
    // Position 0 holds the step to version 2. A new version needs an entry at the end here, a
    // higher bound in the loop below and a higher schemaVersion.
    const Step steps[] = {_upgradeToV2, _upgradeToV3, _upgradeToV4, _upgradeToV5, _upgradeToV6, _upgradeToV7, _upgradeToV8, _upgradeToV9,
                          _upgradeToV10};
    // A file at version 7 runs 8, 9 and 10, taken from positions 6, 7 and 8; a file at 10 runs
    // none. The steps are chosen by oldVersion alone, and newVersion is used only in the log line.
    for (int version = 2; version <= 10; ++version)
        if (oldVersion < version)
            steps[version - 2](db);
    qDebug().noquote() << QStringLiteral("Company DB upgraded from %1 to %2").arg(oldVersion).arg(newVersion);
}
