#pragma once

#include <QString>

// How the screens write numbers without a stated format.
namespace NumberText {

// The shortest decimal text that reads back as the same number; a whole number gets one decimal (250.0).
QString shortest(double value);
// Currency symbol, a space and the value with the given number of decimals.
QString amount(const QString& currencySymbol, double value, int decimalPlaces);

} // namespace NumberText
