#pragma once

#include "data/reads/report_rows.h"

#include <QList>
#include <QString>

// The trial balance, profit and loss and balance sheet of the open company over every line ever posted (the
// statements have no period: income and expense accounts hold what was posted since their last closing
// journal). Figures keep the journal's sign: debit positive, credit negative, so a profit is a negative result.

// One account in the statements.
struct StatementRow {
    int code = 0;
    QString name;
    double balance = 0; // the account's movement, on the side it stands
    double dr = 0;      // the movement when it is a debit, else 0
    double cr = 0;      // the credit (as a positive amount) when the movement is a credit, else 0
    QString type;       // account_type
    QString header;     // parent_header

    bool isCostOfSales() const { return type == QLatin1String("COST_OF_SALES"); }
};

struct FinancialStatements {
    QList<StatementRow> trialBalanceRows; // every account, in code order
    QList<StatementRow> incomeRows;       // "INCOME"
    QList<StatementRow> expenseRows;      // "EXPENSES" (cost of sales and operating)
    QList<StatementRow> assetRows;        // "ASSETS"
    QList<StatementRow> liabilityRows;    // "LIABILITIES"
    QList<StatementRow> equityRows;       // "EQUITY"
    double totalDebit = 0;
    double totalCredit = 0;
    double totalIncome = 0;
    double totalCostOfSales = 0;
    double totalOperatingExpenses = 0;
    double grossResult = 0;    // income + cost of sales
    double netResult = 0;      // gross result + operating expenses
    double totalAssets = 0;
    double totalFinancing = 0; // liabilities + equity + net result: with balanced books, −totalAssets

    // Classifies the accounts by their header and adds them up, exactly in the company's minor units. An
    // account keeps its balance on the side it stands: a supplier or liability in debit is shown as the debit
    // it is, so the balance sheet balances whenever the books do. An account under none of the five headers
    // counts in the trial balance only.
    static FinancialStatements fromMovements(const QList<AccountMovement>& accounts, int decimals);
    // Reads the open company's accounts and their movements (FinanceQueries::accountMovements).
    static FinancialStatements load();
};
