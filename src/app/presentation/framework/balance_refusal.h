#pragma once

#include "core/company_currency.h"

#include <QString>
#include <QVariantMap>

// The refusal of a payment or refund that did not pass the balance check of its cash or bank account
// (DatabaseHelper::validatePaymentAccountBalance): it names the account and the balance as read, and says so where
// the account, its name or its balance could not be read rather than standing anything in for them.
// `refund`: "… for this refund. Available: … | Refund: …"; else "… Available: … | Required: …"; amounts in the
// company's `currency`.
QString balanceRefusal(const QVariantMap& check, int accountCode, double amount, bool refund, const CompanyCurrency& currency);
