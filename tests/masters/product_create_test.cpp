/*
 * Runs the save of a new product and checks what it leaves behind in the tables, the account
 * balances and the form. The tests fill the form through the fixture and call
 * _processSingleProductCreationRoutine(), whose result is true only when the product was stored. A
 * save with opening stock must also write a stock voucher and a balanced journal, so those tests
 * let BooksChecker judge the books as a whole. A refused or failed save must write nothing and
 * report why, either under the field or through the failures list.
 */
#include "product_master_fixture.h"

#include "support/books_checker.h"

#include "presentation/masters/inventory_screen.h"

#include <QLabel>

using F = InventoryScreenState;

TEST_F(ProductMasterTest, NewProductWithoutStockWritesOnlyTheProduct)
{
    // The profile comes first because setProfile() also makes the state reload its tax
    // configuration, which the save then works with.
    setProfile(true, "INDIAN_GST");
    // The padding and small letters are deliberate: the save trims both texts and stores the name
    // in capitals. No barcode is passed, so the item code CAB-1 must be stored as the barcode too.
    fillNew("  usb cable ", " CAB-1 ");
    // Blanks alone count as no entry and must be stored as NULL, not as an empty text.
    state->setField(F::AlternateCode, "   ");
    state->setField(F::BinLocation, " R1 ");
    // A comma that groups thousands is accepted, so this reads as 1250.5; "12,5" is refused in
    // BadInputShowsTheFieldMessageAndWritesNothing.
    state->setField(F::SellingPrice, "1,250.50");
    state->setField(F::TaxPercent, "");
    state->setSelectedUnit("NOS");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());

    const sql::Row p = productByCode("CAB-1");
    EXPECT_EQ(p.value("name").toString(), "USB CABLE");
    EXPECT_EQ(p.value("barcode").toString(), "CAB-1");
    EXPECT_TRUE(p.value("alternate_code").isNull());
    EXPECT_EQ(p.value("bin_location").toString(), "R1");
    EXPECT_EQ(p.value("unit").toString(), "NOS");
    EXPECT_DOUBLE_EQ(p.value("selling_price").toDouble(), 1250.5);
    EXPECT_DOUBLE_EQ(p.value("tax_percent").toDouble(), 18.0); // blank tax takes the preset rate
    // Counts cannot be negative, so a sum of 0 proves that every one of these tables is empty.
    EXPECT_EQ(count("inventory_vouchers") + count("voucher_headers") + count("voucher_lines"), 0);
    EXPECT_EQ(toasts, QStringList{"Products and account entries posted Successfully!"});
    // The form is back to a new product and the list shows the new one first.
    EXPECT_TRUE(state->field(F::ProductName).isEmpty());
    EXPECT_EQ(state->field(F::SellingPrice), "0.00");
    EXPECT_EQ(state->selectedUnit(), "PCS");
    ASSERT_EQ(state->products()->shownCount(), 1);
    EXPECT_EQ(state->products()->shownRow(0).itemCode, "CAB-1");
}

TEST_F(ProductMasterTest, OpeningStockIsPostedAtCostInOneJournal)
{
    // 10 pieces at a cost of 12.5 make 125, the amount expected below on the voucher, the journal
    // and both balances.
    fillNew("Drill", "DR-1", "", "10", "12.5");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    // The product's whole stock comes from its opening-stock voucher, and the journal balances the books.
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
    const qint64 productId = productByCode("DR-1").value("id").toLongLong();
    EXPECT_DOUBLE_EQ(productByCode("DR-1").value("stock_quantity").toDouble(), 10.0);

    // Fixed clock 2026-04-01 10:00 UTC = 1775037600000 ms; the suffix drops the first seven digits.
    const auto voucher = sql::row(db(), "SELECT * FROM inventory_vouchers").value();
    EXPECT_EQ(voucher.value("voucher_number").toString(), "IV-OP-600000");
    EXPECT_TRUE(voucher.value("voucher_type").isNull());
    EXPECT_EQ(voucher.value("voucher_date").toString(), "2026-04-01");
    EXPECT_DOUBLE_EQ(voucher.value("total_amount").toDouble(), 125.0);
    EXPECT_EQ(voucher.value("voucher_direction").toString(), "INWARD");
    const auto item = sql::row(db(), "SELECT * FROM inventory_voucher_items").value();
    EXPECT_EQ(item.value("product_id").toLongLong(), productId);
    EXPECT_DOUBLE_EQ(item.value("quantity").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(item.value("cost_rate").toDouble(), 12.5);
    EXPECT_EQ(item.value("stock_multiplier").toInt(), 1);

    const auto header = sql::row(db(), "SELECT * FROM voucher_headers").value();
    EXPECT_EQ(header.value("voucher_number").toString(), "JV/OP-600000");
    EXPECT_EQ(header.value("voucher_type").toString(), "JOURNAL");
    EXPECT_EQ(header.value("narration").toString(), "Opening stock valuation assigned for new single catalog listing: DRILL");
    // Sorting by id gives the lines in the order they were inserted: the stock account first, then
    // capital.
    const sql::Rows lines = sql::rows(db(), "SELECT account_code, amount, account_sign, quantity FROM voucher_lines ORDER BY id");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("account_code").toInt(), 1003);
    EXPECT_EQ(lines[0].value("account_sign").toInt(), 1);
    EXPECT_DOUBLE_EQ(lines[0].value("quantity").toDouble(), 10.0);
    EXPECT_EQ(lines[1].value("account_code").toInt(), 3001);
    EXPECT_EQ(lines[1].value("account_sign").toInt(), -1);
    EXPECT_DOUBLE_EQ(lines[1].value("amount").toDouble(), 125.0);
    // Every posting moves a balance by amount × sign: stock up, capital credited.
    EXPECT_NEAR(balance(1003), 125.0, 1e-9);
    EXPECT_NEAR(balance(3001), -125.0, 1e-9);
}

TEST_F(ProductMasterTest, OpeningStockNumbersStayUniqueWithinTheCompany)
{
    fillNew("A", "A-1", "", "1", "5");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    // The fixed clock would give this voucher the suffix 600000 again, so the posting has to move
    // on to 600001.
    fillNew("B", "B-1", "", "2", "0"); // same clock reading; a zero cost still writes the documents
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
    EXPECT_EQ(sql::scalar(db(), "SELECT group_concat(voucher_number) FROM inventory_vouchers ORDER BY id").toString(),
              "IV-OP-600000,IV-OP-600001");
    EXPECT_EQ(sql::scalar(db(), "SELECT group_concat(voucher_number) FROM voucher_headers ORDER BY id").toString(),
              "JV/OP-600000,JV/OP-600001");
    // Only the first product adds value: 1 × 5 + 2 × 0 = 5.
    EXPECT_NEAR(balance(1003), 5.0, 1e-9);
}

TEST_F(ProductMasterTest, FailedPostingLeavesNoProductAndKeepsTheForm)
{
    // The trigger makes the database itself refuse the journal lines, so whatever the save had
    // already inserted must be rolled back.
    sql::exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON voucher_lines BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    const BooksChecker books(db());
    // Taken after the trigger is created and before the save, so the comparison covers the save
    // alone.
    const BooksChecker::Snapshot before = books.snapshot();
    // The stock must not be zero here: without stock no voucher lines are written, the trigger
    // would not fire and the save would succeed.
    fillNew("Drill", "DR-1", "", "3", "10");
    EXPECT_FALSE(state->_processSingleProductCreationRoutine());
    EXPECT_TRUE(books.unchangedSince(before));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("disk is full"));
    EXPECT_EQ(count("products") + count("inventory_vouchers") + count("inventory_voucher_items") + count("voucher_headers"), 0);
    EXPECT_NEAR(balance(1003), 0.0, 1e-9);
    EXPECT_EQ(state->field(F::ItemCode), "DR-1");
    // The busy state has to end on the failure path as well.
    EXPECT_FALSE(state->busy());
}

TEST_F(ProductMasterTest, DuplicateItemCodesAndBarcodesAreRefused)
{
    // Saved without stock, so this product writes no voucher. The refused products below carry 4
    // pieces each, and the voucher count of 0 after the loop shows that none of them was posted.
    fillNew("Widget", "ABC-1", "890001");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    const struct { const char* itemCode; const char* barcode; const char* message; } cases[] = {
        {"ABC-1", "NEW", "DUPLICATE DETECTED: Item Code / SKU \"ABC-1\" is already linked to \"WIDGET\". Process Aborted."},
        {"X-1", "890001", "DUPLICATE DETECTED: Barcode \"890001\" is already linked to \"WIDGET\". Process Aborted."},
        // An item code that is another product's barcode names that product.
        {"890001", "", "DUPLICATE DETECTED: Item Code / SKU \"890001\" is already linked to \"WIDGET\". Process Aborted."},
    };
    for (const auto& c : cases) {
        // The fixture appends each message to this list, so it is emptied to compare this case's
        // message alone.
        failures.clear();
        fillNew("Other", c.itemCode, c.barcode, "4", "2");
        EXPECT_FALSE(state->_processSingleProductCreationRoutine()) << c.itemCode;
        EXPECT_EQ(failures, QStringList{c.message});
        EXPECT_EQ(state->field(F::ItemCode), c.itemCode); // the form keeps its contents
    }
    EXPECT_EQ(count("products"), 1);
    EXPECT_EQ(count("inventory_vouchers"), 0);
    // A code in another letter case is the same code.
    failures.clear();
    // The message must quote the code as typed, "abc-1", although the stored one is "ABC-1".
    fillNew("Other", "abc-1", "");
    EXPECT_FALSE(state->_processSingleProductCreationRoutine());
    EXPECT_EQ(failures, QStringList{"DUPLICATE DETECTED: Item Code / SKU \"abc-1\" is already linked to \"WIDGET\". Process Aborted."});
}

TEST_F(ProductMasterTest, BadInputShowsTheFieldMessageAndWritesNothing)
{
    // Each case spoils one field of a form that is otherwise valid, so the save can only fail on
    // that field.
    const struct { F::Field field; const char* text; const char* message; } cases[] = {
        {F::ProductName, "  ", "Required"},
        {F::ItemCode, "", "Required"},
        {F::HsnCode, " ", "Required"},
        {F::SellingPrice, "12,5", "Enter a valid number"},
        {F::SellingPrice, "1e3", "Enter a valid number"},
        {F::SellingPrice, "-1", "Must not be negative"},
        {F::CostRate, "abc", "Enter a valid number"},
        {F::CostRate, "-0.5", "Must not be negative"},
        {F::CostRate, "1.2345", "Use at most 3 decimals"}, // more than any screen shows of a price
        {F::StockQty, "1000000000", "More than the books can hold"},
        {F::StockQty, "ten", "Enter a whole number"},
        {F::StockQty, "10.5", "Enter a whole number"},
        {F::StockQty, "-5", "Must not be negative"},
        {F::TaxPercent, "eighteen", "Enter a valid number"},
    };
    for (const auto& c : cases) {
        // This does not touch the selling price, which still holds the "7" typed at the end of the
        // earlier price cases. As 7 is a valid price, the cost and stock cases still have a single
        // bad field.
        fillNew("Drill", "DR-1", "", "2", "3");
        state->setField(c.field, c.text);
        EXPECT_FALSE(state->_processSingleProductCreationRoutine()) << c.text;
        EXPECT_EQ(state->fieldError(c.field), c.message) << c.text;
        // Typing into the field takes "Required" away at once; a number's message waits for the next save.
        state->setField(c.field, "7");
        // The QString makes this compare the texts; two plain char pointers would be compared by
        // address.
        EXPECT_EQ(state->fieldError(c.field), c.message == QString("Required") ? "" : c.message) << c.text;
    }
    EXPECT_EQ(count("products") + count("inventory_vouchers") + count("voucher_headers"), 0);
    // Input errors belong under their field only: neither a failure message nor a toast may
    // appear.
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

// The HSN code is asked for and required under Indian GST only: UAE and Oman products have none, and their form
// does not show the field.
TEST_F(ProductMasterTest, TheHsnCodeIsAskedForUnderGstOnly)
{
    for (const QString regime : {"INDIAN_GST", "UAE_VAT", "OMAN_VAT"}) {
        SCOPED_TRACE(regime.toStdString());
        setProfile(true, regime);
        const bool gst = regime == "INDIAN_GST";
        EXPECT_EQ(state->asksHsnCode(), gst);
        // The regime is part of the item code because the UAE and Oman products are both stored; a
        // shared code would be refused as a duplicate.
        fillNew("Drill", "DR-" + regime, "");
        // fillNew() has put in "8471", so the field must be emptied again to test whether it is
        // required.
        state->setField(F::HsnCode, "");
        EXPECT_EQ(state->_processSingleProductCreationRoutine(), !gst);
        EXPECT_EQ(state->fieldError(F::HsnCode), gst ? "Required" : "");

        InventoryScreen screen;
        // Qt reports a child widget as visible only once its window is shown, so without this the
        // label would not be found under GST either.
        screen.show();
        bool hsnShown = false;
        // A label that is hidden and one that does not exist give the same result, so the screen
        // may leave the field out in either way.
        for (const QLabel* label : screen.findChildren<QLabel*>())
            hsnShown = hsnShown || (label->text() == "HSN Code *" && label->isVisible());
        EXPECT_EQ(hsnShown, gst);
    }
}
