#include "presentation/framework/quantity_refusal.h"

#include "core/number_text.h"

#include <cmath>
#include <optional>

QString quantityRefusal(const QString& typed, const QString& notAboveZero)
{
    const QString text = typed.trimmed();
    const std::optional<double> number = NumberText::read(text);
    if (text.isEmpty() || (number && *number <= 0))
        return notAboveZero;
    if (!number)
        return QStringLiteral("Quantity \"%1\" is not a number.").arg(text);
    if (*number >= largestQuantity)
        return QStringLiteral("Quantity %1 is far too large.").arg(text);
    if (*number != std::floor(*number))
        return QStringLiteral("Quantity %1 is not a whole number.").arg(text);
    return notAboveZero;
}

std::optional<QString> figureRefusal(double value, FigureBound::Kind kind, const CompanyCurrency& currency,
                                     const QString& caption)
{
    const FigureBound::Fault fault = FigureBound::typedFault(value, kind, currency.decimals);
    if (fault == FigureBound::Fault::none)
        return std::nullopt;
    return FigureBound::sentence(FigureBound::refusal(fault, kind, value, currency, caption));
}

std::optional<QString> lineTotalRefusal(double quantity, double rate, const CompanyCurrency& currency)
{
    const double total = quantity * rate;
    const FigureBound::Fault fault = FigureBound::heldFault(total, FigureBound::Kind::amount, currency.decimals);
    if (fault == FigureBound::Fault::none)
        return std::nullopt;
    return FigureBound::refusal(fault, FigureBound::Kind::amount, total, currency, QStringLiteral("Line total"));
}
