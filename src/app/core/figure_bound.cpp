#include "core/figure_bound.h"

#include "core/money.h"

#include <algorithm>
#include <cmath>

namespace FigureBound {
namespace {

constexpr int kDigitsHeld = 15;

// The shortest fixed form that reads back to the same double: "0.0000001", "1000000000", "99.9996".
QString shortest(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace

int decimals(Kind kind, int moneyDecimals)
{
    switch (kind) {
    case Kind::quantity:
        return quantityDecimals;
    case Kind::rate:
        return std::max(moneyDecimals, leastRateDecimals);
    case Kind::amount:
        break;
    }
    return moneyDecimals;
}

double limit(Kind kind, int moneyDecimals)
{
    // A rate is held like an amount: a line of one unit is its rate.
    const int places = kind == Kind::quantity ? quantityDecimals : moneyDecimals;
    return Money::detail::kTens[kDigitsHeld - std::clamp(places, 0, kDigitsHeld)];
}

Fault heldFault(double value, Kind kind, int moneyDecimals, bool mayBeNegative)
{
    if (!std::isfinite(value))
        return Fault::notANumber;
    if (!(std::fabs(value) < limit(kind, moneyDecimals)))
        return Fault::beyond;
    if (value < 0 && !mayBeNegative)
        return Fault::negative;
    return Fault::none;
}

Fault typedFault(double value, Kind kind, int moneyDecimals, bool mayBeNegative)
{
    if (const Fault held = heldFault(value, kind, moneyDecimals, mayBeNegative); held != Fault::none)
        return held;
    // Rounded to the kept decimals, a figure typed with no more of them stays as it is; a sum's binary noise lies far
    // below the last digit a double holds of it.
    const double kept = Money::round(value, decimals(kind, moneyDecimals));
    if (std::fabs(value - kept) > std::fabs(value) * 1e-14)
        return Fault::finer;
    return Fault::none;
}

QString text(double value, Kind kind, const CompanyCurrency& currency)
{
    const QString plain = shortest(value);
    if (kind == Kind::quantity || !currency.known())
        return plain;
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const int own = point < 0 ? 0 : int(plain.size() - point - 1);
    // Written out to the currency's decimals from its own digits: a figure past what the company's figures hold
    // (a refusal's) keeps its last digit, which rounding through the held digits would change.
    if (own <= currency.decimals) {
        QString padded = plain;
        if (currency.decimals > 0)
            padded += (point < 0 ? QStringLiteral(".") : QString()) + QString(currency.decimals - own, QLatin1Char('0'));
        return currency.symbol.isEmpty() ? padded : currency.symbol + QLatin1Char(' ') + padded;
    }
    return currency.symbol.isEmpty() ? plain : currency.symbol + QLatin1Char(' ') + plain;
}

Fault valuingRateFault(double value, int moneyDecimals)
{
    const Fault fault = typedFault(value, Kind::rate, moneyDecimals);
    if (fault != Fault::none)
        return fault;
    return value > 0 && Money::minor(value, moneyDecimals) == 0 ? Fault::belowUnit : Fault::none;
}

QString refusal(Fault fault, Kind kind, double value, const CompanyCurrency& currency, const QString& subject)
{
    const int moneyDecimals = currency.decimals;
    switch (fault) {
    case Fault::none:
        return {};
    case Fault::notANumber:
        return QStringLiteral("%1 is not a number.").arg(subject);
    case Fault::negative:
        return QStringLiteral("%1 %2 is below zero.").arg(subject, text(value, kind, currency));
    case Fault::finer:
        return QStringLiteral("%1 %2 has more than %3 decimals.")
            .arg(subject, text(value, kind, currency))
            .arg(decimals(kind, moneyDecimals));
    case Fault::beyond:
        return QStringLiteral("%1 %2 is more than the company's figures can hold.").arg(subject, text(value, kind, currency));
    case Fault::belowUnit: {
        const double unit = Money::fromMinor(1, moneyDecimals);
        const QString smallest = currency.known() ? currency.amount(unit) : NumberText::fixed(unit, moneyDecimals);
        return QStringLiteral("%1 %2 is below the smallest unit, %3.").arg(subject, text(value, kind, currency), smallest);
    }
    }
    return {};
}

QString sentence(const QString& text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

} // namespace FigureBound
