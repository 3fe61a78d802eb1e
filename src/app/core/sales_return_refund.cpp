/*
 * Works out what a sales return pays back, product by product, from what was paid and what has
 * already come back. Each line refund is the difference between two cumulative shares, so
 * successive returns add up to the amount paid; refund then sums the lines in whole minor units
 * and splits the tax total.
 */
#include "core/sales_return_refund.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace SalesReturnRefund {
namespace {

// What was paid for the first `qty` units of the product (in minor units): its share by quantity, and the whole
// once everything sold has come back.
qint64 paidFor(double paid, double qty, double sold, int decimals)
{
    // The tolerance absorbs binary noise in summed fractional quantities. Nothing sold gives the
    // whole amount both before and after, so the share is 0 and no division by zero occurs.
    if (sold <= 0 || qty >= sold - 1e-9)
        return Money::minor(paid, decimals);
    return Money::minor(paid * qty / sold, decimals);
}

} // namespace

double ReturnableProduct::left() const
{
    return std::max(0.0, std::fabs(soldQty) - std::fabs(returnedQty));
}

LineRefund refundFor(const ReturnableProduct& product, double qty, int decimals, TaxCharge charge)
{
    // With 10.00 paid for 3 units returned singly, the cumulative shares 3.33, 6.67 and 10.00 give
    // refunds of 3.33, 3.34 and 3.33.
    const auto share = [&](double paid) {
        const qint64 after = paidFor(paid, product.returnedQty + qty, product.soldQty, decimals);
        const qint64 before = paidFor(paid, product.returnedQty, product.soldQty, decimals);
        return Money::fromMinor(std::max<qint64>(0, after - before), decimals);
    };
    LineRefund line;
    line.productId = product.productId;
    line.name = product.name;
    line.quantity = qty;
    line.rate = product.rate;
    line.taxPercent = product.taxPercent;
    line.gross = Money::round(qty * product.rate, decimals);
    line.taxable = share(product.paidTaxable);
    const qint64 paidTaxUnits = Money::minor(product.paidTax, decimals);
    // Working on one half and doubling keeps the refunded tax even: of 0.90 paid on 2 units,
    // returning 1 gives 0.23 twice, 0.46, where a direct share would be 0.45.
    if (charge == TaxCharge::halves && paidTaxUnits % 2 == 0)
        line.tax = Money::fromMinor(2 * Money::minor(share(Money::fromMinor(paidTaxUnits / 2, decimals)), decimals), decimals);
    else
        line.tax = share(product.paidTax);
    return line;
}

Refund refund(const ReturnableSale& sale, const QHash<qint64, double>& quantities, int decimals)
{
    Refund result;
    qint64 netUnits = 0;
    qint64 taxUnits = 0;
    for (const ReturnableProduct& product : sale.products) {
        // Products without an entry read as 0 and are skipped.
        const double qty = quantities.value(product.productId);
        if (qty <= 0)
            continue;
        const LineRefund line = refundFor(product, qty, decimals, TaxAccountingEngine::chargeOf(sale.interState, sale.taxRegime));
        netUnits += Money::minor(line.taxable, decimals);
        taxUnits += Money::minor(line.tax, decimals);
        result.lines << line;
    }
    result.netReturned = Money::fromMinor(netUnits, decimals);
    result.tax = Money::fromMinor(taxUnits, decimals);
    result.total = Money::fromMinor(netUnits + taxUnits, decimals);
    result.split = TaxAccountingEngine::computeBreakdown(sale.interState, sale.taxRegime, result.tax, decimals);
    return result;
}

} // namespace SalesReturnRefund
