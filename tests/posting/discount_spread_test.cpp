/*
 * Sells one invoice for each case in a table of regimes, currencies and discounts, and checks how
 * the discount and tax were spread over its lines. Each case sets the company's tax first, then
 * posts through sell, then reads back the header, the item rows and the journal lines. Sums are
 * compared as whole minor units, so a lost or extra paisa shows as a difference of 1. The cases
 * share one company, so each sale is posted on top of the earlier ones.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "core/money.h"

#include <cmath>

namespace {

class DiscountSpreadTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        // The company's state is Tamil Nadu in the rupee cases, so the first customer is taxed
        // within the state and the second, in Kerala, across states.
        addCustomer(100001, "LOCAL TRADERS", "TAMIL NADU");
        addCustomer(100002, "KOCHI MOTORS", "KERALA");
        product = addProduct("PART", 1e6, 0, 1, 5);
    }
    qint64 product = 0;
};

struct Line { double price, qty, taxPercent; };

// One invoice and its expected totals. Without a party it is a cash sale; with one it is on
// credit. The expected tax is the sum of taxes rounded line by line: seven lines of 0.111 less
// 0.333 leave 0.444, and 5 % of that is 0.022, but each line's tax rounds to 0.003, which gives
// 0.021.
struct Case {
    const char* what;
    const char* regime;
    const char* state;
    int decimals;
    QList<Line> lines;
    const char* discountType;
    double discountValue;
    std::optional<int> party;
    double expectedDiscount;
    double expectedTax;
};

// Whether every value is a whole number of minor units.
::testing::AssertionResult inMinorUnits(const QList<double>& values, int decimals)
{
    for (const double value : values) {
        // Scaling leaves binary noise, so a value passes within a millionth of a whole unit; half
        // a unit, such as 0.0215 at three decimals, gives 21.5 and fails.
        const double units = value * std::pow(10.0, decimals);
        if (std::fabs(units - std::round(units)) > 1e-6)
            return ::testing::AssertionFailure() << value << " is not in whole minor units of " << decimals << " decimals";
    }
    return ::testing::AssertionSuccess();
}

// Every invoice, whatever its regime, currency and discount: shares that add up to the discount, each within its
// line; amounts stored in the currency's minor units; tax halves that add up; and books that agree.
TEST_F(DiscountSpreadTest, SharesAddUpAndEveryJournalBalancesInMinorUnits)
{
    const QList<Case> cases = {
        {"rial, everything off three lines of 1.125", "OMAN_VAT", "MUSCAT", 3, {{1.125, 1, 5}, {1.125, 1, 5}, {1.125, 1, 5}},
         "PERCENT", 100, std::nullopt, 3.375, 0},
        {"rial, an awkward amount off lines of 0.111", "OMAN_VAT", "MUSCAT", 3,
         {{0.111, 1, 5}, {0.111, 1, 5}, {0.111, 1, 5}, {0.111, 1, 5}, {0.111, 1, 5}, {0.111, 1, 5}, {0.111, 1, 5}},
         "AMOUNT", 0.333, 100001, 0.333, 0.021},
        {"rupees, 99 % off ten lines of 0.50 and one of 0.01", "INDIAN_GST", "TAMIL NADU", 2,
         {{0.5, 1, 18}, {0.5, 1, 18}, {0.5, 1, 18}, {0.5, 1, 18}, {0.5, 1, 18}, {0.5, 1, 18}, {0.5, 1, 18}, {0.5, 1, 18},
          {0.5, 1, 18}, {0.5, 1, 18}, {0.01, 1, 18}},
         "PERCENT", 99, std::nullopt, 4.96, 0},
        {"rupees, 7.5 % off mixed rates, within the state", "INDIAN_GST", "TAMIL NADU", 2,
         {{99.99, 3, 18}, {24.37, 7, 5}, {59.5, 1, 12}}, "PERCENT", 7.5, 100001, 39.75, 64.44},
        {"rupees, an amount off, across states", "INDIAN_GST", "TAMIL NADU", 2,
         {{99.99, 3, 18}, {24.37, 7, 5}, {59.5, 1, 12}}, "AMOUNT", 33.33, 100002, 33.33, 65.28},
        {"rupees, CGST and SGST each rounded at 9 %, 176.175 up", "INDIAN_GST", "TAMIL NADU", 2, {{1957.5, 1, 18}}, "NONE", 0,
         std::nullopt, 0, 352.36},
        {"dirhams, a cent off", "UAE_VAT", "DUBAI", 2, {{0.31, 3, 5}, {0.07, 1, 5}}, "AMOUNT", 0.01, 100002, 0.01, 0.05},
    };

    BooksChecker books(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the sale, which is posted under the regime, state and decimals in force
        // at that moment.
        setCompanyTax(c.regime, c.state, c.decimals);
        QList<QVariantMap> cart;
        for (const Line& l : c.lines)
            cart << QVariantMap{{"id", product}, {"name", "PART"}, {"qty", l.qty}, {"price", l.price}, {"tax_percent", l.taxPercent}};
        const QVariantMap posted = sell(cart, c.party ? "CREDIT" : "CASH", c.party, c.discountType, c.discountValue);
        ASSERT_TRUE(books.booksAreSound());

        const qint64 id = posted["inventory_voucher_id"].toLongLong();
        const auto header = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {id}).value();
        EXPECT_EQ(header["discount_type"].toString(), c.discountType);
        EXPECT_TRUE(Money::same(header["discount_amount"].toDouble(), c.expectedDiscount, c.decimals)) << header["discount_amount"].toDouble();
        const double cgst = header["cgst_total"].toDouble(), sgst = header["sgst_total"].toDouble();
        const double igst = header["igst_total"].toDouble(), vat = header["vat_total"].toDouble();
        EXPECT_TRUE(Money::same(cgst + sgst + igst + vat, c.expectedTax, c.decimals)) << cgst + sgst + igst + vat;
        // Both conditions are needed: the dirham case also sells to 100002, but under VAT it must
        // carry no IGST.
        EXPECT_EQ(igst > 0, c.party == 100002 && QString(c.regime) == "INDIAN_GST");
        // Holds in every case, since both halves are zero under VAT and across states. At 1957.50
        // each half is 176.175, rounded to 176.18, so the tax is 352.36 where 18 % taken at once
        // would give 352.35.
        EXPECT_EQ(Money::minor(cgst, c.decimals), Money::minor(sgst, c.decimals)); // each half at half the rate

        // Added as integers, because a sum of doubles could miss the header's figure by noise
        // alone. The three rial lines at 100 % give 3 x 1125 = 3375 units, the whole discount of
        // 3.375.
        qint64 shareUnits = 0, taxUnits = 0;
        QList<double> amounts{header["total_amount"].toDouble(), cgst, sgst, igst, vat, header["discount_amount"].toDouble()};
        const auto items = sql::rows(db(), "SELECT quantity * rate AS gross, discount_amount, tax_amount FROM inventory_voucher_items "
                                           "WHERE voucher_id = ? ORDER BY id", {id});
        for (const auto& item : items) {
            const double share = item["discount_amount"].toDouble();
            EXPECT_GE(share, 0);
            // Compared at the currency's decimals, as gross is a product worked out in SQL and may
            // carry noise. A share above its line would leave that line with a negative taxable
            // amount.
            EXPECT_LE(Money::compare(share, item["gross"].toDouble(), c.decimals), 0);
            shareUnits += Money::minor(share, c.decimals);
            taxUnits += Money::minor(item["tax_amount"].toDouble(), c.decimals);
            amounts << share << item["tax_amount"].toDouble();
        }
        EXPECT_EQ(shareUnits, Money::minor(header["discount_amount"].toDouble(), c.decimals));
        EXPECT_EQ(taxUnits, Money::minor(cgst + sgst + igst + vat, c.decimals));
        // Journal lines hang on the voucher header's id, which is a different key from the
        // inventory voucher's id used above.
        for (const auto& l : sql::rows(db(), "SELECT amount FROM voucher_lines WHERE header_id = ?", {posted["voucher_header_id"]}))
            amounts << l["amount"].toDouble();
        EXPECT_TRUE(inMinorUnits(amounts, c.decimals));
    }
}

} // namespace
