/*
 * Builds the text of a voucher number from its prefix, year label and counter; both functions work
 * from their arguments alone.
 */
#include "core/voucher_number.h"

#include <algorithm>

namespace VoucherNumber {

QString yearLabel(const QDate& fyStart, const QDate& fyEnd)
{
    if (fyStart.month() == 1 && fyStart.day() == 1 && fyEnd.month() == 12 && fyEnd.day() == 31)
        return QString::number(fyStart.year());
    return QString::number(fyStart.year()).mid(2) + QLatin1Char('-') + QString::number(fyEnd.year()).mid(2);
}

QString compose(const QString& prefix, const QString& yearLabel, int paddingLength, qint64 counter)
{
    // The clamp keeps a negative or huge padding within 0 to 64. Counter 12 padded to 4 gives
    // 0012, while 12345 stays whole.
    const QString counterText = QString::number(counter).rightJustified(std::clamp(paddingLength, 0, 64), QLatin1Char('0'));
    return (prefix.isEmpty() ? QStringLiteral("DOC") : prefix) + QLatin1Char('/') + yearLabel + QLatin1Char('/') + counterText;
}

} // namespace VoucherNumber
