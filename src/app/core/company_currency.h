#pragma once

#include "core/money.h"
#include "core/number_text.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The currency the open company writes its amounts in: the one way every screen, dialog and print turns an
// amount into text. The symbol and decimals come from the company profile. Until a profile is read there is no
// currency: an amount is written as nothing, never in a currency the company may not keep. A profile read without
// a symbol writes the figure alone ("7.312"). 2 decimals stand for decimals the profile leaves out (no whole number
// from 0 to 6).
struct CompanyCurrency {
    QString symbol;
    int decimals = Money::defaultDecimals;
    // A profile was read (its symbol may be blank). A currency given a symbol counts as read.
    bool read = false;

    // Whether the company's currency has been read: amounts are written only then.
    bool known() const { return read || !symbol.isEmpty(); }

    // The currency of a profile row (`currency_symbol`, `decimal_places`); an empty map is no row read.
    static CompanyCurrency fromProfile(const QVariantMap& profile)
    {
        CompanyCurrency currency;
        currency.symbol = profile.value(QStringLiteral("currency_symbol")).toString().trimmed();
        currency.decimals = decimalsOf(profile.value(QStringLiteral("decimal_places")));
        currency.read = !profile.isEmpty();
        return currency;
    }
    // The decimals a stored `decimal_places` gives: a whole number from 0 to 6, else (blank, text, out of range) 2.
    static int decimalsOf(const QVariant& decimalPlaces)
    {
        bool whole = false;
        const int places = decimalPlaces.toString().trimmed().toInt(&whole);
        return whole && places >= 0 && places <= 6 ? places : Money::defaultDecimals;
    }

    // The currency of a profile that may be missing: none without one.
    static CompanyCurrency of(const std::optional<QVariantMap>& profile) { return profile ? fromProfile(*profile) : CompanyCurrency(); }
    // Takes the profile's currency; without a profile there is none.
    void take(const std::optional<QVariantMap>& profile) { *this = of(profile); }

    // "<symbol> <value with the decimals>": "AED 12.50", "OMR 7.312" ("7.312" without a symbol); nothing while the
    // currency is not known.
    QString amount(double value) const { return known() ? NumberText::money(symbol, value, decimals) : QString(); }
    // An amount set against its section, as reports show it on screen and in print: a negative one in brackets,
    // "₹ (672.00)"; one that rounds to nothing has none.
    QString bracketed(double value) const
    {
        if (!known())
            return {};
        const QString digits = NumberText::fixed(std::fabs(value), decimals);
        const QString shown = Money::minor(value, decimals) < 0 ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
        return symbol.isEmpty() ? shown : symbol + QLatin1Char(' ') + shown;
    }
    // A party's balance as a list shows it: a debit balance as the amount, a credit balance as its figure with
    // " Cr" ("₹ 1039.60 Cr"); nothing while the currency is not known.
    QString balance(double value) const
    {
        if (!known())
            return {};
        return Money::minor(value, decimals) < 0 ? NumberText::money(symbol, std::fabs(value), decimals) + QStringLiteral(" Cr")
                                                 : NumberText::money(symbol, value, decimals);
    }
    // The value alone with the decimals: "7.312".
    QString figure(double value) const { return NumberText::fixed(value, decimals); }
    // A cost with the decimals it is held with, from the currency's up to three: 210 → "₹ 210.00",
    // 123.457 → "₹ 123.457" (a cost held with more decimals shows three).
    QString cost(double value) const { return known() ? NumberText::money(symbol, value, costDecimals(value)) : QString(); }
    // The cost alone, as an entry field shows it: "123.457".
    QString costFigure(double value) const { return NumberText::fixed(value, costDecimals(value)); }
    // A stored cost that may not have been read: "—" in a list (nothing while the currency is not known), a blank
    // entry field, never a figure nobody stored.
    QString cost(const std::optional<double>& value) const { return value ? cost(*value) : known() ? notRead() : QString(); }
    QString costFigure(const std::optional<double>& value) const { return value ? costFigure(*value) : QString(); }
    // What a screen shows for a figure it could not read.
    static QString notRead() { return QStringLiteral("—"); }
    int costDecimals(double value) const
    {
        constexpr int most = 3;
        int places = decimals;
        while (places < most && Money::minor(value, most) != Money::minor(value, places) * Money::detail::kWholeTens[most - places])
            ++places;
        return places;
    }
    // The value rounded to the currency's minor units.
    double round(double value) const { return Money::round(value, decimals); }
};
