/*
 * Converts between variants, dates and text, with one ISO parser behind the reading functions.
 * They differ on unreadable input: parsing to a date throws, while the ISO day falls back to the
 * value's own text.
 */
#include "core/app_date.h"

#include "core/app_exception.h"

#include <QRegularExpression>

QDate AppDate::parse(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QDate:
        return value.toDate();
    default:
        break;
    }
    if (const auto parsed = parseIsoDateTime(value))
        return parsed->date();
    throw AppException(QStringLiteral("Invalid date format: \"%1\"").arg(value.toString()));
}

QString AppDate::isoDay(const QVariant& value)
{
    if (const auto parsed = parseIsoDateTime(value))
        return parsed->date().toString(Qt::ISODate);
    return value.toString();
}

QString AppDate::format(const QVariant& value)
{
    // Null gives empty text here, since parse would throw on it.
    if (value.isNull())
        return QString();
    static const QString display = QStringLiteral("dd/MM/yyyy");
    return parse(value).toString(display);
}

std::optional<QString> periodRefusal(const QDate& from, const QDate& to)
{
    // A missing or invalid end leaves the period open, and a single-day period is accepted.
    if (!from.isValid() || !to.isValid() || from <= to)
        return std::nullopt;
    return QStringLiteral("The From date %1 is after the To date %2.").arg(AppDate::format(from), AppDate::format(to));
}

QString isoDateTimeText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoDateTime(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    QString text = value.toString().trimmed();
    // Microsecond fractions are more than Qt reads: keep the milliseconds.
    static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
    // Digits are cut, not rounded: 10:00:00.123987 becomes 10:00:00.123. Three digits or fewer
    // stay untouched.
    text.replace(fraction, QStringLiteral("\\1"));
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}
