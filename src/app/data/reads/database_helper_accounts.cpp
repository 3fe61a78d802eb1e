/*
 * Reads the chart of accounts whole or filtered by type or code, each method running one fixed
 * statement and returning full rows.
 */
#include "data/company_file/database_helper.h"

#include "data/company_file/sql.h"

QList<QVariantMap> DatabaseHelper::getAllChartOfAccounts()
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM chart_of_accounts ORDER BY parent_header ASC, name ASC"));
}

QList<QVariantMap> DatabaseHelper::getCashAndBankAccounts()
{
    return sql::rows(database(),
                     QStringLiteral("SELECT * FROM chart_of_accounts WHERE account_type IN ('CASH', 'BANK') ORDER BY name ASC"));
}

QList<QVariantMap> DatabaseHelper::getAllFinanceChartOfAccounts()
{
    // The bound is exclusive: code 99999 is listed, 100000 is not.
    return sql::rows(database(), QStringLiteral("SELECT * FROM chart_of_accounts WHERE code < 100000 "
                                                "ORDER BY parent_header ASC, name ASC"));
}
