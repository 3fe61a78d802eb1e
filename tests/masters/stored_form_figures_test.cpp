// The party and product forms over a stored figure that cannot be read: the field shows what is stored (never 0.00,
// the preset rate or "PCS"), and SAVE / UPDATE never writes back a value the form did not read.
#include "party_fixture.h"
#include "product_master_fixture.h"

namespace {

const QList<QVariant> unreadable{QVariant(), QString(""), QString("abc"), QString("12,5"), QString("1e400")};

std::string named(const QVariant& value)
{
    return value.isNull() ? "NULL" : "'" + value.toString().toStdString() + "'";
}

using PartyForm = PartyMasterTest;

TEST_F(PartyForm, AnUnreadCreditLimitOrOpeningBalanceIsShownAsStoredAndNotWrittenBack)
{
    ASSERT_TRUE(saveNew("CUSTOMER", "acme traders"));
    const int code = 100001;
    for (const QVariant& value : unreadable) {
        SCOPED_TRACE(named(value));
        sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = ?, opening_balance = ?, phone = NULL WHERE code = ?",
                  {value, value, code});
        const QVariant stored = account(code).value("credit_limit");
        state->editParty(account(code));
        EXPECT_NE(state->creditLimitField, "0.00");
        EXPECT_NE(state->openingBalanceField, "0.00");
        if (!value.isNull()) {
            EXPECT_EQ(state->creditLimitField, stored.toString());
        }

        state->phoneField = "98400";
        ASSERT_TRUE(state->_commitNewPartyToDatabaseLedger()) << toasts.join(" | ").toStdString();
        const QVariantMap saved = account(code);
        EXPECT_EQ(saved.value("phone").toString(), "98400");
        EXPECT_EQ(saved.value("credit_limit"), stored); // kept as stored
    }

    // A figure typed over it is read and saved.
    sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = 'abc' WHERE code = ?", {code});
    state->editParty(account(code));
    state->creditLimitField = "5000";
    ASSERT_TRUE(state->_commitNewPartyToDatabaseLedger());
    EXPECT_DOUBLE_EQ(account(code).value("credit_limit").toDouble(), 5000);
}

using F = InventoryScreenState;
using ProductForm = ProductMasterTest;

TEST_F(ProductForm, AnUnreadTaxRateOrBlankUnitIsNotMadeUpNorWrittenBack)
{
    setProfile(true, "INDIAN_GST");
    fillNew("Widget", "W-1", "111", "7", "4.25");
    state->setField(F::SellingPrice, "10");
    ASSERT_TRUE(state->_processSingleProductCreationRoutine());
    const qint64 id = productByCode("W-1").value("id").toLongLong();
    for (const QVariant& value : unreadable) {
        SCOPED_TRACE(named(value));
        sql::exec(db(), "UPDATE products SET tax_percent = ?, unit = '' WHERE id = ?", {value, id});
        const sql::Row before = productByCode("W-1");
        state->editProduct(id);
        EXPECT_EQ(state->field(F::TaxPercent), value.isNull() ? QString() : before.value("tax_percent").toString());
        EXPECT_FALSE(state->fieldError(F::TaxPercent).isEmpty());
        EXPECT_NE(state->selectedUnit(), "PCS");

        // UPDATE with the rate untouched writes nothing.
        state->setField(F::BinLocation, "B7");
        EXPECT_FALSE(state->_processProductUpdateRoutine());
        EXPECT_EQ(productByCode("W-1"), before);

        // A rate typed over it is saved; the unit stays as stored.
        state->setField(F::TaxPercent, "12");
        ASSERT_TRUE(state->_processProductUpdateRoutine()) << toasts.join(" | ").toStdString();
        const sql::Row saved = productByCode("W-1");
        EXPECT_DOUBLE_EQ(saved.value("tax_percent").toDouble(), 12);
        EXPECT_EQ(saved.value("unit").toString(), "");
        EXPECT_EQ(saved.value("bin_location").toString(), "B7");
    }
}

} // namespace
