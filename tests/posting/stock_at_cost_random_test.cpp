/*
 * Drives a seeded random sequence of purchases, sales, returns, counts and job issues through the
 * posting helpers of the base fixture and checks the books as it goes. Each step draws a product
 * and a kind of movement; the documents that purchases, sales and issues create are kept, so that
 * later returns have something to go back against. A step meant to be refused is compared with a
 * snapshot taken just before it. Both tests run the same walk, under different company tax and
 * currency settings.
 */
#include "support/books_checker.h"
#include "stock_moves.h"

#include "core/app_exception.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"

#include <cmath>
#include <random>

namespace {

// A long random walk of every stock movement over a few products, in the order chance gives it: after each step the
// stock account is stock on hand × cost to the company's minor unit and no stock is below zero.
class StockAtCostWalkTest : public StockMovesTest {
protected:
    // KindCount must stay last: its value, 9, is the bound for drawing a kind, so a new movement
    // goes before it.
    enum Kind { Buy, DeskSale, CounterSale, CreditNote, DebitNote, CountUp, CountDown, Issue, ReturnFromJob, KindCount };
    struct Document {
        qint64 id;
        qint64 product;
    };

    // Must return void, because the ASSERT macros leave the function on failure; a failed step
    // therefore ends the walk before the final check. Adding, removing or reordering any random
    // draw changes all the steps after it for the same seed.
    void walk(unsigned seed, int steps)
    {
        std::mt19937 random(seed);
        // Gives 0 to below - 1, so below must be at least 1.
        const auto pick = [&random](int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(random)); };
        const auto chance = [&](int percent) { return pick(100) < percent; };
        // Whole units mostly, quarters now and then (goods sold by weight); never more than `most`.
        const auto quantityUpTo = [&](double most) {
            // With less than a quarter left, floor(most * 4) is 0 and there would be nothing to
            // pick from, so the whole remainder is taken.
            if (most < 0.25)
                return std::max(0.0, most);
            // For most = 2.6 this picks 1 to 10 quarters, 0.25 to 2.5. Rounding 2.5 up to a whole
            // unit gives 3, which the cap brings back to 2.6.
            const double quarters = (1 + pick(int(std::floor(most * 4)))) / 4.0;
            return std::min(most, chance(25) ? quarters : std::ceil(quarters));
        };
        // Prices to the paisa, or to a tenth of one.
        const auto price = [&] { return chance(20) ? (5000 + pick(495000)) / 1000.0 : (500 + pick(49500)) / 100.0; };

        QList<qint64> products;
        for (const char* name : {"BRAKE PADS", "ENGINE OIL", "WIPER BLADE"})
            products << addProduct(name, 0, 0, 320, 5);
        BooksChecker books(db());
        QHash<qint64, double> counterLoadedCost; // the cost each product had when the counter last loaded
        QList<Document> bills, sales, issues;

        for (int step = 0; step < steps; ++step) {
            const qint64 p = products.at(pick(int(products.size())));
            const Kind kind = Kind(pick(KindCount));
            // Evaluated before the movement is posted, so a failure shows the stock and cost the
            // step started from.
            SCOPED_TRACE(testing::Message() << "step " << step << " kind " << kind << " product " << p << " stock " << stock(p)
                                            << " at " << cost(p));
            // Refreshed only now and then, so purchases in between leave the counter holding an
            // outdated cost. A product not loaded yet is sold with a loaded cost of 0.
            if (chance(30))
                counterLoadedCost[p] = cost(p);
            // A tenth of the sales and issues ask for more than is left: the posting refuses them and writes nothing.
            const bool tooMuch = (kind == DeskSale || kind == CounterSale || kind == Issue) && chance(10);
            const double wanted = tooMuch ? stock(p) + 1 : quantityUpTo(stock(p));
            if (tooMuch) {
                const BooksChecker::Snapshot before = books.snapshot();
                const auto attempt = [&] {
                    if (kind == Issue)
                        issue(p, wanted);
                    else if (kind == DeskSale)
                        sellAtDesk(p, wanted);
                    else
                        sellAtCounter(p, wanted, counterLoadedCost.value(p));
                };
                EXPECT_THROW(attempt(), AppException);
                ASSERT_TRUE(books.unchangedSince(before));
                continue;
            }
            switch (kind) {
            case Buy:
                // Buys between 1.25 and 13 units.
                bills.append({buy(p, 1 + quantityUpTo(12), price(), chance(50) ? "CASH" : "UPI"), p});
                break;
            case DeskSale:
                if (wanted > 0)
                    sales.append({sellAtDesk(p, wanted), p});
                break;
            case CounterSale:
                if (wanted > 0)
                    sales.append({sellAtCounter(p, wanted, counterLoadedCost.value(p)), p});
                break;
            case CreditNote:
                if (!sales.isEmpty()) {
                    const Document sale = sales.at(pick(int(sales.size())));
                    // Each sale here has a single product, so the first entry is the whole
                    // balance. The 1e-9 threshold skips what floating-point subtraction may leave
                    // of a fully returned sale.
                    const double left = InventoryQueries::getReturnableSale(sale.id).products.value(0).left();
                    if (left > 1e-9)
                        creditBack(sale.id, sale.product, quantityUpTo(left), chance(50) ? 0 : 1002);
                }
                break;
            case DebitNote:
                if (!bills.isEmpty()) {
                    const Document bill = bills.at(pick(int(bills.size())));
                    // Goods from the bill may have been sold since: with 10 still returnable but 2
                    // in stock, at most 2 go back.
                    const double most = std::min(InventoryQueries::getReturnableBill(bill.id).products.value(0).left(), stock(bill.product));
                    if (most > 1e-9)
                        sendBack(bill.id, bill.product, quantityUpTo(most));
                }
                break;
            case CountUp:
                // With a rate typed, or with the one the screen proposes: the cost now.
                count(p, std::ceil(stock(p)) + 1 + pick(5), chance(60) ? price() : cost(p));
                break;
            case CountDown: {
                const int whole = int(std::floor(stock(p)));
                // A stock of 3.5 gives whole = 3 and a count of 0, 1 or 2: below the stock, never
                // negative.
                if (whole >= 1)
                    count(p, whole - 1 - pick(whole), chance(50) ? price() : cost(p));
                break;
            }
            case Issue:
                if (wanted > 0)
                    issues.append({issue(p, wanted), p});
                break;
            case ReturnFromJob:
                if (!issues.isEmpty()) {
                    const Document issued = issues.at(pick(int(issues.size())));
                    const double left = JobQueries::getIssueItemsWithReturnableBalances(issued.id).value(0)
                                            .value("net_returnable_qty").toDouble();
                    if (left > 1e-9)
                        giveBackFromJob(issued.id, issued.product, quantityUpTo(left));
                }
                break;
            case KindCount:
                break;
            }
            // Checked after every step that was not refused, even one that found nothing to do, so
            // the trace names the first step that drifts.
            ASSERT_EQ(stockAccountDrift(), 0);
            ASSERT_GE(sql::scalar(db(), "SELECT MIN(stock_quantity) FROM products").toDouble(), -1e-9);
            ASSERT_GE(sql::scalar(db(), "SELECT MIN(purchase_price) FROM products").toDouble(), 0);
        }
        EXPECT_TRUE(books.booksAreSound());
    }
};

TEST_F(StockAtCostWalkTest, RupeesToThePaisa)
{
    walk(20261216, 300);
}

TEST_F(StockAtCostWalkTest, RialsToTheBaisa)
{
    // Set before the walk so that its postings and drift checks use three decimals, where a
    // difference of 0.001 already counts as one unit.
    setCompanyTax("OMAN_VAT", "MUSCAT", 3);
    walk(77, 300);
}

} // namespace
