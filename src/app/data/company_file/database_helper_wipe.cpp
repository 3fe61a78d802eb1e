/*
 * Resets the open company to a freshly seeded state: it empties the listed tables, restarts the
 * key counters and writes the seed rows again. The deletes and seeds use the connection the
 * transaction was opened on, so they take effect together at the commit.
 */
#include "data/company_file/database_helper.h"

#include "data/company_file/company_schema.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"

#include <QDebug>

namespace {

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).toInt() > 0;
}

// Empties the table when the file has it (an older file may lack one); a failing delete fails the wipe.
void safeDelete(const QSqlDatabase& db, const QString& table)
{
    // The name is built into the delete below, as SQL cannot bind a table name, so pass only fixed
    // names.
    if (!tableExists(db, table))
        return;
    sql::exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    qDebug().noquote() << QStringLiteral("Wiped data from table: ") + table;
}

} // namespace

void DatabaseHelper::wipeAndReinitializeDatabase()
{
    using namespace CompanySchema;
    QSqlDatabase db = database();
    Transaction txn(db);
    // Only tables named here are emptied; a table added to the schema keeps its rows through a
    // reset until it is listed.
    for (const char* table : {"voucher_lines", "voucher_headers", "inventory_voucher_items", "inventory_vouchers",
                              "party_outstanding_ledger", "region_master", "currency_master", "document_voucher_items",
                              "document_vouchers", "transaction_tax", "tax_component_master", "company_bank_accounts",
                              "job_card", "job_ledger", "service_voucher_items", "units_master", "products",
                              "chart_of_accounts", "voucher_sequences", "owner_view_config", "company_profile"})
        safeDelete(db, QString::fromLatin1(table));
    // Every AUTOINCREMENT key starts again at 1.
    if (tableExists(db, QStringLiteral("sqlite_sequence")))
        sql::exec(db, QStringLiteral("DELETE FROM sqlite_sequence"));

    // Seeding comes after the counters are cleared, so seeded keys start from 1 again.
    seedCurrencies(db);
    qDebug().noquote() << QStringLiteral("Successfully re-seeded localized Currency Master registries.");
    seedRegions(db, QStringLiteral("AE-DXB"));
    qDebug().noquote() << QStringLiteral("Successfully re-seeded System Regional Master rules.");
    seedAccounts(db);
    qDebug().noquote() << QStringLiteral("✅ SUCCESS: Mandatory system Chart of Accounts re-seeded perfectly.");
    seedVoucherSequences(db, QStringLiteral("        "));
    qDebug().noquote() << QStringLiteral("Successfully re-established Document Voucher serial sequences back to 0.");
    seedUnits(db);
    seedTaxComponents(db);
    qDebug().noquote() << QStringLiteral("TaxComponent Seeded successfully");
    // The log lines above are printed before this point, so they show progress and not a finished
    // reset.
    txn.commit();
}
