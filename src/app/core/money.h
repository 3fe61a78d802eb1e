#pragma once

#include <QList>
#include <QString>
#include <cmath>
#include <utility>

// Money and quantities are doubles as the company file stores them. Journal and tax amounts are rounded to the
// company's minor units (2 decimals for most currencies, 3 for the rial) before they are stored; amounts are
// compared in those units, never with == on raw doubles.
namespace Money {

// The company's decimals when its profile gives none.
constexpr int defaultDecimals = 2;

// The amount written with that many decimals and read back (ties away from zero, as the text form rounds).
inline double round(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals).toDouble();
}

// The amount as a whole number of minor units (0.01 for 2 decimals), rounded as round() rounds.
inline qint64 minor(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals).remove(QLatin1Char('.')).toLongLong();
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
