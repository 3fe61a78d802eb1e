#include "support/books_checker.h"
#include "stock_moves.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "services/product_master_service.h"

#include <functional>

namespace {

// Stock is carried at cost: whatever moves it (bought, sold, credited back, sent back to the supplier, counted,
// issued to a job or returned from one), the stock account stays stock on hand × the products' moving-average cost.
class StockAtCostTest : public StockMovesTest {
protected:
    QVariant instrumentOf(qint64 document)
    {
        return sql::scalar(db(), "SELECT h.instrument_type FROM voucher_headers h JOIN inventory_vouchers v "
                                 "ON v.voucher_number = h.voucher_number WHERE v.id = ?", {document});
    }
    qint64 latest(const QString& type)
    {
        return sql::scalar(db(), "SELECT MAX(id) FROM inventory_vouchers WHERE voucher_type = ?", {type}).toLongLong();
    }
};

// Journeys whose books once drifted from the stock they describe, each on a product of its own: after every one the
// stock account is still stock on hand × cost to the minor unit, and no stock is below zero.
TEST_F(StockAtCostTest, JourneysThatOnceDriftedKeepTheAccountAtStockTimesCost)
{
    BooksChecker books(db());
    struct Journey {
        const char* name;
        std::function<void(qint64 product)> run;
    };
    const QList<Journey> journeys = {
        {"a debit note that empties the stock takes all of its value with it", [&](qint64 p) {
             buy(p, 10, 200);
             const qint64 dear = buy(p, 10, 220);
             sellAtDesk(p, 10);
             sendBack(dear, p, 10);
             EXPECT_EQ(stock(p), 0);
             buy(p, 4, 150); // nothing of the old value is left to join it
             EXPECT_DOUBLE_EQ(cost(p), 150);
         }},
        {"a debit note of a dear bill leaves at the average and keeps the cost above zero", [&](qint64 p) {
             const qint64 dear = buy(p, 10, 100);
             sellAtDesk(p, 9);
             buy(p, 10, 10); // 11 units worth 1 × 100 + 10 × 10: 18.1818 each
             const double adjusted = balance(5003);
             sendBack(dear, p, 5);
             // Refunded at 100 a unit, they leave stock at 5 × 18.1818 = 90.91; the 409.09 between is a gain.
             EXPECT_NEAR(balance(5003) - adjusted, -409.09, 1e-6);
             EXPECT_NEAR(cost(p), 109.09 / 6, 1e-9);
         }},
        {"a count at a typed rate brings the found units in at it and re-prices none it did not count", [&](qint64 p) {
             buy(p, 10, 210);
             count(p, 9, 250);
             EXPECT_DOUBLE_EQ(cost(p), 210);
             count(p, 12, 250);
             EXPECT_DOUBLE_EQ(cost(p), (9 * 210.0 + 3 * 250) / 12);
         }},
        {"the counter sells at the cost when it posts, not when it loaded", [&](qint64 p) {
             buy(p, 10, 100);
             const double loaded = cost(p);
             buy(p, 10, 200);
             const qint64 sale = sellAtCounter(p, 2, loaded);
             EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT cost_rate FROM inventory_voucher_items WHERE voucher_id = ?", {sale}).toDouble(), 150);
         }},
        {"a second issue of the last units is refused inside its posting", [&](qint64 p) {
             buy(p, 5, 80);
             issue(p, 5);
             // Named by the product's own name, as the desk names it.
             const QString shortage = QStringLiteral("The following item(s) do not have sufficient stock:\n\n• %1\n"
                                                     "  Required : %2\n  Available: 0\n  Shortage : %2\n\n")
                                          .arg(sql::scalar(db(), "SELECT name FROM products WHERE id = ?", {p}).toString());
             expectRefused(books, [&] { issue(p, 5); }, shortage.arg("5"));
             expectRefused(books, [&] { sellAtDesk(p, 1); }, shortage.arg("1"));
             expectRefused(books, [&] { sellAtCounter(p, 1, 80); }, shortage.arg("1"));
         }},
        {"money through the bank keeps the instrument it moved by", [&](qint64 p) {
             EXPECT_EQ(instrumentOf(buy(p, 10, 50, "UPI")).toString(), "UPI");
             EXPECT_EQ(instrumentOf(buy(p, 10, 50, "CASH")).toString(), "CASH");
             const qint64 sale = sellAtCounter(p, 4, cost(p));
             EXPECT_EQ(instrumentOf(sale).toString(), "CASH");
             creditBack(sale, p, 1, 1002);
             EXPECT_EQ(instrumentOf(latest("SALES_RETURN")).toString(), "BANK");
             creditBack(sale, p, 1, 1001);
             EXPECT_EQ(instrumentOf(latest("SALES_RETURN")).toString(), "CASH");
             creditBack(sellAtDesk(p, 1), p, 1);
             EXPECT_TRUE(instrumentOf(latest("SALES_RETURN")).isNull()); // credited to the customer: no money moved
         }},
    };
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.name);
        const qint64 product = addProduct(journey.name, 0, 0, 320, 5);
        books.rememberOpeningStock();
        const qint64 driftBefore = stockAccountDrift();
        journey.run(product);
        EXPECT_EQ(stockAccountDrift(), driftBefore) << "stock " << stock(product) << " at " << cost(product);
        EXPECT_GE(stock(product), 0);
        EXPECT_GE(cost(product), 0);
    }
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(StockAtCostTest, StockAccountIsStockOnHandAtCostAfterEveryJourney)
{
    enum Kind { Buy, Sell, CreditBack, SendBack, Count, Issue, ReturnFromJob };
    struct Step {
        Kind kind;
        double qty;
        double price = 0;  // a purchase's price
        int of = -1;       // the step whose document a return goes back against
    };
    struct Journey {
        const char* name;
        QList<Step> steps;
    };
    const QList<Journey> journeys = {
        {"workshop: bought twice, sold, issued and partly returned, credited, sent back, counted, bought dearer, returned again",
         {{Buy, 10, 200}, {Buy, 10, 220}, {Sell, 3}, {Issue, 4}, {ReturnFromJob, 1, 0, 3}, {CreditBack, 1, 0, 2},
          {SendBack, 2, 0, 1}, {Count, 9}, {Buy, 5, 250}, {ReturnFromJob, 1, 0, 3}}},
        {"odd prices: a whole issue comes back after the cost has moved",
         {{Buy, 3, 99.99}, {Issue, 2}, {Buy, 7, 101.37}, {ReturnFromJob, 2, 0, 1}, {Sell, 5}, {SendBack, 1, 0, 0}}},
        {"by weight: fractions issued, returned, sold and credited",
         {{Buy, 2.5, 80.4}, {Issue, 1.25}, {Buy, 1.75, 83}, {ReturnFromJob, 0.5, 0, 1}, {Sell, 1.5}, {CreditBack, 0.5, 0, 4},
          {Count, 2.2}, {Issue, 0.7}}},
    };
    BooksChecker books(db());
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.name);
        const qint64 product = addProduct(journey.name, 0, 0, 320, 5);
        books.rememberOpeningStock();
        QList<qint64> documents;
        for (int i = 0; i < journey.steps.size(); ++i) {
            const Step& step = journey.steps.at(i);
            SCOPED_TRACE(i);
            const qint64 source = step.of >= 0 ? documents.value(step.of) : 0;
            qint64 document = 0;
            switch (step.kind) {
            case Buy: document = buy(product, step.qty, step.price); break;
            case Sell: document = sellAtDesk(product, step.qty); break;
            case CreditBack: creditBack(source, product, step.qty); break;
            case SendBack: sendBack(source, product, step.qty); break;
            case Count: count(product, step.qty, cost(product)); break;
            case Issue: document = issue(product, step.qty); break;
            case ReturnFromJob: giveBackFromJob(source, product, step.qty); break;
            }
            documents << document;
            ASSERT_EQ(stockAccountDrift(), 0) << "stock " << stock(product) << " at " << cost(product);
        }
    }
    EXPECT_TRUE(books.booksAreSound());
}

// Each desk that takes goods out checks the whole document against the stock inside its posting: the lines of one
// product count together, every short product is named at once by its own name, in the order it first appears, and
// nothing is written.
TEST_F(StockAtCostTest, APostingShortOfSeveralProductsNamesThemAllAndWritesNothing)
{
    const qint64 gear = addProduct("GEAR", 10, 50, 320, 5);
    const qint64 belt = addProduct("BELT", 5, 40, 320, 5);
    const qint64 nut = addProduct("NUT", 1, 2, 320, 5);
    BooksChecker books(db());
    books.rememberOpeningStock();
    const qint64 driftBefore = stockAccountDrift();
    const QList<QVariantMap> cart{cartLine(gear, "PART", 6, 320, 5), cartLine(belt, "PART", 5, 320, 5),
                                  cartLine(nut, "PART", 3, 320, 5), cartLine(gear, "PART", 5, 320, 5)};
    const QString shortage = "The following item(s) do not have sufficient stock:\n\n"
                             "• GEAR\n  Required : 11\n  Available: 10\n  Shortage : 1\n\n"
                             "• NUT\n  Required : 3\n  Available: 1\n  Shortage : 2\n\n";
    expectRefused(books, [&] { sell(cart, "CREDIT", 100001); }, shortage);
    expectRefused(books, [&] { sellAtCounter(cart); }, shortage);
    // An issue has each product on one line.
    expectRefused(books, [&] {
        JobQueries::commitMaterialIssueTransaction({{{"product_id", gear}, {"name", "PART"}, {"qty", 11}},
                                                    {{"product_id", belt}, {"name", "PART"}, {"qty", 5}},
                                                    {{"product_id", nut}, {"name", "PART"}, {"qty", 3}}},
                                                   "", QDate(2026, 5, 12), "JC-101");
    }, shortage);

    // A basket the stock covers to the last unit goes.
    sellAtCounter({cartLine(gear, "PART", 6, 320, 5), cartLine(belt, "PART", 5, 320, 5), cartLine(gear, "PART", 4, 320, 5)});
    EXPECT_EQ(stock(gear), 0);
    EXPECT_EQ(stock(belt), 0);
    EXPECT_EQ(stockAccountDrift(), driftBefore);
    EXPECT_TRUE(books.booksAreSound());
}

// An issue takes the goods out at their cost, never their selling price: the stock account, the job's cost, the
// journal and the item ledger all show it. A return gives back what its issue booked, at the issue's cost rate.
// A new product's opening stock is booked at quantity × cost in minor units, and its cost becomes that value per unit:
// ten products of 3 at 0.333 book 1.00 each, and their stock at cost is 10.00 with them, not 9.99.
TEST_F(StockAtCostTest, OpeningStockOfNewProductsKeepsTheCostTheBooksHold)
{
    BooksChecker books(db());
    books.assumeNoOpeningStock(); // every product's stock comes from its opening-stock voucher
    struct Opening {
        double stock;
        double cost;
    };
    QList<Opening> openings(10, {3, 0.333});
    openings += {{7, 1.429}, {0.5, 2.675}, {3, 0.005}, {9, 3.333}, {1.25, 0.1}};
    for (int i = 0; i < openings.size(); ++i) {
        ProductDraft draft;
        draft.name = QStringLiteral("OPENING %1").arg(i);
        draft.itemCode = QStringLiteral("OP-%1").arg(i);
        draft.stock = openings[i].stock;
        draft.cost = openings[i].cost;
        const qint64 product = ProductMasterService::createProduct(db(), draft, QDate(2026, 5, 2), 1778000000000 + i);
        const double booked = Money::round(openings[i].stock * openings[i].cost, 2);
        EXPECT_NEAR(stock(product) * cost(product), booked, 1e-9) << draft.name.toStdString();
        EXPECT_NEAR(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE id = (SELECT MAX(id) FROM inventory_vouchers)")
                        .toDouble(),
                    booked, 1e-9);
    }
    EXPECT_NEAR(balance(1003), 10 + 10.0 + 1.34 + 0.02 + 30 + 0.13, 1e-9);
    EXPECT_EQ(stockAccountDrift(), 0);
    EXPECT_TRUE(books.booksAreSound());
    // What the books hold for them leaves with them: selling everything leaves the stock account at nothing.
    for (const sql::Row& product : sql::rows(db(), "SELECT id, stock_quantity FROM products"))
        sellAtDesk(product.value("id").toLongLong(), product.value("stock_quantity").toDouble());
    EXPECT_NEAR(balance(1003), 0, 1e-9);
    EXPECT_EQ(stockAccountDrift(), 0);
}

TEST_F(StockAtCostTest, IssueAndReturnAreValuedAtTheCostTheIssueStored)
{
    const qint64 pads = addProduct("BRAKE PADS", 0, 0, 320, 5);
    buy(pads, 10, 200);
    buy(pads, 10, 220);
    ASSERT_DOUBLE_EQ(cost(pads), 210);
    const qint64 issued = issue(pads, 4);
    const auto line = sql::row(db(), "SELECT rate, cost_rate FROM inventory_voucher_items WHERE voucher_id = ?", {issued}).value();
    EXPECT_DOUBLE_EQ(line["rate"].toDouble(), 210);
    EXPECT_DOUBLE_EQ(line["cost_rate"].toDouble(), 210);
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT amount FROM job_ledger WHERE voucher_id = ?", {issued}).toDouble(), 840);
    EXPECT_DOUBLE_EQ(balance(5002), 840);
    EXPECT_EQ(rowsAsText(JobQueries::getIssueItemsWithReturnableBalances(issued), {"rate", "net_returnable_qty"}), QStringList({"210 4"}));

    // The cost moves on; the return still comes back at 210 and takes back exactly what the issue booked.
    buy(pads, 4, 250);
    giveBackFromJob(issued, pads, 4);
    EXPECT_DOUBLE_EQ(balance(5002), 0);
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT SUM(amount * account_sign) FROM job_ledger").toDouble(), 0);
    EXPECT_NEAR(balance(1003), stock(pads) * cost(pads), 0.01);

    // An issue stored before issues were valued at cost (at the selling price) is reversed at what it stored.
    const qint64 older = issue(pads, 2);
    sql::exec(db(), "UPDATE inventory_voucher_items SET rate = 320, cost_rate = 320 WHERE voucher_id = ?", {older});
    const double expensesBefore = balance(5002);
    giveBackFromJob(older, pads, 1);
    EXPECT_NEAR(expensesBefore - balance(5002), 320, 1e-9);
}

// What a job voucher screen previews is the number its posting stores, under a calendar year and under an
// April–March year alike.
TEST_F(StockAtCostTest, JobVouchersStoreTheNumberTheyPreview)
{
    const qint64 pads = addProduct("BRAKE PADS", 0, 0, 320, 5);
    buy(pads, 10, 200);
    const QList<QVariantMap> labour{{{"cost_head", "LABOUR"}, {"description", "Fitter"}, {"quantity", 1.5}, {"rate", 100}, {"amount", 150}}};
    const struct {
        const char* fyStart;
        const char* fyEnd;
        const char* label;
    } years[] = {{"2026-01-01", "2026-12-31", "/2026/"}, {"2026-04-01", "2027-03-31", "/26-27/"}};
    for (const auto& year : years) {
        SCOPED_TRACE(year.fyStart);
        sql::exec(db(), "UPDATE company_profile SET fy_start_date = ?, fy_end_date = ?", {year.fyStart, year.fyEnd});
        const struct {
            QString type;
            std::function<QString()> post;
        } vouchers[] = {
            {"LABOUR", [&] { return JobQueries::commitLabourChargeTransaction("", labour, "JC-101", QDate(2026, 5, 10)); }},
            {"MATERIAL_ISSUE", [&] {
                 return JobQueries::commitMaterialIssueTransaction({{{"product_id", pads}, {"name", "PADS"}, {"qty", 1}}}, "",
                                                                   QDate(2026, 5, 10), "JC-101");
             }},
            {"MATERIAL_RETURN", [&] {
                 const qint64 issued = sql::scalar(db(), "SELECT MAX(id) FROM inventory_vouchers WHERE voucher_type = 'MATERIAL_ISSUE'").toLongLong();
                 return JobQueries::commitMaterialReturnTransaction({{{"product_id", pads}, {"name", "PADS"}, {"qty", 1}}}, "", issued,
                                                                    QDate(2026, 5, 10), "JC-101");
             }},
        };
        for (const auto& voucher : vouchers) {
            const QString preview = DatabaseHelper::instance().getNextVoucherNumberPlaceholder(voucher.type);
            EXPECT_TRUE(preview.contains(year.label)) << preview.toStdString();
            EXPECT_EQ(voucher.post(), preview) << voucher.type.toStdString();
        }
    }
}

} // namespace
