/*
 * Checks the tax arithmetic of TaxAccountingEngine on plain numbers. cart() turns short line
 * literals into the maps the engine takes; calculateTaxBreakdownMetrics spreads the discount and
 * taxes the lines, and computeBreakdown splits a tax total into CGST and SGST, IGST or VAT. The
 * split sees only the total, so the halves tests run both steps in that order and check that the
 * lines add up to a total it can divide evenly.
 */
#include "core/tax_accounting_engine.h"
#include "core/app_exception.h"

#include <gtest/gtest.h>

namespace {

// Held as QVariant so that a case can pass a number, a number as text, unreadable text or nothing
// at all.
struct In { QVariant price, qty, taxPercent; };

struct MetricsCase {
    const char* name;
    QList<In> lines;
    bool taxEnabled;
    QString discountType;
    double discountPercent, discountAmount;
    // What the engine has to return. The percent is the effective one after cutting, also when the
    // discount was given as an amount: 20 off 200 expects 10, and 500 off 100 is cut to 100 and
    // expects 100.
    double subtotal, discount, percent, tax, grandTotal;
    // Both lists need as many entries as `lines`, in the same order, since the test reads them by
    // line index.
    QList<double> shares, taxable;
};

QList<QVariantMap> cart(const QList<In>& lines)
{
    QList<QVariantMap> result;
    for (const In& l : lines) {
        QVariantMap m;
        // An invalid QVariant leaves the key out of the map, so the engine meets a missing value
        // and not an empty one.
        if (l.price.isValid()) m["price"] = l.price;
        if (l.qty.isValid()) m["qty"] = l.qty;
        if (l.taxPercent.isValid()) m["tax_percent"] = l.taxPercent;
        result << m;
    }
    return result;
}

class Metrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(Metrics, SpreadsTheDiscountAndTaxesEachLine)
{
    const MetricsCase& c = GetParam();
    const QVariantMap m = TaxAccountingEngine::calculateTaxBreakdownMetrics(cart(c.lines), c.taxEnabled, TaxCharge::wholeRate,
                                                                            c.discountType, c.discountPercent, c.discountAmount);
    EXPECT_NEAR(m["subtotal"].toDouble(), c.subtotal, 1e-9);
    EXPECT_NEAR(m["discount"].toDouble(), c.discount, 1e-9);
    // The discount and the tax are each returned under two keys, and both keys must hold the same
    // value.
    EXPECT_NEAR(m["discount_amount"].toDouble(), c.discount, 1e-9);
    EXPECT_NEAR(m["discount_percent"].toDouble(), c.percent, 1e-9);
    EXPECT_NEAR(m["taxable_amount"].toDouble(), c.subtotal - c.discount, 1e-9);
    EXPECT_NEAR(m["tax"].toDouble(), c.tax, 1e-9);
    EXPECT_NEAR(m["total_tax"].toDouble(), c.tax, 1e-9);
    EXPECT_NEAR(m["grand_total"].toDouble(), c.grandTotal, 1e-9);
    const QVariantList lines = m["lines"].toList();
    ASSERT_EQ(lines.size(), c.shares.size());
    double taxSum = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap line = lines.at(i).toMap();
        EXPECT_NEAR(line["discount_amount"].toDouble(), c.shares.at(i), 1e-9) << "line " << i;
        EXPECT_NEAR(line["taxable_amount"].toDouble(), c.taxable.at(i), 1e-9) << "line " << i;
        EXPECT_NEAR(line["gross_amount"].toDouble(), line["price"].toDouble() * line["qty"].toDouble(), 1e-9);
        taxSum += line["tax_amount"].toDouble();
    }
    // The document's tax is the sum of the line taxes, not a rate applied to the total: 16.2 + 9 =
    // 25.2 in the first case.
    EXPECT_NEAR(taxSum, c.tax, 1e-9);
}

// In the first row 10 % of 300 is 30, shared 10 and 20 by line value; 18 % of 90 and 5 % of 180
// make 25.2, so the grand total is 295.2. In the second, 10 over three equal lines is 3.33 each,
// and the cent left over goes to the first line. The case name becomes part of the test's name, so
// it must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TaxEngine, Metrics,
    ::testing::Values(
        // The zero line takes no share; the second line is the remainder line.
        MetricsCase{"PercentWithZeroLine", {{100, 1, 18}, {200, 1, 5}, {0, 5, 18}}, true, "PERCENT", 10, 0,
                    300, 30, 10, 16.2 + 9, 270 + 25.2, {10, 20, 0}, {90, 180, 0}},
        MetricsCase{"AmountSharesRoundToCents", {{10, 1, 0}, {10, 1, 0}, {10, 1, 0}}, true, "AMOUNT", 0, 10,
                    30, 10, 100.0 / 3, 0, 20, {3.34, 3.33, 3.33}, {6.66, 6.67, 6.67}},
        MetricsCase{"AmountAboveSubtotalIsCut", {{50, 2, 18}}, true, "AMOUNT", 0, 500, 100, 100, 100, 0, 0, {100}, {0}},
        MetricsCase{"PercentAbove100IsCut", {{50, 2, 18}, {10, 1, 5}}, true, "PERCENT", 150, 0, 110, 110, 100, 0, 0,
                    {100, 10}, {0, 0}},
        MetricsCase{"NegativeAmountIsNone", {{50, 2, 10}}, true, "AMOUNT", 0, -5, 100, 0, 0, 10, 110, {0}, {100}},
        MetricsCase{"NegativePercentIsNone", {{50, 2, 10}}, true, "PERCENT", -5, 0, 100, 0, 0, 10, 110, {0}, {100}},
        MetricsCase{"TypeInLowerCase", {{50, 2, 10}}, true, "percent", 10, 0, 100, 10, 10, 9, 99, {10}, {90}},
        MetricsCase{"UnknownTypeIsNone", {{50, 2, 10}}, true, "FLAT", 10, 10, 100, 0, 0, 10, 110, {0}, {100}},
        MetricsCase{"TaxSwitchedOff", {{100, 2, 18}}, false, "AMOUNT", 0, 20, 200, 20, 10, 0, 180, {20}, {180}},
        // Prices and rates are read through their text; unreadable or missing values count as 0.
        MetricsCase{"TextAndMissingValues", {{"12.5", 2, "abc"}, {QVariant(), 3, 5}, {"7", QVariant(), "18"}}, true, "NONE", 0, 0,
                    25, 0, 0, 0, 25, {0, 0, 0}, {25, 0, 0}}),
    [](const ::testing::TestParamInfo<MetricsCase>& info) { return std::string(info.param.name); });

TEST(TaxEngine, KeepsLineOrderAndRefusesAQuantityThatIsNotANumber)
{
    const QVariantMap m = TaxAccountingEngine::calculateTaxBreakdownMetrics(cart({{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}), true, TaxCharge::wholeRate);
    const QVariantList lines = m["lines"].toList();
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines.at(i).toMap()["price"].toDouble(), i + 1);
    // Text as a quantity is refused, whereas an unreadable rate and a missing quantity count as 0
    // in the table above.
    EXPECT_THROW(TaxAccountingEngine::calculateTaxBreakdownMetrics(cart({{1, "two", 0}}), true, TaxCharge::halves), AppException);
}

struct SplitCase {
    bool interState;
    const char* regime;
    double total;
    double cgst, sgst, igst, vat;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, FollowsTheRegimeAndTheStates)
{
    const SplitCase& c = GetParam();
    const TaxBreakdownResult r = TaxAccountingEngine::computeBreakdown(c.interState, QString::fromLatin1(c.regime), c.total);
    EXPECT_DOUBLE_EQ(r.cgst, c.cgst);
    EXPECT_DOUBLE_EQ(r.sgst, c.sgst);
    EXPECT_DOUBLE_EQ(r.igst, c.igst);
    EXPECT_DOUBLE_EQ(r.vat, c.vat);
}

// Under INDIAN_GST, in upper or lower case, the flag chooses between IGST and two halves; the VAT
// and sales tax rows put the whole total in vat, with the flag set or not. An odd cent goes to
// CGST: 0.25 gives 0.13 and 0.12. A total of -3 yields zero in all four parts.
INSTANTIATE_TEST_SUITE_P(TaxEngine, Split,
                         ::testing::Values(SplitCase{false, "indian_gst", 18, 9, 9, 0, 0},
                                           SplitCase{true, "INDIAN_GST", 18, 0, 0, 18, 0},
                                           SplitCase{false, "INDIAN_GST", 0.26, 0.13, 0.13, 0, 0},
                                           // Odd totals only come from documents stored before the halves were
                                           // figured per line: they keep the split they were posted with.
                                           SplitCase{false, "INDIAN_GST", 0.25, 0.13, 0.12, 0, 0},
                                           SplitCase{false, "INDIAN_GST", 352.35, 176.18, 176.17, 0, 0},
                                           SplitCase{true, "UAE_VAT", 5, 0, 0, 0, 5},
                                           SplitCase{false, "OMAN_VAT", 5, 0, 0, 0, 5},
                                           SplitCase{false, "US_SALES_TAX", 7, 0, 0, 0, 7},
                                           SplitCase{false, "INDIAN_GST", 0, 0, 0, 0, 0},
                                           SplitCase{true, "UAE_VAT", -3, 0, 0, 0, 0}));

} // namespace

// Two different places make a supply inter-state only under INDIAN_GST: the Dubai to Sharjah and
// Muscat to Dhofar rows expect false.
TEST(PlaceOfSupply, OneRuleDecidesInterState)
{
    struct Case { const char* regime; const char* company; const char* party; bool interState; };
    const Case cases[] = {
        {"INDIAN_GST", "KERALA", "KERALA", false},
        {"INDIAN_GST", "KERALA", " kerala ", false},     // trimmed, any case
        {"INDIAN_GST", "KERALA", "TAMIL NADU", true},
        {"INDIAN_GST", "KERALA", "", false},              // no customer: the company's own state
        {"INDIAN_GST", "KERALA", "   ", false},
        {"indian_gst", "KERALA", "KARNATAKA", true},
        {"UAE_VAT", "DUBAI", "SHARJAH", false},
        {"OMAN_VAT", "MUSCAT", "DHOFAR", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaxAccountingEngine::isInterState(QString::fromUtf8(c.regime), QString::fromUtf8(c.company),
                                                    QString::fromUtf8(c.party)),
                  c.interState)
            << c.regime << " " << c.company << " / '" << c.party << "'";
}

// Intra-state GST: CGST and SGST are each charged at half the rate on the taxable value and rounded on their own,
// so they are equal and the tax is their sum, whatever the paise; across states the whole rate is rounded once.
TEST(GstHalves, EachHalfAtHalfTheRateRoundedOnItsOwn)
{
    struct Case {
        const char* name;
        QList<In> lines;
        QString discountType;
        double discountAmount;
        double cgst;       // = SGST
        double igstWhole;  // the same document across states
    };
    // In the first row 2.5 % of 103.49 is 2.58725, rounded to 2.59 a half, so the tax is 5.18,
    // while 5 % at once is 5.1745, rounded to 5.17. In the last row 20.01 is shared 12.01 and 8.00
    // over 120 and 80, leaving 107.99 and 72.00; 6 % and 14 % of these round to 6.48 and 10.08.
    // Its igstWhole of 0 means that the inter-state figure is not checked.
    const Case cases[] = {
        {"5 %, the halves of 5.17 were 2.59 and 2.58", {{103.49, 1, 5}}, "NONE", 0, 2.59, 5.17},
        {"12 %", {{47.37, 1, 12}}, "NONE", 0, 2.84, 5.68},
        {"18 %, an odd whole of 17.99", {{99.95, 1, 18}}, "NONE", 0, 9.00, 17.99},
        {"18 %, an odd whole of 18.01", {{100.05, 1, 18}}, "NONE", 0, 9.00, 18.01},
        {"28 %", {{333.33, 1, 28}}, "NONE", 0, 46.67, 93.33},
        {"a half of 176.175 rounds up as a calculator rounds", {{1957.5, 1, 18}}, "NONE", 0, 176.18, 352.35},
        {"a half of 12.825 held just below it still rounds up", {{142.50, 1, 18}}, "NONE", 0, 12.83, 25.65},
        {"four rates on one invoice, halves summed over the lines",
         {{103.49, 1, 5}, {47.37, 1, 12}, {99.95, 1, 18}, {333.33, 1, 28}}, "NONE", 0, 2.59 + 2.84 + 9.00 + 46.67,
         5.17 + 5.68 + 17.99 + 93.33},
        {"a discount brings the taxable value to 100.00", {{103.49, 1, 5}}, "AMOUNT", 3.49, 2.50, 5.00},
        {"a discount spread over two rates", {{120, 1, 12}, {80, 1, 28}}, "AMOUNT", 20.01, 6.48 + 10.08, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap m = TaxAccountingEngine::calculateTaxBreakdownMetrics(cart(c.lines), true, TaxCharge::halves,
                                                                                c.discountType, 0, c.discountAmount);
        const double tax = m["tax"].toDouble();
        // Each line adds twice a rounded half, so the total is an even number of cents and the
        // split gives back equal halves: 5.18 becomes 2.59 and 2.59.
        const TaxBreakdownResult split = TaxAccountingEngine::computeBreakdown(false, "INDIAN_GST", tax);
        EXPECT_TRUE(Money::same(split.cgst, c.cgst, 2)) << split.cgst;
        EXPECT_TRUE(Money::same(split.sgst, split.cgst, 2)) << split.sgst;
        EXPECT_TRUE(Money::same(split.cgst + split.sgst, tax, 2));
        EXPECT_DOUBLE_EQ(split.igst, 0);
        // Every line charges its own halves; the document's tax is the sum of the lines.
        double lines = 0;
        for (const QVariant& line : m["lines"].toList()) {
            const QVariantMap l = line.toMap();
            // Dividing by 200 turns the percentage into half the rate as a fraction: 5 / 200 =
            // 0.025. The half is rounded before it is doubled; doubling first would give 5.17
            // instead of 5.18 for 103.49.
            const double half = Money::round(l["tax_percent"].toDouble() / 200 * l["taxable_amount"].toDouble(), 2);
            EXPECT_TRUE(Money::same(l["tax_amount"].toDouble(), 2 * half, 2));
            lines += l["tax_amount"].toDouble();
        }
        EXPECT_TRUE(Money::same(lines, tax, 2));
        EXPECT_TRUE(Money::same(m["grand_total"].toDouble(), m["taxable_amount"].toDouble() + tax, 2));

        if (c.igstWhole > 0) {
            // The charge comes from chargeOf here, so this also checks that the regime rule and
            // the metrics fit together.
            const QVariantMap across = TaxAccountingEngine::calculateTaxBreakdownMetrics(
                cart(c.lines), true, TaxAccountingEngine::chargeOf(true, "INDIAN_GST"), c.discountType, 0, c.discountAmount);
            const TaxBreakdownResult igst = TaxAccountingEngine::computeBreakdown(true, "INDIAN_GST", across["tax"].toDouble());
            EXPECT_TRUE(Money::same(igst.igst, c.igstWhole, 2)) << igst.igst;
            EXPECT_DOUBLE_EQ(igst.cgst + igst.sgst, 0);
        }
    }
}

TEST(GstHalves, OnlyIndianGstWithinTheStateChargesInHalves)
{
    EXPECT_EQ(TaxAccountingEngine::chargeOf(false, " indian_gst "), TaxCharge::halves);
    EXPECT_EQ(TaxAccountingEngine::chargeOf(true, "INDIAN_GST"), TaxCharge::wholeRate);
    EXPECT_EQ(TaxAccountingEngine::chargeOf(false, "UAE_VAT"), TaxCharge::wholeRate);
    EXPECT_EQ(TaxAccountingEngine::chargeOf(false, "OMAN_VAT"), TaxCharge::wholeRate);
    // VAT of 5 % on 10.10 is 0.51 rounded once (halves would give 0.50); three decimals for the rial.
    EXPECT_DOUBLE_EQ(TaxAccountingEngine::lineTax(10.10, 5, TaxCharge::wholeRate), 0.51);
    // 2.5 % of 10.10 is 0.2525, so each half rounds to 0.25.
    EXPECT_DOUBLE_EQ(TaxAccountingEngine::lineTax(10.10, 5, TaxCharge::halves), 0.50);
    // The last argument is the number of decimals: 5 % of 10.101 is 0.50505, kept as 0.505.
    EXPECT_DOUBLE_EQ(TaxAccountingEngine::lineTax(10.101, 5, TaxCharge::wholeRate, 3), 0.505);
    EXPECT_DOUBLE_EQ(TaxAccountingEngine::lineTax(0, 18, TaxCharge::halves), 0);
    EXPECT_DOUBLE_EQ(TaxAccountingEngine::lineTax(100, 0, TaxCharge::halves), 0);
}
