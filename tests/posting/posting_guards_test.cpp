/*
 * Tests the checks that surround a posting: the projected credit balance, the payment account,
 * stock now and at a moment, shortages over a whole cart, and the largest figures a line may
 * carry. The tests write the state they need straight into the company database, then call
 * DatabaseHelper or InventoryQueries and compare the answer. The last test posts real documents
 * one after another on the same books, so it measures each case against a snapshot and row counts
 * taken just before it.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

namespace {

using PostingGuards = TradingCompanyTest;

// The projection is the stored balance plus the new total: 45000 + 6000 gives 51000, above the
// limit of 50000, and 45000 + 5000 lands exactly on it. An account code that does not exist is no
// error; limit and balance come back as 0, and the projection is the new total alone.
TEST_F(PostingGuards, CreditLimitProjectsTheBalanceWithTheNewDocument)
{
    auto& helper = DatabaseHelper::instance();
    addCustomer(100001, "ACME", "TAMIL NADU", 50000);
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 45000 WHERE code = 100001");
    struct Case { int code; double total; double limit, balance, projected; };
    for (const Case& c : {Case{100001, 6000, 50000, 45000, 51000}, Case{100001, 5000, 50000, 45000, 50000},
                          Case{424242, 700, 0, 0, 700}}) {
        const CreditLimitCheckResult r = helper.checkCustomerCreditLimit(c.code, c.total);
        EXPECT_DOUBLE_EQ(r.creditLimit, c.limit);
        EXPECT_DOUBLE_EQ(r.currentBalance, c.balance);
        EXPECT_DOUBLE_EQ(r.invoiceAmount, c.total);
        EXPECT_DOUBLE_EQ(r.projectedBalance, c.projected);
    }
}

TEST_F(PostingGuards, PaymentAccountMustBeCashOrBankWithEnoughBalance)
{
    auto& helper = DatabaseHelper::instance();
    // The type is stored in lower case with a trailing blank, yet the account must still count as
    // cash and be reported as "CASH" further down.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 100, account_type = 'cash ' WHERE code = 1001");
    // A large balance on 5001 leaves its account type as the only ground for refusing it.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 9999 WHERE code = 5001");
    struct Case { int code; double amount; bool valid; const char* message; const char* name; };
    const QList<Case> cases = {
        {1001, 100, true, "Sufficient balance available.", "Cash-in-Hand"},
        {1001, 100.01, false, "Insufficient balance in Cash-in-Hand.", "Cash-in-Hand"},
        {5001, 1, false, "Cost of Goods Sold (COGS) is not a valid Cash or Bank payment account.", "Cost of Goods Sold (COGS)"},
        {777, 1, false, "Selected payment account was not found.", "Unknown Account"},
    };
    // A balance equal to the amount is enough: 100 covers 100, while 100.01 is refused for a
    // single paisa.
    for (const Case& c : cases) {
        const QVariantMap r = helper.validatePaymentAccountBalance(c.code, c.amount);
        EXPECT_EQ(r["isValid"].toBool(), c.valid) << c.message;
        EXPECT_EQ(r["message"].toString(), c.message);
        EXPECT_EQ(r["accountName"].toString(), c.name);
        EXPECT_DOUBLE_EQ(r["requiredAmount"].toDouble(), c.amount);
    }
    const QVariantMap cash = helper.validatePaymentAccountBalance(1001, 1);
    EXPECT_EQ(cash["accountType"].toString(), "CASH");
    EXPECT_DOUBLE_EQ(cash["availableBalance"].toDouble(), 100);
    // For an unknown account the key is absent, not empty, so a caller has to test for it before
    // relying on the type.
    EXPECT_FALSE(helper.validatePaymentAccountBalance(777, 1).contains("accountType"));

    // Cash lines of 0.1 and 0.7 cover a payment of 0.8: balances compare in paise, not as raw doubles.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = ? WHERE code = 1001", {0.1 + 0.7});
    // As doubles, 0.1 + 0.7 is 0.7999999999999999, which a raw comparison would find smaller than
    // 0.8.
    EXPECT_TRUE(helper.validatePaymentAccountBalance(1001, 0.8)["isValid"].toBool());
    EXPECT_FALSE(helper.validatePaymentAccountBalance(1001, 0.81)["isValid"].toBool());
}

TEST_F(PostingGuards, StockAsOfAMomentSumsTheItemRowsUpToIt)
{
    // The opening quantity of 10 belongs to the product row, not to a document, so the historical
    // sum starts at 0.
    const qint64 product = addProduct("GEAR", 10, 5, 8);
    EXPECT_DOUBLE_EQ(DatabaseHelper::instance().getHistoricalStockCumulative(product, "2026-05-01T10:00:00.000"), 0.0);
    // Writes the voucher before its item, because the item row needs the voucher's id. Going
    // straight to the tables lets the test choose date formats and multipliers freely.
    const auto addDocument = [&](const char* date, double qty, int multiplier) {
        const qint64 voucher = sql::insert(db(), "inventory_vouchers",
                                           {{"voucher_date", date}, {"total_amount", 0.0}, {"payment_mode", "NONE"},
                                            {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
        sql::insert(db(), "inventory_voucher_items",
                    {{"voucher_id", voucher}, {"product_id", product}, {"item_name", "GEAR"}, {"quantity", qty},
                     {"rate", 1.0}, {"stock_multiplier", multiplier}});
    };
    addDocument("2026-04-30", 20, +1);
    addDocument("2026-05-01", 5, +1);              // a date alone counts on its day
    addDocument("2026-05-01T09:00:00.000", 3, -1); // before the moment
    addDocument("2026-05-01T11:00:00.000", 4, -1); // after it
    struct Case { const char* moment; double stock; };
    // Quantity times multiplier is summed up to the moment: 20 at the end of April, 20 + 5 - 3 =
    // 22 at ten o'clock on the first of May, and 22 - 4 = 18 a day later.
    for (const Case& c : {Case{"2026-04-29T23:59:59.000", 0}, Case{"2026-04-30T00:00:00.000", 20},
                          Case{"2026-05-01T10:00:00.000", 22}, Case{"2026-05-02T00:00:00.000", 18}})
        EXPECT_DOUBLE_EQ(DatabaseHelper::instance().getHistoricalStockCumulative(product, c.moment), c.stock) << c.moment;
}

TEST_F(PostingGuards, StockGuardSumsOneProductOverAllLines)
{
    const qint64 gear = addProduct("GEAR", 10, 5, 8);
    const qint64 belt = addProduct("BELT", 3, 5, 8);
    EXPECT_DOUBLE_EQ(InventoryQueries::getCurrentStockQuantity(gear), 10);
    EXPECT_DOUBLE_EQ(InventoryQueries::getCurrentStockQuantity(999), 0);
    const auto line = [](qint64 id, const char* name, double qty) { return QVariantMap{{"id", id}, {"name", name}, {"qty", qty}}; };

    // Each line fits on its own; together the gears do not. Quantity equal to the stock passes.
    const auto shortages = InventoryQueries::findStockShortages({line(gear, "GEAR", 6), line(belt, "BELT", 3), line(gear, "GEAR", 5)});
    // Asserted, not just expected, because the following lines read element 0 and must not run on
    // an empty list.
    ASSERT_EQ(shortages.size(), 1);
    EXPECT_EQ(shortages.at(0).productId, gear);
    EXPECT_EQ(shortages.at(0).name, "GEAR");
    EXPECT_DOUBLE_EQ(shortages.at(0).required, 11);
    EXPECT_DOUBLE_EQ(shortages.at(0).available, 10);
    // 6 + 4 uses up the 10 in stock exactly, which is no shortage.
    EXPECT_TRUE(InventoryQueries::findStockShortages({line(gear, "GEAR", 6), line(gear, "GEAR", 4)}).isEmpty());

    // Against a moment: no stock documents yet, so nothing is available then; an unknown product has no stock.
    EXPECT_EQ(InventoryQueries::findStockShortages({line(belt, "BELT", 1)}, "2026-05-01T10:00:00.000").size(), 1);
    EXPECT_DOUBLE_EQ(InventoryQueries::findStockShortages({line(555, "GHOST", 1)}).value(0).available, 0);
}

// A line's figures are posted only while the company's figures hold them to their last unit: 15 digits of minor
// units (below 10,000,000,000,000.00 at 2 decimals, 1,000,000,000,000.000 at 3) and of millionths of a quantity
// (below 1,000,000,000). Beyond, the posting is refused naming the line and the figure, and nothing is written.
TEST_F(PostingGuards, ALineBeyondWhatTheFiguresHoldIsRefusedByName)
{
    addCustomer(100001, "LOCAL TRADERS");
    const qint64 gear = addProduct("GEAR", 10, 5, 8, 0);
    // The stock exceeds the largest quantity sold below, 1e9, so the sale cases turn on the size
    // of the figures and not on a shortage.
    const qint64 bolt = addProduct("BOLT", 2e9, 0, 1, 0);
    enum Document { purchase, sale, order };
    struct Case {
        const char* what;
        Document document;
        int decimals;
        double qty, rate;
        const char* refusal; // nothing: posted
    };
    // The inside cases count in the small GEAR line too. For a purchase, 3 x 3333333333330.66 + 5
    // is 9999999999996.98; for a sale, where GEAR costs 8, it is 9999999999999.98, two paise below
    // the bound. At 3 decimals, 999999999994.999 + 5 is 999999999999.999. In the rate case 0.5 x
    // 1e13 is only 5e12, so the amount would fit and the rate alone is refused.
    const QList<Case> cases = {
        {"purchase, quantity inside", purchase, 2, 999999999, 0.01, nullptr},
        {"purchase, quantity over", purchase, 2, 1e9, 0.01, "Line 2 (BOLT): the quantity 1000000000 is more than the company's figures can hold."},
        {"purchase, amount inside", purchase, 2, 3, 3333333333330.66, nullptr}, // with the other line, the total just inside
        {"purchase, amount over", purchase, 2, 2, 5e12, "Line 2 (BOLT): the amount ₹ 10000000000000.00 is more than the company's figures can hold."},
        {"purchase, rate over", purchase, 2, 0.5, 1e13, "Line 2 (BOLT): the rate ₹ 10000000000000.00 is more than the company's figures can hold."},
        {"purchase at 3 decimals, amount inside", purchase, 3, 1, 999999999994.999, nullptr},
        {"purchase at 3 decimals, amount over", purchase, 3, 2, 5e11, "Line 2 (BOLT): the amount OMR 1000000000000.000 is more than the company's figures can hold."},
        {"sale, quantity inside", sale, 2, 999999999, 0.01, nullptr},
        {"sale, quantity over", sale, 2, 1e9, 0.01, "Line 2 (BOLT): the quantity 1000000000 is more than the company's figures can hold."},
        {"sale, amount inside", sale, 2, 3, 3333333333330.66, nullptr},
        {"sale, amount over", sale, 2, 2, 5e12, "Line 2 (BOLT): the amount ₹ 10000000000000.00 is more than the company's figures can hold."},
        {"order, quantity over", order, 2, 8901000000028, 1, "Line 2 (BOLT): the quantity 8901000000028 is more than the company's figures can hold."},
        {"order, amount inside", order, 2, 3, 3333333333330.66, nullptr},
    };
    BooksChecker books(db());
    for (const Case& c : cases) {
        // Set before the snapshot is taken, so that a difference found later comes from the
        // posting.
        sql::exec(db(), "UPDATE company_profile SET decimal_places = ?, currency_symbol = ?",
                  {c.decimals, c.decimals == 3 ? "OMR" : "₹"});
        const auto before = books.snapshot();
        // A table name cannot be bound as a parameter, so it goes into the SQL text; the callers
        // here pass fixed names.
        const auto count = [this](const char* table) { return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); };
        const int stockLines = count("inventory_voucher_items");
        const int orderLines = count("document_voucher_items");
        try {
            switch (c.document) {
            case purchase: {
                InventoryQueries::PurchaseBillPosting bill;
                bill.lines = {{{"id", gear}, {"name", "GEAR"}, {"qty", 1}, {"cost", 5}},
                              {{"id", bolt}, {"name", "BOLT"}, {"qty", c.qty}, {"cost", c.rate}}};
                bill.paymentMode = "CASH";
                bill.billDate = bill.voucherDate = "2026-05-05";
                InventoryQueries::executePurchaseAndAddStock(bill);
                break;
            }
            case sale:
                sell({cartLine(gear, "GEAR", 1, 8, 0), cartLine(bolt, "BOLT", c.qty, c.rate, 0)}, "CASH", std::nullopt);
                break;
            case order:
                // An order takes its total from the caller, so it has to be built from the same
                // lines: BOLT's amount plus 5 for the single GEAR.
                InventoryQueries::executeDocumentVoucher(true,
                                                         {{{"id", gear}, {"name", "GEAR"}, {"qty", 1}, {"cost", 5}},
                                                          {{"id", bolt}, {"name", "BOLT"}, {"qty", c.qty}, {"cost", c.rate}}},
                                                         100001, "INDIAN_GST", "2026-05-05", 0, 0, 0, c.qty * c.rate + 5, 0);
                break;
            }
            EXPECT_EQ(c.refusal, nullptr) << c.what << ": posted";
            // Posted as given, to the last unit.
            const char* table = c.document == order ? "document_voucher_items" : "inventory_voucher_items";
            const QVariantMap stored = sql::row(db(), QStringLiteral("SELECT quantity, rate FROM %1 ORDER BY id DESC LIMIT 1").arg(table)).value();
            // Compared exactly, since EXPECT_DOUBLE_EQ tolerates a few units in the last place and
            // could hide the very loss this test looks for.
            EXPECT_EQ(stored["quantity"].toDouble(), c.qty) << c.what;
            EXPECT_EQ(stored["rate"].toDouble(), c.rate) << c.what;
        } catch (const AppException& e) {
            // Must stop the test here: the next line would otherwise compare a string with a null
            // pointer when a case is refused unexpectedly.
            ASSERT_NE(c.refusal, nullptr) << c.what << ": " << e.message().toStdString();
            EXPECT_EQ(e.message().toStdString(), c.refusal) << c.what;
            EXPECT_TRUE(books.unchangedSince(before)) << c.what;
            EXPECT_EQ(count("inventory_voucher_items"), stockLines) << c.what;
            EXPECT_EQ(count("document_voucher_items"), orderLines) << c.what;
        }
    }
}

} // namespace
