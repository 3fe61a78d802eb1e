#pragma once

#include <QList>
#include <QString>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

// Money and quantities are doubles as the company file stores them. Journal and tax amounts are rounded to the
// company's minor units (2 decimals for most currencies, 3 for the rial) before they are stored; amounts are
// compared in those units, never with == on raw doubles.
//
// Rounding works on the decimal an amount stands for, as a calculator does, not on the binary value the double
// holds: 142.50 × 0.09 is held as 12.8249999999999993, stands for 12.825 and rounds to 12.83. The decimal is the
// amount to 15 significant digits (every decimal of up to 15 digits reads into a double and back unchanged, and the
// noise of a few products and sums lies beyond them); it is rounded to the minor units with a half going away from
// zero.
namespace Money {

// The company's decimals when its profile gives none.
constexpr int defaultDecimals = 2;

namespace detail {

inline constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
inline constexpr qint64 kWholeTens[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL,
                                        1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                                        100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                                        100000000000000000LL, 1000000000000000000LL};
inline constexpr int kMostDecimals = 18;

// The minor units worked out in floating point, where that is sure to give what the decimal rule gives. The decimal
// lies within 5e-15 of the amount (relative), and the product amount × 10^decimals within 2^-53 of the exact one, so
// the decimal's minor units lie within 6e-15 × |scaled| of `scaled`; a scaled value farther than 2^-46 × |scaled|
// (1.4e-14) from a half rounds to the same whole number either way. Closer to a half, for a very large amount and
// for more decimals than a company keeps, the decimal digits decide.
inline std::optional<qint64> quickMinor(double amount, int decimals)
{
    if (decimals < 0 || decimals > 6)
        return std::nullopt;
    const double scaled = amount * kTens[decimals];
    if (!(std::fabs(scaled) < 0x1p52)) // NaN and infinities too; below 2^52 the fraction is exact
        return std::nullopt;
    const double down = std::floor(scaled);
    const double fraction = scaled - down;
    if (!(std::fabs(fraction - 0.5) > 0x1p-46 * std::fabs(scaled)))
        return std::nullopt;
    return qint64(fraction < 0.5 ? down : down + 1);
}

// The minor units by the decimal rule on the amount's 15 significant digits; nothing for NaN, infinities and
// amounts whose minor units do not fit in 64 bits.
inline std::optional<qint64> decimalMinor(double amount, int decimals)
{
    if (!std::isfinite(amount) || decimals < 0 || decimals > kMostDecimals)
        return std::nullopt;
    if (amount == 0)
        return 0;
    // "d.dddddddddddddde±x": 15 significant digits and the power of ten of the first.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, std::fabs(amount), std::chars_format::scientific, 14);
    qint64 digits = text[0] - '0';
    for (int i = 2; i < 16; ++i)
        digits = digits * 10 + (text[i] - '0');
    const char* exponentText = text + 17; // past "e"
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, written.ptr, exponent);
    // digits × 10^shift minor units
    const int shift = exponent - 14 + decimals;
    qint64 units = 0;
    if (shift >= 0) {
        if (shift > kMostDecimals || digits > std::numeric_limits<qint64>::max() / kWholeTens[shift])
            return std::nullopt;
        units = digits * kWholeTens[shift];
    } else if (-shift <= 15) { // further down even the largest 15 digits are below half a unit
        const qint64 unit = kWholeTens[-shift];
        units = digits / unit + (2 * (digits % unit) >= unit ? 1 : 0);
    }
    return amount < 0 ? -units : units;
}

inline std::optional<qint64> minorUnits(double amount, int decimals)
{
    if (const std::optional<qint64> units = quickMinor(amount, decimals))
        return units;
    return decimalMinor(amount, decimals);
}

} // namespace detail

// The amount rounded to that many decimals by the decimal it stands for, a half away from zero (12.825 → 12.83,
// 1.005 → 1.01, -2.675 → -2.68). A negative amount that rounds to nothing gives minus zero. NaN, infinities and
// amounts with more minor units than a double holds come back as they are.
inline double round(double amount, int decimals)
{
    const std::optional<qint64> units = detail::minorUnits(amount, decimals);
    if (!units || std::llabs(*units) > (qint64(1) << 53))
        return amount;
    if (*units == 0)
        return amount < 0 ? -0.0 : 0.0;
    return double(*units) / detail::kTens[decimals];
}

// The amount as a whole number of minor units (0.01 for 2 decimals), rounded as round() rounds; 0 for NaN,
// infinities and amounts beyond 64-bit minor units.
inline qint64 minor(double amount, int decimals)
{
    return detail::minorUnits(amount, decimals).value_or(0);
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
