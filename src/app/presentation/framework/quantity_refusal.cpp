/*
 * Turns a number that cannot be accepted into the text shown to the user. Typed text is judged by
 * a chain of checks whose order decides which reason wins, while single figures and totals are
 * measured against FigureBound at the company's decimals. The optional results are empty when the
 * figure can be held. A line total is first worked out with its tax, then checked.
 */
#include "presentation/framework/quantity_refusal.h"

#include "core/money.h"
#include "core/number_text.h"
#include "core/tax_accounting_engine.h"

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
    // Tested before wholeness, so a huge number with a fraction is called too large.
    if (*number >= largestQuantity)
        return QStringLiteral("Quantity %1 is far too large.").arg(text);
    if (*number != std::floor(*number))
        return QStringLiteral("Quantity %1 is not a whole number.").arg(text);
    // A whole number in range, such as 5, also ends here: the function never reports success, so
    // call it only for a quantity already refused.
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

double taxedLineTotal(double quantity, double rate, const CompanyCurrency& currency, double taxPercent)
{
    const double amount = quantity * rate;
    if (!std::isfinite(amount) || FigureBound::heldFault(amount, FigureBound::Kind::amount, currency.decimals)
                                      != FigureBound::Fault::none)
        return amount; // beyond what rounding in minor units reads: refused as it is
    const double gross = Money::round(amount, currency.decimals);
    const double tax = TaxAccountingEngine::lineTax(gross, taxPercent, TaxCharge::wholeRate, currency.decimals);
    // Added in minor units to keep binary fractions out of the sum: at 2 decimals, 20.50 and a tax
    // of 2.05 give 2050 + 205 = 2255, so 22.55.
    return Money::fromMinor(Money::minor(gross, currency.decimals) + Money::minor(tax, currency.decimals), currency.decimals);
}

std::optional<QString> lineTotalRefusal(double quantity, double rate, const CompanyCurrency& currency, double taxPercent)
{
    const double total = taxedLineTotal(quantity, rate, currency, taxPercent);
    // Checked again with tax included, since tax can push an amount that fits past the limit; an
    // amount already beyond it arrives unrounded and fails here.
    const FigureBound::Fault fault = FigureBound::heldFault(total, FigureBound::Kind::amount, currency.decimals);
    if (fault == FigureBound::Fault::none)
        return std::nullopt;
    return FigureBound::refusal(fault, FigureBound::Kind::amount, total, currency, QStringLiteral("Line total"));
}

std::optional<QString> documentTotalRefusal(double documentTotal, double added, const CompanyCurrency& currency)
{
    // For a replaced line `added` is the difference: 200 becoming 150 adds -50, so 500 is checked
    // as 450.
    const double total = documentTotal + added;
    const FigureBound::Fault fault = FigureBound::heldFault(total, FigureBound::Kind::amount, currency.decimals);
    if (fault == FigureBound::Fault::none)
        return std::nullopt;
    return FigureBound::refusal(fault, FigureBound::Kind::amount, total, currency, QStringLiteral("Grand total"));
}
