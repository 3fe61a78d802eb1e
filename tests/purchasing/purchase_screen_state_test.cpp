/*
 * Drives the state behind the purchase screen without widgets: lines, supplier, payment mode and
 * dates go in through its setters, and the results are read from its totals, its reported
 * messages, the database and the printed PDF. The fixture adds two products and loads the state
 * before a test body starts. A test then fills the cart, sets a supplier invoice number and
 * submits. Posting returns the voucher number, or no value when it is refused. After a successful
 * posting the same state is read-only and serves as the source of the print record.
 */
#include "purchasing/purchase_fixture.h"
#include "support/books_checker.h"
#include "support/pdf_text.h"

#include "services/trading_print_services.h"
#include "presentation/purchasing/purchase_screen_state.h"

namespace {

// The tests share one loaded state and the list of messages it reports. GEAR starts with 10 in
// stock at cost 50, price 70 and 18 % tax, and several expected figures depend on these numbers.
class PurchaseScreenStateTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        gear = addProduct("GEAR", 10, 50, 70, 18);
        oil = addProduct("OIL", 0, 10, 12, 0);
        // Must run before the load below, which fills the catalogue the tests read. The NULL rate
        // lets a test see which rate a product without one gets, and the barcode gives the search
        // something to find besides the name.
        sql::exec(db(), "UPDATE products SET tax_percent = NULL, barcode = '8901' WHERE id = ?", {oil});
        state.setUserReport(&report);
        state._loadPurchaseScreenDependencies();
        ASSERT_FALSE(state.isLoading());
    }

    // The id must belong to a product that was there at the last load, because the result of
    // indexOf is dereferenced without a check.
    CatalogueProduct product(qint64 id) const
    {
        return state.catalogue()->at(*state.catalogue()->indexOf(id));
    }
    // Gives an empty map when no loaded supplier has the code.
    QVariantMap supplierRow(int code) const
    {
        for (const QVariantMap& row : state.suppliers())
            if (row["code"].toInt() == code)
                return row;
        return {};
    }
    QString lastReport() const { return reports.isEmpty() ? QString() : reports.last(); }

    qint64 gear = 0, oil = 0;
    PurchaseScreenState state;
    QStringList reports;
    // Keeps the text of a report and drops its toast type, so the tests compare wording only.
    FunctionReport report{[this](ToastType, const QString& message) { reports << message; }};
};

TEST_F(PurchaseScreenStateTest, LinesTakeTypedRealQuantitiesAndRefuseWhatIsNotANumber)
{
    EXPECT_TRUE(state._addItemToPurchaseCart(product(gear), "2.5", "60"));
    // Spaces around a typed number are accepted.
    EXPECT_TRUE(state._addItemToPurchaseCart(product(oil), " 3 ", "11"));
    ASSERT_EQ(state.lines().size(), 2);
    EXPECT_DOUBLE_EQ(state.lines()[0].quantity, 2.5);
    // A product without a rate enters at the rate its posting uses.
    EXPECT_DOUBLE_EQ(state.lines()[1].taxPercent, 18);
    // The same product again replaces its line's quantity and cost.
    EXPECT_TRUE(state._addItemToPurchaseCart(product(gear), "5", "12"));
    // A repeated product keeps its place in the list, so index 0 is still GEAR and index 1 still
    // OIL in the checks that follow.
    EXPECT_EQ(state.lines().size(), 2);
    EXPECT_DOUBLE_EQ(state.lines()[0].quantity, 5);
    EXPECT_DOUBLE_EQ(state.lines()[0].cost, 12);
    // Unreadable text and a quantity or cost of 0 or below are refused (the dialog stays open and shows the reason
    // under the field, so nothing is reported besides) and change nothing.
    const std::pair<const char*, const char*> refused[][2] = {
        {{"two", "11"}, {"Incoming Quantity (Units) must be a number.", nullptr}},
        {{"2", "11,5"}, {"Incoming Cost Rate Per Unit must be a number.", nullptr}},
        {{"0", "11"}, {"Incoming Quantity (Units) must be more than 0.", nullptr}},
        {{"-2", "11"}, {"Incoming Quantity (Units) must be more than 0.", nullptr}},
        {{"2", "-1"}, {"Incoming Cost Rate Per Unit must be more than 0.", nullptr}},
        {{"2", "0"}, {"Incoming Cost Rate Per Unit must be more than 0.", nullptr}},
    };
    // Counted before the refusals, so that a message reported by one of them would show as a
    // difference afterwards.
    const qsizetype reported = reports.size();
    // Each entry pairs the typed quantity and cost with the expected reason. The nullptr only
    // fills the second pair, which has the same type as the first. "11,5" shows that a comma is
    // not read as a decimal point.
    for (const auto& [typed, said] : refused) {
        EXPECT_FALSE(state._addItemToPurchaseCart(product(oil), typed.first, typed.second)) << typed.first;
        // The refusal itself returns only false, so the reason is asked for separately with the
        // same text. No problem at all becomes an empty string and fails the comparison.
        EXPECT_EQ(PurchaseDeskState::lineProblem(typed.first, typed.second, "Incoming Quantity (Units)",
                                                 "Incoming Cost Rate Per Unit", CompanyCurrency{"₹", 2, true})
                      .value_or(QString()),
                  QString(said.first))
            << typed.first;
    }
    EXPECT_EQ(reports.size(), reported) << "told once, under the field";
    EXPECT_DOUBLE_EQ(state.lines()[1].quantity, 3);
    state.decreaseQuantity(1);
    EXPECT_DOUBLE_EQ(state.lines()[1].quantity, 2);
    // From 2 the line goes down to 1, and the next call removes it instead of leaving a quantity
    // of 0. Only GEAR remains.
    state.decreaseQuantity(1);
    state.decreaseQuantity(1);
    EXPECT_EQ(state.lines().size(), 1);

    // The search looks at names and barcodes.
    state.setSearchText(" 890");
    // The search text " 890" matches part of the barcode 8901 despite its leading space. The
    // listed entries are positions in the catalogue, not product ids.
    ASSERT_EQ(state.listedProducts().size(), 1u);
    EXPECT_EQ(state.catalogue()->at(state.listedProducts()[0]).name, "OIL");
}

TEST_F(PurchaseScreenStateTest, SupplierDecidesPaymentModeAndPlaceOfSupply)
{
    state._addItemToPurchaseCart(product(gear), "10", "100");
    // 10 at 100 make 1,000, and 18 % of that is 180. With no supplier linked the tax is split in
    // two halves, so CGST is 90.
    EXPECT_DOUBLE_EQ(state._calculateInwardTaxBreakdownMetrics().tax.cgst, 90);
    EXPECT_FALSE(state.paymentModeChoosable("CREDIT"));
    state.choosePaymentMode("UPI");
    EXPECT_EQ(state.supplierCardText(), "TEST BANK");

    // Linking a supplier replaces the chosen UPI with CREDIT. This one is from another state than
    // the company, so the whole 180 moves to IGST while the grand total stays 1,180.
    state.linkSupplier(supplierRow(keralaSupplier));
    EXPECT_EQ(state.paymentMode(), "CREDIT");
    EXPECT_EQ(state.supplierCardText(), "KOCHI SPARES [SUPPLIER]");
    EXPECT_FALSE(state.paymentModeChoosable("CASH"));
    const PurchaseTotals totals = state._calculateInwardTaxBreakdownMetrics();
    EXPECT_DOUBLE_EQ(totals.tax.igst, 180);
    EXPECT_DOUBLE_EQ(totals.grandTotal, 1180);
    EXPECT_EQ(state.filterSuppliers("kochi").size(), 1);
    // The card text of this supplier does not contain "kerala", so the filter looks at more than
    // the name shown there.
    EXPECT_EQ(state.filterSuppliers("kerala").size(), 1);

    state.resetToCashPurchase();
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.supplierCardText(), "CASH PURCHASE");
    state.setTaxApplies(false);
    // The cart survives both the supplier change and the reset. Without tax the total is the bare
    // 10 × 100.
    EXPECT_DOUBLE_EQ(state._calculateInwardTaxBreakdownMetrics().grandTotal, 1000);
}

TEST_F(PurchaseScreenStateTest, ShortCashRefusesTheBillAndLeavesTheFileUntouched)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    state._addItemToPurchaseCart(product(gear), "50", "100"); // 5,000 + 900 + 900 tax against cash of 5,000
    // The invoice number is checked before the cash balance, so this bill, which the cash cannot
    // cover either, is first refused for the missing number. Blanks alone count as missing.
    EXPECT_FALSE(state._submitWholesalePurchase());
    EXPECT_EQ(lastReport(), "Please provide Supplier Invoice Number to Continue");
    state.setReferenceNumber("   ");
    EXPECT_FALSE(state._submitWholesalePurchase());
    EXPECT_EQ(lastReport(), "Please provide Supplier Invoice Number to Continue");
    state.setReferenceNumber("SB-9");
    EXPECT_FALSE(state._submitWholesalePurchase());
    // 50 × 100 is 5,000, and 18 % tax adds 900, which makes 5,900 against 5,000 in cash.
    EXPECT_EQ(lastReport(), "Insufficient balance in Cash-in-Hand. Available: ₹ 5000.00 | Required: ₹ 5900.00");
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_TRUE(state.canSave());
}

TEST_F(PurchaseScreenStateTest, SaveTheBillOnceAndPrintWhatWasPosted)
{
    BooksChecker books(db());
    state._addItemToPurchaseCart(product(gear), "2", "100");
    state._addItemToPurchaseCart(product(oil), "2.5", "10");
    state.linkSupplier(supplierRow(localSupplier));
    state.setReferenceNumber(" SB-12 ");
    state.setReferenceDate(QDate(2026, 4, 28));
    state.setVoucherDate(QDate(2026, 5, 5));
    // Taken before posting, so the stored total can be compared with what the screen showed
    // beforehand.
    const PurchaseTotals shown = state._calculateInwardTaxBreakdownMetrics();

    // A failing posting (no numbering for bills) says so and leaves the bill to be saved again.
    const QVariantMap sequence = sql::row(db(), "SELECT * FROM voucher_sequences WHERE voucher_type = 'PURCHASE_BILL'").value();
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'PURCHASE_BILL'");
    // Taken after the numbering row is deleted, so the comparison covers only what the failed
    // posting did.
    const auto before = books.snapshot();
    EXPECT_FALSE(state._submitWholesalePurchase());
    EXPECT_TRUE(lastReport().startsWith("Error in Posting the Purchase Voucher\n")) << lastReport().toStdString();
    EXPECT_GT(lastReport().size(), QString("Error in Posting the Purchase Voucher\n").size()); // with the reason
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_TRUE(state.canSave());
    // Puts the saved row back, so the same bill can be posted next without entering its lines
    // again.
    sql::insert(db(), "voucher_sequences", sequence);

    const std::optional<QString> number = state._submitWholesalePurchase();
    ASSERT_TRUE(number);
    EXPECT_EQ(lastReport(), QStringLiteral("Purchase %1 successfully posted.").arg(*number));
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_FALSE(state.canSave());
    // The second attempt returns no number, and the count below confirms that no second voucher
    // was written.
    EXPECT_FALSE(state._submitWholesalePurchase()); // posted once
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);
    // The stored bill, the balance check and the screen agree: OIL shown and posted at 18 %.
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers").toDouble(), shown.grandTotal);
    // GEAR is 2 × 100 = 200 with 36 tax, and OIL is 2.5 × 10 = 25 with 4.5 tax. Together they give
    // the 265.50 looked for in the PDF.
    EXPECT_DOUBLE_EQ(shown.grandTotal, 200 + 36 + 25 + 4.5);
    // The saved bill is read-only.
    EXPECT_FALSE(state.setTaxApplies(false));
    // The setters answer false once the bill is saved, so a caller can tell that the change was
    // not taken.
    EXPECT_FALSE(state.setReferenceNumber("X"));

    const PurchaseInvoice record = state.printRecord();
    EXPECT_EQ(record.voucherNumber, *number);
    // The printed date is the supplier's reference date, 28 April, not the voucher date of 5 May
    // set above.
    EXPECT_EQ(record.voucherDate.date(), QDate(2026, 4, 28));
    EXPECT_EQ(record.partyName, "CHENNAI WHOLESALE [SUPPLIER]");
    EXPECT_EQ(record.state, "TAMIL NADU");
    EXPECT_EQ(record.taxNumber, "32ABCDE1234F1Z5");
    ASSERT_EQ(record.lines.size(), 2);
    EXPECT_DOUBLE_EQ(record.lines[1].quantity, 2.5);
    const std::optional<QByteArray> pdf = PurchasePrintService().printPurchaseInvoice(record);
    ASSERT_TRUE(pdf);
    // The pages are joined, so the checks hold whichever page a text lands on.
    const QString text = pdfPageTexts(*pdf).join('\n');
    EXPECT_TRUE(text.contains(*number)) << text.toStdString();
    EXPECT_TRUE(text.contains("2.5 PCS")) << text.toStdString();
    EXPECT_TRUE(text.contains("265.50")) << text.toStdString();
}

TEST_F(PurchaseScreenStateTest, CashBillPrintsTheCompanyStateAsPlaceOfSupply)
{
    state._addItemToPurchaseCart(product(gear), "1", "100");
    state.setReferenceNumber("SB-1");
    // 100 plus 18 tax is well within the opening cash, so this bill posts without a supplier.
    ASSERT_TRUE(state._submitWholesalePurchase());
    const PurchaseInvoice record = state.printRecord();
    EXPECT_EQ(record.partyName, "CASH PURCHASE/ CLICK TO SELECT SUPPLIER FOR CREDIT PURCHASE");
    EXPECT_EQ(record.state, "TAMIL NADU");
    EXPECT_EQ(record.paymentMode, "CASH");
}

} // namespace

// Posting sets each line's selling price to the new cost plus the markup: the success message says which prices it
// changed, old → new through the company's currency, naming the first three and counting the rest.
TEST_F(PurchaseScreenStateTest, TheSuccessMessageListsTheSellingPricesThePostingChanged)
{
    const qint64 pen = addProduct("PEN", 0, 200, 320, 0);
    const qint64 book = addProduct("BOOK", 0, 1900, 2500, 0);
    QList<qint64> rest;
    for (const char* name : {"CLIP", "TAPE", "GLUE"})
        rest << addProduct(name, 0, 10, 100, 0);
    // The catalogue loaded in SetUp does not hold the products just added, and product() needs
    // them there.
    state._loadPurchaseScreenDependencies();
    state._addItemToPurchaseCart(product(gear), "2", "100"); // 10 at 50 and 2 at 100 cost 58.333: still sold at 70
    state._addItemToPurchaseCart(product(pen), "1", "210");
    // The cost stays 1900, yet the price changes: 1900 plus 20 % is 2280, not the 2500 it was sold
    // at. A price is reported when it differs, whether or not the cost moved.
    state._addItemToPurchaseCart(product(book), "1", "1900");
    for (const qint64 id : rest)
        state._addItemToPurchaseCart(product(id), "1", "10");
    state.setReferenceNumber("SB-1");
    const std::optional<QString> number = state._submitWholesalePurchase();
    ASSERT_TRUE(number);
    // Six lines are posted but five prices change, since GEAR stays at 70. The names follow the
    // cart order, which leaves TAPE and GLUE as the 2 more.
    EXPECT_EQ(lastReport(), QStringLiteral("Purchase %1 successfully posted. 5 selling prices were set to the new cost plus the "
                                           "default markup: PEN ₹ 320.00 → ₹ 252.00; BOOK ₹ 2500.00 → ₹ 2280.00; "
                                           "CLIP ₹ 100.00 → ₹ 12.00; and 2 more.").arg(*number));
    EXPECT_DOUBLE_EQ(productRow(pen).value("selling_price").toDouble(), 252);

    // One change is named alone, in a company of three decimals.
    sql::exec(db(), "UPDATE company_profile SET currency_symbol = 'OMR', decimal_places = 3");
    // A new state is needed because the first one holds a saved bill. It loads after the update,
    // so its messages use the new symbol and three decimals.
    PurchaseScreenState omani;
    omani.setUserReport(&report);
    omani._loadPurchaseScreenDependencies();
    // Taken from the catalogue of this state, because the product() helper reads the fixture's
    // own.
    omani._addItemToPurchaseCart(omani.catalogue()->at(*omani.catalogue()->indexOf(pen)), "1", "4.5");
    omani.setReferenceNumber("SB-2");
    const std::optional<QString> second = omani._submitWholesalePurchase();
    ASSERT_TRUE(second);
    // 1 in stock at 210 and 1 at 4.5 cost 107.25; with 20 % the price is 128.7.
    EXPECT_EQ(lastReport(), QStringLiteral("Purchase %1 successfully posted. 1 selling price was set to the new cost plus the "
                                           "default markup: PEN OMR 252.000 → OMR 128.700.").arg(*second));
}
