/*
 * Turns doubles into display text with a point as decimal separator, independent of the system
 * locale.
 */
#include "presentation/number_text.h"

#include <QLocale>
#include <cmath>

namespace NumberText {

QString shortest(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // An infinity or NaN keeps its bare text.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString amount(const QString& currencySymbol, double value, int decimalPlaces)
{
    return currencySymbol + QLatin1Char(' ') + QString::number(value, 'f', decimalPlaces);
}

} // namespace NumberText
