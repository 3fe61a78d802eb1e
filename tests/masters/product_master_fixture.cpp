/*
 * Prepares the form state the product tests work on, and gives them helpers to fill the form and
 * read the database directly. SetUp() puts the clock, the failure listener and the toast report in
 * place before start(), so they already apply while the state starts.
 */
#include "product_master_fixture.h"

void ProductMasterTest::SetUp()
{
    CompanyTest::SetUp();
    state = std::make_unique<InventoryScreenState>();
    state->setClock([] { return QDateTime(QDate(2026, 4, 1), QTime(10, 0), Qt::UTC); });
    QObject::connect(state.get(), &InventoryScreenState::failure, [this](const QString& m) { failures << m; });
    state->setUserReport(&report);
    state->start();
}

void ProductMasterTest::TearDown()
{
    // The state goes first, while the company set up by the base class is still there.
    state.reset();
    CompanyTest::TearDown();
}

void ProductMasterTest::setProfile(bool taxEnabled, const QString& regime, int decimalPlaces)
{
    // Tests call this repeatedly, so the old row is removed to keep a single profile.
    sql::exec(db(), "DELETE FROM company_profile");
    sql::insert(db(), "company_profile",
                {{"company_name", "Test Traders"}, {"phone", "1"}, {"tax_enabled", taxEnabled ? 1 : 0},
                 {"tax_regime", regime}, {"decimal_places", decimalPlaces}});
    state->_loadTaxConfiguration();
}

void ProductMasterTest::fillNew(const QString& name, const QString& itemCode, const QString& barcode, const QString& stock,
                                const QString& cost)
{
    using F = InventoryScreenState;
    state->setField(F::ProductName, name);
    state->setField(F::ItemCode, itemCode);
    state->setField(F::HsnCode, "8471");
    state->setField(F::Barcode, barcode);
    state->setField(F::StockQty, stock);
    state->setField(F::CostRate, cost);
}

int ProductMasterTest::count(const QString& table)
{
    return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

double ProductMasterTest::balance(int accountCode)
{
    return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {accountCode}).toDouble();
}

sql::Row ProductMasterTest::productByCode(const QString& itemCode)
{
    // An unknown code gives an empty row, so the caller's checks fail on its values.
    return sql::row(db(), "SELECT * FROM products WHERE item_code = ?", {itemCode}).value_or(sql::Row());
}
