#include "product_master_fixture.h"

#include "core/app_exception.h"
#include "data/files_in/csv_reader.h"
#include "data/reads/product_catalogue.h"
#include "data/reads/product_master_store.h"
#include "services/product_import.h"

using F = InventoryScreenState;

namespace {

// An item code or barcode names one product: the product form and the import refuse a code that another product
// holds as item code or barcode in any letter case, naming that product.
class ProductCodeClashTest : public ProductMasterTest {
protected:
    void SetUp() override
    {
        ProductMasterTest::SetUp();
        fillNew("Zeta Genuine", "BR-7", "5000");
        ASSERT_TRUE(state->_processSingleProductCreationRoutine());
        fillNew("Gadget", "G-1", "222");
        ASSERT_TRUE(state->_processSingleProductCreationRoutine());
        gadgetId = productByCode("G-1").value("id").toLongLong();
        failures.clear();
    }
    QString importFailure(const QByteArray& csv)
    {
        try {
            ProductImport::validateRows(db(), ProductImport::convertPositionalRows(CsvReader::parse(csv), 0));
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("(accepted)");
    }
    qint64 gadgetId = 0;
};

TEST_F(ProductCodeClashTest, TheFormAndTheImportRefuseACodeAnotherProductHoldsInAnyCaseOrKind)
{
    const struct {
        const char* itemCode;
        const char* barcode; // blank: the form stores the item code as the barcode
        const char* subject; // what the form names, after "DUPLICATE DETECTED: " / "CONFLICT DETECTED: "
        const char* updateSubject;
    } cases[] = {
        {"br-7", "", "Item Code / SKU \"br-7\"", "SKU \"br-7\""},          // the item code in another case
        {"5000", "N-1", "Item Code / SKU \"5000\"", "SKU \"5000\""},       // an item code that is another's barcode
        {"N-2", "Br-7", "Barcode \"Br-7\"", "Barcode \"Br-7\""},           // a barcode that is another's item code
        {"N-3", " 5000 ", "Barcode \"5000\"", "Barcode \"5000\""},         // the barcode itself, blanks typed round it
    };
    const int products = count("products");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemCode);
        failures.clear();
        fillNew("Alpha Copy", c.itemCode, c.barcode, "3", "2");
        EXPECT_FALSE(state->_processSingleProductCreationRoutine());
        EXPECT_EQ(failures, QStringList{QStringLiteral("DUPLICATE DETECTED: %1 is already linked to \"ZETA GENUINE\". Process Aborted.")
                                            .arg(QString::fromUtf8(c.subject))});
        EXPECT_EQ(count("products"), products);
        EXPECT_EQ(count("inventory_vouchers"), 0);

        failures.clear();
        state->editProduct(gadgetId);
        state->setField(F::ItemCode, c.itemCode);
        state->setField(F::Barcode, c.barcode);
        EXPECT_FALSE(state->_processProductUpdateRoutine());
        EXPECT_EQ(failures, QStringList{QStringLiteral("CONFLICT DETECTED: %1 is already used by \"ZETA GENUINE\".")
                                            .arg(QString::fromUtf8(c.updateSubject))});
        EXPECT_EQ(productByCode("G-1").value("barcode").toString(), "222");

        const QString barcode = QString::fromUtf8(c.barcode).trimmed();
        QString expected = QStringLiteral("PRODUCT IMPORT VALIDATION FAILED\n\nRow 1: Product conflict with existing product "
                                          "\"ZETA GENUINE\". Item Code \"%1\"")
                               .arg(QString::fromUtf8(c.itemCode));
        if (!barcode.isEmpty())
            expected += QStringLiteral(" / Barcode \"%1\"").arg(barcode);
        EXPECT_EQ(importFailure(QStringLiteral("Alpha Copy,%1,,%2\n").arg(c.itemCode, barcode).toUtf8()), expected + u'.');
    }
    // A product keeps its own codes in another case, and its barcode may be its item code.
    state->editProduct(gadgetId);
    state->setField(F::ItemCode, "g-1");
    state->setField(F::Barcode, "G-1");
    EXPECT_TRUE(state->_processProductUpdateRoutine());
    EXPECT_EQ(importFailure("Solo,S-9,,s-9\n"), "(accepted)");
}

// Within one file the same holds between rows: an item code against the earlier rows' barcodes and a barcode against
// their item codes, in any letter case.
TEST_F(ProductCodeClashTest, TheImportRefusesRowsWhoseCodesMeetAcrossKinds)
{
    EXPECT_EQ(importFailure("A,AB-1,,7001\n"
                            "B,ab-1\n"
                            "C,7001\n"
                            "D,D-1,,Ab-1\n"
                            "E,E-1,,7001\n"
                            "F,F-1,,F-1\n"),
              "PRODUCT IMPORT VALIDATION FAILED\n\n"
              "Row 2: Duplicate Item Code \"ab-1\". First occurrence is row 1.\n"
              "Row 3: Item Code \"7001\" is the barcode of row 1.\n"
              "Row 4: Barcode \"Ab-1\" is the item code of row 1.\n"
              "Row 5: Duplicate Barcode \"7001\". First occurrence is row 1.");
}

// A price is bounded alike in the form and the import (the largest figure a rate holds), and a tax rate in the import
// is at most 100 %.
TEST_F(ProductCodeClashTest, TheImportBoundsAPriceAsTheFormDoesAndATaxRateAtAHundred)
{
    EXPECT_EQ(importFailure("Lamp,L1,,,,9999999999999.99,0,0,100,\n"), "(accepted)");
    // The company here keeps no currency symbol: the figure stands alone.
    const struct { const char* row; const char* message; } cases[] = {
        {"Lamp,L1,,,,10000000000000,0,0,5,", "Sale Price \"10000000000000\" is above the largest accepted, 9999999999999.99."},
        {"Lamp,L1,,,,1,10000000000000,0,5,", "Cost Price \"10000000000000\" is above the largest accepted, 9999999999999.99."},
        {"Lamp,L1,,,,1,2,3,100.5,", "Tax Percent \"100.5\" is above the largest accepted, 100 %."},
        {"Lamp,L1,,,,1,2,3,150,", "Tax Percent \"150\" is above the largest accepted, 100 %."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importFailure(QByteArray(c.row) + '\n').toStdString(),
                  (QStringLiteral("PRODUCT IMPORT VALIDATION FAILED\n\nRow 1: ") + QString::fromUtf8(c.message)).toStdString());
    // The form takes the same largest price and refuses the next.
    fillNew("Lamp", "L1");
    state->setField(F::SellingPrice, "9999999999999.99");
    EXPECT_TRUE(state->_processSingleProductCreationRoutine());
    fillNew("Lamp 2", "L2");
    state->setField(F::SellingPrice, "10000000000000");
    EXPECT_FALSE(state->_processSingleProductCreationRoutine());
    EXPECT_EQ(state->fieldError(F::SellingPrice), "More than the books can hold");
}

// Where a file already holds a code that two products carry (from before codes were kept apart), the scan lookup every
// desk shares names them all and takes none: the catalogue's index (counter, sales and spare-parts desks, purchase
// and purchase-order desks, stock adjustment, Import Parts) and the file's (Material Issue).
TEST_F(ProductCodeClashTest, AScanOfACodeTwoProductsCarryIsRefusedNamingBoth)
{
    const auto add = [this](const char* name, const QVariant& itemCode, const QVariant& barcode) {
        sql::insert(db(), "products", {{"name", name}, {"item_code", itemCode}, {"barcode", barcode}, {"selling_price", 1.0},
                                       {"purchase_price", 1.0}, {"stock_quantity", 0.0}});
    };
    add("ALPHA COPY", "br-7", QVariant()); // beside ZETA GENUINE's BR-7
    add("AAA", "P-5000", QVariant());
    sql::exec(db(), "UPDATE products SET item_code = '5000' WHERE name = 'AAA'"); // AAA's item code is ZETA's barcode
    add("SOLO", "S-1", "s-1");
    const ProductCatalogue::Shared catalogue = ProductCatalogue::load(db());
    const struct {
        const char* scanned;
        QStringList carriers; // by name
    } cases[] = {
        {"BR-7", {"ALPHA COPY", "ZETA GENUINE"}},
        {" br-7\t", {"ALPHA COPY", "ZETA GENUINE"}},
        {"5000", {"AAA", "ZETA GENUINE"}},
        {"S-1", {"SOLO"}},
        {"g-1", {"GADGET"}},
        {"NONE", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanned);
        QString refusal;
        const std::optional<int> index = catalogue->productOfCode(c.scanned, refusal);
        EXPECT_EQ(index ? QStringList{catalogue->text(*index, ProductCatalogue::Name)} : QStringList(),
                  c.carriers.size() == 1 ? c.carriers : QStringList());
        EXPECT_EQ(refusal, c.carriers.size() < 2 ? QString()
                                                 : QStringLiteral("Code \"%1\" not taken: it names 2 products, \"%2\", \"%3\". Give "
                                                                  "each its own code in the product form (PRODUCTS / ITEMS).")
                                                       .arg(QString::fromUtf8(c.scanned).trimmed(), c.carriers[0], c.carriers[1]));
        QStringList fromFile;
        for (const sql::Row& row : ProductMasterStore::productsWithCode(db(), c.scanned))
            fromFile << row.value("name").toString();
        EXPECT_EQ(fromFile, c.carriers);
    }
}

// A price stored with more decimals than prices are kept (a file from before that rule) shows whole in the form, which
// says so; UPDATE stores the figure the form shows, so a price typed over it is stored, never the old one kept.
TEST_F(ProductCodeClashTest, AStoredPriceFinerThanKeptShowsWholeAndUpdateStoresWhatTheFormShows)
{
    const qint64 zeta = productByCode("BR-7").value("id").toLongLong();
    for (const double stored : {99.9996, 37.80123}) {
        SCOPED_TRACE(stored);
        sql::exec(db(), "UPDATE products SET selling_price = ? WHERE id = ?", {stored, zeta});
        state->editProduct(zeta);
        EXPECT_EQ(state->field(F::SellingPrice), QString::number(stored, 'f', QLocale::FloatingPointShortest));
        EXPECT_EQ(state->fieldError(F::SellingPrice), "Stored finer than prices are kept: use at most 3 decimals");
        // Left as shown, it is refused under the field, and nothing is written.
        EXPECT_FALSE(state->_processProductUpdateRoutine());
        EXPECT_EQ(state->fieldError(F::SellingPrice), "Use at most 3 decimals");
        EXPECT_EQ(productByCode("BR-7").value("selling_price").toDouble(), stored);
        // Typed again as the company keeps it: stored so.
        state->setField(F::SellingPrice, "100.00");
        ASSERT_TRUE(state->_processProductUpdateRoutine());
        EXPECT_EQ(productByCode("BR-7").value("selling_price").toDouble(), 100.0);
        EXPECT_EQ(toasts.last(), "Product updated... Successfully");
    }
}

} // namespace
