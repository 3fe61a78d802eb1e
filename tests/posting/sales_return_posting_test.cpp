/*
 * Posts sales returns against stored invoices and checks what comes back: money, tax, stock,
 * journal and the customer's open bill. The fixture adds two customers and two products to the
 * trading company set-up; a test sells through sell(), hands the stored invoice id to giveBack()
 * and compares the result map and the tables with worked figures. BooksChecker runs beside this,
 * asserting that the books are sound after a posting or unchanged after a refusal. Balances, stock
 * and the quantity left to return build up within a test, so its sales and returns have to run in
 * the order written.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

namespace {

// The fixture is built anew for each test, so the return counter starts over: two tests both
// expect their first note to be SRN/26-27/0001.
class SalesReturnPostingTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first; the customers and products are added on top of it.
        TradingCompanyTest::SetUp();
        addCustomer(100001, "LOCAL TRADERS", "TAMIL NADU");
        // This customer's state differs from the company's TAMIL NADU, which is why the case
        // across states expects IGST for it instead of CGST and SGST.
        addCustomer(100002, "KOCHI MOTORS", " kerala ");
        gear = addProduct("GEAR", 100, 40, 100, 18);
        // The figures are opening stock 50, cost 10, selling rate 25 and tax 5 %; GEAR above
        // follows the same order. The stock checks below count from these opening quantities.
        belt = addProduct("BELT", 50, 10, 25, 5);
    }

    // Debits raise this balance and credits lower it: a sales return raises 4001 by its net amount
    // and lowers the customer by its total.
    double balance(int code) { return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }
    double stock(qint64 id) { return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {id}).toDouble(); }

    // Posts one return with the given quantities, keyed by product id and not by invoice line. The
    // party may be left out with std::nullopt, as the cash return of the stored-tax test does. The
    // refund account matters for "CASH", where the money leaves 1001 unless told otherwise; with
    // "CREDIT" the customer's account is credited instead.
    QVariantMap giveBack(qint64 invoiceId, const QHash<qint64, double>& quantities, const QString& mode, std::optional<int> party,
                         int refundAccount = 1001)
    {
        InventoryQueries::SalesReturnPosting r;
        r.invoiceId = invoiceId;
        r.paymentMode = mode;
        r.narration = "damaged";
        r.quantities = quantities;
        r.refundAccountCode = refundAccount;
        r.partyCode = party;
        return InventoryQueries::executeSalesReturnAndAddStock(r);
    }

    qint64 gear = 0, belt = 0;
};

// What the customer paid for the goods comes back: amount less the discount share, taxed as the invoice was
// taxed. Every step keeps the books, and the steps of one invoice add up to its total.
TEST_F(SalesReturnPostingTest, RefundIsWhatWasPaidForTheReturnedGoods)
{
    // One credit note: the quantities sent back and the amounts expected for it. There is no SGST
    // field, because it is worked out below as tax less CGST.
    struct Step {
        int gear, belt;
        double net, tax, cgst, igst, vat;
    };
    // One invoice with its company tax setting and the notes posted against it. The tax rates are
    // those of the cart lines; with taxOn false they are still passed but no tax may come back.
    struct Case {
        const char* name;
        const char* regime;
        const char* state;
        int party;
        bool taxOn;
        double gearTax, beltTax;
        // Posted in order against the same invoice, so a later step depends on the earlier ones.
        // In the three-note case the last one returns 1 gear (90) and 3 belts (67.50), net 157.50,
        // and its tax is the remainder 36.90 - 16.20 - 1.12 = 19.58.
        QList<Step> steps;
    };
    // Invoice: GEAR 2 × 100, BELT 4 × 25, 30 off (GEAR 20, BELT 10): taxable 180 and 90.
    const QList<Case> cases = {
        {"fully returned at once", "INDIAN_GST", "TAMIL NADU", 100001, true, 18, 5, {{2, 4, 270, 36.90, 18.45, 0, 0}}},
        {"partly returned in three notes", "INDIAN_GST", "TAMIL NADU", 100001, true, 18, 5,
         {{1, 0, 90, 16.20, 8.10, 0, 0}, {0, 1, 22.50, 1.12, 0.56, 0, 0}, {1, 3, 157.50, 19.58, 9.79, 0, 0}}},
        // (CGST and SGST of 22.50 at 2.5 % are 0.56 each; the last note takes what is left of each.)
        {"tax off on the invoice", "INDIAN_GST", "TAMIL NADU", 100001, false, 18, 5, {{1, 2, 135, 0, 0, 0, 0}}},
        {"across states", "INDIAN_GST", "TAMIL NADU", 100002, true, 18, 5, {{2, 0, 180, 32.40, 0, 32.40, 0}}},
        {"VAT", "UAE_VAT", "DUBAI", 100001, true, 5, 5, {{1, 2, 135, 6.75, 0, 0, 6.75}}},
    };
    BooksChecker books(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede the sale, since the invoice is taxed under the regime and state in force
        // when it is made.
        setCompanyTax(c.regime, c.state);
        const QVariantMap invoice = sell({cartLine(gear, "GEAR", 2, 100, c.gearTax, 40), cartLine(belt, "BELT", 4, 25, c.beltTax, 10)},
                                         "CREDIT", c.party, "AMOUNT", 30, QString(), c.taxOn);
        // ASSERT ends the test here if the sale itself left the books unsound, as the figures of
        // the returns would then say nothing.
        ASSERT_TRUE(books.booksAreSound());
        const qint64 invoiceId = invoice["inventory_voucher_id"].toLongLong();
        double refunded = 0;
        int returnedGear = 0, returnedBelt = 0;
        for (const Step& step : c.steps) {
            // Read afresh before each note: the cases share one database, so the accounts still
            // carry the amounts of earlier invoices and notes.
            const double partyBefore = balance(c.party);
            const double salesBefore = balance(4001);
            // A step may pass 0 for one product, as {1, 0} does. That is accepted as long as
            // another quantity is above zero; a return of nothing but zeros is refused.
            const QVariantMap r = giveBack(invoiceId, {{gear, step.gear}, {belt, step.belt}}, "CREDIT", c.party);
            EXPECT_NEAR(r["net_returned"].toDouble(), step.net, 1e-9);
            EXPECT_NEAR(r["tax"].toDouble(), step.tax, 1e-9);
            EXPECT_NEAR(r["total_amount"].toDouble(), step.net + step.tax, 1e-9);
            EXPECT_NEAR(r["cgst_total"].toDouble(), step.cgst, 1e-9);
            // Tax is split in two halves only where CGST applies: 1.12 - 0.56 = 0.56. With IGST,
            // VAT or no tax the expected CGST is 0 and SGST has to be 0 as well.
            EXPECT_NEAR(r["sgst_total"].toDouble(), step.cgst > 0 ? step.tax - step.cgst : 0, 1e-9);
            EXPECT_NEAR(r["igst_total"].toDouble(), step.igst, 1e-9);
            EXPECT_NEAR(r["vat_total"].toDouble(), step.vat, 1e-9);
            EXPECT_NEAR(balance(c.party), partyBefore - (step.net + step.tax), 1e-9);
            EXPECT_NEAR(balance(4001), salesBefore + step.net, 1e-9);
            EXPECT_TRUE(books.booksAreSound());
            refunded += step.net + step.tax;
            returnedGear += step.gear;
            returnedBelt += step.belt;
        }
        // Holds for the first two cases, where 270 + 36.90 = 306.90 must come back whether in one
        // note or in three.
        if (returnedGear == 2 && returnedBelt == 4) {
            EXPECT_NEAR(refunded, invoice["grand_total"].toDouble(), 1e-9);
        }
        // The credit notes name the invoice's bill, which they bring down by what they credit.
        const double open = sql::scalar(db(), "SELECT SUM(amount * account_sign) FROM party_outstanding_ledger WHERE bill_no = ?",
                                        {invoice["voucher_number"]}).toDouble();
        // Invoice rows count as plus and credit notes as minus, so a fully returned invoice ends
        // at 0 and a partly returned one keeps the rest open.
        EXPECT_NEAR(open, invoice["grand_total"].toDouble() - refunded, 1e-9);
    }
    // One document per step: 1 + 3 + 1 + 1 + 1 = 7.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SALES_RETURN'").toInt(), 7);
}

// An invoice keeps the tax it was stored with: one stored when 9 % of 142.50 (12.825) was rounded down to 12.82 a
// half gives back its 25.64 in full, half by half, though the same sale taxed today comes to 25.66.
TEST_F(SalesReturnPostingTest, FullReturnTakesBackTheTaxTheInvoiceStored)
{
    setCompanyTax("INDIAN_GST", "TAMIL NADU");
    const QVariantMap invoice = sell({cartLine(gear, "GEAR", 1, 142.50, 18, 40)}, "CASH", 1001);
    const qint64 invoiceId = invoice["inventory_voucher_id"].toLongLong();
    // Today's rounding: 12.825 becomes 12.83 for each half, so 142.50 + 25.66 = 168.16.
    EXPECT_NEAR(invoice["grand_total"].toDouble(), 168.16, 1e-9);
    // Line and header are changed together so that they agree: 12.82 + 12.82 = 25.64 and 142.50 +
    // 25.64 = 168.14. A return that worked the tax out again from the rate would give 25.66 and
    // fail below.
    sql::exec(db(), "UPDATE inventory_voucher_items SET tax_amount = 25.64 WHERE voucher_id = ?", {invoiceId});
    sql::exec(db(), "UPDATE inventory_vouchers SET cgst_total = 12.82, sgst_total = 12.82, total_amount = 168.14 WHERE id = ?",
              {invoiceId});

    const QVariantMap r = giveBack(invoiceId, {{gear, 1}}, "CASH", std::nullopt);
    EXPECT_NEAR(r["net_returned"].toDouble(), 142.50, 1e-9);
    EXPECT_NEAR(r["tax"].toDouble(), 25.64, 1e-9);
    EXPECT_NEAR(r["cgst_total"].toDouble(), 12.82, 1e-9);
    EXPECT_NEAR(r["sgst_total"].toDouble(), 12.82, 1e-9);
    EXPECT_NEAR(r["total_amount"].toDouble(), 168.14, 1e-9);
}

// A cash refund pays out of the refund account; a credit note credits the customer. The goods come back at the
// cost the sale took them out at, whatever the cost is now; the return is dated the day it is posted.
TEST_F(SalesReturnPostingTest, CashRefundAndCreditNoteWriteTheirJournal)
{
    const qint64 counterSale = sell({cartLine(gear, "GEAR", 3, 100, 18, 40)}, "CASH", 1001)["inventory_voucher_id"].toLongLong();
    const QVariantMap credit = sell({cartLine(gear, "GEAR", 3, 100, 18, 40)}, "CREDIT", 100001);
    // Changed after both sales, so the cost stored with the sale and the product's present cost
    // differ: two gears must come back at 2 × 40 = 80, not 2 × 45 = 90.
    sql::exec(db(), "UPDATE products SET purchase_price = 45 WHERE id = ?", {gear});
    BooksChecker books(db());
    // Taken after the sales and before the returns, so the differences checked below belong to the
    // cash refund alone.
    const double cash = balance(1001);
    const double stockValue = balance(1003);

    const QVariantMap r = giveBack(counterSale, {{gear, 2}}, "CASH", 1001);
    EXPECT_EQ(r["voucher_number"].toString(), "SRN/26-27/0001");
    const auto lines = sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id",
                                 {r["voucher_header_id"]});
    QList<QVariantList> journal;
    for (const auto& l : lines)
        journal << QVariantList{l["account_code"].toInt(), l["amount"].toDouble(), l["account_sign"].toInt()};
    // Sign 1 is a debit and -1 a credit. Sales and both tax accounts are debited 200 + 18 + 18,
    // cash is credited 236, and the goods move from cost of sales back to stock at 80, so the
    // signed amounts add up to 0.
    EXPECT_EQ(journal, (QList<QVariantList>{{4001, 200.0, 1}, {2001, 18.0, 1}, {2002, 18.0, 1}, {1001, 236.0, -1},
                                            {1003, 80.0, 1}, {5001, 80.0, -1}}));
    EXPECT_NEAR(balance(1001), cash - 236, 1e-9);
    EXPECT_NEAR(balance(1003), stockValue + 80, 1e-9);
    // Both sales took out 3 gears each and this return brings 2 back, leaving 96.
    EXPECT_NEAR(stock(gear), 100 - 6 + 2, 1e-9);
    const auto note = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {r["inventory_voucher_id"]}).value();
    EXPECT_EQ(note["voucher_direction"].toString(), "INWARD");
    EXPECT_EQ(note["parent_voucher_id"].toLongLong(), counterSale);
    EXPECT_EQ(note["voucher_date"].toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(note["narration"].toString(), "damaged");
    // Money paid out at once settles no bill, so a cash refund must leave no row here.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger WHERE voucher_number = ?", {r["voucher_number"]}).toInt(), 0);

    const QVariantMap c = giveBack(credit["inventory_voucher_id"].toLongLong(), {{gear, 1}}, "CREDIT", 100001);
    // The credit sale came to 3 × 118 = 354; one gear credited leaves 236.
    EXPECT_NEAR(balance(100001), 354 - 118, 1e-9);
    const auto bill = sql::row(db(), "SELECT * FROM party_outstanding_ledger WHERE voucher_number = ?", {c["voucher_number"]}).value();
    // The row carries the note's own voucher number but the invoice's number as its bill, which
    // ties the credit to the right bill.
    EXPECT_EQ(bill["bill_no"].toString(), credit["voucher_number"].toString());
    EXPECT_EQ(bill["account_sign"].toInt(), -1);
    EXPECT_NEAR(bill["amount"].toDouble(), 118, 1e-9);
    EXPECT_TRUE(books.booksAreSound());
}

// One cap per product per invoice: lines of one product share what is left, fractions included.
TEST_F(SalesReturnPostingTest, LinesOfOneProductShareOneCap)
{
    const QVariantMap invoice = sell({cartLine(gear, "GEAR", 2, 100, 18), cartLine(belt, "BELT", 2.5, 20, 5), cartLine(gear, "GEAR", 3, 90, 18)},
                                     "CREDIT", 100001);
    const qint64 id = invoice["inventory_voucher_id"].toLongLong();
    // Reads the quantities left from the database at each call, so it shows the effect of the
    // returns posted in between.
    const auto caps = [&] {
        QList<double> result;
        for (const auto& product : InventoryQueries::getReturnableSale(id).products)
            result << product.left();
        return result;
    };
    // The two GEAR lines, 2 and 3, become one entry of 5, although a BELT line stands between
    // them.
    EXPECT_EQ(caps(), (QList<double>{5, 2.5}));
    EXPECT_NEAR(InventoryQueries::getReturnableSale(id).products.first().rate, 94, 1e-9); // (200 + 270) / 5

    BooksChecker books(db());
    double refunded = giveBack(id, {{gear, 3}, {belt, 1.5}}, "CREDIT", 100001)["total_amount"].toDouble();
    EXPECT_EQ(caps(), (QList<double>{2, 1}));
    const auto before = books.snapshot();
    // Both quantities are below what was sold, 3 of 5 and 1.25 of 2.5, but above the 2 and 1 still
    // left. They are refused only if the earlier return is counted.
    for (const QHash<qint64, double>& tooMuch : {QHash<qint64, double>{{gear, 3}}, QHash<qint64, double>{{belt, 1.25}}})
        EXPECT_THROW(giveBack(id, tooMuch, "CREDIT", 100001), AppException);
    EXPECT_TRUE(books.unchangedSince(before));
    // The half belt goes back with the rest: 2.5 of 2.5 returned, everything paid is back to the paisa.
    refunded += giveBack(id, {{gear, 2}, {belt, 1}}, "CREDIT", 100001)["total_amount"].toDouble();
    EXPECT_EQ(caps(), (QList<double>{0, 0}));
    // Goods of 470 and 50 with tax of 84.60 and 2.50 make 607.10, which the two notes together
    // must give back.
    EXPECT_NEAR(refunded, invoice["grand_total"].toDouble(), 1e-9);
    EXPECT_DOUBLE_EQ(stock(belt), 50);
    EXPECT_TRUE(books.booksAreSound());
}

// Bad input and documents that are not sales: refused, nothing written, no number taken.
TEST_F(SalesReturnPostingTest, RefusedReturnsWriteNothing)
{
    const qint64 invoice = sell({cartLine(gear, "GEAR", 2, 100, 18)}, "CREDIT", 100001)["inventory_voucher_id"].toLongLong();
    // Inserted directly, as a document whose goods go out (OUTWARD, multiplier -1) and which holds
    // enough gears. Its type must therefore be what gets it refused.
    const qint64 purchaseReturn = sql::insert(
        db(), "inventory_vouchers",
        {{"voucher_number", "DN/1"}, {"voucher_type", "PURCHASE_RETURN"}, {"party_code", 1001}, {"voucher_date", "2026-05-10"},
         {"total_amount", 100}, {"payment_mode", "CASH"}, {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}});
    sql::insert(db(), "inventory_voucher_items",
                {{"voucher_id", purchaseReturn}, {"product_id", gear}, {"item_name", "GEAR"}, {"quantity", 5}, {"rate", 20},
                 {"stock_multiplier", -1}});
    // Serves twice: the note is itself a document that cannot be returned, and it leaves 1 of the
    // 2 gears, the figure the "above the cap" message names.
    const qint64 note = giveBack(invoice, {{gear, 1}}, "CREDIT", 100001)["inventory_voucher_id"].toLongLong();

    struct Bad {
        const char* name;
        qint64 document;
        QHash<qint64, double> quantities;
        std::optional<int> party;
        QString message;
    };
    const QList<Bad> cases = {
        {"purchase return", purchaseReturn, {{gear, 1}}, 1001, "DN/1 is not a sales document and cannot be returned."},
        {"credit note", note, {{gear, 1}}, 100001, "SRN/26-27/0001 is not a sales document and cannot be returned."},
        {"no such document", 4242, {{gear, 1}}, std::nullopt, "Sales document #4242 was not found."},
        {"nothing to return", invoice, {{gear, 0}}, 100001, "Verification Error: Returns cart payload count must be greater than zero."},
        {"no lines", invoice, {}, 100001, "Verification Error: Returns cart payload count must be greater than zero."},
        {"above the cap", invoice, {{gear, 2}}, 100001, "Only 1 of GEAR can still be returned against INV/26-27/0001; 2 asked."},
        {"not on the invoice", invoice, {{belt, 1}}, 100001, "BELT is not on INV/26-27/0001."},
        {"negative", invoice, {{gear, -1}}, 100001, "GEAR: the return quantity -1 is below zero."},
        {"another customer", invoice, {{gear, 1}}, 100002, "INV/26-27/0001 was not billed to account 100002."},
    };
    BooksChecker books(db());
    // Taken once, after the documents above are in place. As each refusal must leave the books as
    // they were, one snapshot serves all cases.
    const auto before = books.snapshot();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            giveBack(c.document, c.quantities, "CREDIT", c.party);
            // Reached when no exception came. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "posted";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(books.unchangedSince(before));
    }
}

} // namespace
