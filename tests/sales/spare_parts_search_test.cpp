/*
 * Drives the billing desk's product search through its state object, against products stored in
 * the test database. A search text goes in through setSearchText, the waiting query is released by
 * firing its timer by hand rather than by sleeping, and filteredProducts then holds the result.
 * From a found row the tests go on to the alternates panel and to adding and changing a cart line.
 * Products are added after SetUp's load, so each test loads again or presses NEW before searching.
 */
#include "desk_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/sales/invoice_desk_state.h"
#include "support/widget_helpers.h"

#include <QSignalSpy>
#include <QTimer>

namespace {

class SparePartsSearchTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        state._loadBillingScreenData();
    }
    // The desk searches the catalogue it loaded (on opening and at NEW).
    void reload() { state._loadBillingScreenData(); }
    BillingScreenAutoState state;
};

} // namespace

TEST_F(SparePartsSearchTest, LoadsNoCatalogueAndQueriesOnlyAfterAPauseOfThreeCharacters)
{
    addProduct("OIL FILTER", 10, 20, {{"item_code", "OF-1"}});
    addProduct("OIL SEAL", 10, 20, {{"item_code", "OS-1"}});
    addProduct("FUEL FILTER", 10, 20, {{"item_code", "FF-1"}, {"unit", QVariant()}});
    state._handleManualClearAndNewSession();
    EXPECT_TRUE(state.filteredProducts().isEmpty());

    // Four characters as typed but two once the blanks are cut off, so no query is scheduled.
    state.setSearchText(" oi ");
    EXPECT_FALSE(state.searchDebounce()->isActive());
    EXPECT_TRUE(state.filteredProducts().isEmpty());

    // Four quick keystrokes: each restarts the one pending query, which runs once for the last text.
    for (const char* text : {"f", "fi", "fil", "filt"})
        state.setSearchText(QString::fromLatin1(text));
    EXPECT_TRUE(state.searchDebounce()->isActive());
    EXPECT_EQ(state.searchDebounce()->interval(), 300);
    EXPECT_TRUE(state.filteredProducts().isEmpty());
    // Attached after the typing, so the count covers only what the query itself announces: one
    // change for the finished result.
    QSignalSpy updates(&state, &InvoiceDeskState::changed);
    fireTimer(state.searchDebounce());
    EXPECT_EQ(updates.count(), 1);
    // Only the last text, "filt", was queried, and OIL SEAL lacks it. OIL FILTER was added first,
    // yet the rows come back in name order.
    EXPECT_EQ(names(state.filteredProducts()), QStringList({"FUEL FILTER", "OIL FILTER"}));

    // The figures shown are the stored ones of the moment of the search.
    sql::exec(db(), QStringLiteral("UPDATE products SET stock_quantity = 7 WHERE name = 'OIL SEAL'"));
    state.setSearchText("pcs"); // a product without a unit counts as "PCS"
    fireTimer(state.searchDebounce());
    EXPECT_EQ(names(state.filteredProducts()), QStringList({"FUEL FILTER", "OIL FILTER", "OIL SEAL"}));
    // Row 2 is OIL SEAL by name order; its 7 was written after the desk last loaded, so it can
    // only come from the search's own query.
    EXPECT_EQ(state.filteredProducts().at(2).value("stock_quantity").toDouble(), 7);

    state.setSearchText("ab"); // two characters empty the results at once
    EXPECT_TRUE(state.filteredProducts().isEmpty());
}

TEST_F(SparePartsSearchTest, AtMostThirtyRows)
{
    // Forty matches, ten more than the limit, so a missing limit would show up as 40.
    for (int i = 0; i < 40; ++i)
        addProduct(QStringLiteral("BOLT %1").arg(i), 1, 2);
    reload();
    state.setSearchText("bolt");
    fireTimer(state.searchDebounce());
    EXPECT_EQ(state.filteredProducts().size(), 30);
}

TEST_F(SparePartsSearchTest, AlternateGroups)
{
    addProduct("PAD A", 1, 2, {{"item_code", "A"}, {"alternate_code", "G1"}});
    addProduct("PAD B", 1, 2, {{"item_code", "B"}, {"alternate_code", "G1"}});
    addProduct("PAD C", 1, 2, {{"item_code", "C"}, {"alternate_code", " G1 "}});
    addProduct("PAD D", 1, 2, {{"item_code", "D"}, {"alternate_code", "   "}});
    reload();
    state.setSearchText("pad");
    fireTimer(state.searchDebounce());
    ASSERT_EQ(state.filteredProducts().size(), 4);
    const auto row = [&](int i) { return state.filteredProducts().at(i); };

    const struct {
        int picked;
        QStringList expected;
    } cases[] = {
        {0, {"PAD A", "PAD B"}},
        {2, {"PAD C", "PAD A", "PAD B"}}, // stored with spaces: not matched, put in front
        {3, {"PAD D"}},                   // blank group: the product alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        state._resolveAlternativeItems(row(c.picked));
        EXPECT_EQ(names(state.alternateGroupItems()), c.expected);
    }

    // Moving the cursor empties the panel and queries again after the pause.
    state.searchCursorMoved();
    EXPECT_TRUE(state.alternateGroupItems().isEmpty());
    EXPECT_TRUE(state.searchDebounce()->isActive());
}

TEST_F(SparePartsSearchTest, LineUpdateReadsTheProductFromTheDatabase)
{
    const qint64 id = addProduct("PAD A", 100, 150);
    receive(id, 4, "2026-04-02T09:00:00.000");
    reload();
    state.setSearchText("pad");
    fireTimer(state.searchDebounce());
    const QVariantMap product = state.filteredProducts().first();
    const auto check = state.checkNewLine(product, "2", "", "");
    ASSERT_EQ(check.outcome, InvoiceDeskState::LineCheck::accepted);
    state._commitItemToCartTray(product, check.index, check.quantity, check.reference, check.price);
    // The line holds 2, so 7 asks for 5 more against a stock of 4 and is refused, while 6 asks for
    // 4 more, exactly the stock, and passes. The check counts the increase, not the new total.
    EXPECT_EQ(state.checkLineUpdate(0, "7", "", "").message,
              "Cannot adjust quantity.\nAdditional quantity requested: 5\nAvailable stock: 4");
    EXPECT_EQ(state.checkLineUpdate(0, "6", "", "").outcome, InvoiceDeskState::LineCheck::accepted);
}
