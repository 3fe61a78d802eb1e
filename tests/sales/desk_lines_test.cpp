/*
 * Checks how text typed for a quantity, price and reference becomes a line in the cart.
 * checkNewLine and checkLineUpdate read the text and return an outcome with the values read and a
 * message, leaving the cart alone; _commitItemToCartTray and applyLineUpdate then write those
 * values. Because checking changes nothing, a test can run a whole table of inputs against one
 * cart. Stock comes from dated receipts, so the invoice date decides how much may be sold, and a
 * saved invoice ignores edits until a new session starts.
 */
#include "desk_fixture.h"

#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/sales/invoice_line_dialogs.h"

namespace {

using Check = InvoiceDeskState::LineCheck;

// A desk with one product: cost 100, price 150, 5 received on 10 April and 10 more on 1 May (live stock 15).
class DeskLinesTest : public DeskTest {
protected:
    // The receipts come before the desk loads, so the product row it hands out already shows a
    // stock of 15. The row is a copy: a test that changes the stock later has to reload the desk
    // and fetch the row again.
    void SetUp() override
    {
        DeskTest::SetUp();
        id = addProduct("Brake Pad", 100, 150, {{"unit", "SET"}, {"tax_percent", 12.0}});
        receive(id, 5, "2026-04-10T09:00:00.000");
        receive(id, 10, "2026-05-01T09:00:00.000");
        state._loadBillingScreenData();
        product = state.catalogue()->row(0);
    }
    // "ADD TO CART TRAY" as the dialog runs it: commits when accepted, or when the loss is authorised.
    Check add(const QString& qty, const QString& price = {}, const QString& ref = {}, bool authorise = false)
    {
        // The check returns the index of the line to merge into, or -1 for a new line, and the
        // commit relies on it. Both must therefore see the same cart, with no edit in between.
        const Check check = state.checkNewLine(product, qty, price, ref);
        if (check.outcome == Check::accepted || (authorise && check.outcome == Check::needsLossAuthorisation))
            state._commitItemToCartTray(product, check.index, check.quantity, check.reference, check.price);
        return check;
    }

    qint64 id = 0;
    BillingScreenState state;
    // The row as it was when the test began, handed to every check and commit in place of a fresh
    // lookup.
    QVariantMap product;
};

} // namespace

TEST_F(DeskLinesTest, NewLineTakesTheProductsValues)
{
    ASSERT_EQ(add("1").outcome, Check::accepted);
    const DocumentLine line = state.lines().first();
    EXPECT_EQ(line.productId, id);
    EXPECT_EQ(line.name, "Brake Pad");
    EXPECT_EQ(line.quantity, 1);
    // Unit SET and 12 percent differ from the defaults of PCS and 18 percent, so a line that took
    // the defaults instead of the product's values would show here.
    EXPECT_EQ(line.unit, "SET");
    EXPECT_DOUBLE_EQ(line.price, 150);
    EXPECT_DOUBLE_EQ(line.cost, 100);
    EXPECT_DOUBLE_EQ(line.taxPercent, 12);
    EXPECT_DOUBLE_EQ(line.discountShare, 0);
    EXPECT_EQ(line.reference, "");
}

TEST_F(DeskLinesTest, SameProductMergesIntoItsLine)
{
    // Same name and prices but another id. The desk is reloaded after the receipt, as its
    // catalogue was read before this product existed.
    const qint64 twin = addProduct("Brake Pad", 100, 150);
    receive(twin, 3, "2026-04-01T09:00:00.000");
    state._handleManualClearAndNewSession();
    const QVariantMap twinRow = *state.productRecord(twin);

    // The steps build on one another in a single cart: 2, then 2 + 3 = 5, then 5 + 1 = 6.
    // Quantities add up, while the price of the latest step applies to the whole line.
    const struct {
        const char* qty;
        const char* price;
        const char* ref;
        int lines, qtyOfFirst;
        double priceOfFirst;
        const char* refOfFirst;
    } steps[] = {
        {"2", "150", " SN-1 ", 1, 2, 150, "SN-1"},
        {"3", "160", "", 1, 5, 160, "SN-1"},  // empty reference keeps the old one, price replaced
        {"1", "", "SN-2", 1, 6, 150, "SN-2"}, // empty price: the selling price
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.qty);
        ASSERT_EQ(add(s.qty, s.price, s.ref).outcome, Check::accepted);
        ASSERT_EQ(state.lines().size(), s.lines);
        const DocumentLine& first = state.lines().first();
        EXPECT_EQ(first.quantity, s.qtyOfFirst);
        EXPECT_DOUBLE_EQ(first.price, s.priceOfFirst);
        EXPECT_EQ(first.reference, s.refOfFirst);
    }
    // Another product of the same name is a line of its own.
    const Check other = state.checkNewLine(twinRow, "1", "", "");
    // Lines are matched by product id and not by name, so the twin finds no line to merge into.
    EXPECT_EQ(other.index, -1);
    state._commitItemToCartTray(twinRow, other.index, 1, {}, other.price);
    EXPECT_EQ(state.lines().size(), 2);
}

// The refusal says what is wrong with the quantity typed: a number above 0 is never told to be above 0.
TEST_F(DeskLinesTest, QuantityMustBeAWholeNumberAboveZero)
{
    // Blank, zero and negative input share one message; text that is no plain number is quoted
    // back. 2147483648 is one more than a 32-bit int can hold, so it must be refused as too large
    // and not wrap round to a negative quantity.
    const struct {
        const char* qty;
        const char* message;
    } cases[] = {
        {"", "Please enter a valid quantity greater than 0"},
        {"  ", "Please enter a valid quantity greater than 0"},
        {"0", "Please enter a valid quantity greater than 0"},
        {"-1", "Please enter a valid quantity greater than 0"},
        {"2.5", "Quantity 2.5 is not a whole number."},
        {"abc", "Quantity \"abc\" is not a number."},
        {"1e2", "Quantity \"1e2\" is not a number."},
        {" 8901000000028 ", "Quantity 8901000000028 is far too large."}, // a barcode scanned into the field
        {"2147483648", "Quantity 2147483648 is far too large."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        const Check check = add(c.qty);
        EXPECT_EQ(check.outcome, Check::refused);
        // The flag stays off for a slip in typing. It is set for a stock shortage or a stock that
        // could not be read.
        EXPECT_FALSE(check.error);
        EXPECT_EQ(check.message, c.message);
    }
    EXPECT_TRUE(state.lines().isEmpty());
}

// A blank price takes the product's; a price that does not read is refused, never replaced by another figure.
TEST_F(DeskLinesTest, UnreadablePriceIsRefused)
{
    // A comma is accepted as a thousands separator in its proper place, as in 1,250.50 below.
    // 12,34 is refused, since it might be meant as 12.34 or as 1234.
    for (const char* price : {"abc", "1.5.0", "12,34", "nan"}) {
        SCOPED_TRACE(price);
        const Check check = add("1", price);
        EXPECT_EQ(check.outcome, Check::refused);
        EXPECT_EQ(check.message, "Please enter a valid selling price.");
    }
    EXPECT_TRUE(state.lines().isEmpty());
    ASSERT_EQ(add("2", "1,250.50").outcome, Check::accepted);
    EXPECT_DOUBLE_EQ(state.lines().first().price, 1250.5);
}

TEST_F(DeskLinesTest, StockIsCheckedAsOfTheInvoiceDateWithTheCartCounted)
{
    // The date is set while the cart is still empty, the one time the desk accepts a change of it.
    ASSERT_TRUE(state.setInvoiceDate(QDate(2026, 4, 20)));
    EXPECT_EQ(state.voucherDate().time(), QTime(0, 0));
    // 15 in stock today, but only 5 on 20 April: the May receipt must not hide the shortage.
    Check check = add("6");
    EXPECT_EQ(check.outcome, Check::refused);
    EXPECT_TRUE(check.error);
    EXPECT_EQ(check.message, "BACKDATED STOCK VIOLATION!\n• Current live stock is: 15\n• Available stock on 20-4-2026 "
                             "was only: 5\nYou cannot sell 6 units on this date.");
    ASSERT_EQ(add("3").outcome, Check::accepted);
    EXPECT_FALSE(state.setInvoiceDate(QDate(2026, 5, 2))); // locked while the cart holds lines
    // The 3 already in the cart count: 3 + 3 is 6, more than the 5 available on that day, and the
    // message names the 6. Adding 2 gives exactly 5 and is accepted.
    check = add("3");
    EXPECT_EQ(check.outcome, Check::refused);
    EXPECT_TRUE(check.message.endsWith("You cannot sell 6 units on this date."));
    EXPECT_EQ(add("2").outcome, Check::accepted);
    EXPECT_EQ(state.lines().first().quantity, 5);

    state.removeLine(0);
    EXPECT_TRUE(state.lines().isEmpty());
    // On 2 May both receipts count, 5 + 10 = 15. All 15 may be sold, and one more is refused.
    ASSERT_TRUE(state.setInvoiceDate(QDate(2026, 5, 2)));
    EXPECT_EQ(add("15").outcome, Check::accepted);
    EXPECT_EQ(add("1").outcome, Check::refused);

    // A sale of today is no backdated one: the refusal is headed as a plain shortage.
    state.removeLine(0);
    // Read once and used for both the invoice date and the expected text, so the two agree even if
    // midnight passes during the test.
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(state.setInvoiceDate(today));
    check = add("16");
    EXPECT_EQ(check.outcome, Check::refused);
    EXPECT_EQ(check.message, QStringLiteral("INSUFFICIENT STOCK\n• Current live stock is: 15\n• Available stock on %1-%2-%3 was "
                                            "only: 15\nYou cannot sell 16 units on this date.")
                                 .arg(today.day())
                                 .arg(today.month())
                                 .arg(today.year()));
}

TEST_F(DeskLinesTest, PriceBelowCostAsksForAuthorisation)
{
    // The loss question starts strictly below the cost: 100 passes and 99.99 asks. A price of -5
    // is below the cost too, but it is refused outright and no authorisation can let it through.
    const struct {
        const char* price;
        Check::Outcome outcome;
        double price_;
    } cases[] = {
        {"100", Check::accepted, 100},              // exactly the cost
        {"99.99", Check::needsLossAuthorisation, 99.99},
        {"-5", Check::refused, -5},                 // a price not above 0 is refused under its field
        {"", Check::accepted, 150},                 // empty: the selling price
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // Calls the check alone and commits nothing, so each case meets an empty cart and does not
        // depend on the one before.
        const Check check = state.checkNewLine(product, "1", c.price, {});
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_DOUBLE_EQ(check.price, c.price_);
        if (c.outcome == Check::refused)
            EXPECT_EQ(check.field, Check::priceField);
        else
            EXPECT_DOUBLE_EQ(check.cost, 100);
    }
    // Not authorised: nothing reaches the cart; authorised: the line is added at that price.
    add("1", "90");
    EXPECT_TRUE(state.lines().isEmpty());
    add("1", "90", {}, true);
    EXPECT_DOUBLE_EQ(state.lines().first().price, 90);
}

TEST_F(DeskLinesTest, LineUpdateChecksQuantityPriceAndAddedStock)
{
    // A negative receipt takes 5 of the 15 away. The desk is reloaded and the row fetched again,
    // since the copy from the set-up still shows 15.
    receive(id, -5, "2026-05-02T09:00:00.000"); // live stock 10
    state._handleManualClearAndNewSession();
    product = state.catalogue()->row(0);
    // Committed without a check, as the starting point for the cases: a line of 8 at 150.
    state._commitItemToCartTray(product, -1, 8, "SN-1", 150);

    // Only the increase is compared with the stock: 15 asks for 15 - 8 = 7 of the 10 and passes,
    // while 19 asks for 11 and is refused. Cleared fields fall back to the line's 8 and 150. Text
    // that cannot be read gives 0 for its own field, and a number that was read is returned even
    // when refused, such as -2.
    const struct {
        const char *qty, *price;
        Check::Outcome outcome;
        const char* message;
        int qty_;
        double price_;
    } cases[] = {
        {"15", "", Check::accepted, "", 15, 150}, // 7 more, 10 in stock
        {"19", "", Check::refused, "Cannot adjust quantity.\nAdditional quantity requested: 11\nAvailable stock: 10", 19, 150},
        {"", "", Check::accepted, "", 8, 150},    // cleared fields keep the line's values
        {"abc", "", Check::refused, "Quantity \"abc\" is not a number.", 0, 150},
        {"8901000000028", "", Check::refused, "Quantity 8901000000028 is far too large.", 0, 150},
        {"5", "x", Check::refused, "Please enter a valid selling price.", 5, 0},
        {"1,0", "", Check::refused, "Quantity \"1,0\" is not a number.", 0, 150},
        {"5", "1,250", Check::accepted, "", 5, 1250},
        {"0", "", Check::refused, "Please enter a valid quantity greater than 0.", 0, 150},
        {"-2", "", Check::refused, "Please enter a valid quantity greater than 0.", -2, 150},
        {"5", "-1", Check::refused, "Selling price must be above 0.", 5, -1},
        {"5", "0", Check::refused, "Selling price must be above 0.", 5, 0},
        {"5", "99.99", Check::needsLossAuthorisation, "", 5, 99.99},
        {"2", "100", Check::accepted, "", 2, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + "/" + c.price);
        // The line in the cart stays at 8 throughout, because the result is never applied here.
        // Every increase is therefore counted from 8.
        const Check check = state.checkLineUpdate(0, c.qty, c.price, {});
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.quantity, c.qty_);
        EXPECT_DOUBLE_EQ(check.price, c.price_);
    }
    // Blanks count as an empty reference. Here that clears SN-1, unlike adding the product again,
    // where an empty reference keeps the old one.
    const Check check = state.checkLineUpdate(0, "3", "", "  ");
    state.applyLineUpdate(0, check.quantity, check.price, check.reference);
    EXPECT_EQ(state.lines().first().quantity, 3);
    EXPECT_EQ(state.lines().first().reference, ""); // an empty reference clears it
    state.removeLine(0);
    EXPECT_TRUE(state.lines().isEmpty());
}

TEST_F(DeskLinesTest, SavedInvoiceIgnoresEveryEditUntilNew)
{
    ASSERT_EQ(add("2").outcome, Check::accepted);
    state.setDiscountType("AMOUNT");
    state.setDiscountAmountText("10");
    state.setSaved(true);
    // Copies of the cart and the totals, taken after the invoice is marked as saved and compared
    // once every kind of edit has been tried.
    const QList<DocumentLine> cart = state.lines();
    const QVariantMap totals = state._calculateCurrentInvoiceMetrics();

    // The edits are made through the calls the desk itself uses. None reports an error: they
    // simply have no effect, so the comparison below is what shows that they were ignored.
    add("1");
    state.applyLineUpdate(0, 5, 1, "X");
    state.removeLine(0);
    state.setDiscountType("PERCENT");
    state.setDiscountAmountText("50");
    state.chooseSettlement("UPI");
    state.assignCashAccount();
    state.setNarration("changed");
    EXPECT_EQ(state.lines(), cart);
    EXPECT_EQ(state._calculateCurrentInvoiceMetrics(), totals);
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.narration(), "");

    // A new session ends the saved state, and adding a line works again.
    state._handleManualClearAndNewSession();
    ASSERT_EQ(add("1").outcome, Check::accepted);
    EXPECT_EQ(state.lines().size(), 1);
}

// A stock that cannot be read refuses the line and says why, in the dialog too: ADD TO CART TRAY never does nothing.
TEST_F(DeskLinesTest, AStockThatCannotBeReadRefusesTheLineNamingWhy)
{
    // With the table renamed, the stock query fails in the database itself, which is the failure
    // wanted here. The name is put back before the expectations, so the rest of the test finds the
    // company file whole.
    sql::exec(db(), "ALTER TABLE inventory_voucher_items RENAME TO away");
    const Check check = add("1");
    ShownWindow window;
    // The same failure is tried through the dialog, which has to show the message of the check as
    // a toast.
    QuantityAndPriceDialog dialog(&window.window, state, product);
    dialog.show();
    dialog.addToCart();
    // The text is copied at once, with an empty text if no toast appeared, so that the comparison
    // below does not depend on the toast still being there.
    const QString told = DesktopToast::current() ? DesktopToast::current()->message() : QString();
    sql::exec(db(), "ALTER TABLE away RENAME TO inventory_voucher_items");
    EXPECT_EQ(check.outcome, Check::refused);
    EXPECT_TRUE(check.error);
    EXPECT_TRUE(check.message.startsWith("The stock of this product on the invoice date could not be read, so the line was not added.\n"))
        << check.message.toStdString();
    // The reason given by SQLite must be part of the message, so that the user is told more than
    // that the reading failed.
    EXPECT_TRUE(check.message.contains("no such table: inventory_voucher_items")) << check.message.toStdString();
    EXPECT_EQ(told, check.message);
    EXPECT_TRUE(state.lines().isEmpty());
}
