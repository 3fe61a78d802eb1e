/*
 * Follows a sales invoice from cart lines to what it leaves in the company file: document and
 * items, journal, customer bill, stock and number sequence. Most tests post through sell and use
 * the ids, number and totals it returns to read the tables back. Where the figures or the input
 * must be wrong in a chosen way, a test fills a SalesInvoicePosting itself and calls
 * saveSalesInvoiceTransaction. The figures handed over have to come from the same lines as the
 * cart, since the posting compares the two totals.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

#include <cmath>
#include <limits>

namespace {

// Ten significant digits print 40.0 as "40" and drop floating-point noise, so rows can be compared
// as plain strings.
QString fmt(const QVariant& v)
{
    return QString::number(v.toDouble(), 'g', 10);
}

class SalesInvoicePostingTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the customers and products below are written to the
        // company it prepares.
        TradingCompanyTest::SetUp();
        addCustomer(100001, "LOCAL TRADERS", "TAMIL NADU");
        addCustomer(100002, "KOCHI MOTORS", " kerala ");
        gear = addProduct("GEAR", 100, 40, 100, 18);
        belt = addProduct("BELT", 50, 10, 25, 5);
        // OIL costs nothing, so selling it alone gives no cost of goods and no stock value to
        // post.
        oil = addProduct("OIL", 20, 0, 60, 12);
    }

    double balance(int code) { return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }
    // The last number used for sales invoices; a posting that is rolled back must leave it where
    // it was.
    int counter() { return sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'").toInt(); }

    qint64 gear = 0, belt = 0, oil = 0;
};

TEST_F(SalesInvoicePostingTest, MixedSequenceKeepsTheBooks)
{
    // Made after SetUp has added the products, so their opening stock needs no separate call to be
    // accepted.
    BooksChecker books(db());
    QStringList numbers;
    // Checks the books after each sale, so that a failure names the number of the first invoice
    // that upset them. The balances expected further down add up over the whole sequence.
    const auto post = [&](const QVariantMap& result) {
        numbers << result["voucher_number"].toString();
        EXPECT_TRUE(books.booksAreSound()) << "after " << numbers.last().toStdString();
        return result;
    };

    // Cash over the counter, GST within the state.
    const QVariantMap cash = post(sell({cartLine(gear, "GEAR", 2, 100, 18, 40), cartLine(belt, "BELT", 4, 25, 5, 10)}, "CASH", std::nullopt));
    // GEAR makes 2 x 100 with 36 tax and BELT 4 x 25 with 5, together 341. The tax of 41 is split
    // into halves of 20.50 on accounts 2001 and 2002.
    EXPECT_NEAR(cash["grand_total"].toDouble(), 200 + 36 + 100 + 5, 1e-9);
    EXPECT_NEAR(balance(2001), -20.5, 1e-9);
    EXPECT_NEAR(balance(2002), -20.5, 1e-9);
    // UPI to a named local customer, 10 % off: the bill is settled at once.
    const QVariantMap upi = post(sell({cartLine(gear, "GEAR", 1, 100, 18, 40), cartLine(oil, "OIL", 3, 60, 12)}, "UPI", 100001, "PERCENT", 10));
    EXPECT_NEAR(balance(1002), 20000 + upi["grand_total"].toDouble(), 1e-9); // on top of the opening bank balance
    // Credit to a customer in another state, an amount off: the whole tax is IGST, the bill stays open.
    const QVariantMap credit = post(sell({cartLine(belt, "BELT", 10, 25, 5, 10), cartLine(gear, "GEAR", 1, 100, 18, 40)}, "CREDIT", 100002, "AMOUNT", 35));
    // The customer owes the total with tax, while the tax alone is credited to 2003.
    EXPECT_NEAR(balance(100002), credit["grand_total"].toDouble(), 1e-9);
    EXPECT_NEAR(balance(2003), -credit["tax"].toDouble(), 1e-9);

    // A failing line leaves nothing behind and does not consume a number.
    const auto before = books.snapshot();
    // The first line is good and the second names a product that does not exist, so the invoice
    // must fail as a whole.
    EXPECT_THROW(sell({cartLine(gear, "GEAR", 1, 100, 18, 40), cartLine(4242, "GHOST", 2, 25, 5)}, "CASH", std::nullopt), AppException);
    EXPECT_TRUE(books.unchangedSince(before));

    // The regime changes in the middle of the sequence: VAT goes to 2004 in one sum, here 5 % of
    // 100, and numbering carries on.
    setCompanyTax("UAE_VAT", "DUBAI");
    const QVariantMap vat = post(sell({cartLine(gear, "GEAR", 1, 100, 5, 40)}, "CASH", 100002));
    EXPECT_NEAR(balance(2004), -5, 1e-9);
    EXPECT_NEAR(vat["grand_total"].toDouble(), 105, 1e-9);
    setCompanyTax("OMAN_VAT", "MUSCAT");
    post(sell({cartLine(oil, "OIL", 2, 60, 5), cartLine(oil, "OIL", 1, 60, 5)}, "CREDIT", 100001, "AMOUNT", 20));
    // OIL stands on two lines, 120 + 60 = 180; less the discount of 20 that leaves 160, and 5 % of
    // it is 8.
    EXPECT_NEAR(balance(2004), -5 - 8, 1e-9);
    // Credit without a party falls back to the cash account and writes no bill.
    post(sell({cartLine(belt, "BELT", 1, 25, 0, 10)}, "CREDIT", std::nullopt));

    // Six sales took six consecutive numbers, so the refused one left no gap.
    EXPECT_EQ(numbers, QStringList({"INV/26-27/0001", "INV/26-27/0002", "INV/26-27/0003", "INV/26-27/0004", "INV/26-27/0005", "INV/26-27/0006"}));
    EXPECT_EQ(counter(), 6);
    // Bills: UPI (settled), credit (open), VAT cash to a named customer (settled), Oman credit (open).
    QStringList bills;
    // A bill counts as open while something is left after clearing. Six sales give four bills,
    // because the first and the last have no party.
    for (const auto& r : sql::rows(db(), "SELECT party_code, bill_no, amount - cleared_amount AS open, account_sign, voucher_number FROM party_outstanding_ledger ORDER BY id"))
        bills << QStringList({r["party_code"].toString(), r["bill_no"].toString(), r["open"].toDouble() > 0 ? "open" : "settled",
                              r["account_sign"].toString(), r["voucher_number"].isNull() ? "-" : r["voucher_number"].toString()}).join(' ');
    EXPECT_EQ(bills, QStringList({"100001 INV/26-27/0002 settled 1 -", "100002 INV/26-27/0003 open 1 -",
                                  "100002 INV/26-27/0004 settled 1 -", "100001 INV/26-27/0005 open 1 -"}));
    // The refused sale also held one GEAR, and it must not show up among the pieces deducted.
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {gear}).toDouble(), 100 - 2 - 1 - 1 - 1);
}

TEST_F(SalesInvoicePostingTest, WritesTheDocumentItemsAndJournalAsGiven)
{
    const QVariantMap result = sell({cartLine(gear, "GEAR", 2, 100, 18, 40), cartLine(oil, "OIL", 1, 60, 12)}, "CREDIT", 100002, "AMOUNT", 10);
    const auto doc = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {result["inventory_voucher_id"]}).value();
    EXPECT_EQ(doc["voucher_type"].toString(), "SALES_INVOICE");
    EXPECT_EQ(doc["voucher_direction"].toString(), "OUTWARD");
    EXPECT_EQ(doc["payment_mode"].toString(), "CREDIT");
    EXPECT_EQ(doc["party_code"].toInt(), 100002);
    EXPECT_EQ(doc["ref_doc_number"].toString(), "PO-7");
    EXPECT_EQ(doc["ref_doc_date"].toString(), "2026-05-10");
    EXPECT_EQ(doc["voucher_date"].toString(), "2026-05-10T11:30:00.000");
    EXPECT_EQ(doc["posted"].toInt(), 0);
    EXPECT_NEAR(doc["igst_total"].toDouble(), result["tax"].toDouble(), 1e-9);
    EXPECT_NEAR(doc["total_amount"].toDouble(), result["grand_total"].toDouble(), 1e-9);
    QStringList items;
    for (const auto& r : sql::rows(db(), "SELECT item_name, quantity, rate, cost_rate, stock_multiplier, tax_rate, round(tax_amount, 4) AS tax FROM inventory_voucher_items ORDER BY id"))
        items << QStringList({r["item_name"].toString(), fmt(r["quantity"]), fmt(r["rate"]), fmt(r["cost_rate"]),
                              r["stock_multiplier"].toString(), fmt(r["tax_rate"]), fmt(r["tax"])}).join(' ');
    // Discount 10 over 260: GEAR's share 7.69, OIL's 2.31; each line's tax rounded to the paisa.
    EXPECT_EQ(items, QStringList({"GEAR 2 100 40 -1 18 34.62", "OIL 1 60 0 -1 12 6.92"}));
    QStringList journal;
    for (const auto& r : sql::rows(db(), "SELECT account_code, round(amount, 4) AS amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id", {result["voucher_header_id"]}))
        journal << QStringList({r["account_code"].toString(), fmt(r["amount"]), r["account_sign"].toString()}).join(' ');
    // The customer owes 250 after discount plus 41.54 tax, the sum of the rounded 34.62 and 6.92.
    // Cost is 2 x 40 for GEAR and nothing for OIL. Both sides come to 371.54.
    EXPECT_EQ(journal, QStringList({"100002 291.54 1", "4001 250 -1", "2003 41.54 -1", "5001 80 1", "1003 80 -1"}));
    // The narration quotes the document's id, so that id must be known before the text is final.
    EXPECT_EQ(sql::scalar(db(), "SELECT narration FROM voucher_headers WHERE id = ?", {result["voucher_header_id"]}).toString(),
              QStringLiteral("Aggregated POS Counter checkout sale to 100002 (Inv Ref ID: #%1)").arg(result["inventory_voucher_id"].toLongLong()));
}

TEST_F(SalesInvoicePostingTest, PartEdgeCasesOfRevenueTaxAndCost)
{
    // Everything discounted: no journal line of 0; without cost rates no line at all.
    const QVariantMap free = sell({cartLine(oil, "OIL", 1, 60, 12)}, "CASH", std::nullopt, "PERCENT", 100);
    // The header is written even though it has no lines, and the stock still drops from 20 to 19.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines WHERE header_id = ?", {free["voucher_header_id"]}).toInt(), 0);
    EXPECT_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {oil}).toDouble(), 19.0);

    // A credit sale whose total is 0 owes nothing: no bill for the customer and no line of 0, while the goods still
    // leave the stock at their cost.
    BooksChecker books(db());
    const QVariantMap gift = sell({cartLine(gear, "GEAR", 2, 100, 18, 40)}, "CREDIT", 100001, "PERCENT", 100);
    EXPECT_DOUBLE_EQ(gift["grand_total"].toDouble(), 0.0);
    // Counts the whole table, which works because the free sale before this one had no party
    // either.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt(), 0);
    QStringList journal;
    for (const auto& r : sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id",
                                   {gift["voucher_header_id"]}))
        journal << QStringList({r["account_code"].toString(), fmt(r["amount"]), r["account_sign"].toString()}).join(' ');
    // Only the cost pair remains: 2 x 40 moves from stock, 1003, to cost of goods, 5001.
    EXPECT_EQ(journal, QStringList({"5001 80 1", "1003 80 -1"}));
    // On credit no money moved: the journal names no instrument.
    EXPECT_TRUE(sql::scalar(db(), "SELECT instrument_type FROM voucher_headers WHERE id = ?", {gift["voucher_header_id"]}).isNull());
    EXPECT_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {gear}).toDouble(), 98.0);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines WHERE amount = 0").toInt(), 0);
    EXPECT_TRUE(books.booksAreSound());

    // Three cart lines, figures worked out on two: the total shown is not the invoice's, which is refused naming both.
    QList<QVariantMap> cart = {cartLine(gear, "GEAR", 1, 100, 18), cartLine(belt, "BELT", 2, 25, 5), cartLine(oil, "OIL", 2, 50, 10)};
    // Covers GEAR at 118 and BELT at 52.50, which makes 170.50; OIL would add 100 and 10 tax to
    // reach 280.50.
    QVariantMap metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(cart.mid(0, 2), true, TaxCharge::halves);
    InventoryQueries::SalesInvoicePosting invoice;
    invoice.cartLines = cart;
    invoice.metrics = metrics;
    invoice.paymentMode = "CASH";
    invoice.taxRegime = "INDIAN_GST";
    invoice.voucherDate = "2026-05-11T09:00:00.000";
    expectRefused(books, [&] { InventoryQueries::saveSalesInvoiceTransaction(invoice); },
                  "The total ₹ 170.50 is not what the lines make, ₹ 280.50; the invoice was not saved.");
}

TEST_F(SalesInvoicePostingTest, TakesTheCurrentNumberWhenThePreviewIsStale)
{
    // Two screens previewed the same number; the second to save gets the next one.
    const QString preview = DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE");
    // A preview reserves nothing. The first sale gets the number it showed only because no other
    // sale was saved in between.
    EXPECT_EQ(sell({cartLine(gear, "GEAR", 1, 100, 18)}, "CASH", std::nullopt, "NONE", 0, preview)["voucher_number"].toString(), preview);
    const QVariantMap second = sell({cartLine(belt, "BELT", 1, 25, 5)}, "CASH", std::nullopt, "NONE", 0, preview);
    EXPECT_EQ(second["voucher_number"].toString(), "INV/26-27/0002");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(DISTINCT voucher_number) FROM inventory_vouchers").toInt(), 2);
    // Document and journal must carry the same number, so the replacement for a stale preview has
    // to reach both.
    EXPECT_EQ(sql::scalar(db(), "SELECT voucher_number FROM voucher_headers WHERE id = ?", {second["voucher_header_id"]}).toString(), "INV/26-27/0002");
    // The counter moves once per saved invoice; neither the preview nor the clash adds a step.
    EXPECT_EQ(counter(), 2);
}

TEST_F(SalesInvoicePostingTest, RefusesBadInputAndRollsBackFailuresWhole)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A case refused past the header check carries the figures its lines make, as the desk hands them over.
    struct Case { const char* what; QList<QVariantMap> cart; QString mode; std::optional<int> party; QString message; bool figured = false; };
    // Each case holds a single fault, so the message shows which check answered. Lines are counted
    // from 1, and a text such as "two" is reported as invalid instead of being read as 0.
    const QList<Case> cases = {
        {"empty cart", {}, "CASH", std::nullopt, "Cannot process an empty cart document transaction."},
        {"negative quantity", {cartLine(gear, "GEAR", 1, 100, 18), cartLine(belt, "BELT", -1, 25, 5)}, "CASH", std::nullopt, "Line 2 (BELT): the quantity -1 is below zero."},
        {"quantity not a number", {cartLine(gear, "GEAR", "two", 100, 18)}, "CASH", std::nullopt, "Invalid quantity on line 1 (GEAR): \"two\"."},
        {"infinite quantity", {cartLine(gear, "GEAR", inf, 100, 18)}, "CASH", std::nullopt, "Line 1 (GEAR): the quantity is not a number."},
        {"price not finite", {cartLine(gear, "GEAR", 1, nan, 18)}, "CASH", std::nullopt, "Line 1 (GEAR): the rate is not a number."},
        {"negative price", {cartLine(gear, "GEAR", 1, -5, 18)}, "CASH", std::nullopt, "Line 1 (GEAR): the rate ₹ -5.00 is below zero."},
        {"unknown product", {cartLine(gear, "GEAR", 1, 100, 18), cartLine(9999, "GHOST", 1, 5, 0)}, "CASH", std::nullopt, "Product 9999 (GHOST) does not exist.", true},
        {"no product", {cartLine(0, "GHOST", 1, 5, 0)}, "CASH", std::nullopt, "Line 1 (GHOST) has no valid product."},
        {"no name", {cartLine(gear, "", 1, 5, 0)}, "CASH", std::nullopt, "Line 1 has no item name."},
        // Failing inside the transaction, after rows and the number were written: all of it rolls back.
        {"credit to an unknown account", {cartLine(gear, "GEAR", 1, 100, 18)}, "CREDIT", 100999, "Account 100999 does not exist in the chart of accounts.", true},
    };
    for (const Case& c : cases) {
        InventoryQueries::SalesInvoicePosting invoice; // the line checks speak before the figures are compared
        invoice.cartLines = c.cart;
        // Without figures these two cases would already be refused for a total that differs from
        // the lines, and the check they are meant for would not be reached.
        if (c.figured)
            invoice.metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(c.cart, true, TaxCharge::halves);
        invoice.paymentMode = c.mode;
        invoice.partyCode = c.party;
        invoice.taxRegime = "INDIAN_GST";
        invoice.voucherDate = "2026-05-10T11:30:00.000";
        try {
            InventoryQueries::saveSalesInvoiceTransaction(invoice);
            ADD_FAILURE() << c.what << ": posted";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString()) << c.what;
        }
        // One snapshot serves all cases, since no refusal may change anything for the next.
        EXPECT_TRUE(books.unchangedSince(before)) << c.what;
    }
    // The first valid sale still gets number 0001, so none of the ten refusals used one up.
    EXPECT_EQ(sell({cartLine(gear, "GEAR", 1, 100, 18)}, "CASH", std::nullopt)["voucher_number"].toString(), "INV/26-27/0001");
}

} // namespace
