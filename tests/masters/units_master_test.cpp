/*
 * Checks how units are created, edited, searched and retired, through the screen's state object
 * and through the screen itself. Each test acts on the fixture's state, then compares two views:
 * the codes the list shows, and the rows read straight from units_master, where a retired unit
 * still has its row. The last test drives the real form, which is modal, so its steps are queued
 * on a timer before the button that opens it is clicked.
 */
#include "support/app_fixture.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/masters/inventory_screen_state.h"
#include "presentation/masters/units_master_screen.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>

namespace {

class UnitsMasterTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // The state is a member, built before SetUp runs, so its list is filled here, once the
        // base fixture has prepared the company.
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
        // Reads the table rather than the list, so retired units are found too. A missing code
        // gives an empty row, which is why isEmpty() serves as the test for "never stored".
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
    // The refusal quotes "PCS" although " pcs " was typed: the code is trimmed and put in capitals
    // before it is compared, and the comparison includes the retired row. The unchanged count
    // shows that no second row was written.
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
    // This state keeps a list of its own, so it is loaded only now, after PCS was retired and DOZ
    // created.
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
    // Passing an existing row makes this an edit. The typed code "ZZZ" is dropped without an
    // error, and only the trimmed description reaches the BOX row.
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
    // "METERS" does not occur in the code MTR, so this match can come only from the name; "  kg "
    // above matches after trimming and without regard to case.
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
    // The screen is built after the retirements and has its own state, so its empty list comes
    // from the database and not from the fixture's state.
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
    // Products hold the unit as text, so " b10 " must count as B10 despite its case and blanks:
    // NAILS and SCREWS make 2, and TAPE with PCS adds nothing.
    sql::insert(db(), "products", {{"name", "SCREWS"}, {"unit", " b10 "}, {"purchase_price", 0}, {"selling_price", 0}, {"stock_quantity", 0}});
    sql::insert(db(), "products", {{"name", "TAPE"}, {"unit", "PCS"}, {"purchase_price", 0}, {"selling_price", 0}, {"stock_quantity", 0}});
    EXPECT_TRUE(UnitsMasterScreenState::deleteQuestion(unitByCode("B10")).startsWith("\"Boxes of 10\" is the unit of 2 products."));
}

// The unit form takes its entry first on Tab (Create Unit before Cancel), and Escape or Cancel with a typed code or
// description asks the shared question, Enter keeping the entry; nothing typed, it closes at once.
TEST_F(UnitsMasterTest, ATypedUnitIsAskedAboutBeforeTheFormCloses)
{
    UnitsMasterScreen screen;
    screen.resize(450, 650);
    screen.show();
    QPushButton* newUnit = nullptr;
    for (QPushButton* button : screen.findChildren<QPushButton*>())
        if (button->text() == "New Unit")
            newUnit = button;
    ASSERT_NE(newUnit, nullptr);

    // Clicking the button does not return until the modal form closes, so the timer is set first
    // and fires inside the form's own event loop. If no form is active, act never runs and the
    // caller's variables keep their starting values.
    const auto withForm = [&](const std::function<void(QDialog*)>& act) {
        QTimer::singleShot(0, [act] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!form)
                return;
            // An ASSERT inside act leaves only act, so the check after it must still close the
            // form, or click() would never return.
            act(form);
            if (form->isVisible())
                form->done(QDialog::Rejected); // whatever failed above, the test goes on
        });
        newUnit->click();
    };
    QString afterDescription, onEscape, onDiscard;
    bool kept = false, closed = false;
    withForm([&](QDialog* form) {
        const QList<QLineEdit*> fields = form->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        fields[0]->setText("BAG");
        const QList<QWidget*> stops = tabStops(form);
        const qsizetype description = stops.indexOf(fields[1]);
        if (description >= 0 && description + 1 < stops.size())
            if (auto* next = qobject_cast<QPushButton*>(stops[description + 1]))
                afterDescription = next->text();
        // The first Escape is answered by the helper's default, Enter, and must leave the form
        // open with "BAG" in it; the second, answered DISCARD, needs that same form still open.
        onEscape = answering([&] { QTest::keyClick(form, Qt::Key_Escape); });
        kept = form->isVisible() && fields[0]->text() == "BAG";
        onDiscard = answering([&] { QTest::keyClick(form, Qt::Key_Escape); }, "DISCARD");
        closed = !form->isVisible();
    });
    EXPECT_EQ(afterDescription, "Create Unit");
    EXPECT_EQ(onEscape, "The typed details not saved will be lost.");
    EXPECT_TRUE(kept) << "Enter on the question keeps the form and its entry";
    EXPECT_TRUE(closed) << "DISCARD closes it";
    EXPECT_TRUE(unitByCode("BAG").isEmpty());

    // The starting text tells "the form never opened" from "no question was asked", which gives an
    // empty string. closed is still true from the first form, so it could not show that alone.
    QString untouched = "not run";
    withForm([&](QDialog* form) {
        untouched = answering([&] { QTest::keyClick(form, Qt::Key_Escape); });
        closed = !form->isVisible();
    });
    EXPECT_EQ(untouched, QString()) << "nothing typed: no question";
    EXPECT_TRUE(closed);
}
