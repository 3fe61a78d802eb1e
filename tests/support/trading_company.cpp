#include "support/trading_company.h"

#include "data/database_helper.h"
#include "data/sql.h"

void TradingCompanyTest::SetUp()
{
    CompanyTest::SetUp();
    DatabaseHelper::instance().saveCompanyProfile(
        QStringLiteral("Test Bank"),
        {{"company_name", "TEST TRADERS"}, {"phone", "9000000000"}, {"fy_start_date", "2026-04-01"}, {"fy_end_date", "2027-03-31"},
         {"tax_enabled", 1}, {"tax_regime", "INDIAN_GST"}, {"state_region", "TAMIL NADU"}},
        20000.0, 5000.0);
}

void TradingCompanyTest::setCompanyTax(const QString& regime, const QString& state)
{
    sql::exec(db(), "UPDATE company_profile SET tax_regime = ?, state_region = ?", {regime, state});
}

void TradingCompanyTest::addCustomer(int code, const QString& name, const QString& state, double creditLimit)
{
    sql::insert(db(), "chart_of_accounts",
                {{"code", code}, {"name", name}, {"parent_header", "ASSETS"}, {"account_type", "CUSTOMER"},
                 {"current_balance", 0.0}, {"credit_limit", creditLimit}, {"state_region", state}});
}

qint64 TradingCompanyTest::addProduct(const QString& name, double stock, double purchasePrice, double sellingPrice,
                                      double taxPercent)
{
    return sql::insert(db(), "products",
                       {{"name", name}, {"purchase_price", purchasePrice}, {"selling_price", sellingPrice},
                        {"stock_quantity", stock}, {"tax_percent", taxPercent}});
}
