#include "product_master_fixture.h"

using F = InventoryScreenState;

namespace {

class ProductUpdateTest : public ProductMasterTest {
protected:
    void SetUp() override
    {
        ProductMasterTest::SetUp();
        fillNew("Widget", "W-1", "111", "7", "4.25");
        ASSERT_TRUE(state->_processSingleProductCreationRoutine());
        fillNew("Gadget", "G-1", "222");
        ASSERT_TRUE(state->_processSingleProductCreationRoutine());
        widgetId = productByCode("W-1").value("id").toLongLong();
        state->editProduct(widgetId);
        ASSERT_EQ(state->editingId(), widgetId);
    }
    qint64 widgetId = 0;
};

} // namespace

TEST_F(ProductUpdateTest, UpdateChangesDescriptionPriceTaxAndUnitButNeverCostOrStock)
{
    EXPECT_EQ(state->field(F::CostRate), "4.25");
    EXPECT_EQ(state->field(F::StockQty), "7");
    state->setField(F::ProductName, "widget pro");
    state->setField(F::ItemCode, "W-2");
    state->setField(F::Barcode, "");
    state->setField(F::HsnCode, "9999");
    state->setField(F::AlternateCode, "G-1");
    state->setField(F::BinLocation, "B7");
    state->setField(F::SellingPrice, "99.5");
    state->setField(F::TaxPercent, "12");
    state->setField(F::CostRate, "1000"); // read-only while editing: never read
    state->setField(F::StockQty, "1000");
    state->setSelectedUnit("BOX");
    const double stockBefore = balance(1003);
    ASSERT_TRUE(state->_processProductUpdateRoutine());

    const sql::Row p = productByCode("W-2");
    EXPECT_EQ(p.value("id").toLongLong(), widgetId);
    EXPECT_EQ(p.value("name").toString(), "WIDGET PRO");
    EXPECT_EQ(p.value("barcode").toString(), "W-2");
    EXPECT_EQ(p.value("hsn_code").toString(), "9999");
    EXPECT_EQ(p.value("alternate_code").toString(), "G-1");
    EXPECT_EQ(p.value("bin_location").toString(), "B7");
    EXPECT_EQ(p.value("unit").toString(), "BOX");
    EXPECT_DOUBLE_EQ(p.value("selling_price").toDouble(), 99.5);
    EXPECT_DOUBLE_EQ(p.value("tax_percent").toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(p.value("purchase_price").toDouble(), 4.25);
    EXPECT_DOUBLE_EQ(p.value("stock_quantity").toDouble(), 7.0);
    EXPECT_EQ(count("inventory_vouchers"), 1);
    EXPECT_NEAR(balance(1003), stockBefore, 1e-9);
    EXPECT_EQ(toasts.last(), "Product updated... Successfully");
    EXPECT_FALSE(state->editingId());
}

TEST_F(ProductUpdateTest, ConflictsAreCheckedAgainstOtherProductsOnly)
{
    // Unchanged codes pass: the product itself is left out of the check.
    EXPECT_TRUE(state->_processProductUpdateRoutine());

    const struct { const char* itemCode; const char* barcode; const char* message; } cases[] = {
        {"G-1", "111", "CONFLICT DETECTED: SKU \"G-1\" is already used by \"GADGET\"."},
        {"W-1", "222", "CONFLICT DETECTED: Barcode \"222\" is already used by \"GADGET\"."},
    };
    for (const auto& c : cases) {
        failures.clear();
        state->editProduct(widgetId);
        state->setField(F::ItemCode, c.itemCode);
        state->setField(F::Barcode, c.barcode);
        EXPECT_FALSE(state->_processProductUpdateRoutine());
        EXPECT_EQ(failures, QStringList{c.message});
        EXPECT_EQ(state->editingId(), widgetId); // the form keeps the product being edited
    }
    EXPECT_EQ(productByCode("W-1").value("barcode").toString(), "111");
}

TEST_F(ProductUpdateTest, EditKeepsARetiredUnitTheProductCarries)
{
    sql::exec(db(), "UPDATE products SET unit = ' kgs', tax_percent = NULL WHERE id = ?", {widgetId});
    sql::exec(db(), "UPDATE units_master SET is_active = 0 WHERE unit_code = 'KGS'");
    state->_loadUnits();
    ASSERT_FALSE(state->unitCodes().contains("KGS"));
    state->editProduct(widgetId);
    EXPECT_EQ(state->selectedUnit(), "KGS");
    EXPECT_EQ(state->unitChoices().last(), "KGS");
    // No stored tax rate: none is made up for it, and UPDATE waits for one typed.
    EXPECT_EQ(state->field(F::TaxPercent), "");
    EXPECT_FALSE(state->_processProductUpdateRoutine());
    state->setField(F::TaxPercent, "5");
    ASSERT_TRUE(state->_processProductUpdateRoutine());
    EXPECT_EQ(productByCode("W-1").value("unit").toString(), "KGS");
}

// A product deleted while its form was open is not reported as updated, and the form keeps what was typed.
TEST_F(ProductUpdateTest, AProductGoneMeanwhileIsNotUpdated)
{
    sql::exec(db(), "DELETE FROM products WHERE id = ?", {widgetId});
    state->setField(F::SellingPrice, "12");
    toasts.clear();
    EXPECT_FALSE(state->_processProductUpdateRoutine());
    EXPECT_EQ(failures, QStringList{"The product \"WIDGET\" no longer exists; it was not updated."});
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(state->editingId(), widgetId);
    EXPECT_EQ(state->field(F::SellingPrice), "12");
}

// A price is shown as it is held, with more decimals than the company's where it has them, and UPDATE PRODUCT over
// an untouched form stores it again unchanged: 99.995 is not 100.00. (One held with more decimals than prices are kept
// shows whole and is refused until typed again: product_code_clash_test.)
TEST_F(ProductUpdateTest, AStoredPriceShowsAsHeldAndAnUntouchedUpdateKeepsIt)
{
    const struct {
        int decimals;
        double stored;
        const char* field;
        const char* listed;
    } cases[] = {
        {2, 99.995, "99.995", "₹ 99.995"},
        {2, 99.5, "99.50", "₹ 99.50"},
        {3, 7.312, "7.312", "₹ 7.312"},
    };
    for (const auto& c : cases) {
        setProfile(false, "NONE", c.decimals);
        sql::exec(db(), "UPDATE products SET selling_price = ? WHERE id = ?", {c.stored, widgetId});
        state->_refreshActiveInventoryRecords();
        state->editProduct(widgetId);
        EXPECT_EQ(state->field(F::SellingPrice), QString::fromUtf8(c.field)) << c.stored;
        EXPECT_EQ(state->unsavedEntries(), QString()) << c.stored; // nothing to ask about on leaving
        ProductListModel* list = state->products();
        int row = 0;
        while (row < list->rowCount() && list->index(row, ProductListModel::ItemCodeColumn).data().toString() != "W-1")
            ++row;
        EXPECT_EQ(list->index(row, ProductListModel::SellingColumn).data().toString(), QString::fromUtf8(c.listed)) << c.stored;

        ASSERT_TRUE(state->_processProductUpdateRoutine());
        EXPECT_EQ(productByCode("W-1").value("selling_price").toDouble(), c.stored);
    }

    // A price typed over the shown one is stored as typed.
    state->editProduct(widgetId);
    state->setField(F::SellingPrice, "12.35");
    ASSERT_TRUE(state->_processProductUpdateRoutine());
    EXPECT_EQ(productByCode("W-1").value("selling_price").toDouble(), 12.35);
}

namespace {

// A stored price or cost that cannot be read (no number) is never shown or written back as 0: the form shows the
// field blank with why under it, and UPDATE PRODUCT waits for a price to be typed.
TEST_F(ProductUpdateTest, APriceOrCostThatCannotBeReadShowsBlankAndIsNotWrittenBack)
{
    const struct {
        QVariant price;
        QVariant cost;
    } cases[] = {
        {"", 4.25},
        {"abc", 4.25},
        {7.0, ""},
        {7.0, "n/a"},
    };
    setProfile(false, "NONE");
    for (const auto& c : cases) {
        sql::exec(db(), "UPDATE products SET selling_price = ?, purchase_price = ? WHERE id = ?", {c.price, c.cost, widgetId});
        const sql::Row before = productByCode("W-1");
        state->editProduct(widgetId);
        const bool priceRead = c.price.toString() == "7";
        EXPECT_EQ(state->field(F::SellingPrice), priceRead ? "7.00" : "") << c.price.toString().toStdString();
        EXPECT_EQ(state->fieldError(F::SellingPrice), priceRead ? "" : "The stored price could not be read.");
        EXPECT_EQ(state->field(F::CostRate), priceRead ? "" : "4.25");
        EXPECT_EQ(state->fieldError(F::CostRate), priceRead ? "The stored cost could not be read." : "");
        // The list shows the figure it could not read as not read, never as 0.
        state->_refreshActiveInventoryRecords();
        ProductListModel* list = state->products();
        int row = 0;
        while (row < list->rowCount() && list->index(row, ProductListModel::ItemCodeColumn).data().toString() != "W-1")
            ++row;
        EXPECT_EQ(list->index(row, ProductListModel::SellingColumn).data().toString(), priceRead ? "₹ 7.00" : "—");
        EXPECT_EQ(list->index(row, ProductListModel::CostColumn).data().toString(), priceRead ? "—" : "₹ 4.25");
        state->editProduct(widgetId);
        if (priceRead) {
            // Only the price is written: a cost that was not read stays as stored.
            ASSERT_TRUE(state->_processProductUpdateRoutine());
            EXPECT_EQ(productByCode("W-1").value("purchase_price"), before.value("purchase_price"));
            continue;
        }
        EXPECT_FALSE(state->_processProductUpdateRoutine());
        EXPECT_EQ(state->fieldError(F::SellingPrice), "The stored price could not be read.");
        EXPECT_EQ(state->fieldError(F::CostRate), "");
        EXPECT_EQ(productByCode("W-1"), before);
        state->setField(F::SellingPrice, "9.5");
        ASSERT_TRUE(state->_processProductUpdateRoutine());
        EXPECT_EQ(productByCode("W-1").value("selling_price").toDouble(), 9.5);
    }
}

// A price keeps as many decimals as a screen shows of it, the company's and at least three: the form refuses more,
// as the import does, so that every screen and print shows the figure stored. Nothing beyond the company's figures.
TEST_F(ProductUpdateTest, ATypedPriceKeepsTheDecimalsItIsShownWith)
{
    const struct {
        int decimals;
        const char* typed;
        const char* refusal; // none: stored as typed
    } cases[] = {
        {2, "99.995", nullptr},
        {2, "99.9996", "Use at most 3 decimals"},
        {3, "7.3125", "Use at most 3 decimals"},
        {2, "10000000000000", "More than the books can hold"},
        {2, "9999999999999.99", nullptr},
    };
    for (const auto& c : cases) {
        setProfile(false, "NONE", c.decimals);
        state->editProduct(widgetId);
        const sql::Row before = productByCode("W-1");
        state->setField(F::SellingPrice, c.typed);
        EXPECT_EQ(state->_processProductUpdateRoutine(), c.refusal == nullptr) << c.typed;
        if (c.refusal) {
            EXPECT_EQ(state->fieldError(F::SellingPrice), QString::fromUtf8(c.refusal));
            EXPECT_EQ(productByCode("W-1"), before);
        } else {
            EXPECT_EQ(productByCode("W-1").value("selling_price").toDouble(), QString(c.typed).toDouble());
        }
    }
}

} // namespace
