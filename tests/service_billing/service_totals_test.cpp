/*
 * Checks the money arithmetic of the service document state without a database or widgets. A table
 * of cases feeds a company profile, a customer's state and the typed discount into the state and
 * compares discount, taxable value, tax parts and net. The later tests build lines by hand and
 * show when stored totals stand in for computed ones, how a document's own tax flag overrides the
 * company's, and how labour hours are summed. Stored totals are set after the lines and the
 * discount, because changing those drops them.
 */
#include "presentation/service_billing/service_document_state.h"

#include <gtest/gtest.h>

namespace {

// The amount is worked out here, so a negative quantity yields a negative amount.
ServiceLine line(double quantity, double rate, const QString& head = "GENERAL")
{
    ServiceLine l;
    l.costHead = head;
    l.description = "Work";
    l.quantity = quantity;
    l.rate = rate;
    l.amount = quantity * rate;
    return l;
}

// One row of the table. For 1000 less 10 % at 18 % the expected figures run 100 off, 900 taxable,
// 162 tax, 81 for CGST and SGST each within the state, and 1062 net. Outside the state the 162 is
// IGST.
struct TotalsCase {
    const char* name;
    QString regime;
    // Amounts are rounded to this many places: with 3, 9 % of 12.347 is 1.11123 and becomes 1.111.
    int decimals;
    double subtotal;
    // Decides which of the two texts counts: with NONE both are ignored, and with AMOUNT the
    // percentage is worked back, 50 of 250 being 20 %.
    QString discountType;
    QString percentText;
    QString amountText;
    bool taxOn;
    double rate;
    QVariant customerState; // invalid: no customer chosen; null: a customer without a state
    // In the GST cases the total tax is the sum of the rounded halves, so 100.05 at 18 % gives
    // 18.00, not the 18.01 of one rounding.
    ServiceTotals expected;
};

// subtotal, discount, discount %, taxable, tax, cgst, sgst, igst, vat, grand total
const TotalsCase kCases[] = {
    {"percent_same_state", "INDIAN_GST", 2, 1000, "PERCENT", "10", "0", true, 18, "TAMIL NADU",
     {1000, 100, 10, 900, 162, 81, 81, 0, 0, 1062}},
    {"percent_other_state", "INDIAN_GST", 2, 1000, "PERCENT", "10", "0", true, 18, "KERALA",
     {1000, 100, 10, 900, 162, 0, 0, 162, 0, 1062}},
    {"state_in_other_case_and_blanks", "INDIAN_GST", 2, 1000, "PERCENT", "10", "0", true, 18, " tamil nadu",
     {1000, 100, 10, 900, 162, 81, 81, 0, 0, 1062}},
    {"no_customer_yet", "INDIAN_GST", 2, 1000, "NONE", "0", "0", true, 18, QVariant(),
     {1000, 0, 0, 1000, 180, 90, 90, 0, 0, 1180}},
    {"customer_without_state", "INDIAN_GST", 2, 1000, "NONE", "0", "0", true, 18, QVariant(QMetaType(QMetaType::QString)),
     {1000, 0, 0, 1000, 180, 90, 90, 0, 0, 1180}},
    {"percent_above_100_clamped", "INDIAN_GST", 2, 1000, "PERCENT", "150", "0", true, 18, "TAMIL NADU",
     {1000, 1000, 100, 0, 0, 0, 0, 0, 0, 0}},
    {"amount_above_subtotal_clamped", "INDIAN_GST", 2, 1000, "AMOUNT", "0", "5000", true, 18, "TAMIL NADU",
     {1000, 1000, 100, 0, 0, 0, 0, 0, 0, 0}},
    {"amount_without_subtotal", "INDIAN_GST", 2, 0, "AMOUNT", "0", "50", true, 18, "TAMIL NADU",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"none_ignores_typed_amount", "INDIAN_GST", 2, 1000, "NONE", "10", "500", true, 18, "TAMIL NADU",
     {1000, 0, 0, 1000, 180, 90, 90, 0, 0, 1180}},
    {"unreadable_percent_is_none", "INDIAN_GST", 2, 1000, "PERCENT", "ten", "0", true, 18, "TAMIL NADU",
     {1000, 0, 0, 1000, 180, 90, 90, 0, 0, 1180}},
    {"uae_vat", "UAE_VAT", 2, 250, "AMOUNT", "0", "50", true, 5, QVariant(),
     {250, 50, 20, 200, 10, 0, 0, 0, 10, 210}},
    {"tax_off", "INDIAN_GST", 2, 1000, "PERCENT", "10", "0", false, 18, "KERALA",
     {1000, 100, 10, 900, 0, 0, 0, 0, 0, 900}},
    // CGST and SGST each at 9 % on 100.05, rounded on their own: 9.00 and 9.00 (the halves of a rounded 18.01
    // were 9.01 and 9.00).
    {"odd_paisa_halves", "INDIAN_GST", 2, 100.05, "NONE", "0", "0", true, 18, "TAMIL NADU",
     {100.05, 0, 0, 100.05, 18.00, 9.00, 9.00, 0, 0, 118.05}},
    {"rial_three_decimals", "OMAN_VAT", 3, 12.347, "PERCENT", "9", "0", true, 5, QVariant(),
     {12.347, 1.111, 9, 11.236, 0.562, 0, 0, 0, 0.562, 11.798}},
    {"amount_with_more_decimals_than_money", "INDIAN_GST", 2, 333.333, "AMOUNT", "0", "33.336", true, 18, "TAMIL NADU",
     {333.33, 33.34, 33.336 / 333.33 * 100, 299.99, 54.0, 27.0, 27.0, 0, 0, 353.99}},
};

class ServiceTotalsTable : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(ServiceTotalsTable, DiscountTaxableValueSplitAndNet)
{
    const TotalsCase& c = GetParam();
    ServiceDocumentState state(ServiceDocumentKind::DeliveryOrder);
    // The region differs from the cases' spelling in case and blanks, so the same-state cases pass
    // only if the comparison ignores both; otherwise their tax would turn into IGST.
    state.applyCompanyProfile(QVariantMap{{"tax_enabled", c.taxOn ? 1 : 0}, {"tax_rate", c.rate}, {"tax_regime", c.regime},
                               {"state_region", "Tamil Nadu "}, {"decimal_places", c.decimals}});
    // An invalid QVariant leaves the state without a customer; a null string is still a valid
    // QVariant, so that case does choose a customer, one with no region. Both are taxed as within
    // the state.
    if (c.customerState.isValid()) {
        state.setCustomers({{{"code", 100001}, {"state_region", c.customerState}}});
        state.setCustomerCode(100001);
    }
    state.setDiscountType(c.discountType);
    state.setDiscountPercentText(c.percentText);
    state.setDiscountAmountText(c.amountText);
    // The subtotal is passed in, so no lines are needed, and 0 can be tried against a discount of
    // 50: discount and percentage both come out 0.
    const ServiceTotals t = state.calculateServiceTaxBreakdownMetrics(c.subtotal, state.taxRate());
    const ServiceTotals& e = c.expected;
    EXPECT_DOUBLE_EQ(t.subtotal, e.subtotal);
    EXPECT_DOUBLE_EQ(t.discount, e.discount);
    EXPECT_NEAR(t.discountPercent, e.discountPercent, 1e-9);
    EXPECT_DOUBLE_EQ(t.taxableAmount, e.taxableAmount);
    EXPECT_DOUBLE_EQ(t.totalTax, e.totalTax);
    EXPECT_DOUBLE_EQ(t.cgst, e.cgst);
    EXPECT_DOUBLE_EQ(t.sgst, e.sgst);
    EXPECT_DOUBLE_EQ(t.igst, e.igst);
    EXPECT_DOUBLE_EQ(t.vat, e.vat);
    EXPECT_DOUBLE_EQ(t.grandTotal, e.grandTotal);
    // What the invoice posting checks: the net is the taxable value plus the parts of the tax, to the minor unit.
    EXPECT_DOUBLE_EQ(t.grandTotal, t.taxableAmount + t.cgst + t.sgst + t.igst + t.vat);
}

// GoogleTest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceTotalsTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceTotals, StoredFiguresShowUntilTheLinesOrTheDiscountChange)
{
    const QVariantMap profile{{"tax_enabled", 1}, {"tax_rate", 18.0}, {"tax_regime", "INDIAN_GST"}};
    // The tax of 150 differs from the 162 that 18 % of 900 gives, so a test can tell stored from
    // computed.
    const ServiceTotals stored{1000, 100, 10, 900, 150, 75, 75, 0, 0, 1050};

    // Quotation: the stored taxes and total over the computed discount and taxable value.
    ServiceDocumentState quotation(ServiceDocumentKind::Quotation);
    quotation.applyCompanyProfile(profile);
    quotation.setLines({line(1, 1000)});
    quotation.setDiscountPercentText("20");
    quotation.setSaved(7, "SQU/26-27/0007");
    quotation.setStoredTotals(stored);
    ServiceTotals shown = quotation.totals();
    EXPECT_DOUBLE_EQ(shown.discount, 200);
    EXPECT_DOUBLE_EQ(shown.taxableAmount, 800);
    EXPECT_DOUBLE_EQ(shown.totalTax, 150);
    EXPECT_DOUBLE_EQ(shown.grandTotal, 1050);
    // The type was PERCENT already, yet setting it drops the stored figures; 800 plus 144 of tax
    // is 944.
    quotation.setDiscountType("PERCENT");
    EXPECT_FALSE(quotation.storedTotals());
    EXPECT_DOUBLE_EQ(quotation.totals().grandTotal, 944);

    // Delivery order: the stored map with the live subtotal, until a line changes.
    ServiceDocumentState order(ServiceDocumentKind::DeliveryOrder);
    order.applyCompanyProfile(profile);
    order.setLines({line(1, 1000), line(2, 10)});
    order.setStoredTotals(stored);
    shown = order.totals();
    EXPECT_DOUBLE_EQ(shown.subtotal, 1020);
    EXPECT_DOUBLE_EQ(shown.grandTotal, 1050);
    order.removeLine(1);
    EXPECT_FALSE(order.storedTotals());

    // Invoice: the stored map as it is; the desk cannot change a read-only invoice, only NEW drops it.
    ServiceDocumentState invoice(ServiceDocumentKind::Invoice);
    invoice.applyCompanyProfile(profile);
    invoice.setLines({line(1, 1000)});
    invoice.setStoredTotals(stored);
    invoice.setReadOnly(true);
    EXPECT_EQ(invoice.totals(), stored);
    EXPECT_FALSE(invoice.setDiscountPercentText("50"));
    EXPECT_FALSE(invoice.removeLine(0));
    EXPECT_FALSE(invoice.replaceLine(0, line(1, 1)));
    invoice.newDocument();
    EXPECT_FALSE(invoice.storedTotals());
    EXPECT_FALSE(invoice.isReadOnly());
    EXPECT_TRUE(invoice.lines().isEmpty());
}

TEST(ServiceTotals, TaxFlagOfTheDocumentOverridesTheCompanys)
{
    ServiceDocumentState state(ServiceDocumentKind::Quotation);
    state.applyCompanyProfile(QVariantMap{{"tax_enabled", 1}, {"tax_rate", 18.0}});
    state.setLines({line(1, 100)});
    EXPECT_DOUBLE_EQ(state.totals().grandTotal, 118);
    // The document's flag wins over tax_enabled = 1, so the 18 is gone; newDocument below forgets
    // the flag and the company's setting applies again.
    state.setDocumentTaxFlag(false);
    EXPECT_DOUBLE_EQ(state.totals().grandTotal, 100);
    state.newDocument();
    EXPECT_TRUE(state.taxFlagInForce());
    EXPECT_EQ(state.discountType(), "PERCENT");
    EXPECT_EQ(state.discountPercentText(), "0");
}

TEST(ServiceTotals, LabourHoursKeepTheirFractions)
{
    ServiceDocumentState labour(ServiceDocumentKind::Labour);
    labour.setLines({line(1.5, 100, "LABOUR"), line(2.0, 100, "LABOUR")});
    EXPECT_DOUBLE_EQ(labour.billableHours(), 3.5);
    // LABOUR alone counts as hours, and a negative line is subtracted: 1.5 + 2.5 - 1.5 = 2.5. The
    // subtotal takes in the other head as well: 150 + 250 + 40 - 15 = 425.
    labour.setLines({line(1.5, 100, "LABOUR"), line(2.5, 100, "LABOUR"), line(4, 10, "OVERHEAD"), line(-1.5, 10, "LABOUR")});
    EXPECT_DOUBLE_EQ(labour.billableHours(), 2.5);
    EXPECT_DOUBLE_EQ(labour.subtotal(), 425);
}

} // namespace
