/*
 * Counter sales are posted for cash and UPI under three tax regimes, with tax on and off, and the
 * resulting voucher, items and journal are compared as text. The same basket is sold each time, so
 * differences between cases come from the mode, the regime and the tax switch. A second test makes
 * a stock update fail inside the posting and checks that the books and the number sequence are as
 * they were.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

namespace {

// Ten significant digits without trailing zeros, so a stored 156.90 is expected as "156.9" and
// 18.0 as "18".
QString fmt(const QVariant& v)
{
    return QString::number(v.toDouble(), 'g', 10);
}

// The fixture posts one fixed basket through post() and reads tables back through rows().
class PosSalePostingTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        // Each sale takes 2 GEAR and 3 BELT, so 16 and 24 pieces last for exactly eight sales.
        gear = addProduct("GEAR", 16, 30, 50, 18);
        belt = addProduct("BELT", 24, 0, 12.35, 5);
    }

    QVariantMap post(const QString& mode, bool taxEnabled, const QString& regime = "INDIAN_GST")
    {
        InventoryQueries::PosSalePosting sale;
        sale.basket = {cartLine(gear, "GEAR", 2, 50, 18, 30), cartLine(belt, "BELT", 3, 12.35, 5)};
        // The tax figures are worked out first, from the same basket and regime that are then
        // posted; the posting receives them ready-made in the metrics.
        sale.metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(
            sale.basket, taxEnabled, TaxAccountingEngine::chargeOf(false, regime));
        sale.paymentMode = mode;
        sale.taxEnabled = taxEnabled;
        sale.taxRegime = regime;
        // The time is given down to milliseconds, and both the voucher and the journal header must
        // keep it unchanged.
        sale.voucherDate = "2026-06-01T10:15:30.250";
        return InventoryQueries::savePosSaleTransaction(sale);
    }
    QStringList rows(const QString& query, const QStringList& columns, const QVariantList& args = {})
    {
        QStringList out;
        for (const QVariantMap& r : sql::rows(db(), query, args)) {
            QStringList cells;
            // Only doubles go through fmt; integers and texts are taken as stored. A row becomes
            // its cells joined by spaces, in the order of the columns asked for.
            for (const QString& c : columns)
                cells << (r[c].typeId() == QMetaType::Double ? fmt(r[c]) : r[c].toString());
            out << cells.join(' ');
        }
        return out;
    }
    int counter() { return sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'").toInt(); }

    qint64 gear = 0, belt = 0;
};

// GEAR 2 × 50 at 18 % with cost 30, BELT 3 × 12.35 at 5 % without cost: subtotal 137.05, VAT 18 + 1.85 = 19.85;
// GST inside the state charges CGST and SGST at half the rate each: 9 + 9 and 0.93 + 0.93, so 19.86.
TEST_F(PosSalePostingTest, CashAndUpiUnderGstAndVatWithTaxOnAndOff)
{
    BooksChecker books(db());
    struct Case { QString mode; QString regime; bool tax; QStringList taxLines; QString split; };
    // Tax is rounded per item and then added: BELT's 37.05 at 2.5 % is 0.92625, so 0.93, and 9 +
    // 0.93 = 9.93 for each half of GST. VAT rounds once, 1.8525 to 1.85. With tax off there are no
    // tax lines and the split is all zeros.
    const QList<Case> cases = {
        {"CASH", "INDIAN_GST", true, {"2001 9.93 -1", "2002 9.93 -1"}, "9.93 9.93 0 0"},
        {"UPI", "INDIAN_GST", true, {"2001 9.93 -1", "2002 9.93 -1"}, "9.93 9.93 0 0"},
        {"CASH", "INDIAN_GST", false, {}, "0 0 0 0"},
        {"UPI", "INDIAN_GST", false, {}, "0 0 0 0"},
        {"CASH", "UAE_VAT", true, {"2004 19.85 -1"}, "0 0 0 19.85"},
        {"UPI", "OMAN_VAT", true, {"2004 19.85 -1"}, "0 0 0 19.85"},
        {"CASH", "UAE_VAT", false, {}, "0 0 0 0"},
        {"UPI", "OMAN_VAT", false, {}, "0 0 0 0"},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string what = (c.mode + " " + c.regime + (c.tax ? " tax on" : " tax off")).toStdString();
        // The company's regime is switched before each sale to match the one in the posting.
        setCompanyTax(c.regime, "TAMIL NADU");
        const QVariantMap result = post(c.mode, c.tax, c.regime);
        const bool gst = c.regime == "INDIAN_GST";
        // 137.05 + 19.86 = 156.91 under GST and 137.05 + 19.85 = 156.90 under VAT; the cent
        // between them comes from rounding the two GST halves separately.
        const QString total = !c.tax ? "137.05" : gst ? "156.91" : "156.9";
        EXPECT_EQ(result["voucher_number"].toString(), QString("INV/26-27/%1").arg(++number, 4, 10, QChar('0'))) << what;

        const QVariantList id = {result["inventory_voucher_id"]};
        // The voucher names account 1001 as its party for UPI too; the payment mode shows only in
        // its own column and in the journal.
        EXPECT_EQ(rows("SELECT * FROM inventory_vouchers WHERE id = ?",
                       {"voucher_type", "party_code", "voucher_date", "total_amount", "payment_mode", "voucher_direction",
                        "tax_regime", "cgst_total", "sgst_total", "igst_total", "vat_total", "tax_enabled_at_creation", "posted"}, id),
                  QStringList({QString("SALES_INVOICE 1001 2026-06-01T10:15:30.250 %1 %2 OUTWARD %3 %4 %5 0")
                                   .arg(total, c.mode, c.regime, c.split).arg(c.tax ? 1 : 0)})) << what;
        // Every item keeps its rate; its tax is what was charged on it.
        EXPECT_EQ(rows("SELECT * FROM inventory_voucher_items WHERE voucher_id = ? ORDER BY id",
                       {"item_name", "quantity", "rate", "cost_rate", "stock_multiplier", "tax_rate", "tax_amount"}, id),
                  c.tax ? QStringList({"GEAR 2 50 30 -1 18 18", gst ? "BELT 3 12.35 0 -1 5 1.86" : "BELT 3 12.35 0 -1 5 1.85"})
                        : QStringList({"GEAR 2 50 30 -1 18 0", "BELT 3 12.35 0 -1 5 0"})) << what;

        const QVariantList header = {result["voucher_header_id"]};
        QStringList journal = {QString("%1 %2 1").arg(c.mode == "UPI" ? 1002 : 1001).arg(total), "4001 137.05 -1"};
        // The cost is 2 × 30 = 60 for GEAR alone, since BELT has no cost. Under GST the sale side
        // balances as 156.91 = 137.05 + 9.93 + 9.93.
        journal << c.taxLines << "5001 60 1" << "1003 60 -1";
        EXPECT_EQ(rows("SELECT * FROM voucher_lines WHERE header_id = ? ORDER BY id", {"account_code", "amount", "account_sign"}, header),
                  journal) << what;
        // The reference in the narration is the id of the inventory voucher, not of this journal
        // header.
        EXPECT_EQ(rows("SELECT * FROM voucher_headers WHERE id = ?", {"voucher_number", "voucher_date", "voucher_type", "narration"}, header),
                  QStringList({QString("%1 2026-06-01T10:15:30.250 SALES_INVOICE Fast POS Counter sale via %2 (Ref ID: #%3)")
                                   .arg(result["voucher_number"].toString(), c.mode, result["inventory_voucher_id"].toString())})) << what;
        EXPECT_TRUE(books.booksAreSound()) << what;
    }
    EXPECT_EQ(counter(), 8);
    // No bill for the cash account; GEAR's 16 are all sold, and the posting refuses a basket of more.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt(), 0);
    // Eight sales of 2 have used up the 16 pieces.
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {gear}).toDouble(), 0);
    EXPECT_THROW(post("CASH", true), AppException);
    // The refused ninth sale has not advanced the sequence.
    EXPECT_EQ(counter(), 8);
}

TEST_F(PosSalePostingTest, AFailureLeavesNoRowStockOrNumberBehind)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    // The last write of the posting fails: everything before it (the number included) is rolled back.
    sql::exec(db(), "CREATE TRIGGER refuse_belt BEFORE UPDATE OF stock_quantity ON products WHEN NEW.id = " + QString::number(belt) +
                        " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    // A second snapshot, taken with the trigger in place, so the comparison after the failure
    // shows only what the posting did.
    const auto withTrigger = books.snapshot();
    try {
        post("CASH", true);
        ADD_FAILURE() << "posted";
    } catch (const AppException& e) {
        // The database's own text must reach the caller inside the message; the wording around it
        // is left open.
        EXPECT_TRUE(e.message().contains("disk I/O error")) << e.message().toStdString();
    }
    EXPECT_TRUE(books.unchangedSince(withTrigger));
    EXPECT_THROW(post("CREDIT", true), AppException);
    EXPECT_TRUE(books.unchangedSince(withTrigger));

    sql::exec(db(), "DROP TRIGGER refuse_belt");
    EXPECT_TRUE(books.unchangedSince(before));
    // The first sale that succeeds gets 0001, so neither failed attempt used up a number.
    EXPECT_EQ(post("CASH", true)["voucher_number"].toString(), "INV/26-27/0001");
    EXPECT_TRUE(books.booksAreSound());
}

} // namespace
