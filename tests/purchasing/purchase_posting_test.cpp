/*
 * Posts purchase bills and orders without a screen and checks the rows they leave in the
 * documents, journal, payables, stock and prices. The fixture builds a posting,
 * executePurchaseAndAddStock or executeDocumentVoucher stores it, and the tests read the tables
 * back. A refusal arrives as an AppException, and a snapshot from BooksChecker then proves that
 * nothing was left behind. The settlement cases run the same goods through several ways of paying
 * to see which account is credited.
 */
#include "purchasing/purchase_fixture.h"
#include "support/books_checker.h"

#include "core/app_exception.h"

namespace {

using InventoryQueries::executeDocumentVoucher;
using InventoryQueries::executePurchaseAndAddStock;

// Returns one value per row. QVariantMap sorts by key, so the statement should select a single
// column; with several, first() would give the one whose name sorts first, not the one selected
// first.
QVariantList column(const QSqlDatabase& db, const QString& statement, const QVariantList& binds)
{
    QVariantList values;
    for (const QVariantMap& row : sql::rows(db, statement, binds))
        values << row.first();
    return values;
}

class PurchasePostingTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        gear = addProduct("GEAR", 10, 50, 70, 18);
        belt = addProduct("BELT", 0, 30, 40, 5);
        oil = addProduct("OIL", 2, 10, 12, 0);
        // The product is created with a rate of 0 and then set to NULL, because a missing rate is
        // a different case from a zero rate: a bill line without its own rate is then taxed at 18
        // %.
        sql::exec(db(), "UPDATE products SET tax_percent = NULL WHERE id = ?", {oil});
        // The markup gives fractions of a paisa, so rounding shows: 55 × 1.125 = 61.875 becomes
        // 61.88.
        sql::exec(db(), "UPDATE company_profile SET default_markup_percent = 12.5");
    }
    qint64 gear = 0, belt = 0, oil = 0;
};

// Follows one credit bill through every table it is expected to touch, with three lines chosen for
// different stock and tax situations.
TEST_F(PurchasePostingTest, CreditBillFromAnotherStateRowByRow)
{
    BooksChecker books(db());
    // The stock account is compared by its change, since its opening balance is not part of this
    // test.
    const double stockBefore = balance(1003);
    // GEAR: 10 in stock at 50, 10 more at 60. BELT: none in stock, 5 at 42.5. OIL: 2 at 10, 2.5 more at 11, and
    // no rate of its own on the line or the product: 18 %.
    const QString number = executePurchaseAndAddStock(
        bill({line(gear, "GEAR", 10, 60, 18), line(belt, "BELT", 5, 42.5, 5), line(oil, "OIL", 2.5, 11)}, "CREDIT",
             keralaSupplier, std::nullopt));
    EXPECT_EQ(number, "PUR/26-27/0001");
    EXPECT_TRUE(books.booksAreSound());

    // Lines 600 + 212.50 + 27.50; tax 108 + 10.63 (10.625) + 4.95, all IGST.
    const QVariantMap doc = sql::row(db(), "SELECT * FROM inventory_vouchers").value();
    // The total is 840 for the goods plus 123.58 tax, 963.58.
    const QVariantMap expected{{"voucher_number", number}, {"voucher_type", "PURCHASE_BILL"}, {"party_code", keralaSupplier},
                               {"bill_no", "SB-77"}, {"bill_date", "2026-04-28"}, {"voucher_date", "2026-05-05"},
                               {"total_amount", 963.58}, {"payment_mode", "CREDIT"}, {"voucher_direction", "INWARD"},
                               {"tax_regime", "INDIAN_GST"}, {"cgst_total", 0.0}, {"sgst_total", 0.0},
                               {"igst_total", 123.58}, {"vat_total", 0.0}, {"is_non_tax", 0}};
    // Values are compared as text, so an integer 0 and a stored 0.0 count as equal whatever type
    // the column returns.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(doc.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();

    // Ordering by id gives the items in the order of the bill's lines, which the index loop below
    // relies on.
    const auto items = sql::rows(db(), "SELECT product_id, quantity, rate, stock_multiplier, tax_rate, tax_amount, cost_rate "
                                       "FROM inventory_voucher_items WHERE voucher_id = ? ORDER BY id", {doc["id"]});
    ASSERT_EQ(items.size(), 3);
    // The last figure is the product's average cost after the line, not the rate paid. For GEAR
    // that is (10 × 50 + 10 × 60) / 20 = 55, although the line's rate is 60.
    const QList<QList<double>> itemFigures{{double(gear), 10, 60, 1, 18, 108, 55},
                                           {double(belt), 5, 42.5, 1, 5, 10.63, 42.5},
                                           {double(oil), 2.5, 11, 1, 18, 4.95, 47.5 / 4.5}};
    // These names must stay in the same order as the figures in each row above.
    const QStringList keys{"product_id", "quantity", "rate", "stock_multiplier", "tax_rate", "tax_amount", "cost_rate"};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < keys.size(); ++k)
            EXPECT_DOUBLE_EQ(items[i][keys[k]].toDouble(), itemFigures[i][k]) << "item " << i << " " << keys[k].toStdString();

    // The journal is dated with the supplier's bill date.
    const QVariantMap header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_number = ?", {number}).value();
    EXPECT_EQ(header["voucher_date"].toString(), "2026-04-28");
    EXPECT_EQ(header["voucher_type"].toString(), "JOURNAL");
    EXPECT_EQ(header["narration"].toString(), "Inward Purchase Ref PUR/26-27/0001 | Invoice: SB-77");
    // Each journal line becomes "account amount sign", with 1 for debit and -1 for credit, so one
    // comparison checks accounts, amounts, order and the absence of extra lines. The entry
    // balances: 840 + 123.58 - 963.58 = 0.
    QStringList journal;
    for (const QVariantMap& l : sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id", {header["id"]}))
        journal << QStringLiteral("%1 %2 %3").arg(l["account_code"].toString(), l["amount"].toString(), l["account_sign"].toString());
    EXPECT_EQ(journal, QStringList({"1003 840 1", "1006 123.58 1", "200002 963.58 -1"}));
    EXPECT_DOUBLE_EQ(balance(1003), stockBefore + 840);
    // The supplier started at zero and is now owed the whole bill; a credit makes the balance
    // negative.
    EXPECT_DOUBLE_EQ(balance(keralaSupplier), -963.58);

    // No filter is needed, since this bill is the one that creates a payable here. The amount is
    // positive and the sign column says that it is owed.
    const QVariantMap payable = sql::row(db(), "SELECT * FROM party_outstanding_ledger").value();
    EXPECT_EQ(payable["voucher_number"].toString(), number);
    EXPECT_EQ(payable["party_code"].toInt(), keralaSupplier);
    EXPECT_EQ(payable["bill_no"].toString(), "SB-77");
    EXPECT_EQ(payable["bill_date"].toString(), "2026-04-28");
    EXPECT_DOUBLE_EQ(payable["amount"].toDouble(), 963.58);
    EXPECT_EQ(payable["account_sign"].toInt(), -1);
    EXPECT_DOUBLE_EQ(payable["cleared_amount"].toDouble(), 0);

    // Moving-average cost: the value held over the stock, unrounded, so stock × cost is what the stock account holds
    // (OIL: 47.50 / 4.5 = 10.5555…); the selling price by the 12.5 % markup in paise (OIL: 11.875 to 11.88).
    const QList<QList<double>> products{{double(gear), 20, 55, 61.88}, {double(belt), 5, 42.5, 47.81},
                                        {double(oil), 4.5, 47.5 / 4.5, 11.88}};
    // Each row is product id, stock, cost and selling price. BELT's price is 42.5 × 1.125 =
    // 47.8125, rounded to 47.81.
    for (const auto& p : products) {
        const QVariantMap row = productRow(qint64(p[0]));
        EXPECT_DOUBLE_EQ(row["stock_quantity"].toDouble(), p[1]) << row["name"].toString().toStdString();
        EXPECT_DOUBLE_EQ(row["purchase_price"].toDouble(), p[2]) << row["name"].toString().toStdString();
        EXPECT_DOUBLE_EQ(row["selling_price"].toDouble(), p[3]) << row["name"].toString().toStdString();
    }
}

// A purchase re-prices its products in the company's minor units, rounded as money rounds: a price shown is the price
// a sale multiplies (a calculator's 3 × 101.11 = 303.33, never 3 × 101.106 = 303.32 shown as 303.32 from 101.11).
TEST_F(PurchasePostingTest, SellingPricesAreSetInTheCompanysMinorUnits)
{
    // Replaces the 12.5 % from SetUp, so the prices below are cost × 1.2 before rounding.
    sql::exec(db(), "UPDATE company_profile SET default_markup_percent = 20");
    struct Case {
        int decimals;
        double cost;
        double price;
    };
    // The same cost is tried with different decimals: 84.255 × 1.2 = 101.106 is kept with three
    // places and becomes 101.11 with two. At the small end, 0.011 × 1.2 = 0.0132 becomes 0.013.
    const QList<Case> cases = {{2, 84.255, 101.11}, {2, 42.5, 51}, {2, 0.333, 0.4}, {2, 1.042, 1.25},
                               {3, 84.255, 101.106}, {3, 0.333, 0.4}, {3, 1.035, 1.242}, {3, 0.011, 0.013}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 decimals, cost %2").arg(c.decimals).arg(c.cost).toStdString());
        sql::exec(db(), "UPDATE company_profile SET decimal_places = ?", {c.decimals});
        // A new product without stock is added for each case, so the average cost is exactly the
        // cost on the line and earlier cases have no influence.
        const qint64 led = addProduct("LED9", 0, 0, 0, 0);
        // An untaxed cash bill needs no supplier and keeps tax out of the picture.
        executePurchaseAndAddStock(bill({line(led, "LED9", 1, c.cost, 0)}, "CASH", std::nullopt, 1001, false));
        EXPECT_DOUBLE_EQ(productRow(led)["selling_price"].toDouble(), c.price);
    }
}

// The second line must start from the stock and cost left by the first, not from the figures held
// before the bill.
TEST_F(PurchasePostingTest, ProductOnTwoLinesAveragesTwice)
{
    executePurchaseAndAddStock(bill({line(gear, "GEAR", 10, 60, 18), line(gear, "GEAR", 20, 40, 18)}, "CASH",
                                    std::nullopt, 1001, false));
    // 10 at 50 + 10 at 60 → 55; then 20 at 55 + 20 at 40 → 47.5.
    EXPECT_DOUBLE_EQ(productRow(gear)["purchase_price"].toDouble(), 47.5);
    // 10 held, plus 10 and 20 from the two lines.
    EXPECT_DOUBLE_EQ(productRow(gear)["stock_quantity"].toDouble(), 40);
}

// One way of paying for the same goods, with the expected outcome. Zero stands for "none" in the
// two code fields and is turned into an empty optional by the test. The text in what becomes part
// of the test name, so GoogleTest needs it to be unique and made of letters and digits.
struct SettlementCase {
    const char* what;
    const char* mode;
    int party;          // 0: none
    int payingAccount;  // 0: none
    bool taxApplies;
    const char* supplierBillNo;
    // The account whose balance must fall by total.
    int creditedAccount;
    double total;
    int payableRows;
};

class PurchaseSettlementTest : public PurchaseCompanyTest, public ::testing::WithParamInterface<SettlementCase> {};

// Posts 4 × 25 = 100, which is 118 with 18 % tax, and checks that the whole amount is credited to
// the expected account.
TEST_P(PurchaseSettlementTest, CreditsThePayingSide)
{
    const SettlementCase& c = GetParam();
    const qint64 gear = addProduct("GEAR", 0, 20, 25, 18);
    BooksChecker books(db());
    // Cash and bank have opening balances, so the check below looks at the difference.
    const double creditedBefore = balance(c.creditedAccount);
    const auto orNone = [](int code) { return code ? std::optional<int>(code) : std::nullopt; };
    const QString number = executePurchaseAndAddStock(
        bill({line(gear, "GEAR", 4, 25, 18)}, c.mode, orNone(c.party), orNone(c.payingAccount), c.taxApplies, c.supplierBillNo));

    EXPECT_TRUE(books.booksAreSound());
    EXPECT_DOUBLE_EQ(balance(c.creditedAccount), creditedBefore - c.total);
    const QVariantMap doc = sql::row(db(), "SELECT total_amount, is_non_tax, bill_no FROM inventory_vouchers").value();
    EXPECT_DOUBLE_EQ(doc["total_amount"].toDouble(), c.total);
    EXPECT_EQ(doc["is_non_tax"].toInt(), c.taxApplies ? 0 : 1);
    // A supplier's bill number made of spaces counts as missing, and the document is then expected
    // to carry its own voucher number as bill_no.
    const QString billNo = QString::fromUtf8(c.supplierBillNo).trimmed();
    EXPECT_EQ(doc["bill_no"].toString(), billNo.isEmpty() ? number : billNo);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt(), c.payableRows);
    // Accounts 1004 to 1007 cover the tax lines. The taxed cases expect two of them, the two
    // halves of the tax within one state, where IGST would give a single line.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines WHERE account_code BETWEEN 1004 AND 1007").toInt(),
              c.taxApplies ? 2 : 0);
}

// Credit without a supplier has nobody to owe, so it is expected to be paid from cash, account
// 1001, and to leave no payable. The last case names a supplier, is untaxed at 100, and is the one
// that creates a payable row.
INSTANTIATE_TEST_SUITE_P(
    Purchase, PurchaseSettlementTest,
    ::testing::Values(SettlementCase{"cash", "CASH", 0, 1001, true, "SB-1", 1001, 118, 0},
                      SettlementCase{"upi", "UPI", 0, 1002, true, "SB-2", 1002, 118, 0},
                      SettlementCase{"creditWithoutSupplier", "CREDIT", 0, 0, true, "   ", 1001, 118, 0},
                      SettlementCase{"creditUntaxed", "CREDIT", 200001, 0, false, "SB-4", 200001, 100, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// A refused bill must leave no partial work, even when the fault is found on a later line.
TEST_F(PurchasePostingTest, RefusedBillsLeaveTheFileUntouched)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    // In order: no lines, a quantity that is no number, a zero quantity, a negative cost, a line
    // without a cost, and a product that does not exist. The last two put a good line first, so
    // whatever was done for it has to be undone.
    const QList<QList<QVariantMap>> badLines{
        {},
        {line(gear, "GEAR", "abc", 60)},
        {line(gear, "GEAR", 0, 60)},
        {line(gear, "GEAR", 2, -1)},
        {line(gear, "GEAR", 2, 60), {{"id", gear}, {"name", "NO COST"}, {"qty", 1}}},
        {line(gear, "GEAR", 2, 60), line(4242, "GHOST", 1, 10)},
    };
    for (const auto& lines : badLines) {
        EXPECT_THROW(executePurchaseAndAddStock(bill(lines, "CASH", std::nullopt, 1001)), AppException);
        // The snapshot is the one taken before the loop, so anything left by an earlier case would
        // show here too.
        EXPECT_TRUE(books.unchangedSince(before));
    }
}

// Stores an order, converts it with a bill, then tries to convert it again, checking at each
// refusal that the books stay as they were.
TEST_F(PurchasePostingTest, OrderIsStoredOpenAndConvertedOnce)
{
    // The first line gives 12.5 plus 9 % twice: 1.125 rounds to 1.13 each, 2.26 together, where 18
    // % in one step would give 2.25. The second adds 2.5 × 10 = 25 without tax, so the total is
    // 39.76. Quantities and costs are mixed text and numbers on purpose.
    const qint64 orderId = executeDocumentVoucher(
        false,
        {{{"product_id", gear}, {"id", belt}, {"name", "GEAR"}, {"qty", 1}, {"cost", "12.5"}, {"tax_percent", 18}},
         {{"id", belt}, {"qty", "2.5"}, {"cost", 10}}},
        localSupplier, "INDIAN_GST", "2026-05-01", 1.13, 0, 1.13, 39.76, 0);

    const QVariantMap order = sql::row(db(), "SELECT * FROM document_vouchers WHERE id = ?", {orderId}).value();
    EXPECT_EQ(order["voucher_number"].toString(), "PO/26-27/0001");
    EXPECT_EQ(order["voucher_type"].toString(), "PURCHASE_ORDER");
    EXPECT_EQ(order["party_code"].toInt(), localSupplier);
    EXPECT_EQ(order["payment_mode"].toString(), "CREDIT");
    EXPECT_EQ(order["voucher_direction"].toString(), "INWARD");
    EXPECT_EQ(order["document_status"].toString(), "OPEN");
    EXPECT_EQ(order["posted"].toInt(), 0);
    EXPECT_DOUBLE_EQ(order["cgst_total"].toDouble(), 1.13);
    // CGST and SGST each at half the rate, rounded on their own, as the desk and the bill work them out.
    EXPECT_DOUBLE_EQ(order["sgst_total"].toDouble(), 1.13);
    EXPECT_DOUBLE_EQ(order["total_amount"].toDouble(), 39.76);
    // An order has no supplier's bill yet, so the column stays NULL rather than taking the order's
    // own number.
    EXPECT_TRUE(order["bill_no"].isNull());
    // "product_id" wins over "id"; a line without a name is "Item".
    EXPECT_EQ(column(db(), "SELECT product_id || ' ' || item_name || ' ' || quantity || ' ' || rate || ' ' || tax_rate || ' ' "
                           "|| tax_amount || ' ' || stock_multiplier FROM document_voucher_items WHERE voucher_id = ? ORDER BY id",
                     {orderId}),
              QVariantList({QStringLiteral("%1 GEAR 1.0 12.5 18.0 2.26 1").arg(gear), QStringLiteral("%1 Item 2.5 10.0 0.0 0.0 1").arg(belt)}));
    // An order is a document without a journal entry; the accounts change when it is billed.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_number = ?", {order["voucher_number"]}).toInt(), 0);
    // A quantity that is missing or no number is refused naming the line, never taken as 1.
    try {
        executeDocumentVoucher(false, {{{"id", gear}, {"name", "GEAR"}, {"qty", ""}, {"cost", 12.5}}}, localSupplier, "INDIAN_GST",
                               "2026-05-01", 0, 0, 0, 12.5, 0);
        // Reached only if nothing was thrown, which would otherwise let the test pass without
        // checking the message.
        ADD_FAILURE() << "an empty quantity was taken";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Invalid quantity on line 1 (GEAR): \"\".");
    }

    auto fromOrder = bill({line(gear, "GEAR", 1, 12.5, 18)}, "CREDIT", localSupplier, std::nullopt);
    // This id is what ties the bill to the order; without it the bill would be posted on its own
    // and the order would stay open.
    fromOrder.purchaseOrderId = orderId;
    const QString number = executePurchaseAndAddStock(fromOrder);
    const QVariantMap converted = sql::row(db(), "SELECT * FROM document_vouchers WHERE id = ?", {orderId}).value();
    EXPECT_EQ(converted["posted"].toInt(), 1);
    EXPECT_EQ(converted["posted_document_type"].toString(), "PURCHASE_BILL");
    EXPECT_EQ(converted["posted_document_number"].toString(), number);
    // Conversion is recorded in posted and the posted_document columns; document_status still
    // reads OPEN, so it cannot be used to tell whether an order has been billed.
    EXPECT_EQ(converted["document_status"].toString(), "OPEN");

    // A second bill from the same order leaves no trace, its number included.
    BooksChecker books(db());
    // Taken after the first conversion, so the comparisons below cover the refused postings alone.
    const auto before = books.snapshot();
    try {
        executePurchaseAndAddStock(fromOrder);
        ADD_FAILURE() << "converted twice";
    } catch (const AppException& e) {
        // The message already names number 0002, so the number is drawn before the conversion is
        // refused; the unchanged books below show that it is given back.
        EXPECT_EQ(e.message(), QStringLiteral("Purchase Order #%1 could not be marked as converted to Purchase Bill PUR/26-27/0002.").arg(orderId));
    }
    EXPECT_TRUE(books.unchangedSince(before));
    // An order line without a product refuses the whole order, counter included.
    EXPECT_THROW(executeDocumentVoucher(true, {{{"name", "LOOSE"}, {"qty", 1}}}, localSupplier, "INDIAN_GST", "2026-05-01",
                                        0, 0, 0, 0, 0), AppException);
    // The earlier snapshot still serves, since neither refusal in between stored anything.
    EXPECT_TRUE(books.unchangedSince(before));
}

} // namespace
