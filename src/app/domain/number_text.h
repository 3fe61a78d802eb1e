#pragma once

#include <QString>
#include <QVariant>

// Numbers as printed documents and lists write them, and the lenient reading of numbers out of row maps.
namespace NumberText {

// Fixed-point with exactly `decimals` decimals, rounded to the nearest; an exact half goes away from zero
// (0.125 → "0.13"), a decimal that a double cannot hold rounds by the value held (1.005 → "1.00").
// A result that rounds to zero never carries a minus sign.
QString fixed(double value, int decimals);
// An amount with the company's currency symbol: "<symbol> <fixed(value, decimals)>" ("₹ 1062.00").
QString money(const QString& symbol, double value, int decimals);
// The shortest form that reads back to the same value, with a fractional part always shown: 3 → "3.0",
// 2.5 → "2.5".
QString real(double value);
// Rounded to a whole number as fixed() rounds, with a percent sign: 18 → "18%", 12.5 → "13%".
QString wholePercent(double value);
// The value's text form read as a real number; absent, empty or unreadable gives 0 (5, 5.0 and "5" read 5).
double lenient(const QVariant& value);

} // namespace NumberText
