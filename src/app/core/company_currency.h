#pragma once

#include "core/money.h"
#include "core/number_text.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The currency the open company writes its amounts in: the one way every screen, dialog and print turns an
// amount into text. The symbol and decimals come from the company profile; "₹" and 2 stand for a value the
// profile leaves out (a blank symbol, decimals that are no whole number from 0 to 6).
struct CompanyCurrency {
    QString symbol = QStringLiteral("₹");
    int decimals = Money::defaultDecimals;

    // The currency of a profile row (`currency_symbol`, `decimal_places`).
    static CompanyCurrency fromProfile(const QVariantMap& profile)
    {
        CompanyCurrency currency;
        const QString s = profile.value(QStringLiteral("currency_symbol")).toString().trimmed();
        if (!s.isEmpty())
            currency.symbol = s;
        bool whole = false;
        const int places = profile.value(QStringLiteral("decimal_places")).toString().toInt(&whole);
        if (whole && places >= 0 && places <= 6)
            currency.decimals = places;
        return currency;
    }

    // Takes the profile's currency; without a profile the values held stay.
    void take(const std::optional<QVariantMap>& profile)
    {
        if (profile)
            *this = fromProfile(*profile);
    }

    // "<symbol> <value with the decimals>": "AED 12.50", "OMR 7.312".
    QString amount(double value) const { return NumberText::money(symbol, value, decimals); }
    // The value alone with the decimals: "7.312".
    QString figure(double value) const { return NumberText::fixed(value, decimals); }
    // The value rounded to the currency's minor units.
    double round(double value) const { return Money::round(value, decimals); }
};
