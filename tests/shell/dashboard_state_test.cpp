/*
 * Tests the dashboard's state object without building the screen: how amounts are written, which
 * products count as low in stock, which tiles a category offers and which figures come out of the
 * database. The first three suites need no database; they set public fields or pass in rows, then
 * call the method that uses them. The last suite fills a company database, runs
 * _calculateBusinessMetrics and reads the scorecards and fields it leaves behind. The current day
 * comes from a function the tests can replace, so results do not depend on when they run.
 */
#include "support/app_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/shell/dashboard_screen.h"

namespace {

TEST(DashboardFormatTest, ScorecardValues)
{
    // The parentheses flag chooses how a negative is written: -3200 becomes (3200.00) with it,
    // while -40 without it keeps its minus sign.
    struct Case { double value; int places; bool parentheses; const char* symbol; const char* expected; };
    // Digits are not grouped in thousands, and a half is rounded away from zero: 2.5 with no
    // decimal places gives 3, not 2.
    const Case cases[] = {
        {12500.5, 2, false, "₹", "₹ 12500.50"},
        {-40, 2, false, "₹", "₹ -40.00"},
        {-3200, 2, true, "₹", "₹ (3200.00)"},
        {3200, 2, true, "₹", "₹ 3200.00"},
        {0, 2, true, "₹", "₹ 0.00"},
        {1234567.891, 3, false, "RO", "RO 1234567.891"},
        {-5000, 3, true, "AED", "AED (5000.000)"},
        {-0.0001, 2, true, "₹", "₹ 0.00"},  // rounds to zero: no sign, no parentheses
        {-0.0001, 2, false, "₹", "₹ 0.00"},
        {2.5, 0, false, "₹", "₹ 3"},
    };
    DashboardScreenState state;
    for (const Case& c : cases) {
        // The symbol is more than one byte in UTF-8, so both it and the expected text are decoded
        // as such.
        state.currency = {QString::fromUtf8(c.symbol), c.places};
        EXPECT_EQ(state.formatScorecardValue(c.value, c.parentheses), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(DashboardLowStockTest, Rule)
{
    // A default QVariant stands for a database null, in the stock as well as in the code.
    auto product = [](const char* name, const QVariant& stock, const QVariant& code = {}) {
        return QVariantMap{{"name", QString::fromLatin1(name)}, {"stock_quantity", stock}, {"item_code", code}};
    };
    const QList<QVariantMap> products = {
        product("A zero", 0.0, "A-1"), product("B negative", -3.0), product("C fraction", 0.4),
        product("D one", 1.0), product("E none", QVariant()), product("F nan", std::nan("")),
        product("G plenty", 12.0), product("H almost", 0.999),
    };
    // Stock below 1 is low, so 0.999 is in and 1.0 is out. A null counts as zero and is in, while
    // NaN is left out. The rows keep the order they came in.
    const auto low = DashboardScreenState::honestLowStockFilter(products);
    QStringList names, badges;
    for (const QVariantMap& p : low) {
        names << p["name"].toString();
        badges << DashboardScreenState::lowStockBadge(p);
    }
    EXPECT_EQ(names, QStringList({"A zero", "B negative", "C fraction", "E none", "H almost"}));
    // Zero, negative and null stock all read as out of stock. A fraction above zero is shown
    // unrounded, so 0.999 is not displayed as 1.
    EXPECT_EQ(badges, QStringList({"OUT OF STOCK", "OUT OF STOCK", "ONLY 0.4 LEFT", "OUT OF STOCK", "ONLY 0.999 LEFT"}));
    EXPECT_EQ(DashboardScreenState::lowStockCodeLine(products[0]), "Code: A-1");
    // This product has a null code, which is shown as a dash.
    EXPECT_EQ(DashboardScreenState::lowStockCodeLine(products[1]), "Code: -");
}

TEST(DashboardLauncherTest, TilesPerIndustryAndRegime)
{
    DashboardScreenState state;
    // Changes only the category. Industry and regime stay as last set on the shared state, so the
    // order of the blocks below matters.
    auto screens = [&state](const char* category) {
        state.selectedCategory = QString::fromLatin1(category);
        QStringList ids;
        for (const LauncherTile& t : state._getLaunchersForCategory())
            ids << t.screenId;
        return ids;
    };
    EXPECT_EQ(screens("MASTERS").size(), 5);
    EXPECT_EQ(screens("FINANCE").size(), 12);
    EXPECT_EQ(screens("SERVICES").size(), 9);
    // An unknown category gives an empty list, not the tiles of some default.
    EXPECT_TRUE(screens("ELSEWHERE").isEmpty());

    const QStringList general = {"FastPosBillingScreen", "PurchaseOrderScreen", "PurchaseScreen", "QuotationScreen",
                                 "DeliveryOrderGeneralScreen", "BillingScreen", "SalesReturnScreen", "PurchaseReturnScreen",
                                 "StockAdjustmentScreen", "ItemLedgerScreen", "DailySalesReportScreen"};
    // The spares trade has the same list in the same order; only quotation, delivery order and
    // billing, at positions 3 to 5, use other screens.
    QStringList autoSpares = general;
    autoSpares[3] = "QuotationScreenAuto";
    autoSpares[4] = "DeliveryOrderScreen";
    autoSpares[5] = "BillingScreenAuto";
    // The industry is compared exactly: lower case or a trailing blank falls back to the general
    // screens.
    for (const char* industry : {"GENERAL", "autospares", "AUTOSPARES ", ""}) {
        state.industryType = QString::fromLatin1(industry);
        EXPECT_EQ(screens("INVENTORY"), general) << industry;
    }
    state.industryType = "AUTOSPARES";
    EXPECT_EQ(screens("INVENTORY"), autoSpares);

    // The regime is matched more loosely than the industry: blanks around it and lower case are
    // accepted. The two VAT regimes share one desk, and an empty or unknown regime offers the
    // document viewer alone.
    const struct { const char* regime; QStringList ids; } regimes[] = {
        {"INDIAN_GST", {"DocumentViewerScreen", "GstComplianceDeskScreen"}},
        {" uae_vat ", {"DocumentViewerScreen", "GccVatComplianceDeskScreen"}},
        {"OMAN_VAT", {"DocumentViewerScreen", "GccVatComplianceDeskScreen"}},
        {"", {"DocumentViewerScreen"}},
        {"US_SALES_TAX", {"DocumentViewerScreen"}},
    };
    for (const auto& r : regimes) {
        state.taxRegime = QString::fromLatin1(r.regime);
        EXPECT_EQ(screens("REPORTS"), r.ids) << r.regime;
    }

    state.selectedCategory = "MASTERS";
    // The same popup size is checked on the real dialog in the screen test, so a change here has
    // to be made there too.
    const LauncherTile units = state._getLaunchersForCategory().at(2);
    EXPECT_EQ(units.title, "UNITS");
    EXPECT_TRUE(units.popup);
    EXPECT_EQ(QSize(units.width, units.height), QSize(450, 650));
    state.selectedCategory = "INVENTORY";
    EXPECT_TRUE(state._getLaunchersForCategory().at(0).highlighted);
    EXPECT_FALSE(state._getLaunchersForCategory().at(0).popup);
}

class DashboardFiguresTest : public CompanyTest {
protected:
    // Writes the voucher row alone. It moves no account balance, which is why the tests set the
    // balances separately.
    void sale(const char* date, const char* type, const char* direction, double total)
    {
        sql::insert(db(), "inventory_vouchers", {{"voucher_date", QString::fromLatin1(date)}, {"total_amount", total},
                                                 {"payment_mode", "CASH"}, {"voucher_direction", QString::fromLatin1(direction)},
                                                 {"voucher_type", QString::fromLatin1(type)}, {"tax_regime", "OMAN_VAT"}});
    }
    // The name is built from the code, 1002 giving A1002, so accounts can be told apart without
    // the caller naming them.
    void account(int code, const char* type, double balance)
    {
        sql::insert(db(), "chart_of_accounts", {{"code", code}, {"name", QStringLiteral("A%1").arg(code)},
                                                {"parent_header", "X"}, {"account_type", QString::fromLatin1(type)},
                                                {"current_balance", balance}});
    }
};

TEST_F(DashboardFiguresTest, FiguresOfTheDayAndBalances)
{
    sql::insert(db(), "company_profile", {{"company_name", "Al Noor Trading"}, {"phone", "1"}, {"currency_symbol", "RO"},
                                          {"decimal_places", 3}, {"tax_regime", "OMAN_VAT"}, {"industry_type", "AUTOSPARES"},
                                          {"tax_enabled", 1}});
    // The day's figure is sales less sales returns: 120.125 - 20.5 = 99.625. The purchase return,
    // the bill and the material issue must leave it alone, and their amounts would show at once if
    // they were counted.
    sale("2025-03-07T16:05:00.000", "SALES_INVOICE", "OUTWARD", 120.125);
    sale("2025-03-07T10:00:00.000", "SALES_RETURN", "INWARD", 20.5);      // a credit note is taken away
    sale("2025-03-07T09:00:00.000", "PURCHASE_RETURN", "OUTWARD", 30);    // a debit note is no sale
    sale("2025-03-07", "PURCHASE_BILL", "INWARD", 999);
    sale("2025-03-07", "MATERIAL_ISSUE", "OUT", 999);
    // This account is already in the new company's chart, so it is updated, not inserted. Cash and
    // bank are added together: -40 + 15.5 = -24.5.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = -40 WHERE code = 1001");
    account(1002, "BANK", 15.5);
    account(1101, "CUSTOMER", 700);
    account(1102, "CUSTOMER", -200.25);
    // Suppliers are owed when their balance is negative, so the card turns the sign round and
    // shows 5000.
    account(2101, "SUPPLIER", -5000);

    DashboardScreenState state;
    EXPECT_TRUE(state.loading);
    // The days before and after must show zero, which tests both ends of the day's range,
    // including a voucher stamped 16:05.
    const struct { QDate day; const char* sales; } days[] = {
        {QDate(2025, 3, 6), "RO 0.000"}, {QDate(2025, 3, 7), "RO 99.625"}, {QDate(2025, 3, 8), "RO 0.000"}};
    for (const auto& d : days) {
        // The day is captured by value because the state keeps this function after the loop
        // variable is gone.
        state.today = [d] { return d.day; };
        state._calculateBusinessMetrics();
        EXPECT_FALSE(state.loading);
        EXPECT_EQ(state.scorecards().at(0).value, d.sales) << d.day.toString().toStdString();
    }
    // These cards come from the last run, for 8 March. Balances do not depend on the day, so they
    // still hold.
    const auto cards = state.scorecards();
    EXPECT_EQ(cards.at(1).value, "RO -24.500");
    EXPECT_EQ(cards.at(2).value, "RO 499.750");
    EXPECT_EQ(cards.at(3).value, "RO 5000.000");
    EXPECT_EQ(cards.at(3).heading, "OWE TO SUPPLIERS");
    EXPECT_EQ(state.companyName, "Al Noor Trading");
    EXPECT_EQ(state.industryType, "AUTOSPARES");
    EXPECT_TRUE(state.taxFlag);
    EXPECT_EQ(state.versionLabel, "2.2.1");
}

TEST_F(DashboardFiguresTest, MissingProfileAndFiguresShowZeros)
{
    // No profile row is written, so the run has neither a currency nor a regime to read. The
    // stocks are 0.4, 5 and -1, of which the first and last are low.
    sql::insert(db(), "products", {{"name", "Zinc"}, {"purchase_price", 1.0}, {"selling_price", 2.0}, {"stock_quantity", 0.4}});
    sql::insert(db(), "products", {{"name", "Alum"}, {"purchase_price", 1.0}, {"selling_price", 2.0}, {"stock_quantity", 5.0}});
    sql::insert(db(), "products", {{"name", "Borax"}, {"purchase_price", 1.0}, {"selling_price", 2.0}, {"stock_quantity", -1.0}});
    DashboardScreenState state;
    state._calculateBusinessMetrics();
    QStringList values;
    for (const Scorecard& c : state.scorecards())
        values << c.value;
    EXPECT_EQ(values, QStringList({"", "", "", ""})); // no amount in a currency the company may not keep
    EXPECT_EQ(state.industryType, "GENERAL");
    EXPECT_EQ(state.taxRegime, ""); // no regime read: no regime's returns offered
    ASSERT_EQ(state.lowStockRows.size(), 2);
    // Borax was inserted last but comes first, so the rows follow the query's order and not that
    // of insertion.
    EXPECT_EQ(state.lowStockRows[0]["name"].toString(), "Borax");

    // A profile row without values keeps the defaults, and names no currency.
    sql::exec(db(), "INSERT INTO company_profile (company_name, phone, currency_symbol, decimal_places, tax_regime, "
                    "industry_type) VALUES ('X', '1', NULL, NULL, NULL, NULL)");
    // The same state is run again, now with a row whose fields are null: decimals stay at 2, while
    // symbol and regime stay empty.
    state._calculateBusinessMetrics();
    EXPECT_EQ(state.currency.decimals, 2);
    EXPECT_EQ(state.currency.symbol, "");
    EXPECT_EQ(state.taxRegime, "");
}


TEST_F(DashboardFiguresTest, FailedStepIsToldAndMarkedNotAvailableAndEndsLoading)
{
    sql::insert(db(), "company_profile", {{"company_name", "X"}, {"phone", "1"}}); // rupees, as the schema has it
    account(1101, "CUSTOMER", 10);
    DashboardScreenState state;
    QStringList errors;
    // Collects each reported message, so the test can check both the number of messages and their
    // wording.
    FunctionReport report{[&errors](ToastType, const QString& message) { errors << message; }};
    state.setUserReport(&report);
    // A row planted beforehand shows that a failed read clears the old list instead of leaving it
    // on display.
    state.lowStockRows = {QVariantMap{{"name", "stale"}}};
    // Only the low-stock step needs this table. The customers' figure must still come out as
    // 10.00, so one failing step does not stop the others.
    sql::exec(db(), "DROP TABLE products");
    state._calculateBusinessMetrics();
    EXPECT_FALSE(state.loading);
    EXPECT_EQ(state.scorecards().at(2).value, "₹ 10.00");
    EXPECT_TRUE(state.lowStockRows.isEmpty());
    // An empty list alone would look like healthy stock; this flag tells a failed read from a read
    // that found nothing low.
    EXPECT_FALSE(state.lowStockRead);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Some dashboard figures could not be read and are shown as not available.\n"));
    // The database's own error text follows the general sentence, so the message names the missing
    // table.
    EXPECT_TRUE(errors[0].contains("no such table: products")) << errors[0].toStdString();
    // Without a row the owner view is off. It is read by its own call, apart from the figures, so
    // it has to be loaded again after the insert.
    state._loadOwnerViewConfig();
    EXPECT_FALSE(state.ownerViewEnabled);
    sql::exec(db(), "INSERT INTO owner_view_config (id, enabled) VALUES (1, 1)");
    state._loadOwnerViewConfig();
    EXPECT_TRUE(state.ownerViewEnabled);
}

} // namespace
