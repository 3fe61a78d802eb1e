#include "core/tax_accounting_engine.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "core/number_text.h"

#include <optional>
#include <tuple>

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A value as a real: numbers as they are, anything else through its text; nothing when it does not read.
std::optional<double> readNumber(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble();
    return NumberText::read(value.toString());
}

// A quantity: missing counts as 0, anything present must be a number.
double readQuantity(const QVariant& value, int lineIndex)
{
    if (value.isNull())
        return 0;
    const std::optional<double> quantity = readNumber(value);
    if (!quantity)
        throw AppException(QStringLiteral("The quantity of line %1 is not a number.").arg(lineIndex + 1));
    return *quantity;
}

} // namespace

QVariantMap TaxAccountingEngine::calculateTaxBreakdownMetrics(const QList<QVariantMap>& lines, bool taxEnabled,
                                                              TaxCharge charge, const QString& discountType,
                                                              double discountPercent, double discountAmount, int decimals)
{
    struct Line { double price, qty, taxPercent, gross; };
    QList<Line> parsed;
    parsed.reserve(lines.size());
    QList<double> grossAmounts;
    grossAmounts.reserve(lines.size());
    qint64 subtotalUnits = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& input = lines.at(i);
        const double price = readNumber(input.value(QStringLiteral("price"))).value_or(0);
        const double qty = readQuantity(input.value(QStringLiteral("qty")), i);
        const double taxPercent = readNumber(input.value(QStringLiteral("tax_percent"))).value_or(0);
        // A line's amount is rounded to the currency's minor units, as it is printed.
        const double gross = Money::round(price * qty, decimals);
        parsed.append({price, qty, taxPercent, gross});
        grossAmounts.append(gross);
        subtotalUnits += Money::minor(gross, decimals);
    }
    const double subtotal = Money::fromMinor(subtotalUnits, decimals);

    double percent = 0;
    double discount = 0;
    const QString type = discountType.toUpper();
    if (type == QLatin1String("PERCENT")) {
        percent = std::min(std::max(0.0, discountPercent), 100.0);
        discount = percent / 100 * subtotal;
    } else if (type == QLatin1String("AMOUNT")) {
        discount = std::min(std::max(0.0, discountAmount), subtotal);
        percent = subtotal > 0 ? discount / subtotal * 100 : 0;
    }
    // The discount is a money amount: whole minor units, spread over the lines with a positive amount in
    // proportion to it, each share between 0 and its line's amount, the shares adding up to the discount.
    const QList<double> shares = Money::split(std::max(0.0, std::min(discount, subtotal)), grossAmounts, decimals);
    qint64 discountUnits = 0;
    for (const double share : shares)
        discountUnits += Money::minor(share, decimals);
    discount = Money::fromMinor(discountUnits, decimals);

    qint64 taxUnits = 0;
    QVariantList resultLines;
    resultLines.reserve(parsed.size());
    for (int i = 0; i < parsed.size(); ++i) {
        const Line& line = parsed.at(i);
        const double share = shares.at(i);
        const double taxable = Money::fromMinor(Money::minor(line.gross, decimals) - Money::minor(share, decimals), decimals);
        const double tax = taxEnabled ? lineTax(taxable, line.taxPercent, charge, decimals) : 0;
        taxUnits += Money::minor(tax, decimals);
        resultLines.append(QVariantMap{{QStringLiteral("price"), line.price},
                                       {QStringLiteral("qty"), line.qty},
                                       {QStringLiteral("tax_percent"), line.taxPercent},
                                       {QStringLiteral("gross_amount"), line.gross},
                                       {QStringLiteral("discount_amount"), share},
                                       {QStringLiteral("taxable_amount"), taxable},
                                       {QStringLiteral("tax_amount"), tax}});
    }
    const double totalTax = Money::fromMinor(taxUnits, decimals);
    const double taxable = Money::fromMinor(subtotalUnits - discountUnits, decimals);

    return {{QStringLiteral("subtotal"), subtotal},
            {QStringLiteral("discount"), discount},
            {QStringLiteral("discount_amount"), discount},
            {QStringLiteral("discount_percent"), percent},
            {QStringLiteral("taxable_amount"), taxable},
            {QStringLiteral("tax"), totalTax},
            {QStringLiteral("total_tax"), totalTax},
            {QStringLiteral("grand_total"), Money::fromMinor(subtotalUnits - discountUnits + taxUnits, decimals)},
            {QStringLiteral("lines"), resultLines}};
}

bool TaxAccountingEngine::isInterState(const QString& taxRegime, const QString& companyState, const QString& partyState)
{
    if (taxRegime.trimmed().compare(QLatin1String("INDIAN_GST"), Qt::CaseInsensitive) != 0)
        return false;
    const QString party = partyState.trimmed();
    return !party.isEmpty() && party.compare(companyState.trimmed(), Qt::CaseInsensitive) != 0;
}

TaxCharge TaxAccountingEngine::chargeOf(bool isInterState, const QString& taxRegime)
{
    return !isInterState && taxRegime.trimmed().compare(QLatin1String("INDIAN_GST"), Qt::CaseInsensitive) == 0
        ? TaxCharge::halves
        : TaxCharge::wholeRate;
}

double TaxAccountingEngine::lineTax(double taxable, double taxPercent, TaxCharge charge, int decimals)
{
    if (!(taxable > 0) || !(taxPercent > 0))
        return 0;
    if (charge == TaxCharge::halves) {
        // CGST and SGST: each at half the rate on the taxable value, rounded on its own.
        const qint64 half = Money::minor(taxPercent / 200 * taxable, decimals);
        return Money::fromMinor(2 * half, decimals);
    }
    return Money::round(taxPercent / 100 * taxable, decimals);
}

TaxBreakdownResult TaxAccountingEngine::computeBreakdown(bool isInterState, const QString& taxRegime, double totalTax,
                                                         int decimals)
{
    TaxBreakdownResult result;
    const double tax = Money::round(totalTax, decimals);
    if (Money::compare(tax, 0, decimals) <= 0)
        return result;
    if (taxRegime.trimmed().toUpper() == QLatin1String("INDIAN_GST")) {
        if (isInterState)
            result.igst = tax;
        else if (const qint64 units = Money::minor(tax, decimals); units % 2 == 0)
            result.cgst = result.sgst = Money::fromMinor(units / 2, decimals);
        else
            std::tie(result.cgst, result.sgst) = Money::halves(tax, decimals);
    } else {
        result.vat = tax;
    }
    return result;
}
