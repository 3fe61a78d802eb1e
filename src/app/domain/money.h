#pragma once

#include <QString>
#include <cmath>

// Money and quantities are doubles as the company file stores them. The few roundings of the postings
// go through round(); amounts are compared with a tolerance, never with ==.
namespace Money {

// The amount written with that many decimals and read back (ties away from zero, as the text form rounds).
inline double round(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals).toDouble();
}

// Two amounts that differ by less than the tolerance count as equal.
inline bool same(double a, double b, double tolerance = 1e-6)
{
    return std::fabs(a - b) < tolerance;
}

} // namespace Money
