#include "data/company_file/sql.h"
#include "product_master_fixture.h"

#include "presentation/masters/inventory_screen.h"
#include "presentation/widgets/field_message.h"
#include "support/widget_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using F = InventoryScreenState;

TEST_F(ProductMasterTest, FormStartsFromTheCompanySettings)
{
    const struct { bool tax; const char* regime; int places; const char* taxText; const char* priceText; } cases[] = {
        {true, "UAE_VAT", 2, "5.0", "0.00"},
        {false, "UAE_VAT", 2, "0.0", "0.00"},
        {true, "INDIAN_GST", 3, "18.0", "0.000"},
        {true, "OMAN_VAT", 3, "5.0", "0.000"},
    };
    for (const auto& c : cases) {
        setProfile(c.tax, c.regime, c.places);
        EXPECT_EQ(state->field(F::TaxPercent), c.taxText) << c.regime;
        EXPECT_EQ(state->field(F::SellingPrice), c.priceText) << c.regime;
        EXPECT_EQ(state->field(F::CostRate), c.priceText) << c.regime;
    }
    // After a save the price fields read zero in the company's decimals again.
    fillNew("Nut", "N-1");
    state->setField(F::SellingPrice, "1");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    EXPECT_EQ(state->field(F::SellingPrice), "0.000");
    EXPECT_EQ(state->field(F::CostRate), "0.000");
    EXPECT_EQ(state->field(F::TaxPercent), "5.0");
}

TEST_F(ProductMasterTest, UnitsComeFromTheActiveUnitsByName)
{
    // "Boxes" sorts first among the seeded units, but a new product starts at the company's default unit, PCS,
    // and a clear goes back to it.
    EXPECT_EQ(state->unitCodes().first(), "BOX");
    EXPECT_EQ(state->selectedUnit(), "PCS");
    state->setSelectedUnit("BOX");
    state->_clearAndResetFormState();
    EXPECT_EQ(state->selectedUnit(), "PCS");
    // Another default unit of the company is the one a new product starts with.
    sql::exec(db(), "UPDATE units_master SET is_default = (unit_code = 'NOS')");
    state->_loadUnits();
    EXPECT_EQ(state->selectedUnit(), "NOS");
    state->setSelectedUnit("BOX");
    state->_clearAndResetFormState();
    EXPECT_EQ(state->selectedUnit(), "NOS");
}

TEST_F(ProductMasterTest, SearchMatchesNameItemCodeOrBarcodeAndKeepsNewestFirst)
{
    for (const auto& [name, code, barcode] : {std::tuple{"Hammer", "H-1", "XABCY"}, {"Abc Saw", "S-1", "5"}, {"Chisel", "C-1", "6"}}) {
        fillNew(name, code, barcode);
        ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    }
    const auto shown = [&] {
        QStringList codes;
        for (int i = 0; i < state->products()->shownCount(); ++i)
            codes << state->products()->shownRow(i).itemCode;
        return codes;
    };
    EXPECT_EQ(shown(), (QStringList{"C-1", "S-1", "H-1"}));
    state->setSearchText("  abc ");
    EXPECT_EQ(shown(), (QStringList{"S-1", "H-1"}));
    state->setSearchText("abcy");
    EXPECT_EQ(shown(), QStringList{"H-1"});
    state->setSearchText("c-");
    EXPECT_EQ(shown(), QStringList{"C-1"});
    state->setSearchText("");
    EXPECT_EQ(shown().size(), 3);
    // The list read again after a save or an update keeps to the search the field shows.
    state->setSearchText("abc");
    fillNew("Abc Drill", "D-1");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    EXPECT_EQ(shown(), (QStringList{"D-1", "S-1", "H-1"}));
    state->setSearchText("zzz");
    state->_refreshActiveInventoryRecords();
    EXPECT_EQ(shown().size(), 0);
}

TEST_F(ProductMasterTest, AlternateLinkTakesItemCodeElseBarcode)
{
    state->linkAlternate(CatalogueProduct(1, "A", QString(), "BC-9"));
    EXPECT_EQ(state->field(F::AlternateCode), "BC-9");
    state->linkAlternate(CatalogueProduct(1, "A", "", ""));
    EXPECT_EQ(state->field(F::AlternateCode), "");
    state->linkAlternate(CatalogueProduct(1, "A", "IT-9", "BC-9"));
    EXPECT_EQ(state->field(F::AlternateCode), "IT-9");
}

TEST_F(ProductMasterTest, ScreenFiltersItsTableAndEditsTheChosenLine)
{
    setProfile(false, "NONE"); // amounts are written in the currency of the company's profile
    fillNew("Hammer", "H-1", "", "2", "10");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    fillNew("Chisel", "C-1");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());

    InventoryScreen screen;
    screen.show();
    QTableView* table = screen.table();
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->model()->index(1, ProductListModel::CostColumn).data().toString(), "₹ 10.00");
    EXPECT_EQ(table->model()->index(1, ProductListModel::StockColumn).data().toString(), "2");
    EXPECT_EQ(screen.saveButton()->text(), "SAVE PRODUCT");

    emit table->activated(table->model()->index(1, 0));
    EXPECT_EQ(screen.fieldEdit(F::ItemCode)->text(), "H-1");
    EXPECT_TRUE(screen.fieldEdit(F::CostRate)->isReadOnly());
    EXPECT_EQ(screen.saveButton()->text(), "UPDATE PRODUCT");
    EXPECT_TRUE(table->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
}

// The note under a price stored finer than prices are kept reads whole beside its field, in the half of the form the
// price takes.
TEST_F(ProductMasterTest, TheNoteOfAPriceStoredFinerReadsWhole)
{
    fillNew("Hammer", "H-1");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    sql::exec(db(), "UPDATE products SET selling_price = 99.99996");
    InventoryScreen screen;
    screen.resize(1280, 720);
    screen.show();
    emit screen.table()->activated(screen.table()->model()->index(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // The field's cell holds its caption and, last, its note (a FieldMessage has no type of its own to look for).
    const auto labels = screen.fieldEdit(F::SellingPrice)->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 2);
    const auto* note = static_cast<const FieldMessage*>(labels.last());
    ASSERT_TRUE(note->isVisible());
    EXPECT_TRUE(note->fullText().startsWith("Stored finer than prices are kept")) << note->fullText().toStdString();
    EXPECT_FALSE(note->isCut()) << "cut to \"" << note->text().toStdString() << "\"";
}

// Another product loaded for editing, or CANCEL EDIT, over a changed form asks first; Enter keeps the change.
TEST_F(ProductMasterTest, LoadingOrCancellingOverUnsavedEntriesAsksFirst)
{
    setProfile(false, "NONE");
    fillNew("Hammer", "H-1");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    fillNew("Chisel", "C-1");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());

    InventoryScreen screen;
    screen.show();
    QTableView* table = screen.table();
    emit table->activated(table->model()->index(1, 0));
    ASSERT_EQ(screen.fieldEdit(F::ItemCode)->text(), "H-1");
    QTest::keyClicks(screen.fieldEdit(F::ProductName), " Claw");
    QPushButton* cancel = nullptr;
    for (QPushButton* button : screen.findChildren<QPushButton*>())
        if (button->text() == "CANCEL EDIT")
            cancel = button;
    ASSERT_NE(cancel, nullptr);

    EXPECT_FALSE(answering([&] { emit table->activated(table->model()->index(0, 0)); }).isEmpty());
    EXPECT_FALSE(answering([&] { cancel->click(); }).isEmpty());
    EXPECT_EQ(screen.fieldEdit(F::ProductName)->text(), "HAMMER Claw");
    EXPECT_EQ(screen.fieldEdit(F::ItemCode)->text(), "H-1");

    answering([&] { emit table->activated(table->model()->index(0, 0)); }, "DISCARD");
    EXPECT_EQ(screen.fieldEdit(F::ItemCode)->text(), "C-1");
    EXPECT_EQ(answering([&] { cancel->click(); }), QString()) << "nothing changed: nothing to ask";
}
