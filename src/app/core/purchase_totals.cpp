/*
 * Computes a purchase bill's totals by handing its lines to the tax engine and copying the
 * resulting metrics into a struct. The map keys written and read here must match the engine's
 * spelling, because a missing key reads as 0 without any error.
 */
#include "core/purchase_totals.h"

PurchaseTotals purchaseTotals(const QList<PurchaseLineFigures>& lines, bool taxApplies, bool interState,
                              const QString& taxRegime, int decimals)
{
    QList<QVariantMap> rows;
    rows.reserve(lines.size());
    for (const PurchaseLineFigures& line : lines)
        rows.append({{QStringLiteral("price"), line.cost}, {QStringLiteral("qty"), line.quantity},
                     {QStringLiteral("tax_percent"), line.taxPercent}});
    const QVariantMap metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        rows, taxApplies, TaxAccountingEngine::chargeOf(interState, taxRegime), QStringLiteral("NONE"), 0, 0, decimals);
    PurchaseTotals totals;
    totals.subtotal = metrics.value(QStringLiteral("subtotal")).toDouble();
    totals.totalTax = metrics.value(QStringLiteral("tax")).toDouble();
    // The split is taken from the finished total tax, not line by line, so it starts from the same
    // figure the bill shows.
    totals.tax = TaxAccountingEngine::computeBreakdown(interState, taxRegime, totals.totalTax, decimals);
    totals.grandTotal = metrics.value(QStringLiteral("grand_total")).toDouble();
    for (const QVariant& line : metrics.value(QStringLiteral("lines")).toList())
        totals.lineTax << line.toMap().value(QStringLiteral("tax_amount")).toDouble();
    return totals;
}
