/*
 * Turns stored values into figures by one of two routes. The strict route, required and a Row's
 * call operator, either returns the number or throws with the text built by refusal. The lenient
 * route, money, flag and Row::shown, never throws and leaves an unreadable value empty or as a
 * dash. Row binds one row to the text saying where it stands, so that every refusal from it names
 * the same place.
 */
#include "core/stored_figure.h"

#include "core/app_exception.h"
#include "core/number_text.h"

namespace StoredFigure {

double required(const QVariant& value, const QString& where, const QString& what)
{
    if (const std::optional<double> read = NumberText::stored(value))
        return *read;
    throw AppException(refusal(value, where, what));
}

QString refusal(const QVariant& value, const QString& where, const QString& what)
{
    const QString held = value.isNull() ? QStringLiteral("(none)") : QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return QStringLiteral("%1: the stored %2 %3 cannot be read.").arg(where, what, held);
}

int requiredDecimals(const QVariant& decimalPlaces)
{
    bool whole = false;
    // The value is read through its text, so a stored 2 passes, while 2.5 or a blank leaves
    // `whole` false and is refused.
    const int places = decimalPlaces.toString().trimmed().toInt(&whole);
    if (whole && places >= 0 && places <= 6)
        return places;
    const QString held = decimalPlaces.isNull() ? QStringLiteral("(none)") : QLatin1Char('"') + decimalPlaces.toString() + QLatin1Char('"');
    throw AppException(QStringLiteral("Company profile: the stored decimal places %1 cannot be read. Set the decimals in the "
                                      "company profile; nothing is posted until then.")
                           .arg(held));
}

std::optional<bool> flag(const QVariant& value)
{
    const std::optional<double> read = NumberText::stored(value);
    // Only exactly 0 or 1 decides; a stored 2 or 0.5 gives nothing rather than counting as yes.
    if (read && (*read == 0 || *read == 1))
        return *read == 1;
    return std::nullopt;
}

QString money(const QString& symbol, const QVariant& value, int decimals)
{
    return shown(value, [&](double figure) { return NumberText::money(symbol, figure, decimals); });
}

QString shownUnread()
{
    return QStringLiteral("Some stored figures could not be read: they are shown as \u201c\u2014\u201d.");
}

QString line(int place, const QString& name, const QString& document)
{
    return QStringLiteral("Line %1 (%2) of %3").arg(place).arg(name, document);
}

double Row::operator()(const char* key, const QString& what) const
{
    return required(_row.value(QLatin1String(key)), _where, what);
}

std::optional<double> Row::shown(const char* key) const
{
    return NumberText::stored(_row.value(QLatin1String(key)));
}

} // namespace StoredFigure
