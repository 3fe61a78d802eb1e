#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Numbers as printed documents and lists write them, the one reading of numbers that people type, and the
// lenient reading of numbers stored in row maps.
namespace NumberText {

// Fixed-point with exactly `decimals` decimals, rounded as Money::round rounds: by the decimal the value stands for,
// a half away from zero (0.125 → "0.13", 1.005 → "1.01").
// A result that rounds to zero never carries a minus sign.
QString fixed(double value, int decimals);
// An amount with the company's currency symbol: "<symbol> <fixed(value, decimals)>" ("₹ 1062.00"); the figure alone without one.
QString money(const QString& symbol, double value, int decimals);
// The shortest form that reads back to the same value, with a fractional part always shown: 3 → "3.0",
// 2.5 → "2.5".
QString real(double value);
// A quantity as people write it: a whole number without decimals ("53"), a fraction in its shortest form ("2.5",
// "0.125"); beyond six decimals it is rounded (a sum's binary noise never shows).
QString quantity(double value);
// A tax rate as it was charged: at least `leastDecimals` decimals, and every further decimal the rate has (up to six,
// so a sum's binary noise never shows): rate(18) → "18", rate(12.5) → "12.5", rate(0.25, 2) → "0.25",
// rate(5, 2) → "5.00", rate(0.125, 2) → "0.125".
QString rate(double value, int leastDecimals = 0);
// The same with a percent sign: 18 → "18%", 12.5 → "12.5%", 0.25 → "0.25%".
QString percent(double value, int leastDecimals = 0);
// A number as a person types it: blanks around it, an optional sign, digits with "." as the decimal point, and the
// digits before the point either plain or grouped by commas in threes or the Indian way ("5,000", "1,00,000",
// "12,345.50"). Everything else gives nothing: letters, other separators ("5.000,00", "1,0000"), exponents, NaN,
// infinity and values beyond a double's range. Blank text gives `whenBlank`.
std::optional<double> read(QStringView text, std::optional<double> whenBlank = std::nullopt);
// The same reading for a whole number: "10" and "10.0" give 10; a fraction or a value beyond ±2^53 gives nothing.
std::optional<qint64> readWhole(QStringView text, std::optional<qint64> whenBlank = std::nullopt);
// A stored value (a number or its text) read as a real number; absent, empty or unreadable gives 0 (5, 5.0 and
// "5" read 5). Only for values the program wrote itself, never for what a person typed.
double lenient(const QVariant& value);
// A stored value read strictly, for a figure that must not be made up: a finite number as it is, or a text as `read`
// takes it; nothing for none, a blank or anything else.
std::optional<double> stored(const QVariant& value);

} // namespace NumberText
