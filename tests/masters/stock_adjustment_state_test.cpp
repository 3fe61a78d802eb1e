#include "adjustment_fixture.h"

#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"
#include "support/pdf_text.h"

namespace {

using Screen = StockAdjustmentTest;

TEST_F(Screen, OpensWithTheNumberPreviewTheDateAndOneBlankLine)
{
    sql::exec(db(), "UPDATE company_profile SET currency_symbol = 'AED', decimal_places = 3");
    const auto state = openScreenState();
    EXPECT_EQ(state->voucherNumber(), "ADJ/26-27/0001");
    EXPECT_EQ(state->workingDate(), "2026-05-10T09:30:00.250");
    EXPECT_EQ(state->dateFieldText(), "10/05/2026");
    EXPECT_EQ(state->currencySymbol(), "AED");
    EXPECT_EQ(state->decimalPlaces(), 3);
    ASSERT_EQ(state->lines().size(), 1);
    EXPECT_FALSE(state->lines()[0].productId);
    EXPECT_EQ(state->products()->size(), 3);
    EXPECT_TRUE(state->history().isEmpty());
    EXPECT_FALSE(state->historyLoading());
    EXPECT_TRUE(state->canSave());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Screen, SavePostsTheChangedLinesOnceUntilNew)
{
    const auto state = openScreenState();
    state->_doSave();
    state->setReason("Damaged goods");
    state->_doSave();
    state->pickProduct(0, productRow(bolt)); // picked, count left as stored: not a change
    state->_doSave();
    EXPECT_EQ(messages, (QStringList{"error: Select a reason before saving", "error: Add at least one item with a physical qty change",
                                     "error: Add at least one item with a physical qty change"}));

    // A loss on the bolt, a gain on the nut at a new rate, the washer picked but not changed.
    state->_addBlankLine();
    state->_addBlankLine();
    state->pickProduct(1, productRow(nut));
    state->pickProduct(2, productRow(washer));
    ASSERT_TRUE(state->setPhysicalCount(0, "7"));
    ASSERT_TRUE(state->setPhysicalCount(1, "9"));
    ASSERT_TRUE(state->setCostRate(1, "10.5"));
    state->setNarration("  aisle 4 ");
    EXPECT_EQ(state->activeLineCount(), 3);
    // The net value the books hold: the nut's gain less the bolt's loss, with its direction.
    EXPECT_DOUBLE_EQ(state->_totalValue(), 5 * 10.5 - 3 * 15);
    EXPECT_EQ(state->netValueText(), "₹ 7.50 INFLOW");
    EXPECT_FALSE(state->_printVoucher()) << "nothing posted yet";
    EXPECT_EQ(messages.last(), "error: Save the adjustment first: a voucher is printed once it is posted");
    messages.clear();
    state->_doSave();
    EXPECT_EQ(messages, QStringList{"ADJ/26-27/0001 saved — 2 line(s) posted"});
    EXPECT_TRUE(books->booksAreSound());
    EXPECT_DOUBLE_EQ(stock(bolt), 7);
    EXPECT_DOUBLE_EQ(stock(nut), 9);
    EXPECT_DOUBLE_EQ(stock(washer), 6);
    EXPECT_EQ(value("SELECT voucher_date FROM inventory_vouchers"), "2026-05-10T09:30:00.250");
    EXPECT_EQ(value("SELECT narration FROM inventory_vouchers"), "[Damaged goods] aisle 4");
    EXPECT_DOUBLE_EQ(value("SELECT total_amount FROM inventory_vouchers").toDouble(), state->_totalValue());

    // The form keeps what it holds, the history and the products are read again, and Save stays closed.
    EXPECT_EQ(state->lines().size(), 3);
    EXPECT_EQ(state->reason(), "Damaged goods");
    ASSERT_EQ(state->history().size(), 1);
    EXPECT_EQ(state->history()[0].value("line_count").toInt(), 2);
    EXPECT_DOUBLE_EQ(productRow(bolt).value("stock_quantity").toDouble(), 7);
    EXPECT_FALSE(state->saving());
    EXPECT_FALSE(state->canSave());
    state->_doSave();
    EXPECT_EQ(value("SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);

    // PRINT prints the posted voucher through the print layer: each line in the unit it was counted in (a later
    // change of the product's unit leaves it), its direction, and the net value with its direction; no party, no tax.
    sql::exec(db(), "UPDATE products SET unit = 'BOX' WHERE id = ?", {nut});
    const auto printed = state->_printVoucher();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(printed->fileName.contains("ADJ")) << printed->fileName.toStdString();
    const QString text = pdfPageTexts(printed->pdf).join('\n');
    for (const char* shown : {"STOCK ADJUSTMENT VOUCHER", "ADJ/26-27/0001", "Damaged goods", "DIRECTION", "3 PCS", "5 PCS", "OUTFLOW",
                              "INFLOW", "- 45.00", "+ 52.50", "₹ 7.50 INFLOW"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("BOX"));
    EXPECT_FALSE(text.contains("Tax"));
    // Opened again from the history, the voucher shows the same net value.
    const QVariantMap saved = state->history()[0];
    state->_loadVoucher(saved.value("id").toLongLong(), saved.value("voucher_number").toString(),
                        saved.value("voucher_date").toString(), saved.value("narration").toString());
    EXPECT_EQ(state->netValueText(), "₹ 7.50 INFLOW");
    EXPECT_TRUE(state->_printVoucher());

    state->_doNew();
    EXPECT_TRUE(state->canSave());
    EXPECT_EQ(state->voucherNumber(), "ADJ/26-27/0002");
    EXPECT_EQ(state->workingDate(), "2026-05-10");
    EXPECT_EQ(state->dateFieldText(), "10/05/2026");
    EXPECT_TRUE(state->reason().isEmpty());
    EXPECT_TRUE(state->narration().isEmpty());
    ASSERT_EQ(state->lines().size(), 1);
    EXPECT_FALSE(state->lines()[0].productId);

    state->pickDate(QDate(2026, 6, 2));
    EXPECT_EQ(state->workingDate(), "2026-06-02");
    EXPECT_EQ(state->dateFieldText(), "02/06/2026");
}

TEST_F(Screen, AProductOnTwoLinesOrAFailedPostingWritesNothing)
{
    const auto state = openScreenState();
    state->setReason("Other");
    state->pickProduct(0, productRow(bolt));
    state->_addBlankLine();
    state->_addBlankLine();
    state->pickProduct(2, productRow(bolt));
    state->setPhysicalCount(2, "3");
    const auto before = books->snapshot();
    state->_doSave();
    EXPECT_EQ(messages.last(), "error: BOLT is on lines 1 and 3; count each product on one line.");
    EXPECT_TRUE(books->unchangedSince(before));

    // Without its numbering row the posting fails; the form keeps its lines and Save stays open.
    state->_removeLine(0);
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'STOCK_ADJUSTMENT'");
    const auto withoutSequence = books->snapshot();
    state->_doSave();
    EXPECT_EQ(messages.last(), "error: Save failed: Voucher sequence not configured for STOCK_ADJUSTMENT");
    EXPECT_TRUE(books->unchangedSince(withoutSequence));
    EXPECT_EQ(state->lines().size(), 2);
    EXPECT_TRUE(state->canSave());
}

TEST_F(Screen, CountAndRateCellsTakeFiguresOf0OrMoreAndNameWhatTheyRefuse)
{
    const auto state = openScreenState();
    EXPECT_FALSE(state->setPhysicalCount(0, "4")); // no product yet
    state->pickProduct(0, productRow(bolt));
    const struct { const char* text; bool rate; bool taken; double value; } cases[] = {
        {"12.5", true, true, 12.5}, {"1.2.3", true, false, 12.5}, {"-1", true, false, 12.5}, {".", true, false, 12.5},
        {"12", false, true, 12},    {"", false, true, 0},         {"-5", false, false, 0},   {"2.5", false, true, 2.5},
        {"1.2.3", false, false, 2.5}, {"abc", false, false, 2.5}, {"", false, true, 0},
    };
    for (const auto& c : cases) {
        const bool taken = c.rate ? state->setCostRate(0, c.text) : state->setPhysicalCount(0, c.text);
        EXPECT_EQ(taken, c.taken) << c.text;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(c.rate ? state->lines()[0].costRate : state->lines()[0].physicalQty, c.value) << c.text;
            EXPECT_EQ(state->lineRefusal().toStdString(), "") << c.text;
        } else {
            // Refused as typed, never read as another figure ("-5" as 5): the lines name the line and the text.
            EXPECT_EQ(state->lineRefusal().toStdString(),
                      QStringLiteral("Line 1 (BOLT): the %1 \"%2\" is refused: type a figure of 0 or more.")
                          .arg(c.rate ? "valuation rate" : "physical count", c.text)
                          .toStdString())
                << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(state->lines()[0].physicalQty, 0);
    EXPECT_DOUBLE_EQ(state->lines()[0].costRate, 12.5); // a refused rate leaves the last one read
    // Counted below its stock, the line's units leave at the cost (15): no rate is taken for them.
    EXPECT_FALSE(state->setCostRate(0, "30"));
    EXPECT_DOUBLE_EQ(state->lines()[0].valuationRate(), 15);
    EXPECT_DOUBLE_EQ(state->lines()[0].adjustmentValue(), 150);
}

TEST_F(Screen, ProductSearchMatchesNameCodeOrBarcodeUpToEight)
{
    std::vector<CatalogueProduct> rows;
    for (int i = 0; i < 10; ++i)
        rows.emplace_back(i, QStringLiteral("Pipe %1").arg(i));
    rows.emplace_back(20, "Valve", "VX-9", "4711");
    const ProductCatalogue products(std::move(rows));
    const auto ids = [&](const QString& text) {
        QList<int> found;
        for (const auto& p : StockAdjustmentScreenState::matchProducts(products, text))
            found << p.value("id").toInt();
        return found;
    };
    EXPECT_TRUE(ids("p").isEmpty());
    EXPECT_EQ(ids("PI"), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ids("x-9"), QList<int>{20});
    EXPECT_EQ(ids("471"), QList<int>{20});
    EXPECT_TRUE(ids("pipe  ").isEmpty()); // not trimmed
}

TEST_F(Screen, HistoryNarrationLosesOnlyItsLeadingReason)
{
    const struct { const char* stored; const char* shown; } cases[] = {
        {"[Damaged goods]", ""}, {"[Damaged goods]   shelf 2", "shelf 2"}, {"plain note", "plain note"},
        {"[a] [b] rest", "[b] rest"}, {"note [a]", "note [a]"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StockAdjustmentScreenState::cleanedNarration(c.stored), c.shown) << c.stored;
}

TEST_F(Screen, ASavedAdjustmentOpensReadOnly)
{
    InventoryQueries::executeStockAdjustment({counted(bolt, "BOLT", 7, 20, 10)}, "count", "Expired stock", "2026-05-01");
    // An adjustment without lines, as files written before such adjustments were refused may hold.
    sql::insert(db(), "inventory_vouchers",
                {{"voucher_number", "ADJ/26-27/0000"}, {"voucher_type", "STOCK_ADJUSTMENT"}, {"voucher_date", "2026-05-02"},
                 {"total_amount", 0.0}, {"payment_mode", "NONE"}, {"voucher_direction", "INWARD"}, {"tax_regime", "NONE"},
                 {"narration", "[Other]"}});
    const auto state = openScreenState();
    ASSERT_EQ(state->history().size(), 2);
    const QVariantMap loss = state->history()[1];
    state->_loadVoucher(loss.value("id").toLongLong(), loss.value("voucher_number").toString(),
                        loss.value("voucher_date").toString(), loss.value("narration").toString());
    EXPECT_TRUE(state->viewMode());
    EXPECT_FALSE(state->canSave());
    EXPECT_EQ(state->voucherNumber(), "ADJ/26-27/0001");
    EXPECT_EQ(state->dateFieldText(), "01/05/2026");
    EXPECT_EQ(state->narration(), "[Expired stock] count");
    EXPECT_EQ(state->reason(), "Expired stock");
    ASSERT_EQ(state->lines().size(), 1);
    EXPECT_DOUBLE_EQ(*state->lines()[0].systemQty, -3);
    EXPECT_DOUBLE_EQ(state->lines()[0].adjustedQty(), 3);
    EXPECT_DOUBLE_EQ(*state->variance(0), -3);
    EXPECT_DOUBLE_EQ(state->lines()[0].adjustmentValue(), 45); // 3 at the cost 15 they left at, not the 20 typed
    EXPECT_FALSE(state->setPhysicalCount(0, "5"));

    // An adjustment without lines shows one blank line; New goes back to entry mode.
    const QVariantMap empty = state->history()[0];
    state->_loadVoucher(empty.value("id").toLongLong(), empty.value("voucher_number").toString(),
                        empty.value("voucher_date").toString(), empty.value("narration").toString());
    ASSERT_EQ(state->lines().size(), 1);
    EXPECT_FALSE(state->lines()[0].productId);
    EXPECT_EQ(state->reason(), "Other");
    state->_doNew();
    EXPECT_FALSE(state->viewMode());
    EXPECT_EQ(state->voucherNumber(), "ADJ/26-27/0002");
}

} // namespace
