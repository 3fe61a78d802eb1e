/*
 * Checks how purchase lines become a subtotal, a tax split and a grand total. A table of cases
 * first asks the tax engine whether the supply crosses states, then passes that answer with two
 * fixed lines to purchaseTotals and compares the figures. A separate test pins the rounding of the
 * two half-rate taxes on a very small line.
 */
#include "core/purchase_totals.h"
#include "core/tax_accounting_engine.h"

#include <gtest/gtest.h>

namespace {

struct TotalsCase {
    const char* what;
    const char* regime;
    const char* supplierState; // "": no supplier linked
    bool taxApplies;
    double subtotal, cgst, sgst, igst, vat, grandTotal;
};

// The company is in Tamil Nadu; lines 10 × 100 at 18 % and 3 × 33.337 at 5 %.
class PurchaseTotalsTable : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(PurchaseTotalsTable, SplitsByRegimeAndPlaceOfSupply)
{
    const TotalsCase& c = GetParam();
    // The same-state row spells the state " tamil nadu", so the comparison has to ignore case and
    // outer blanks; an empty supplier state counts as the same state.
    const bool interState = TaxAccountingEngine::isInterState(c.regime, "TAMIL NADU", c.supplierState);
    const PurchaseTotals t = purchaseTotals({{100, 10, 18}, {33.337, 3, 5}}, c.taxApplies, interState, c.regime, 2);
    EXPECT_DOUBLE_EQ(t.subtotal, c.subtotal);
    EXPECT_DOUBLE_EQ(t.tax.cgst, c.cgst);
    EXPECT_DOUBLE_EQ(t.tax.sgst, c.sgst);
    EXPECT_DOUBLE_EQ(t.tax.igst, c.igst);
    EXPECT_DOUBLE_EQ(t.tax.vat, c.vat);
    EXPECT_DOUBLE_EQ(t.grandTotal, c.grandTotal);
    // Compared in minor units, because adding doubles can leave a difference in the last bits that
    // is not a difference in paise.
    EXPECT_EQ(Money::minor(t.totalTax, 2), Money::minor(t.tax.cgst + t.tax.sgst + t.tax.igst + t.tax.vat, 2));
    EXPECT_EQ(Money::minor(t.subtotal + t.totalTax, 2), Money::minor(t.grandTotal, 2));
}

// 3 × 33.337 = 100.011 → 100.01 (the line value is rounded once); its tax 5 % of it, 5.00055 → 5.00.
INSTANTIATE_TEST_SUITE_P(
    Purchase, PurchaseTotalsTable,
    ::testing::Values(TotalsCase{"same state", "INDIAN_GST", " tamil nadu", true, 1100.01, 92.5, 92.5, 0, 0, 1285.01},
                      TotalsCase{"other state", "INDIAN_GST", "KERALA", true, 1100.01, 0, 0, 185, 0, 1285.01},
                      TotalsCase{"no supplier", "INDIAN_GST", "", true, 1100.01, 92.5, 92.5, 0, 0, 1285.01},
                      TotalsCase{"VAT", "UAE_VAT", "KERALA", true, 1100.01, 0, 0, 0, 185, 1285.01},
                      TotalsCase{"tax off", "INDIAN_GST", "KERALA", false, 1100.01, 0, 0, 0, 0, 1100.01}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "same
        // state" becomes "samestate".
        QString name = QString::fromLatin1(info.param.what);
        return name.remove(' ').toStdString();
    });

TEST(PurchaseTotals, CgstAndSgstAreEachChargedAtHalfTheRate)
{
    // 1 × 0.5 at 18 %: CGST and SGST at 9 % each, 0.045 (held just below) → 0.05 and 0.05 as a calculator rounds
    // (the halves of a rounded 0.09 were 0.05 and 0.04); across states IGST 0.09.
    const PurchaseTotals t = purchaseTotals({{0.5, 1, 18}}, true, false, "INDIAN_GST", 2);
    EXPECT_DOUBLE_EQ(t.tax.cgst, 0.05);
    EXPECT_DOUBLE_EQ(t.tax.sgst, 0.05);
    EXPECT_DOUBLE_EQ(t.totalTax, 0.10);
    EXPECT_DOUBLE_EQ(t.grandTotal, 0.60);
    // The same line with the inter-state flag on: 0.5 × 18 % is rounded once, so the total is one
    // paisa lower than with two halves.
    const PurchaseTotals across = purchaseTotals({{0.5, 1, 18}}, true, true, "INDIAN_GST", 2);
    EXPECT_DOUBLE_EQ(across.tax.igst, 0.09);
    EXPECT_DOUBLE_EQ(across.grandTotal, 0.59);
}

} // namespace
