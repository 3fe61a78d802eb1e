#include "support/app_fixture.h"

#include "data/sql.h"
#include "presentation/masters/inventory_screen_state.h"
#include "presentation/masters/units_master_screen.h"

#include <QTableView>

namespace {

class UnitsMasterTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        state._loadUnits();
    }
    QStringList shownCodes() const
    {
        QStringList codes;
        for (const sql::Row& unit : state.shownUnits())
            codes << unit.value("unit_code").toString();
        return codes;
    }
    sql::Row unitByCode(const QString& code)
    {
        return sql::row(db(), "SELECT * FROM units_master WHERE unit_code = ?", {code}).value_or(sql::Row());
    }
    UnitsMasterScreenState state;
};

} // namespace

TEST_F(UnitsMasterTest, UnitCodesStayUniqueOverRetiredUnits)
{
    ASSERT_TRUE(state.retireUnit(unitByCode("PCS")));
    EXPECT_FALSE(shownCodes().contains("PCS"));
    EXPECT_EQ(unitByCode("PCS").value("is_active").toInt(), 0); // the row stays with its code

    const int before = sql::scalar(db(), "SELECT COUNT(*) FROM units_master").toInt();
    const auto refused = state.saveUnit(std::nullopt, " pcs ", "Pieces again");
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.failure, "Unit code \"PCS\" already exists (active or retired).");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM units_master").toInt(), before);

    const auto created = state.saveUnit(std::nullopt, " doz ", " Dozens ");
    ASSERT_TRUE(created.saved);
    EXPECT_EQ(unitByCode("DOZ").value("unit_name").toString(), "Dozens");
    EXPECT_EQ(unitByCode("DOZ").value("is_default").toInt(), 0);
    EXPECT_TRUE(shownCodes().contains("DOZ"));

    // Retired units leave the product master's choices too.
    InventoryScreenState products;
    products._loadUnits();
    EXPECT_FALSE(products.unitCodes().contains("PCS"));
    EXPECT_TRUE(products.unitCodes().contains("DOZ"));
}

TEST_F(UnitsMasterTest, FormRefusesBlankFieldsAndEditChangesOnlyTheDescription)
{
    auto result = state.saveUnit(std::nullopt, "  ", " ");
    EXPECT_EQ(result.codeError, "Enter unit code");
    EXPECT_EQ(result.descriptionError, "Enter description");
    EXPECT_FALSE(result.saved);

    const sql::Row box = unitByCode("BOX");
    result = state.saveUnit(box, "ZZZ", " Cartons ");
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(unitByCode("BOX").value("unit_name").toString(), "Cartons");
    EXPECT_TRUE(unitByCode("ZZZ").isEmpty());
    EXPECT_FALSE(state.saveUnit(box, "BOX", "").saved);
}

TEST_F(UnitsMasterTest, SearchFiltersByCodeOrNameAndAReloadShowsAll)
{
    EXPECT_EQ(state.countText(), "8 Units");
    state.setSearchText("  kg ");
    EXPECT_EQ(shownCodes(), QStringList{"KGS"});
    state.setSearchText("METERS");
    EXPECT_EQ(shownCodes(), QStringList{"MTR"});
    EXPECT_EQ(state.countText(), "1 Units");
    // After a retirement the list shows every active unit until the search text changes again.
    ASSERT_TRUE(state.retireUnit(unitByCode("NOS")));
    EXPECT_EQ(state.countText(), "7 Units");
    EXPECT_EQ(shownCodes().first(), "BOX");
}

TEST_F(UnitsMasterTest, RetiringTheLastUnitShowsTheEmptyState)
{
    for (const sql::Row& unit : sql::rows(db(), "SELECT * FROM units_master"))
        ASSERT_TRUE(state.retireUnit(unit));
    EXPECT_TRUE(state.shownUnits().isEmpty());
    UnitsMasterScreen screen;
    EXPECT_EQ(screen.state().countText(), "0 Units");
    EXPECT_EQ(screen.table()->model()->rowCount(), 0);
}

TEST_F(UnitsMasterTest, DeletingAUnitInUseSaysHowManyProductsCarryIt)
{
    state.saveUnit(std::nullopt, "B10", "Boxes of 10");
    EXPECT_EQ(UnitsMasterScreenState::deleteQuestion(unitByCode("B10")), "Delete \"Boxes of 10\" ?");
    sql::insert(db(), "products", {{"name", "NAILS"}, {"unit", "B10"}, {"purchase_price", 0}, {"selling_price", 0}, {"stock_quantity", 0}});
    EXPECT_EQ(UnitsMasterScreenState::deleteQuestion(unitByCode("B10")),
              "\"Boxes of 10\" is the unit of 1 product. They keep it, but it is no longer offered for products.\n\n"
              "Delete it anyway?");
    sql::insert(db(), "products", {{"name", "SCREWS"}, {"unit", " b10 "}, {"purchase_price", 0}, {"selling_price", 0}, {"stock_quantity", 0}});
    sql::insert(db(), "products", {{"name", "TAPE"}, {"unit", "PCS"}, {"purchase_price", 0}, {"selling_price", 0}, {"stock_quantity", 0}});
    EXPECT_TRUE(UnitsMasterScreenState::deleteQuestion(unitByCode("B10")).startsWith("\"Boxes of 10\" is the unit of 2 products."));
}
