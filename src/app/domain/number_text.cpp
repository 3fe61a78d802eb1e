/*
 * Writes numbers as text through QString::number, so the decimal point is a dot in every locale,
 * and reads numbers out of loosely typed values without failing.
 */
#include "domain/number_text.h"

#include <cmath>

namespace NumberText {

QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', std::max(0, decimals));
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1); // -0.001 prints as 0.00
    return text;
}

QString money(const QString& symbol, double value, int decimals)
{
    return symbol + QLatin1Char(' ') + fixed(value, decimals);
}

QString real(double value)
{
    // Fixed notation: a price of a million reads "1000000.0", never "1e+06".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Infinities and NaN stay as they are; 3 is first "3" and then "3.0".
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString wholePercent(double value)
{
    return fixed(value, 0) + QLatin1Char('%');
}

double lenient(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

} // namespace NumberText
