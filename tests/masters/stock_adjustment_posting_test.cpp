#include "adjustment_fixture.h"

#include "core/app_exception.h"
#include "data/postings/db_inventory.h"

namespace {

TEST_F(StockAdjustmentTest, GainLossAndNoChangeInOneAdjustment)
{
    // BOLT counted 7 of 10 with 20 typed (loss), NUT counted 9 of 4 with no rate typed (gain), WASHER counted as
    // stored. Units missing leave at the cost (BOLT 15), whatever was typed; units found come in at the rate typed,
    // or at the cost without one (NUT 8).
    const QString number = InventoryQueries::executeStockAdjustment(
        {counted(bolt, "BOLT", 7, 20, 10), counted(nut, "NUT", 9, 0, 4), counted(washer, "WASHER", 6, 3, 6)},
        "  shelf B  ", "Physical count correction", "2026-05-01");
    EXPECT_EQ(number, "ADJ/26-27/0001");
    EXPECT_TRUE(books->booksAreSound());

    const auto voucher = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE voucher_number = ?", {number});
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->value("voucher_type"), "STOCK_ADJUSTMENT");
    EXPECT_EQ(voucher->value("voucher_date"), "2026-05-01");
    EXPECT_DOUBLE_EQ(voucher->value("total_amount").toDouble(), -5); // the net value: a loss of 45, a gain of 40
    EXPECT_EQ(voucher->value("payment_mode"), "NONE");
    EXPECT_EQ(voucher->value("voucher_direction"), "INWARD");
    EXPECT_EQ(voucher->value("tax_regime"), "NONE");
    EXPECT_EQ(voucher->value("narration"), "[Physical count correction]   shelf B");

    const auto items = sql::rows(db(), "SELECT product_id, quantity, rate, cost_rate, stock_multiplier, item_reference, "
                                       "tax_rate, tax_amount FROM inventory_voucher_items ORDER BY id");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].value("product_id").toLongLong(), bolt);
    EXPECT_DOUBLE_EQ(items[0].value("quantity").toDouble(), 3);
    EXPECT_EQ(items[0].value("stock_multiplier").toInt(), -1);
    EXPECT_DOUBLE_EQ(items[0].value("rate").toDouble(), 15);
    EXPECT_DOUBLE_EQ(items[0].value("cost_rate").toDouble(), 15);
    EXPECT_EQ(items[0].value("item_reference"), "");
    EXPECT_DOUBLE_EQ(items[0].value("tax_rate").toDouble(), 0);
    EXPECT_EQ(items[1].value("product_id").toLongLong(), nut);
    EXPECT_DOUBLE_EQ(items[1].value("quantity").toDouble(), 5);
    EXPECT_EQ(items[1].value("stock_multiplier").toInt(), 1);
    EXPECT_DOUBLE_EQ(items[1].value("cost_rate").toDouble(), 8);

    // Stock set to the counts; the costs stay, for nothing came in at another rate.
    EXPECT_DOUBLE_EQ(stock(bolt), 7);
    EXPECT_DOUBLE_EQ(stock(nut), 9);
    EXPECT_DOUBLE_EQ(stock(washer), 6);
    EXPECT_DOUBLE_EQ(value("SELECT purchase_price FROM products WHERE id = ?", {bolt}).toDouble(), 15);
    EXPECT_DOUBLE_EQ(value("SELECT purchase_price FROM products WHERE id = ?", {nut}).toDouble(), 8);

    const auto header = sql::row(db(), "SELECT id, voucher_date, voucher_type, narration FROM voucher_headers WHERE voucher_number = ?",
                                 {number});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->value("narration"), "Stock Adjustment | Physical count correction | ADJ/26-27/0001");
    EXPECT_EQ(header->value("voucher_type"), "STOCK_ADJUSTMENT");
    QStringList lines;
    for (const auto& l : sql::rows(db(), "SELECT account_code, amount, account_sign, quantity FROM voucher_lines "
                                         "WHERE header_id = ? ORDER BY id", {header->value("id")}))
        lines << QStringLiteral("%1 %2 %3 q%4").arg(l.value("account_code").toString(), l.value("amount").toString(),
                                                   l.value("account_sign").toString(), l.value("quantity").toString());
    EXPECT_EQ(lines, (QStringList{"1003 45 -1 q3", "5003 45 1 q0", "1003 40 1 q5", "5003 40 -1 q0"}));

    // The counter-entry moves 5003 itself; owner's capital is left alone.
    const double capital = balance(3001);
    EXPECT_DOUBLE_EQ(balance(1003), -5);
    EXPECT_DOUBLE_EQ(balance(5003), 5);
    EXPECT_EQ(value("SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'STOCK_ADJUSTMENT'").toInt(), 1);

    // A second count finds 5 bolts at 20: they come in at 20 and the cost averages them in with the 7 at 15; the
    // books stay sound and capital unmoved.
    EXPECT_EQ(InventoryQueries::executeStockAdjustment({counted(bolt, "BOLT", 12, 20, 7)}, "", "Other", "2026-05-02"),
              "ADJ/26-27/0002");
    EXPECT_DOUBLE_EQ(balance(1003), 95);
    EXPECT_DOUBLE_EQ(balance(5003), -95);
    EXPECT_DOUBLE_EQ(value("SELECT purchase_price FROM products WHERE id = ?", {bolt}).toDouble(), 205.0 / 12);
    EXPECT_DOUBLE_EQ(balance(3001), capital);
    EXPECT_TRUE(books->booksAreSound());
}

TEST_F(StockAdjustmentTest, StockThatMovedSinceTheCountIsSetToTheCountAndTheRealDifferenceIsBooked)
{
    // Counted 7 while 10 were stored; 2 left (stock 8) before the save.
    sql::exec(db(), "UPDATE products SET stock_quantity = 8 WHERE id = ?", {bolt});
    books = std::make_unique<BooksChecker>(db());
    InventoryQueries::executeStockAdjustment({counted(bolt, "BOLT", 7, 20, 10)}, "", "Theft / shrinkage", "2026-05-04");
    EXPECT_DOUBLE_EQ(stock(bolt), 7);
    EXPECT_DOUBLE_EQ(value("SELECT quantity FROM inventory_voucher_items").toDouble(), 1);
    EXPECT_DOUBLE_EQ(value("SELECT total_amount FROM inventory_vouchers").toDouble(), -15);
    EXPECT_DOUBLE_EQ(balance(1003), -15);
    EXPECT_TRUE(books->booksAreSound());
}

TEST_F(StockAdjustmentTest, BadLinesAreRefusedAndNothingIsWritten)
{
    QVariantMap noProduct = counted(bolt, "BOLT", 7, 20, 10);
    noProduct.remove("product_id");
    QVariantMap noCount = counted(bolt, "BOLT", 7, 20, 10);
    noCount.remove("physical_qty");
    const struct {
        const char* what;
        QList<QVariantMap> lines;
        QString message;
    } cases[] = {
        {"empty adjustment", {}, "Add at least one item with a physical qty change"},
        // Every count equals the stock stored when posting: no number, no voucher, no empty journal.
        {"no count differs", {counted(nut, "NUT", 4, 8, 9), counted(bolt, "BOLT", 10, 20, 7)},
         "Add at least one item with a physical qty change"},
        {"line without a product", {counted(nut, "NUT", 9, 8, 4), noProduct}, "Line 2 (BOLT) has no valid product."},
        {"unknown product", {counted(4242, "GHOST", 1, 1)}, "Product 4242 (GHOST) does not exist."},
        {"product on two lines", {counted(bolt, "BOLT", 7, 20, 10), counted(nut, "NUT", 9, 8, 4), counted(bolt, "BOLT", 8, 20, 10)},
         "BOLT is on lines 1 and 3; count each product on one line."},
        {"negative count", {counted(bolt, "BOLT", -2, 20, 10)}, "Line 1 (BOLT): the counted quantity -2 is below zero."},
        {"non-numeric count", {counted(bolt, "BOLT", "seven", 20, 10)}, "Invalid counted quantity on line 1 (BOLT): \"seven\"."},
        {"missing count", {noCount}, "Invalid counted quantity on line 1 (BOLT): \"\"."},
        {"endless count", {counted(bolt, "BOLT", qInf(), 20, 10)}, "Line 1 (BOLT): the counted quantity is not a number."},
        {"negative cost", {counted(bolt, "BOLT", 7, -1, 10)}, "Line 1 (BOLT): the cost rate ₹ -1.00 is below zero."},
        // A rate typed is kept as prices are, and values the units found at something.
        {"cost finer than prices are kept", {counted(bolt, "BOLT", 17, 99.9996, 10)},
         "Line 1 (BOLT): the cost rate ₹ 99.9996 has more than 3 decimals."},
        {"cost far below a paisa", {counted(bolt, "BOLT", 17, 0.0000001, 10)},
         "Line 1 (BOLT): the cost rate ₹ 0.0000001 has more than 3 decimals."},
        {"cost below the smallest unit", {counted(bolt, "BOLT", 17, 0.004, 10)},
         "Line 1 (BOLT): the cost rate ₹ 0.004 is below the smallest unit, ₹ 0.01."},
    };
    const auto before = books->snapshot();
    for (const auto& c : cases) {
        try {
            InventoryQueries::executeStockAdjustment(c.lines, "", "Other", "2026-05-05");
            ADD_FAILURE() << c.what << ": posted";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
        EXPECT_TRUE(books->unchangedSince(before)) << c.what;
    }
    // A counter set back below a number in use: the posting refuses to store the number twice, and writes nothing.
    const QString first = InventoryQueries::executeStockAdjustment({counted(bolt, "BOLT", 7, 20, 10)}, "", "Other", "2026-05-05");
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 0 WHERE voucher_type = 'STOCK_ADJUSTMENT'");
    const auto counterSetBack = books->snapshot();
    try {
        InventoryQueries::executeStockAdjustment({counted(nut, "NUT", 9, 8, 4)}, "", "Other", "2026-05-06");
        ADD_FAILURE() << "posted under " << first.toStdString() << " again";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith("The number " + first + " is already used by a stored document.")) << e.message().toStdString();
    }
    EXPECT_TRUE(books->unchangedSince(counterSetBack));
    EXPECT_EQ(value("SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'STOCK_ADJUSTMENT'").toInt(), 0);
    // A missing numbering row fails inside the transaction and leaves nothing either.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'STOCK_ADJUSTMENT'");
    const auto withoutSequence = books->snapshot();
    EXPECT_THROW(InventoryQueries::executeStockAdjustment({counted(bolt, "BOLT", 7, 20, 10)}, "", "Other", "2026-05-05"),
                 AppException);
    EXPECT_TRUE(books->unchangedSince(withoutSequence));
}

TEST_F(StockAdjustmentTest, HistoryListsNewestFirstWithItsLineCounts)
{
    InventoryQueries::executeStockAdjustment({counted(bolt, "BOLT", 7, 20, 10), counted(nut, "NUT", 5, 8, 4)}, "a", "Other",
                                             "2026-05-01");
    InventoryQueries::executeStockAdjustment({counted(washer, "WASHER", 5, 3, 6)}, "b", "Other", "2026-05-03");
    InventoryQueries::executeStockAdjustment({counted(washer, "WASHER", 2, 3, 6)}, "c", "Other", "2026-05-01");

    const auto history = InventoryQueries::getStockAdjustmentVouchers();
    ASSERT_EQ(history.size(), 3);
    QStringList shown;
    for (const auto& h : history)
        shown << h.value("voucher_number").toString().right(1) + ":" + h.value("line_count").toString();
    EXPECT_EQ(shown, (QStringList{"2:1", "3:1", "1:2"}));
    EXPECT_DOUBLE_EQ(history[2].value("total_amount").toDouble(), -37); // a loss of 3 at the cost 15 less a gain of 8
    EXPECT_EQ(history[2].value("narration"), "[Other] a");

    sql::exec(db(), "UPDATE products SET item_code = 'N-1' WHERE id = ?", {nut});
    const auto items = InventoryQueries::getStockAdjustmentItems(history[2].value("id").toLongLong());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].value("item_name"), "BOLT");
    EXPECT_DOUBLE_EQ(items[0].value("adjusted_qty").toDouble(), 3);
    EXPECT_EQ(items[0].value("stock_multiplier").toInt(), -1);
    EXPECT_DOUBLE_EQ(items[0].value("cost_rate").toDouble(), 15);
    EXPECT_DOUBLE_EQ(items[0].value("current_stock").toDouble(), 7);
    EXPECT_EQ(items[0].value("unit"), "PCS");
    EXPECT_EQ(items[1].value("item_code"), ""); // the code stored with the line, not the product's new one

    // A product that is gone leaves its line with no current stock or unit.
    sql::exec(db(), "DELETE FROM products WHERE id = ?", {bolt});
    EXPECT_TRUE(InventoryQueries::getStockAdjustmentItems(history[2].value("id").toLongLong())[0].value("current_stock").isNull());
}

} // namespace
