/*
 * Builds the trial balance, the income statement and the balance sheet in one pass over the
 * account movements. Debits are positive and credits negative throughout, and sums are kept as
 * whole minor units until the end, so adding many accounts brings in no rounding drift. load()
 * feeds fromMovements() with the open company's accounts and decimals.
 */
#include "data/reads/financial_statements.h"

#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "core/money.h"

FinancialStatements FinancialStatements::fromMovements(const QList<AccountMovement>& accounts, int decimals)
{
    FinancialStatements s;
    qint64 debit = 0, credit = 0, income = 0, costOfSales = 0, operating = 0, assets = 0, financing = 0;
    for (const AccountMovement& account : accounts) {
        const qint64 m = Money::minor(account.movement, decimals);
        StatementRow row;
        row.code = account.code;
        row.name = account.name;
        // Taken back from the rounded units, so the rows shown add up to the totals.
        row.balance = Money::fromMinor(m, decimals);
        row.dr = m > 0 ? row.balance : 0.0;
        row.cr = m < 0 ? -row.balance : 0.0;
        row.type = account.accountType;
        row.header = account.parentHeader;
        if (m > 0)
            debit += m;
        else
            credit -= m;
        s.trialBalanceRows << row;
        // An account under any other header appears in the trial balance alone.
        if (row.header == QLatin1String("INCOME")) {
            income += m;
            s.incomeRows << row;
        } else if (row.header == QLatin1String("EXPENSES")) {
            (row.isCostOfSales() ? costOfSales : operating) += m;
            s.expenseRows << row;
        } else if (row.header == QLatin1String("ASSETS")) {
            assets += m;
            s.assetRows << row;
        } else if (row.header == QLatin1String("LIABILITIES")) {
            financing += m;
            s.liabilityRows << row;
        } else if (row.header == QLatin1String("EQUITY")) {
            financing += m;
            s.equityRows << row;
        }
    }
    const auto amount = [decimals](qint64 units) { return Money::fromMinor(units, decimals); };
    s.totalDebit = amount(debit);
    s.totalCredit = amount(credit);
    s.totalIncome = amount(income);
    s.totalCostOfSales = amount(costOfSales);
    s.totalOperatingExpenses = amount(operating);
    s.grossResult = amount(income + costOfSales);
    // Income -1000, cost of sales 600 and operating expenses 250 give a gross result of -400 and a
    // net result of -150: a negative result is a profit.
    s.netResult = amount(income + costOfSales + operating);
    s.totalAssets = amount(assets);
    // The unclosed result is added to liabilities and equity: with equity -1000 and a net result
    // of -150 this is -1150, matching assets of 1150.
    s.totalFinancing = amount(financing + income + costOfSales + operating);
    return s;
}

FinancialStatements FinancialStatements::load()
{
    const QList<AccountMovement> accounts = FinanceQueries::accountMovements();
    return fromMovements(accounts, DatabaseHelper::companyDecimals(DatabaseHelper::instance().database()));
}
