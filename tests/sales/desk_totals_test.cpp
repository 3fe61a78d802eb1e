/*
 * Checks the figures that the invoice desk computes from its cart, its discount fields and the
 * company's tax settings. Most tests go through fill, which loads the desk and adds the same two
 * lines, then set a discount and read the metrics map. Without a stored header the figures are
 * computed from the cart; with one, the stored total and taxes take over. The last test covers the
 * customer search and how the chosen party and the settlement mode decide each other.
 */
#include "desk_fixture.h"

#include "presentation/sales/invoice_desk_state.h"

namespace {

// Two lines: 2 × 100.00 at 18 % and 1 × 50.00 at 5 % (subtotal 250.00).
class DeskTotalsTest : public DeskTest {
protected:
    // The load has to come first, as it brings in the tax settings. The products are written out
    // by hand and need no rows in the database, since a line takes its name and tax rate from the
    // map it is given.
    void fill(BillingScreenState& state)
    {
        state._loadBillingScreenData();
        state._commitItemToCartTray({{"id", 1}, {"name", "A"}, {"tax_percent", 18.0}, {"purchase_price", 1.0}}, -1, 2, {}, 100);
        state._commitItemToCartTray({{"id", 2}, {"name", "B"}, {"tax_percent", 5.0}, {"purchase_price", 1.0}}, -1, 1, {}, 50);
    }
};

// A key that is not in the map reads as 0, so a check against 0 does not show that the figure is
// there.
double figure(const QVariantMap& metrics, const char* key)
{
    return metrics.value(QString::fromLatin1(key)).toDouble();
}

} // namespace

TEST_F(DeskTotalsTest, DiscountKindsAndTaxGiveTheTotals)
{
    // The regime names the tax components; an Indian sale inside the state charges CGST and SGST at half the rate
    // each, rounded on their own (2.5 % of 45.00 is 1.13 twice), where a single VAT is rounded once.
    const struct {
        int taxEnabled;
        const char *regime, *type, *percent, *amount;
        double discount, tax, grand;
    } cases[] = {
        {0, "INDIAN_GST", "NONE", "", "", 0, 0, 250},
        {1, "INDIAN_GST", "NONE", "", "", 0, 38.5, 288.5},
        {1, "UAE_VAT", "NONE", "", "", 0, 38.5, 288.5},
        {1, "INDIAN_GST", "NONE", "", "30", 0, 38.5, 288.5},       // typed under "No Discount": counts for nothing
        {1, "INDIAN_GST", "PERCENT", "10", "", 25, 34.66, 259.66}, // 20 + 5 spread by gross
        {1, "OMAN_VAT", "PERCENT", "10", "", 25, 34.65, 259.65},
        {1, "INDIAN_GST", "PERCENT", " 150 ", "", 250, 0, 0},      // clamped to 100 %
        {1, "INDIAN_GST", "PERCENT", "-5", "", 0, 38.5, 288.5},
        {1, "INDIAN_GST", "PERCENT", "ten", "", 0, 38.5, 288.5},
        {1, "INDIAN_GST", "AMOUNT", "", "50", 50, 30.8, 230.8},
        {1, "UAE_VAT", "AMOUNT", "", "50", 50, 30.8, 230.8},
        {0, "INDIAN_GST", "AMOUNT", "", "50", 50, 0, 200},
        {1, "INDIAN_GST", "AMOUNT", "", "400", 250, 0, 0},         // never more than the subtotal
        {1, "INDIAN_GST", "AMOUNT", "", "-20", 0, 38.5, 288.5},
        {1, "INDIAN_GST", "percent", "10", "", 25, 34.66, 259.66}, // the kind is compared in capitals
    };
    // With 50 off, the gross shares are 40 and 10, which leaves 160 and 40: tax 28.80 + 2.00 =
    // 30.80 and a total of 200 + 30.80 = 230.80. With 10 % off, 180 and 45 remain: 32.40 plus 2.26
    // in two halves, or plus 2.25 as a single VAT.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.regime) + " " + c.type + " " + c.percent + c.amount);
        // The profile must be written before fill, because the load reads it only once for each
        // state.
        setProfile({{"tax_enabled", c.taxEnabled}, {"tax_regime", c.regime}});
        BillingScreenState state;
        fill(state);
        state.setDiscountType(QString::fromLatin1(c.type));
        state.setDiscountPercentText(QString::fromLatin1(c.percent));
        state.setDiscountAmountText(QString::fromLatin1(c.amount));
        EXPECT_EQ(state.taxRegime(), c.regime);
        const QVariantMap metrics = state._calculateCurrentInvoiceMetrics();
        // The subtotal stays the gross of the lines in every row; the discount is taken off only
        // on the way to the total.
        EXPECT_NEAR(figure(metrics, "subtotal"), 250, 1e-9);
        EXPECT_NEAR(state._calculateDiscountAmount(250), c.discount, 1e-9);
        EXPECT_NEAR(figure(metrics, "tax"), c.tax, 1e-9);
        EXPECT_NEAR(figure(metrics, "grand_total"), c.grand, 1e-9);
    }
}

TEST_F(DeskTotalsTest, ChoosingADiscountKindClearsTheOtherField)
{
    BillingScreenState state;
    fill(state);
    // An amount may be typed while no kind is chosen, but it must not come to life when a kind is
    // chosen later.
    state.setDiscountAmountText("30"); // typed under "NONE"
    state.setDiscountType("PERCENT");
    EXPECT_EQ(state.discountAmountText(), "");
    state.setDiscountPercentText("10");
    state.setDiscountType("AMOUNT");
    EXPECT_EQ(state.discountPercentText(), "");
    state.setDiscountAmountText("30");
    state.setDiscountType("NONE");
    EXPECT_EQ(state.discountAmountText(), "");
    EXPECT_NEAR(state._calculateDiscountAmount(0), 0, 1e-9);
}

TEST_F(DeskTotalsTest, ReopenedInvoiceShowsItsStoredFigures)
{
    BillingScreenState state;
    fill(state);
    state.setDiscountType("AMOUNT");
    state.setDiscountAmountText("50");
    // The header's figures differ on purpose from the 30.80 and 230.80 that the cart would give,
    // so the checks show which source is used. The VAT total without a value counts as 0: 22.5 +
    // 22.5 = 45.
    state.setHistoricalHeader(QVariantMap{{"total_amount", 295.0}, {"cgst_total", 22.5}, {"sgst_total", 22.5}, {"vat_total", QVariant()}});
    const QVariantMap metrics = state._calculateCurrentInvoiceMetrics();
    EXPECT_NEAR(figure(metrics, "tax"), 45, 1e-9);
    EXPECT_NEAR(figure(metrics, "grand_total"), 295, 1e-9);
    EXPECT_NEAR(figure(metrics, "subtotal"), 300, 1e-9); // 295 − 45 + the discount on the cart's 250
    // No figures are worked out per line, since the totals were not computed from the lines.
    EXPECT_TRUE(metrics.value("lines").toList().isEmpty());
}

TEST_F(DeskTotalsTest, CustomerPickerAndSettlementChips)
{
    addCustomer(100001, "SRI MURUGAN STORES");
    addCustomer(100002, "MURUGAN & SONS");
    addCustomer(100003, "ANBU TRADERS 98400");
    BillingScreenState state;
    state._loadBillingScreenData();

    // A blank text lists everyone and case does not matter. "GAN &" is found across the space
    // inside a name, so only the ends are trimmed.
    const struct {
        const char* text;
        int found;
    } searches[] = {{"", 3}, {"murugan", 2}, {"GAN &", 1}, {" ", 3}, {"98400", 1}, {"9000000000", 0}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(InvoiceDeskState::filterCustomers(state.customerAccounts(), QString::fromUtf8(s.text)).size(), s.found);
    }

    EXPECT_TRUE(state.settlementChoosable("CASH"));
    EXPECT_TRUE(state.settlementChoosable("UPI"));
    // Credit needs a customer to owe it, so it cannot be chosen on a walk-in sale.
    EXPECT_FALSE(state.settlementChoosable("CREDIT"));
    state.chooseSettlement("UPI");
    EXPECT_EQ(state.selectedPartyCode(), 1002);
    EXPECT_EQ(state.selectedPartyName(), "TEST BANK");
    EXPECT_EQ(state.paymentMode(), "UPI");
    state.chooseSettlement("CASH");
    EXPECT_EQ(state.selectedPartyCode(), 1001);
    EXPECT_EQ(state.selectedPartyName(), "Walk-In / Cash in Hand Client");

    // Picking a customer turns the sale to credit and closes the other two modes;
    // assignCashAccount is the way back.
    state.pickCustomer(state.customerAccounts().first());
    EXPECT_EQ(state.paymentMode(), "CREDIT");
    EXPECT_FALSE(state.settlementChoosable("CASH"));
    EXPECT_FALSE(state.settlementChoosable("UPI"));
    EXPECT_TRUE(state.settlementChoosable("CREDIT"));
    state.chooseSettlement("UPI"); // disabled: nothing changes
    EXPECT_EQ(state.paymentMode(), "CREDIT");
    state.assignCashAccount();
    EXPECT_EQ(state.selectedPartyCode(), 1001);
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.selectedPartyName(), "Walk-In / Cash in Hand Client");
    // The mode follows the account code and not the way it was picked: 1001 gives CASH even
    // through the customer picker.
    state.pickCustomer({{"code", 1001}, {"name", "CASH IN HAND"}});
    EXPECT_EQ(state.paymentMode(), "CASH");
}
