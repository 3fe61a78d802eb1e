#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/database_helper.h"
#include "data/db_inventory.h"
#include "data/db_job.h"
#include "data/sql.h"

#include <functional>

namespace {

// Stock is carried at cost: whatever moves it (bought, sold, credited back, sent back to the supplier, counted,
// issued to a job or returned from one), the stock account stays stock on hand × the products' moving-average cost.
class StockAtCostTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Brake service"}, {"job_date", "2026-05-01"},
                                       {"customer_code", 100001}});
    }

    double balance(int code) { return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }
    double stock(qint64 id) { return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {id}).toDouble(); }
    double cost(qint64 id) { return sql::scalar(db(), "SELECT purchase_price FROM products WHERE id = ?", {id}).toDouble(); }
    double stockAtCost() { return sql::scalar(db(), "SELECT COALESCE(SUM(stock_quantity * purchase_price), 0) FROM products").toDouble(); }
    qint64 idOf(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }

    qint64 buy(qint64 product, double qty, double price)
    {
        InventoryQueries::PurchaseBillPosting bill;
        bill.lines = {{{"id", product}, {"name", "PART"}, {"qty", qty}, {"cost", price}, {"tax_percent", 5}}};
        bill.paymentMode = "CASH";
        bill.billDate = bill.voucherDate = "2026-05-05";
        bill.taxApplies = true;
        return idOf(InventoryQueries::executePurchaseAndAddStock(bill));
    }
    // Sold as the invoice desk sells: the product's cost now as the line's cost rate.
    qint64 sellAtCost(qint64 product, double qty)
    {
        return sell({cartLine(product, "PART", qty, 320, 5, cost(product))}, "CREDIT", 100001)["inventory_voucher_id"].toLongLong();
    }
    void creditBack(qint64 invoice, qint64 product, double qty)
    {
        InventoryQueries::SalesReturnPosting r;
        r.invoiceId = invoice;
        r.paymentMode = "CREDIT";
        r.partyCode = 100001;
        r.quantities = {{product, qty}};
        InventoryQueries::executeSalesReturnAndAddStock(r);
    }
    void sendBack(qint64 bill, qint64 product, double qty)
    {
        InventoryQueries::PurchaseReturnPosting r;
        r.billId = bill;
        r.paymentMode = "CASH";
        r.quantities = {{product, qty}};
        InventoryQueries::executePurchaseReturnAndSubtractStock(r);
    }
    // Counted as the adjustment screen proposes: at the product's cost.
    void count(qint64 product, double counted)
    {
        InventoryQueries::executeStockAdjustment({{{"product_id", product}, {"item_name", "PART"}, {"item_code", ""},
                                                   {"physical_qty", counted}, {"cost_rate", cost(product)}}},
                                                 "count", "AUDIT", "2026-05-20");
    }
    qint64 issue(qint64 product, double qty)
    {
        return idOf(JobQueries::commitMaterialIssueTransaction({{{"product_id", product}, {"name", "PART"}, {"qty", qty}}}, "",
                                                               QDate(2026, 5, 12), "JC-101"));
    }
    void giveBackFromJob(qint64 issued, qint64 product, double qty)
    {
        JobQueries::commitMaterialReturnTransaction({{{"product_id", product}, {"name", "PART"}, {"qty", qty}}}, "", issued,
                                                    QDate(2026, 5, 14), "JC-101");
    }
};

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
            case Sell: document = sellAtCost(product, step.qty); break;
            case CreditBack: creditBack(source, product, step.qty); break;
            case SendBack: sendBack(source, product, step.qty); break;
            case Count: count(product, step.qty); break;
            case Issue: document = issue(product, step.qty); break;
            case ReturnFromJob: giveBackFromJob(source, product, step.qty); break;
            }
            documents << document;
            ASSERT_NEAR(balance(1003), stockAtCost(), 0.05) << "stock " << stock(product) << " at " << cost(product);
        }
    }
    EXPECT_TRUE(books.booksAreSound());
}

// An issue takes the goods out at their cost, never their selling price: the stock account, the job's cost, the
// journal and the item ledger all show it. A return gives back what its issue booked, at the issue's cost rate.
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
