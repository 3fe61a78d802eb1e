/*
 * Checks the item ledger screen: a list of products with a search on one side, the chosen
 * product's stock movements on the other. The tests write products and inventory documents first
 * and open the screen afterwards, since it loads on opening; later changes show only after
 * _loadMasterProductShelf(). Movements are summed from the oldest to the newest and shown newest
 * first, while the stock figure above them comes from the product's own record.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "presentation/reports/item_ledger_screen.h"
#include "presentation/reports/report_list.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTest>

namespace {

class ItemLedgerTest : public ReportBooksTest {
protected:
    // Every product gets a held stock of 5, whatever is moved later. The tests can therefore tell
    // the held figure from the running stock, as in the first one, which shows 5 Units above
    // movements that end at 7.5.
    qint64 stocked(const QString& name, const QString& code, const QString& barcode)
    {
        const qint64 id = product(name);
        sql::exec(db(), "UPDATE products SET item_code = ?, barcode = ?, stock_quantity = 5 WHERE id = ?", {code, barcode, id});
        return id;
    }
};

QStringList rowTexts(QAbstractItemModel* model, int row)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->index(row, c).data().toString();
    return texts;
}

// The running stock goes 10, 7, 5, 7.5, 7.5 from the oldest line to the newest. Lines of one
// document follow the same rule as documents: the one entered last comes first.
TEST_F(ItemLedgerTest, ShowsTheMovementsNewestFirstWithTheRunningStock)
{
    const qint64 bolt = stocked("BOLT", "SKU-1", "8901");
    item(document("PURCHASE_BILL", "INWARD", "2026-04-01", 0, "PUR/1"), bolt, "BOLT", 10, 1);
    const qint64 first = document("SALES_INVOICE", "OUTWARD", "2026-04-02T09:00:00.000", 0, "INV/1");
    item(first, bolt, "BOLT", 3, -1);
    // A rate held with three decimals shows as held.
    sql::exec(db(), "UPDATE inventory_voucher_items SET rate = 99.995 WHERE voucher_id = ?", {first});
    const qint64 last = document("SALES_INVOICE", "OUTWARD", "2026-04-03", 0, "INV/2");
    item(last, bolt, "BOLT", 2, -1);
    // A line without a name takes a standard narration, and a fractional quantity keeps its
    // decimals.
    item(last, bolt, "", 2.5, 1);
    item(last, bolt, "BOLT", 0, -1);
    // The zero-quantity line gets its rates cleared here because item() fills them in; a zero rate
    // then shows as a dash, not as an amount.
    sql::exec(db(), "UPDATE inventory_voucher_items SET rate = 0, cost_rate = 0 WHERE quantity = 0");

    ItemLedgerScreen screen;
    EXPECT_EQ(screen.movementView(), "lines") << "the first product is chosen on opening";
    EXPECT_EQ(screen.metricTexts(), "₹ 7.50|5 Units");
    ItemLedgerLinesModel* lines = screen.linesModel();
    ASSERT_EQ(lines->rowCount(), 5);
    EXPECT_EQ(rowTexts(lines, 0), QStringList({"2026-04-03", "INV/2", "OUTWARD", "BOLT", "-", "-", "0", "7.5"}));
    EXPECT_EQ(rowTexts(lines, 1), QStringList({"2026-04-03", "INV/2", "INWARD", "Inventory Movement Log", "₹ 10.00",
                                               "₹ 7.50", "+2.5", "7.5"}));
    EXPECT_EQ(rowTexts(lines, 2), QStringList({"2026-04-03", "INV/2", "OUTWARD", "BOLT", "₹ 10.00", "₹ 7.50", "-2", "5"}));
    EXPECT_EQ(rowTexts(lines, 3).mid(0, 3), QStringList({"2026-04-02", "INV/1", "OUTWARD"}));
    EXPECT_EQ(rowTexts(lines, 3)[4], "₹ 99.995");
    EXPECT_EQ(rowTexts(lines, 3).mid(6), QStringList({"-3", "7"}));
    EXPECT_EQ(rowTexts(lines, 4).mid(6), QStringList({"+10", "10"}));
    EXPECT_EQ(screen.state().ledgerLines()[1].runningStock, 7.5) << "summed from the exact quantities";
    // The colour follows the direction, not the amount: this outward line moves nothing and is
    // still red.
    EXPECT_EQ(lines->index(0, 6).data(Qt::ForegroundRole).value<QColor>(), ItemLedgerLinesModel::red);
    EXPECT_EQ(lines->index(1, 6).data(Qt::ForegroundRole).value<QColor>(), ItemLedgerLinesModel::green);
}

// At 1280 x 720 every heading of the movement lines fits its column ("VOUCHER NUMBER", "NARRATION EXPLANATORY
// PARTICULARS" whole).
TEST_F(ItemLedgerTest, TheHeadingsFitTheirColumns)
{
    const qint64 bolt = stocked("BOLT", "SKU-1", "8901");
    // One movement is enough to bring up the table; without any, the screen shows its empty view
    // and there would be no columns to measure.
    item(document("PURCHASE_BILL", "INWARD", "2026-04-01", 0, "PUR/1"), bolt, "BOLT", 10, 1);
    ItemLedgerScreen screen;
    screen.resize(1280, 720);
    // Columns get their final widths only once the window is shown and its layout events have run.
    screen.show();
    QCoreApplication::processEvents();
    QTableView* table = nullptr;
    // The table is recognised by its model, so other tables on the screen cannot be measured by
    // mistake.
    for (QTableView* view : screen.findChildren<QTableView*>())
        if (view->model() == screen.linesModel())
            table = view;
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    for (int c = 0; c < table->model()->columnCount(); ++c)
        EXPECT_GE(table->columnWidth(c), table->horizontalHeader()->sectionSizeHint(c))
            << table->model()->headerData(c, Qt::Horizontal).toString().toStdString();
}

// A day's entries in the order they were made, whether a document stores its date with the time (invoices) or
// alone (purchases, returns): a return entered after its invoice follows it, and the running stock passes only
// through levels held.
TEST_F(ItemLedgerTest, ASameDayReturnFollowsTheInvoiceItReturns)
{
    const qint64 bolt = stocked("BOLT", "SKU-1", "8901");
    item(document("PURCHASE_BILL", "INWARD", "2026-12-14", 0, "PUR/1"), bolt, "BOLT", 100, 1);
    // Sorted by the stored text, the bare date of SR/1 would come before this invoice's date and
    // time, and the stock would pass through 105, a level never held.
    item(document("SALES_INVOICE", "OUTWARD", "2026-12-15T10:30:00.000", 0, "INV/1"), bolt, "BOLT", 5, -1);
    item(document("SALES_RETURN", "INWARD", "2026-12-15", 0, "SR/1"), bolt, "BOLT", 5, 1);
    item(document("SALES_INVOICE", "OUTWARD", "2026-12-15T16:00:00.000", 0, "INV/2"), bolt, "BOLT", 2, -1);
    item(document("PURCHASE_BILL", "INWARD", "2026-12-16", 0, "PUR/2"), bolt, "BOLT", 1, 1);

    ItemLedgerScreen screen;
    // The screen's lines are newest first; prepending each one turns them back into the order of
    // entry, so the levels read 100, 95, 100, 98, 99.
    QStringList order, levels;
    for (const auto& line : screen.state().ledgerLines()) {
        order.prepend(line.voucherNo);
        levels.prepend(QString::number(line.runningStock));
    }
    EXPECT_EQ(order, QStringList({"PUR/1", "INV/1", "SR/1", "INV/2", "PUR/2"}));
    EXPECT_EQ(levels, QStringList({"100", "95", "100", "98", "99"}));
}

TEST_F(ItemLedgerTest, FindsProductsByAnyPartOfNameCodeOrBarcodeAndFollowsTheOneChosen)
{
    sql::exec(db(), "UPDATE company_profile SET company_name = 'X', currency_symbol = 'OMR', decimal_places = 3");
    const qint64 bolt = stocked("BOLT", "SKU-77", "8901234");
    // A second product with the same name: its movements and its selection must be kept apart by
    // id, as the name cannot tell the two.
    const qint64 twin = stocked("BOLT", "SKU-78", "555");
    stocked("WASHER", "WS-1", "777");
    item(document("PURCHASE_BILL", "INWARD", "2026-04-01", 0, "PUR/1"), twin, "BOLT", 4, 1);
    item(document("PURCHASE_BILL", "INWARD", "2026-04-01", 0, "PUR/2"), bolt, "BOLT", 9, 1);

    ItemLedgerScreen screen;
    ItemLedgerScreenState& s = screen.state();
    ASSERT_EQ(s.selectedProduct()->id, bolt);
    ASSERT_EQ(s.ledgerLines().size(), 1);
    EXPECT_EQ(s.ledgerLines()[0].voucherNo, "PUR/2") << "the other BOLT's lines are not this one's";
    EXPECT_EQ(screen.metricTexts(), "OMR 7.500|5 Units");
    EXPECT_EQ(screen.productList()->index(0).data(ReportListModel::DetailRole), "Item Code: SKU-77 | Bin: N/A");
    EXPECT_EQ(screen.productList()->index(0).data(ReportListModel::BadgeRole), "Qty: 5");

    // The search ignores case and outer spaces and matches inside a text: 1234 is found in the
    // barcode 8901234, and sku-7 finds both bolts. An empty search shows all three products.
    const struct {
        const char* query;
        int shown;
    } cases[] = {{"sku-7", 2}, {"  Sku-78 ", 1}, {"1234", 1}, {"wash", 1}, {"nothing", 0}, {"", 3}};
    for (const auto& c : cases) {
        screen.searchField()->setText(c.query);
        EXPECT_EQ(screen.productList()->rowCount(), c.shown) << c.query;
        EXPECT_EQ(s.selectedProduct()->id, bolt) << "a search never changes the chosen product";
    }
    // Enter in the search picks a product of the filtered list: its first, or the one the list marks.
    screen.searchField()->setText("wash");
    QTest::keyClick(screen.searchField(), Qt::Key_Return);
    EXPECT_EQ(s.selectedProduct()->name, "WASHER");
    screen.searchField()->setText("bolt");
    auto* list = screen.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    // Marking the second row makes Enter take it instead of the first. Both rows read BOLT, so the
    // chosen role on row 1 is what tells that the right one was picked.
    list->setCurrentIndex(screen.productList()->index(1));
    QTest::keyClick(screen.searchField(), Qt::Key_Return);
    EXPECT_EQ(s.selectedProduct()->name, "BOLT");
    EXPECT_TRUE(screen.productList()->index(1).data(ReportListModel::ChosenRole).toBool());
    const qint64 marked = s.selectedProduct()->id;
    // With an empty list Enter must leave the earlier choice alone, which is compared by id.
    screen.searchField()->setText("nothing");
    QTest::keyClick(screen.searchField(), Qt::Key_Return);
    EXPECT_EQ(s.selectedProduct()->id, marked) << "no product shown: Enter picks nothing";

    screen.searchField()->setText("555");
    screen.pickProduct(0);
    EXPECT_EQ(s.selectedProduct()->id, twin);
    ASSERT_EQ(s.ledgerLines().size(), 1);
    EXPECT_EQ(s.ledgerLines()[0].voucherNo, "PUR/1");
    EXPECT_TRUE(screen.productList()->index(0).data(ReportListModel::ChosenRole).toBool());

    // A reload keeps the search applied and chooses the first product shown.
    s._loadMasterProductShelf();
    EXPECT_EQ(screen.productList()->rowCount(), 1);
    EXPECT_EQ(s.selectedProduct()->id, twin);
    // With the search cleared, the reload goes back to the first product of the full list, even
    // though the twin was chosen just before.
    screen.searchField()->clear();
    s._loadMasterProductShelf();
    EXPECT_EQ(s.selectedProduct()->id, bolt);
}

// Three states follow one another on the same screen: no product at all gives "none", a product
// without movements gives "empty", and deleting it brings back "none".
TEST_F(ItemLedgerTest, WithoutProductsNothingIsChosenAndAProductWithoutMovementsSaysSo)
{
    ItemLedgerScreen screen;
    EXPECT_FALSE(screen.state().isLoading());
    EXPECT_EQ(screen.productList()->rowCount(), 0);
    EXPECT_EQ(screen.movementView(), "none");
    stocked("NUT", "N-1", "1");
    // The screen was opened before NUT existed, so only a reload finds it; as the first product
    // shown, it is chosen at once.
    screen.state()._loadMasterProductShelf();
    EXPECT_EQ(screen.movementView(), "empty");
    sql::exec(db(), "DELETE FROM products");
    screen.state()._loadMasterProductShelf();
    EXPECT_EQ(screen.movementView(), "none") << "a reload without products clears the choice";
}

} // namespace
