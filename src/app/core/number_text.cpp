/*
 * Converts between doubles and text in both directions. On the printing side, fixed and quantity
 * round through Money::round before formatting, and money, rate and percent are built on those
 * two. On the reading side, typed text is checked character by character in read, which readWhole
 * narrows to whole numbers and stored uses for values held as text. Unreadable input comes back as
 * nothing from these, whereas lenient bypasses read and turns it into 0.
 */
#include "core/number_text.h"

#include "core/money.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NumberText {
namespace {

bool isDigit(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// The lengths of the comma-separated groups before the decimal point form a grouping people write: the first group
// has 1 to 3 digits, the last exactly 3, and those between are all 3 (1,000,000) or all 2 (1,00,00,000) with a
// first group no longer than them.
bool validGrouping(const std::vector<qsizetype>& groups)
{
    // A single group means no comma was typed, so its length is free, even zero as in ".5"; read
    // counts the digits separately.
    if (groups.size() == 1)
        return true;
    const qsizetype first = groups.front();
    if (first < 1 || first > 3 || groups.back() != 3)
        return false;
    if (groups.size() == 2)
        return true;
    const qsizetype middle = groups[1];
    // "1,00,000" gives groups 1, 2, 3 and passes; "100,00,000" gives 3, 2, 3 and fails because its
    // first group is longer than the middle one.
    if ((middle != 2 && middle != 3) || first > middle)
        return false;
    return std::all_of(groups.begin() + 1, groups.end() - 1, [middle](qsizetype g) { return g == middle; });
}

} // namespace

QString fixed(double value, int decimals)
{
    const int places = std::max(0, decimals);
    // Rounding has to come before formatting, since QString::number works on the binary value:
    // 1.005 is held slightly below that and would print as "1.00".
    QString text = QString::number(Money::round(value, places), 'f', places);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1); // -0.001 prints as 0.00
    return text;
}

QString money(const QString& symbol, double value, int decimals)
{
    return symbol.isEmpty() ? fixed(value, decimals) : symbol + QLatin1Char(' ') + fixed(value, decimals);
}

QString real(double value)
{
    // Fixed notation: a price of a million reads "1000000.0", never "1e+06".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // NaN and infinity are left without the suffix.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString quantity(double value)
{
    QString text = QString::number(Money::round(value, 6), 'f', QLocale::FloatingPointShortest);
    // Money::round returns minus zero for a tiny negative such as -0.0000001, which would print
    // with its sign.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString rate(double value, int leastDecimals)
{
    const QString shortest = quantity(value);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    // "12.5" has size 4 and its point at 2, so 1 decimal; with leastDecimals 2 it is reprinted by
    // fixed as "12.50".
    const int decimals = point < 0 ? 0 : int(shortest.size() - point - 1);
    return decimals >= leastDecimals ? shortest : fixed(value, leastDecimals);
}

QString percent(double value, int leastDecimals)
{
    return rate(value, leastDecimals) + QLatin1Char('%');
}

std::optional<double> read(QStringView text, std::optional<double> whenBlank)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return whenBlank;
    QString plain; // the number without its grouping commas, as the C locale reads it
    plain.reserve(t.size());
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            plain += u'-';
        ++i;
    }
    // Starting with one empty group makes a leading comma leave a first group of 0 and a trailing
    // comma a last group of 0, both of which validGrouping refuses.
    std::vector<qsizetype> groups{0};
    qsizetype digits = 0;
    for (; i < t.size() && (isDigit(t[i]) || t[i] == u','); ++i) {
        if (t[i] == u',') {
            groups.push_back(0);
        } else {
            plain += t[i];
            ++groups.back();
            ++digits;
        }
    }
    if (!validGrouping(groups))
        return std::nullopt;
    if (i < t.size() && t[i] == u'.') {
        plain += u'.';
        for (++i; i < t.size() && isDigit(t[i]); ++i) {
            plain += t[i];
            ++digits;
        }
    }
    // Leftover characters refuse the whole text: "5.000,00" stops at the comma. The digit count
    // refuses a lone sign or point.
    if (i != t.size() || digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> readWhole(QStringView text, std::optional<qint64> whenBlank)
{
    if (text.trimmed().isEmpty())
        return whenBlank;
    constexpr double largestExact = 9007199254740992.0; // 2^53: every whole number up to it is held exactly
    const std::optional<double> value = read(text);
    // The size limit also keeps the cast below within the range of qint64.
    if (!value || std::floor(*value) != *value || std::fabs(*value) > largestExact)
        return std::nullopt;
    return static_cast<qint64>(*value);
}

double lenient(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

std::optional<double> stored(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Numbers skip the text route, where an exponent in their printed form would make read
        // refuse them.
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    default:
        return read(value.toString());
    }
}

} // namespace NumberText
