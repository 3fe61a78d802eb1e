/*
 * Words the first reason, in a fixed order, why an account failed its balance check, and adds the
 * amount asked for. Nothing is compared here: an account that was found, is of the right type and
 * had its balance read gets the insufficient-balance sentence. So call it only for a check that
 * has already failed.
 */
#include "presentation/framework/balance_refusal.h"

QString balanceRefusal(const QVariantMap& check, int accountCode, double amount, bool refund, const CompanyCurrency& currency)
{
    const QString figure = (refund ? QStringLiteral("Refund: ") : QStringLiteral("Required: ")) + currency.amount(amount);
    const QString purpose = refund ? QStringLiteral(" for this refund") : QString();
    if (!check.value(QStringLiteral("found")).toBool())
        return QStringLiteral("The account with code %1 was not found, so its balance could not be checked%2. %3")
            .arg(accountCode)
            .arg(purpose, figure);
    const QString name = check.value(QStringLiteral("nameRead")).toBool()
                             ? check.value(QStringLiteral("accountName")).toString()
                             : QStringLiteral("the account with code %1 (its name could not be read)").arg(accountCode);
    const QString type = check.value(QStringLiteral("accountType")).toString();
    if (type != QLatin1String("CASH") && type != QLatin1String("BANK"))
        return QStringLiteral("%1 is not a Cash or Bank account%2. %3").arg(name, purpose, figure);
    if (!check.value(QStringLiteral("balanceRead")).toBool())
        return QStringLiteral("The balance of %1 could not be read, so it cannot be checked%2. %3").arg(name, purpose, figure);
    // One arg call fills all four places in a single pass, so a percent sign and digit in an
    // account name stay as written.
    return QStringLiteral("Insufficient balance in %1%2. Available: %3 | %4")
        .arg(name, purpose, currency.amount(check.value(QStringLiteral("availableBalance")).toDouble()), figure);
}
