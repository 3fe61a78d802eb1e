/*
 * Reads the company's books to answer three questions: what a customer's balance becomes with an
 * invoice added, whether a cash or bank account can cover a payment, and how much of a product had
 * moved by a given moment. Each answer comes from a single SELECT and nothing is written. The
 * first two use the balance stored on the account, while stock is summed afresh from voucher
 * lines. A missing account or a short balance is told in the returned value, so the caller has to
 * look at it.
 */
#include "data/company_file/database_helper.h"

#include "data/company_file/sql.h"
#include "core/money.h"

// Gives the figures only; comparing the projection with the limit is left to the caller. A balance
// of 42,000 and an invoice of 10,000 project 52,000. With no such account, the limit and current
// balance keep the result's defaults.
CreditLimitCheckResult DatabaseHelper::checkCustomerCreditLimit(int partyCode, double invoiceTotal)
{
    const auto account = sql::row(database(),
                                  QStringLiteral("SELECT credit_limit, current_balance FROM chart_of_accounts WHERE code = ? LIMIT 1"),
                                  {partyCode});
    CreditLimitCheckResult result;
    result.invoiceAmount = invoiceTotal;
    if (account) {
        result.creditLimit = account->value(QStringLiteral("credit_limit")).toDouble();
        result.currentBalance = account->value(QStringLiteral("current_balance")).toDouble();
    }
    result.projectedBalance = result.currentBalance + invoiceTotal;
    return result;
}

// The first failing check sets the message: unreadable balance, then account type, then funds.
// When the account is not found the map has no accountType key.
QVariantMap DatabaseHelper::validatePaymentAccountBalance(int accountCode, double amount)
{
    const auto account = sql::row(
        database(), QStringLiteral("SELECT code, name, account_type, current_balance FROM chart_of_accounts WHERE code = ? LIMIT 1"),
        {accountCode});
    if (!account)
        return {{QStringLiteral("isValid"), false},
                {QStringLiteral("message"), QStringLiteral("Selected payment account was not found.")},
                {QStringLiteral("accountName"), QStringLiteral("Unknown Account")},
                {QStringLiteral("availableBalance"), 0.0},
                {QStringLiteral("requiredAmount"), amount},
                {QStringLiteral("found"), false},
                {QStringLiteral("nameRead"), false},
                {QStringLiteral("balanceRead"), false}};
    const QVariant storedName = account->value(QStringLiteral("name"));
    const QString name = storedName.isNull() ? QStringLiteral("Payment Account") : storedName.toString();
    const QString type = account->value(QStringLiteral("account_type")).toString().trimmed().toUpper();
    bool readable = false;
    // Text that is no number clears the flag. The balance is then reported as 0, and balanceRead
    // tells it from a real zero.
    double available = account->value(QStringLiteral("current_balance")).toDouble(&readable);
    if (!readable)
        available = 0;
    bool valid = false;
    QString message;
    if (!readable)
        message = QStringLiteral("The balance of %1 could not be read.").arg(name);
    else if (type != QLatin1String("CASH") && type != QLatin1String("BANK"))
        message = name + QStringLiteral(" is not a valid Cash or Bank payment account.");
    else if (Money::compare(amount, available, companyDecimals(database())) > 0)
        message = QStringLiteral("Insufficient balance in %1.").arg(name);
    else {
        valid = true;
        message = QStringLiteral("Sufficient balance available.");
    }
    return {{QStringLiteral("isValid"), valid},
            {QStringLiteral("message"), message},
            {QStringLiteral("accountName"), name},
            {QStringLiteral("accountType"), type},
            {QStringLiteral("availableBalance"), available},
            {QStringLiteral("requiredAmount"), amount},
            {QStringLiteral("found"), true},
            {QStringLiteral("nameRead"), !storedName.isNull() && !storedName.toString().trimmed().isEmpty()},
            {QStringLiteral("balanceRead"), readable}};
}

// Lines of 10 with multiplier 1 and 4 with multiplier -1 give 6; no lines give 0. Dates compare as
// text, so a bare day as the moment sorts before a date-time on that same day.
double DatabaseHelper::getHistoricalStockCumulative(qint64 productId, const QString& moment)
{
    return sql::scalar(database(),
                       QStringLiteral("SELECT COALESCE(SUM(i.quantity * i.stock_multiplier), 0) FROM inventory_voucher_items i "
                                      "JOIN inventory_vouchers v ON v.id = i.voucher_id "
                                      "WHERE i.product_id = ? AND v.voucher_date <= ?"),
                       {productId, moment})
        .toDouble();
}
