#pragma once

#include <QList>
#include <QString>
#include <cmath>
#include <optional>
#include <utility>

// Money and quantities are doubles as the company file stores them. Journal and tax amounts are rounded to the
// company's minor units (2 decimals for most currencies, 3 for the rial) before they are stored; amounts are
// compared in those units, never with == on raw doubles.
namespace Money {

// The company's decimals when its profile gives none.
constexpr int defaultDecimals = 2;

namespace detail {

inline constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The amount in whole minor units worked out in floating point, where that is sure to give what the text form
// gives (which rounds the amount's exact binary value). Below 2^50 every half is a double, and the product's rounding
// never carries it across one: a product that lands on a half may have come from either side of it, and only then,
// or for a very large amount or more decimals than a company keeps, does the text form decide.
inline std::optional<qint64> quickMinor(double amount, int decimals)
{
    if (decimals < 0 || decimals > 6)
        return std::nullopt;
    const double scaled = amount * kTens[decimals];
    if (!(std::fabs(scaled) < 0x1p50)) // NaN and infinities too
        return std::nullopt;
    const double down = std::floor(scaled);
    const double fraction = scaled - down; // exact
    if (fraction == 0.5)
        return std::nullopt;
    return qint64(fraction < 0.5 ? down : down + 1);
}

inline QString text(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals);
}

} // namespace detail

// The amount written with that many decimals and read back (ties away from zero, as the text form rounds); worked
// out without the text where the result is sure to be the same to the bit.
inline double round(double amount, int decimals)
{
    if (const std::optional<qint64> units = detail::quickMinor(amount, decimals)) {
        // The text of a negative amount that rounds to nothing reads "-0.00", which reads back as minus zero;
        // minus zero itself is written "0.00".
        if (*units == 0)
            return amount < 0 ? -0.0 : 0.0;
        return double(*units) / detail::kTens[decimals];
    }
    return detail::text(amount, decimals).toDouble();
}

// The amount as a whole number of minor units (0.01 for 2 decimals), rounded as round() rounds.
inline qint64 minor(double amount, int decimals)
{
    if (const std::optional<qint64> units = detail::quickMinor(amount, decimals))
        return *units;
    return detail::text(amount, decimals).remove(QLatin1Char('.')).toLongLong();
}

// A whole number of minor units as an amount.
inline double fromMinor(qint64 units, int decimals)
{
    return double(units) / std::pow(10.0, decimals);
}

// Two amounts that are the same in minor units.
inline bool same(double a, double b, int decimals)
{
    return minor(a, decimals) == minor(b, decimals);
}

// -1, 0 or +1 as a is below, the same as or above b in minor units.
inline int compare(double a, double b, int decimals)
{
    const qint64 x = minor(a, decimals);
    const qint64 y = minor(b, decimals);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Two amounts that differ by less than the tolerance count as equal (quantities and rates, not money).
inline bool near(double a, double b, double tolerance = 1e-6)
{
    return std::fabs(a - b) < tolerance;
}

// Splits `whole` (0 or more) into parts in proportion to the weights, in minor units: each part lies between 0
// and its weight (weights of 0 or below get nothing) and the parts add up to the whole exactly. The minor units
// left after every part is cut down go one each to the parts with the largest cut-off fractions that still have
// room, earliest first. The whole is capped at the sum of the positive weights.
QList<double> split(double whole, const QList<double>& weights, int decimals);

// Halves of an amount in minor units: the first rounded, the second the remainder, so they add up to it.
inline std::pair<double, double> halves(double amount, int decimals)
{
    const qint64 total = minor(amount, decimals);
    const qint64 first = total >= 0 ? (total + 1) / 2 : -((-total + 1) / 2);
    return {fromMinor(first, decimals), fromMinor(total - first, decimals)};
}

} // namespace Money
