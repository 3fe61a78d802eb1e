#pragma once

#include "core/money.h"

#include <QList>
#include <QString>
#include <QVariantMap>


// A document's total tax split into the components of the company's regime, in the currency's minor units.
struct TaxBreakdownResult {
    double cgst = 0; // central GST: Indian GST within the company's state
    double sgst = 0; // state GST: Indian GST within the company's state
    double igst = 0; // integrated GST: Indian GST across states
    double vat = 0;  // VAT, and the whole tax of every regime other than Indian GST
};

// The tax rules of every trading and service document: lines and totals with the header discount spread over
// the lines, the split of the total tax by regime, and the tax lines of a posting's journal.
class TaxAccountingEngine {
public:
    // Lines ("price", "qty", "tax_percent") → "subtotal", "discount", "discount_amount", "discount_percent",
    // "taxable_amount", "tax", "total_tax", "grand_total" and "lines" (one map per input line, same order:
    // "price", "qty", "tax_percent", "gross_amount", "discount_amount", "taxable_amount", "tax_amount").
    // discountType is "PERCENT", "AMOUNT" or anything else for none. Every amount is in the currency's minor
    // units (`decimals`): a line's amount is price × qty rounded; the discount is spread over the lines with a
    // positive amount in proportion to it, each share between 0 and the line's amount, the shares adding up to
    // the discount; a line's tax is rounded, and the totals are the sums of the lines. Throws when a quantity
    // is not a number.
    static QVariantMap calculateTaxBreakdownMetrics(const QList<QVariantMap>& lines, bool taxEnabled,
                                                    const QString& discountType = QStringLiteral("NONE"),
                                                    double discountPercent = 0, double discountAmount = 0,
                                                    int decimals = Money::defaultDecimals);

    // The one place-of-supply rule of every document: Indian GST (any case) to a party whose state differs
    // from the company's is inter-state. States compare trimmed and in any case; a party without a state (a
    // cash or UPI sale without a customer, a blank place of supply) takes the company's own state. Every other
    // regime is never inter-state.
    static bool isInterState(const QString& taxRegime, const QString& companyState, const QString& partyState);

    // Splits the total tax, rounded to the minor units: "INDIAN_GST" (any case) into CGST and SGST halves (the
    // first rounded, the second the remainder, so they add up to the tax), or IGST when inter-state; every other
    // regime into VAT. Nothing when the total is 0 or below.
    static TaxBreakdownResult computeBreakdown(bool isInterState, const QString& taxRegime, double totalTax,
                                               int decimals = Money::defaultDecimals);
};
