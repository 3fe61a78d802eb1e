#pragma once

// A customer's credit position for a new document: what the screens weigh before they post a credit sale.
struct CreditLimitCheckResult {
    double creditLimit = 0;      // the account's credit_limit; 0 means no limit
    double currentBalance = 0;   // what the customer owes now (debit-positive current_balance)
    double invoiceAmount = 0;    // the new document's amount
    double projectedBalance = 0; // currentBalance + invoiceAmount
};
