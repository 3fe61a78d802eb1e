/*
 * Works out a document's tax in steps that must agree with each other. isInterState places the
 * sale, chargeOf turns that into a way of charging, and the line figures are then made under that
 * charge. computeBreakdown later splits the summed tax by the same regime and place, so callers
 * should pass it the same isInterState answer they gave chargeOf; a total charged in halves then
 * divides evenly. The functions keep no state, and the amounts they return are rounded to the
 * given decimals.
 */
#include "core/tax_accounting_engine.h"

#include "core/app_exception.h"
#include "core/document_figures.h"
#include "core/money.h"
#include "core/number_text.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// Tells the types taken as they are from those read through their text. A bool is not among them,
// so it goes the text way.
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
    // Unlike a price or a tax rate, a quantity that is present but unreadable stops the whole
    // calculation. The line index counts from 0, so the message adds 1.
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
    QList<PricedLine> parsed;
    parsed.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& input = lines.at(i);
        // An unreadable price or rate counts as 0, so the line stays in its place with no amount
        // or no tax. No line is skipped, which keeps `parsed` in step with the input and makes the
        // quantity's line number right.
        parsed.append({readNumber(input.value(QStringLiteral("price"))).value_or(0), readQuantity(input.value(QStringLiteral("qty")), i),
                       readNumber(input.value(QStringLiteral("tax_percent"))).value_or(0)});
    }
    const DocumentFigures figures = documentFigures(parsed, taxEnabled, charge, discountType, discountPercent, discountAmount, decimals);
    // The figures stay whole minor units until this conversion, so sums are made on integers and
    // carry no binary fractions. With 2 decimals, 1050 units become 10.50.
    const auto amount = [decimals](qint64 units) { return Money::fromMinor(units, decimals); };

    QVariantList resultLines;
    resultLines.reserve(parsed.size());
    for (int i = 0; i < parsed.size(); ++i) {
        const PricedLine& line = parsed.at(i);
        // Figures are matched to their lines by position, so documentFigures has to return one per
        // parsed line in the same order.
        const DocumentFigures::Line& figured = figures.lines.at(i);
        resultLines.append(QVariantMap{{QStringLiteral("price"), line.price},
                                       {QStringLiteral("qty"), line.qty},
                                       {QStringLiteral("tax_percent"), line.taxPercent},
                                       {QStringLiteral("gross_amount"), amount(figured.gross)},
                                       {QStringLiteral("discount_amount"), amount(figured.discount)},
                                       {QStringLiteral("taxable_amount"), amount(figured.taxable)},
                                       {QStringLiteral("tax_amount"), amount(figured.tax)}});
    }
    // The discount and the tax each appear under two keys holding the same amount; a change to one
    // key must be made to its twin.
    return {{QStringLiteral("subtotal"), amount(figures.subtotal)},
            {QStringLiteral("discount"), amount(figures.discount)},
            {QStringLiteral("discount_amount"), amount(figures.discount)},
            {QStringLiteral("discount_percent"), figures.discountPercent},
            {QStringLiteral("taxable_amount"), amount(figures.taxable())},
            {QStringLiteral("tax"), amount(figures.tax)},
            {QStringLiteral("total_tax"), amount(figures.tax)},
            {QStringLiteral("grand_total"), amount(figures.grandTotal())},
            {QStringLiteral("lines"), resultLines}};
}

bool TaxAccountingEngine::isInterState(const QString& taxRegime, const QString& companyState, const QString& partyState)
{
    // Only the code INDIAN_GST passes. A blank regime is not inter-state here, although
    // TaxRegime::isIndia counts a blank one as Indian.
    if (taxRegime.trimmed().compare(QLatin1String("INDIAN_GST"), Qt::CaseInsensitive) != 0)
        return false;
    const QString party = partyState.trimmed();
    // " kerala" and "Kerala" are the same state. When the company's own state is blank, any party
    // state that is given differs from it and makes the document inter-state.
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
    // Written as negated comparisons so that a NaN, which fails every comparison, also gives 0
    // instead of reaching the rounding.
    if (!(taxable > 0) || !(taxPercent > 0))
        return 0;
    if (charge == TaxCharge::halves) {
        // CGST and SGST: each at half the rate on the taxable value, rounded on its own.
        const qint64 half = Money::minor(taxPercent / 200 * taxable, decimals);
        // Doubling the rounded half keeps the total even in minor units. At 5% on 10.24 with 2
        // decimals, the half is 0.256, so 26 units, and the tax is 0.52; the whole rate would give
        // 0.512, rounded to 0.51.
        return Money::fromMinor(2 * half, decimals);
    }
    return Money::round(taxPercent / 100 * taxable, decimals);
}

TaxBreakdownResult TaxAccountingEngine::computeBreakdown(bool isInterState, const QString& taxRegime, double totalTax,
                                                         int decimals)
{
    TaxBreakdownResult result;
    const double tax = Money::round(totalTax, decimals);
    // Tested after rounding, so a total of 0.004 at 2 decimals also leaves every component at 0.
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
