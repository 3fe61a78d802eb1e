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

// How a document's tax is charged. Under Indian GST within the company's state the tax is two taxes, CGST and
// SGST, each charged at half the rate on the taxable value and rounded on its own: they are always equal and the
// tax is their sum. Every other document (IGST across states, VAT) is charged at the whole rate, rounded once.
enum class TaxCharge { wholeRate, halves };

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
    // the discount; a line's tax is lineTax() of its taxable amount under `charge`, and the totals are the sums
    // of the lines. Throws when a quantity is not a number.
    static QVariantMap calculateTaxBreakdownMetrics(const QList<QVariantMap>& lines, bool taxEnabled, TaxCharge charge,
                                                    const QString& discountType = QStringLiteral("NONE"),
                                                    double discountPercent = 0, double discountAmount = 0,
                                                    int decimals = Money::defaultDecimals);

    // The one place-of-supply rule of every document: Indian GST (any case) to a party whose state differs
    // from the company's is inter-state. States compare trimmed and in any case; a party without a state (a
    // cash or UPI sale without a customer, a blank place of supply) takes the company's own state. Every other
    // regime is never inter-state.
    static bool isInterState(const QString& taxRegime, const QString& companyState, const QString& partyState);

    // Halves for Indian GST (any case) within the state, the whole rate otherwise.
    static TaxCharge chargeOf(bool isInterState, const QString& taxRegime);

    // The tax of one line on its taxable value at the rate (per cent), in minor units: under `halves` twice the
    // half-rate tax rounded (CGST and SGST each), else the whole-rate tax rounded once. 0 for a taxable value or a
    // rate of 0 or below.
    static double lineTax(double taxable, double taxPercent, TaxCharge charge, int decimals = Money::defaultDecimals);

    // Splits the total tax, rounded to the minor units: "INDIAN_GST" (any case) across states into IGST; within
    // the state into CGST and SGST, each half of a total figured in halves (lineTax), which is even in minor units
    // (a total stored before taxes were figured in halves may be odd: then the first half is rounded up and the
    // second is the remainder, as it was posted); every other regime into VAT. Nothing when the total is 0 or below.
    static TaxBreakdownResult computeBreakdown(bool isInterState, const QString& taxRegime, double totalTax,
                                               int decimals = Money::defaultDecimals);
};
