#include "support/books_checker.h"
#include "support/pdf_text.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "presentation/sales/fast_pos_billing_screen_state.h"

#include <QSignalSpy>

namespace {

class PosCounterTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        counter.setUserReport(&report);
        counter.setReceiptPrinter([this](const QByteArray& pdf, const QString&) {
            if (!printerFailure.isEmpty())
                throw AppException(printerFailure);
            receipts << pdf;
        });
    }

    qint64 product(const QString& name, const QVariant& itemCode, const QVariant& barcode, double price = 10, double tax = 18)
    {
        const qint64 id = addProduct(name, 5, 4, price, tax);
        sql::exec(db(), "UPDATE products SET item_code = ?, barcode = ? WHERE id = ?", {itemCode, barcode, id});
        return id;
    }
    QStringList basket() const
    {
        QStringList out;
        for (const DocumentLine& line : counter.lines())
            out << QStringLiteral("%1 x%2 %3 %4 %5").arg(line.name).arg(line.quantity).arg(line.price).arg(line.taxPercent).arg(line.unit);
        return out;
    }
    std::string takeMessages() { return std::exchange(messages, {}).join(" | ").toStdString(); }

    FastPosBillingScreenState counter;
    QStringList messages;
    FunctionReport report{[this](ToastType type, const QString& text) {
        static const char* kinds[] = {"success", "error", "warning", "info"};
        messages << QStringLiteral("%1: %2").arg(kinds[int(type)], text);
    }};
    QList<QByteArray> receipts;
    QString printerFailure;
};

TEST_F(PosCounterTest, ScansMatchBarcodeOrItemCodeExactlyAfterTrimmingTheTypedText)
{
    product("ALPHA", "AC-1", "111 ");   // blanks around a stored code are no part of it, as around a scanned one
    product("BRAVO", "X9", "222");
    product("ZULU", "Z-1", "333");
    product("ECHO", "333", QVariant()); // ECHO's item code is ZULU's barcode (a file from before codes were kept apart)
    const qint64 plain = addProduct("PLAIN", 5, 0, 0, 0);
    sql::exec(db(), "UPDATE products SET unit = NULL, item_code = 'P-1' WHERE id = ?", {plain});
    counter._loadPosData();
    takeMessages();
    QSignalSpy cleared(&counter, &FastPosBillingScreenState::scanCleared);
    QSignalSpy focused(&counter, &FastPosBillingScreenState::focusRequested);

    struct Case { QString typed; QString found; QString refusal = {}; };
    const QList<Case> cases = {
        {" ac-1 ", "ALPHA"}, {"Ac-1", "ALPHA"}, {"111", "ALPHA"}, {"111 ", "ALPHA"}, {"222", "BRAVO"}, {"\t222\n", "BRAVO"},
        {"333", "", "Code \"333\" not taken: it names 2 products, \"ECHO\", \"ZULU\". Give each its own code in the product "
                    "form (PRODUCTS / ITEMS)."},
        {"z-1", "ZULU"}, {"BRAVO", ""}, {"22", ""}, {"p-1", "PLAIN"},
    };
    for (const Case& c : cases) {
        const int before = int(counter.lines().size());
        const auto quantities = [this] { double q = 0; for (const auto& l : counter.lines()) q += l.quantity; return q; };
        const double units = quantities();
        EXPECT_TRUE(counter._handleBarcodeSubmitted(c.typed)) << c.typed.toStdString();
        if (c.found.isEmpty()) {
            EXPECT_EQ(takeMessages(), (QStringLiteral("error: ") + (c.refusal.isEmpty() ? QStringLiteral("Barcode not found: \"%1\"").arg(c.typed)
                                                                                   : c.refusal)).toStdString());
            EXPECT_EQ(counter.lines().size(), before) << c.typed.toStdString();
        } else {
            EXPECT_EQ(takeMessages(), "") << c.typed.toStdString();
            EXPECT_EQ(quantities(), units + 1) << c.typed.toStdString();
            EXPECT_GE(counter.lineOfProduct(counter.lines().constLast().productId), 0);
        }
    }
    EXPECT_EQ(cleared.size(), cases.size());
    EXPECT_EQ(focused.size(), cases.size());
    // One line per product in the order first scanned; a product without price, tax or unit: 0, 0 %, PCS.
    EXPECT_EQ(basket(), QStringList({"ALPHA x4 10 18 PCS", "BRAVO x2 10 18 PCS", "ZULU x1 10 18 PCS",
                                     "PLAIN x1 0 0 PCS"}));

    // A blank field does nothing at all.
    EXPECT_FALSE(counter._handleBarcodeSubmitted("   "));
    EXPECT_EQ(cleared.size(), cases.size());
    EXPECT_EQ(takeMessages(), "");
}

TEST_F(PosCounterTest, F7TakesTheWholeLastLineOff)
{
    product("GEAR", "G-1", "100");
    product("BELT", "B-1", "200");
    counter._loadPosData();
    takeMessages();
    for (const char* code : {"100", "200", "200", "200"})
        counter._handleBarcodeSubmitted(code);
    counter._removeLastEnteredItem();
    EXPECT_EQ(basket(), QStringList({"GEAR x1 10 18 PCS"}));
    counter._removeLastEnteredItem();
    counter._removeLastEnteredItem();
    EXPECT_EQ(takeMessages(), std::string("info: Removed: BELT" " | "
                                         "info: Removed: GEAR" " | "
                                         "info: Cart is already empty."));
}

TEST_F(PosCounterTest, LoadTakesTheCompanySettingsAndSellsNothingWithoutAProfile)
{
    EXPECT_EQ(counter.voucherNumber(), ""); // no number is made up before the load
    EXPECT_TRUE(counter.isLoading());
    sql::exec(db(), "UPDATE company_profile SET tax_enabled = 0, currency_symbol = 'OMR', decimal_places = 3");
    product("GEAR", "G-1", "100", 12.5);
    counter._loadPosData();
    EXPECT_FALSE(counter.isLoading());
    EXPECT_EQ(counter.voucherNumber(), "INV/26-27/0001");
    counter._handleBarcodeSubmitted("100");
    counter._handleBarcodeSubmitted("100");
    EXPECT_FALSE(counter.isTaxEnabled());
    EXPECT_EQ(counter.money(counter.totals()["grand_total"].toDouble()), "OMR 25.000");
    EXPECT_EQ(counter.totals()["tax"].toDouble(), 0.0);

    // The numbering cannot be read without a profile: the counter says so, shows no number and sells nothing.
    sql::exec(db(), "DELETE FROM company_profile");
    takeMessages();
    counter._loadPosData();
    EXPECT_FALSE(counter.isLoading());
    EXPECT_EQ(takeMessages(), "error: Unable to load the point-of-sale counter.\nCompany profile not found.");
    EXPECT_TRUE(counter.loadFailed());
    EXPECT_EQ(counter.voucherNumber(), "");
    counter._handleBarcodeSubmitted("100"); // no product was read
    EXPECT_EQ(takeMessages(), "error: Barcode not found: \"100\"");
    counter._executePosSaveAndPrint();
    EXPECT_EQ(takeMessages(), "error: The counter did not load, so no sale can be made. Close it and open it again.");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE'").toInt(), 0);
}

// F2: the sale is stored, the basket cleared and the next number shown, then the receipt printed; a receipt that
// fails leaves the sale stored and nothing to post twice; a posting that fails keeps the basket for another try.
// As at the sales desk, the counter sells no more than the stock holds: the scan that would go beyond it is refused
// naming the item, and a basket that the stock no longer covers when it is posted is refused whole.
TEST_F(PosCounterTest, RefusesASaleBeyondStockNamingTheItem)
{
    const qint64 candle = addProduct("CANDLE PACK", 0, 4, 10);
    const qint64 matches = addProduct("MATCHES BOX", 2, 1, 3);
    sql::exec(db(), "UPDATE products SET barcode = '100' WHERE id = ?", {candle});
    sql::exec(db(), "UPDATE products SET barcode = '200' WHERE id = ?", {matches});
    counter._loadPosData();
    takeMessages();

    counter._handleBarcodeSubmitted("100");
    EXPECT_EQ(takeMessages(), "error: Insufficient stock for CANDLE PACK: 0 in stock.");
    for (const char* code : {"200", "200", "200"})
        counter._handleBarcodeSubmitted(code);
    EXPECT_EQ(takeMessages(), "error: Insufficient stock for MATCHES BOX: 2 in stock, all of it in the basket.");
    EXPECT_EQ(basket(), QStringList({"MATCHES BOX x2 3 18 PCS"}));

    // A selling price that cannot be read is never billed as 0: the scan is refused naming the item.
    const qint64 unpriced = addProduct("LAMP OIL", 5, 4, 10);
    sql::exec(db(), "UPDATE products SET barcode = '300', selling_price = 'abc' WHERE id = ?", {unpriced});
    counter._loadPosData();
    takeMessages();
    counter._handleBarcodeSubmitted("300");
    EXPECT_EQ(takeMessages(), "error: The selling price of LAMP OIL could not be read: set it in the product master first.");
    EXPECT_EQ(basket(), QStringList({"MATCHES BOX x2 3 18 PCS"}));

    // Another desk sold one meanwhile: the sale is refused as the desk refuses it, and nothing is stored.
    sql::exec(db(), "UPDATE products SET stock_quantity = 1 WHERE id = ?", {matches});
    counter._executePosSaveAndPrint();
    const QString refused = QString::fromStdString(takeMessages());
    EXPECT_TRUE(refused.startsWith("error: The following item(s) do not have sufficient stock:")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("MATCHES BOX")) << refused.toStdString();
    EXPECT_EQ(basket(), QStringList({"MATCHES BOX x2 3 18 PCS"}));
    EXPECT_FALSE(counter.isLoading());
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE'").toInt(), 0);
    EXPECT_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {matches}).toDouble(), 1.0);
}

// The journal of a counter sale names the instrument the money came by.
TEST_F(PosCounterTest, TheJournalsInstrumentFollowsThePaymentMode)
{
    product("GEAR", "G-1", "100", 50, 18);
    counter._loadPosData();
    for (const char* mode : {"CASH", "UPI"}) {
        counter.setPaymentMode(mode);
        counter._handleBarcodeSubmitted("100");
        counter._executePosSaveAndPrint();
    }
    takeMessages();
    QStringList instruments;
    for (const auto& row : sql::rows(db(), "SELECT voucher_number, instrument_type FROM voucher_headers WHERE voucher_type = 'SALES_INVOICE' ORDER BY id"))
        instruments << row["voucher_number"].toString() + " " + row["instrument_type"].toString();
    EXPECT_EQ(instruments, QStringList({"INV/26-27/0001 CASH", "INV/26-27/0002 UPI"}));
}

// A profile without its regime (or, under Indian GST, its state) refuses the sale with the reason: nothing is posted
// under a regime nobody read.
TEST_F(PosCounterTest, AProfileWithoutRegimeOrStateRefusesTheSale)
{
    product("GEAR", "G-1", "100", 50, 18);
    counter._loadPosData();
    const struct {
        const char* change;
        const char* says;
    } cases[] = {
        {"UPDATE company_profile SET tax_regime = NULL", "The company's tax regime could not be read"},
        {"UPDATE company_profile SET tax_regime = '  '", "The company's tax regime could not be read"},
        {"UPDATE company_profile SET state_region = NULL", "The company's state could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        sql::exec(db(), "UPDATE company_profile SET tax_regime = 'INDIAN_GST', state_region = 'TAMIL NADU'");
        sql::exec(db(), c.change);
        counter._handleBarcodeSubmitted("100");
        takeMessages();
        counter._executePosSaveAndPrint();
        const QString told = QString::fromStdString(takeMessages());
        EXPECT_TRUE(told.startsWith(QStringLiteral("error: POS Transaction error: ") + c.says)) << told.toStdString();
        EXPECT_FALSE(counter.isLoading());
        EXPECT_FALSE(counter.lines().isEmpty()); // the basket stays for another try
        EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 0);
        EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'SALES_INVOICE'").toInt(), 0);
        counter.setLines({});
    }
}

TEST_F(PosCounterTest, CompletesTheSaleThenPrintsTheReceipt)
{
    product("GEAR", "G-1", "100", 50, 18);
    BooksChecker books(db());
    counter._loadPosData();
    takeMessages();

    counter._executePosSaveAndPrint();
    EXPECT_EQ(takeMessages(), std::string("info: Cart tray is empty! Scan items to begin checkout."));

    counter._handleBarcodeSubmitted("100");
    counter._handleBarcodeSubmitted("g-1");
    counter.setPaymentMode("UPI");
    counter._executePosSaveAndPrint();
    EXPECT_EQ(takeMessages(), std::string("success: POS Invoice INV/26-27/0001 completed!"));
    EXPECT_TRUE(counter.lines().isEmpty());
    EXPECT_FALSE(counter.isLoading());
    EXPECT_EQ(counter.voucherNumber(), "INV/26-27/0002");
    EXPECT_EQ(counter.paymentMode(), "UPI");
    EXPECT_DOUBLE_EQ(counter.products().at(0).stockQuantity, 3);
    ASSERT_EQ(receipts.size(), 1);
    const QString receipt = pdfPageTexts(receipts.at(0)).join('\n');
    for (const char* expected : {"No: INV/26-27/0001", "GRAND TOTAL:", "₹ 118.00", "CGST: ₹ 9.00", "SGST: ₹ 9.00", "Payment Mode: UPI"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(expected))) << expected << "\n" << receipt.toStdString();
    EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE voucher_number = 'INV/26-27/0001'").toDouble(), 118.0);
    EXPECT_TRUE(books.booksAreSound());

    // The receipt fails after the sale is stored.
    printerFailure = "Printer offline";
    counter._handleBarcodeSubmitted("100");
    counter._executePosSaveAndPrint();
    EXPECT_EQ(takeMessages(), std::string("success: POS Invoice INV/26-27/0002 completed!" " | "
                                         "error: POS Invoice INV/26-27/0002: sale saved, receipt failed: Printer offline"));
    EXPECT_TRUE(counter.lines().isEmpty());
    EXPECT_EQ(counter.voucherNumber(), "INV/26-27/0003");
    counter._executePosSaveAndPrint();
    EXPECT_EQ(takeMessages(), std::string("info: Cart tray is empty! Scan items to begin checkout."));
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 2);

    // The posting fails: nothing stored, the basket and the number stay.
    printerFailure.clear();
    sql::exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON inventory_vouchers BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    const auto before = books.snapshot();
    counter._handleBarcodeSubmitted("100");
    counter._executePosSaveAndPrint();
    EXPECT_EQ(takeMessages(), std::string("error: POS Transaction error: database is locked"));
    EXPECT_EQ(basket(), QStringList({"GEAR x1 50 18 PCS"}));
    EXPECT_EQ(counter.voucherNumber(), "INV/26-27/0003");
    EXPECT_FALSE(counter.isLoading());
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(receipts.size(), 1);
}

// F2 with a code left in the scan field (typed without its Return): the code is taken as a scan and sold with the
// basket, or the sale waits, the refusal naming the text, with the basket kept and nothing stored.
TEST_F(PosCounterTest, F2TakesTheTextLeftInTheScanFieldFirstOrCompletesNothing)
{
    product("GEAR", "G-1", "100", 50, 0);
    product("ZULU", "Z-1", "333");
    product("ECHO", "333", QVariant());
    product("FINE", "F-1", "444", 37.80123);
    counter._loadPosData();
    const struct {
        const char* left;
        const char* refusal; // none: the sale is completed with the code's unit
    } cases[] = {
        {"NOPE", "Barcode not found: \"NOPE\""},
        {"333", "Code \"333\" not taken: it names 2 products, \"ECHO\", \"ZULU\". Give each its own code in the product form "
                "(PRODUCTS / ITEMS)."},
        {" 444 ", "\"FINE\" not taken: its selling price is stored as ₹ 37.80123, with more than 3 decimals. Correct it in the "
                  "product form (PRODUCTS / ITEMS)."},
        {" g-1 ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        counter._handleBarcodeSubmitted("100");
        takeMessages();
        QSignalSpy cleared(&counter, &FastPosBillingScreenState::scanCleared);
        const int sales = sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt();
        counter.completeWithScanText(c.left);
        EXPECT_EQ(cleared.size(), 1); // taken or named: the text never stays for the next customer
        if (c.refusal) {
            EXPECT_EQ(takeMessages(), (QStringLiteral("error: Sale not completed: \"%1\" in the scan field was not taken. ")
                                           .arg(QString::fromUtf8(c.left).trimmed())
                                       + QString::fromUtf8(c.refusal)).toStdString());
            EXPECT_EQ(basket(), QStringList{"GEAR x1 50 0 PCS"});
            EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), sales);
            counter.setLines({});
            continue;
        }
        EXPECT_EQ(takeMessages(), "success: POS Invoice INV/26-27/0001 completed!");
        EXPECT_TRUE(counter.lines().isEmpty());
        EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers").toDouble(), 100.0); // 2 x 50
    }
}

} // namespace
