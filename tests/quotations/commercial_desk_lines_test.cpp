// Line capture and the document figures of the quotation and delivery-order desks.
#include "quotations/commercial_desk_fixture.h"
#include "core/app_exception.h"

namespace {

using Lines = CommercialDeskTest;

// Capturing is keyed by product: a product already on the document has its line overwritten in
// place, and a new one is appended. Quantity and rate arrive as typed text, so the fraction "2.5"
// and the padded " 3 " must both be read.
TEST_F(Lines, CaptureTakesRealQuantitiesAndReplacesTheProductsLine)
{
    QuotationScreenState quote;
    open(quote);
    EXPECT_TRUE(quote._addCapturedLine(product(gear), "2.5", "100"));
    EXPECT_TRUE(quote._addCapturedLine(product(belt), "1", "50"));
    // The gear again: its line takes the new quantity and rate (not added up) and keeps its place.
    EXPECT_TRUE(quote._addCapturedLine(product(gear), " 3 ", "90.5"));
    ASSERT_EQ(quote.lines().size(), 2);
    EXPECT_EQ(quote.lines()[0].productId, gear);
    EXPECT_DOUBLE_EQ(quote.lines()[0].quantity, 3);
    EXPECT_DOUBLE_EQ(quote.lines()[0].price, 90.5);
    EXPECT_DOUBLE_EQ(quote.lines()[0].taxPercent, 18);
    EXPECT_EQ(quote.lines()[1].productId, belt);

    // A product row without name, price, tax rate or unit.
    const QVariantMap bare{{"id", 77}};
    // The row has nothing but an id, so the other values are the capture's fallbacks. The rate has
    // none: it stays empty instead of becoming 0, which leaves it to the user to type one.
    const auto capture = CommercialDeskState::captureProduct(bare);
    EXPECT_EQ(capture.name, "Unnamed Item");
    EXPECT_FALSE(capture.rate.has_value());
    EXPECT_DOUBLE_EQ(capture.taxPercent, 18);
    EXPECT_EQ(capture.unit, "PCS");
    // A rate of zero is refused even when written "0.0"; the next call, with 12, adds the line. It
    // lands at index 2, after gear and belt, so the refused attempt left nothing behind.
    EXPECT_FALSE(quote._addCapturedLine(bare, "1", "0.0"));
    EXPECT_TRUE(quote._addCapturedLine(bare, "1", "12"));
    EXPECT_EQ(quote.lines()[2].name, "Unnamed Item");
    EXPECT_DOUBLE_EQ(quote.lines()[2].taxPercent, 18);
    EXPECT_EQ(quote.lines()[2].unit, "PCS");
}

TEST_F(Lines, RefusedQuantitiesAndRatesChangeNothingAndEachDeskSaysItsWay)
{
    QuotationScreenState quote;
    DeliveryOrderGeneralScreenState order;
    open(quote);
    open(order);
    // The first four pairs spoil the quantity beside a good rate, the last four spoil the rate
    // beside a good quantity: zero, blank, negative and not a number.
    const std::pair<const char*, const char*> refused[] = {{"0", "100"}, {"", "100"}, {"-1", "100"}, {"two", "100"},
                                                           {"2", "0"},   {"2", ""},    {"2", "-5"},   {"2", "abc"}};
    for (const auto& [quantity, rate] : refused) {
        SCOPED_TRACE(std::string(quantity) + " × " + rate);
        reports.clear();
        EXPECT_FALSE(quote._addCapturedLine(product(gear), quantity, rate));
        EXPECT_FALSE(order._addCapturedLine(product(gear), quantity, rate));
        EXPECT_TRUE(reports.isEmpty()); // the capture dialog says why under the field
    }
    EXPECT_TRUE(quote.lines().isEmpty());
    EXPECT_TRUE(order.lines().isEmpty());
    EXPECT_EQ(quote.kind().rejection, "Please enter valid positive values.");
}

TEST_F(Lines, DialogCaptionsAndLineTotalFollowTheDeskAndTheCompanyDecimals)
{
    // Set before the desks are opened, because they take the decimal places from the company when
    // they load.
    setCompanyTax("INDIAN_GST", "TAMIL NADU", 3);
    QuotationScreenState quote;
    QuotationScreenAutoState partsQuote;
    DeliveryOrderScreenState partsOrder;
    open(quote);
    open(partsQuote);
    open(partsOrder);
    EXPECT_EQ(quote.rateCaption(), "Quotation Unit Rate (₹) *");
    EXPECT_EQ(partsOrder.rateCaption(), "Delivery Order Unit Rate (₹) *");
    EXPECT_EQ(quote.quantityCaption("BOX"), "Quantity to Add (BOX) *");
    // 2.5 × 10.125 = 25.3125, shown with the company's three decimals as 25.313; the half in the
    // fourth place goes up.
    EXPECT_EQ(quote.lineTotalText("2.5", "10.125"), "₹ 25.313");
    EXPECT_EQ(partsOrder.lineTotalText("2.5", "10.125"), "₹ 25.313");
    EXPECT_EQ(partsQuote.lineTotalText("2.5", "10.125"), "₹ 25.313");
    // Text that is no number makes the line total zero, still written with three decimals.
    EXPECT_EQ(quote.lineTotalText("x", "10"), "₹ 0.000");
}

// 2.5 gears at 100.00 (18 %) and one belt at 50.00 (5 %): subtotal 300.00.
TEST_F(Lines, TotalsFollowTheTaxEngineWithTheDiscountHeldWithinTheSubtotal)
{
    struct Case {
        const char* type;
        const char* percent;
        const char* amount;
        bool taxOn;
        double discount, tax, grandTotal;
    };
    // The discount is spread over the lines before tax. At 10 % the gears fall from 250 to 225 and
    // the belt from 50 to 45: 20.25 + 20.25 + 1.13 + 1.13 = 42.76. No customer is linked, so the
    // tax is split in two halves; as a single IGST it would be 42.75. A discount of 150 % or
    // 500.00 stops at the subtotal of 300, and a negative or unreadable one counts as 0.
    const Case cases[] = {
        {"NONE", "", "", true, 0, 47.5, 347.5},
        {"PERCENT", "10", "", true, 30, 42.76, 312.76}, // CGST and SGST of 45.00 at 2.5 % are 1.13 each
        {"PERCENT", "150", "", true, 300, 0, 0},
        {"AMOUNT", "", "500", true, 300, 0, 0},
        {"AMOUNT", "", "-20", true, 0, 47.5, 347.5},
        {"AMOUNT", "", "abc", true, 0, 47.5, 347.5},
        {"PERCENT", "10", "", false, 30, 0, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.percent + c.amount + (c.taxOn ? " taxed" : " untaxed"));
        // Written before the desk is opened, so that the desk loads the tax switch of this case.
        sql::exec(db(), "UPDATE company_profile SET tax_enabled = ?", {c.taxOn ? 1 : 0});
        DeliveryOrderGeneralScreenState order;
        open(order);
        // A desk without lines must still return a usable map with a zero total.
        const QVariantMap empty = order._calculateDeliveryOrderTotals();
        EXPECT_DOUBLE_EQ(empty["grand_total"].toDouble(), 0);
        order._addCapturedLine(product(gear), "2.5", "100");
        order._addCapturedLine(product(belt), "1", "50");
        order.setDiscountType(c.type);
        order.setDiscountPercentText(c.percent);
        order.setDiscountAmountText(c.amount);
        const QVariantMap totals = order._calculateDeliveryOrderTotals();
        EXPECT_DOUBLE_EQ(totals["subtotal"].toDouble(), 300);
        EXPECT_DOUBLE_EQ(totals["tax"].toDouble(), c.tax);
        EXPECT_DOUBLE_EQ(totals["grand_total"].toDouble(), c.grandTotal);
        EXPECT_DOUBLE_EQ(order._calculateDiscountAmount(), c.discount);
    }
    // No lines: no discount whatever is typed.
    QuotationScreenState quote;
    open(quote);
    quote.setDiscountType("AMOUNT");
    quote.setDiscountAmountText("40");
    EXPECT_DOUBLE_EQ(quote._calculateDiscountAmount(), 0);
}

// Two gears at 100.00 (18 %) and one belt at 50.00 (5 %): worked out, tax 38.50 and total 288.50.
TEST_F(Lines, AReopenedDocumentShowsItsStoredFiguresUntilItsLinesOrDiscountChange)
{
    DeliveryOrderGeneralScreenState order;
    open(order);
    order._addCapturedLine(product(gear), "2", "100");
    order._addCapturedLine(product(belt), "1", "50");
    // Returns tax and grand total together, so that one comparison shows whether the stored or the
    // worked-out figures are in use.
    const auto figures = [&order] {
        const QVariantMap totals = order._calculateDeliveryOrderTotals();
        return std::pair(totals["tax"].toDouble(), totals["grand_total"].toDouble());
    };
    // The stored tax is the sum of the four columns, 10 + 10 + 0 + 0 = 20. One of them is given as
    // text, which must be read as a number too. The figures differ on purpose from the worked-out
    // 38.50 and 288.50.
    order.setHistoricalSnapshot({{"cgst_total", 10}, {"sgst_total", "10"}, {"igst_total", 0}, {"vat_total", 0},
                                 {"total_amount", 270}});
    EXPECT_EQ(figures(), std::pair(20.0, 270.0));
    order.linkCustomer(customer(keralaCustomer)); // neither a customer nor a redraw recomputes
    order._refreshRightPanel();
    EXPECT_EQ(figures(), std::pair(20.0, 270.0));
    // No amount is typed, so the discount stays 0; changing its type is enough to give up the
    // stored figures. 200 × 18 % + 50 × 5 % = 38.50.
    order.setDiscountType("AMOUNT");
    EXPECT_EQ(figures(), std::pair(38.5, 288.5));

    // A stored total that cannot be read is not worked out from the lines: the snapshot is refused naming it.
    EXPECT_THROW(order.setHistoricalSnapshot({{"voucher_type", "DELIVERY_ORDER"}, {"cgst_total", 0}, {"sgst_total", 0},
                                              {"igst_total", 0}, {"vat_total", 5}, {"total_amount", QVariant()}}),
                 AppException);
    // The gear line is replaced by three pieces: 300 × 18 % + 50 × 5 % = 56.50 on a subtotal of
    // 350. The snapshot is still held after this, although the totals no longer come from it; NEW
    // is what drops it.
    order._addCapturedLine(product(gear), "3", "100");
    EXPECT_EQ(figures(), std::pair(56.5, 406.5));
    EXPECT_TRUE(order.historicalSnapshot());
    order._handleManualClearAndNewDeliveryOrder();
    EXPECT_FALSE(order.historicalSnapshot());
}

} // namespace
