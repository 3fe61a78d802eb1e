// The history lookup and the read-only reload of a stored sales invoice.
#include "save_fixture.h"
#include "support/console_capture.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "presentation/sales/sales_invoice_history.h"

using namespace SalesInvoiceHistory;

namespace {

// A complete stored header without any discount field, so a discount can only be derived from the
// figures. The null VAT and missing values that some tests need are put in by the tests
// themselves.
QVariantMap header(double total, double cgst, double sgst, QVariant taxFlag = 1)
{
    return {{"id", 7}, {"voucher_number", "INV/26-27/0003"}, {"voucher_date", "2026-05-10T11:30:00.000"}, {"party_code", 100001},
            {"payment_mode", "CREDIT"}, {"total_amount", total}, {"cgst_total", cgst}, {"sgst_total", sgst}, {"igst_total", 0.0},
            {"vat_total", 0.0}, {"tax_enabled_at_creation", taxFlag}, {"tax_regime", "INDIAN_GST"}, {"ref_doc_number", "PO-7"},
            {"ref_doc_date", "2026-05-09"}, {"narration", "n"}};
}

// A stored line joined with its product: the item_prod_ values come from the product, the others
// from the invoice line. Cost 40 and rate 18 are readable defaults for the tests that spoil one
// value at a time.
QVariantMap item(double qty, double rate, QVariant taxRate = 18.0)
{
    return {{"product_id", 3}, {"item_name", "GEAR"}, {"quantity", qty}, {"rate", rate}, {"tax_rate", taxRate},
            {"item_reference", QVariant()}, {"cost_rate", 40.0}, {"item_prod_name", "GEAR"}, {"item_prod_unit", "BOX"}};
}

} // namespace

TEST(InvoiceHistory, TheDocumentDiscountIsRebuiltFromTheStoredFigures)
{
    const QList<QVariantMap> customers{{{"code", 100001}, {"name", "LOCAL TRADERS"}}};
    struct Case {
        double total, cgst, sgst, lineQty, lineRate;
        QString type, amountText;
    };
    // The discount is the gross less the taxable value, which is the total less its taxes. First
    // row: 1180 − 180 = 1000 against a gross of 1100, so 100. Last row: 1300 − 180 = 1120 is more
    // than the gross of 1000, and a negative difference counts as no discount.
    for (const Case& c : {Case{1180, 90, 90, 11, 100, "AMOUNT", "100.00"}, Case{1062, 81, 81, 10, 100, "AMOUNT", "100.00"},
                          Case{1180, 90, 90, 10, 100, "NONE", ""}, Case{1300, 90, 90, 10, 100, "NONE", ""}}) {
        SCOPED_TRACE(c.total);
        const ReopenedInvoice invoice = rebuild(header(c.total, c.cgst, c.sgst), {item(c.lineQty, c.lineRate)}, customers, 2);
        EXPECT_EQ(invoice.discountType, c.type);
        EXPECT_EQ(invoice.discountAmountText, c.amountText);
    }
    const ReopenedInvoice invoice = rebuild(header(1180, 90, 90), {item(10.7, 100)}, customers, 2);
    EXPECT_EQ(invoice.partyLabel, "LOCAL TRADERS");
    EXPECT_EQ(invoice.partyCode, 100001);
    EXPECT_EQ(invoice.voucherDate, QDateTime(QDate(2026, 5, 10), QTime(11, 30)));
    EXPECT_EQ(invoice.refDocDate.date(), QDate(2026, 5, 9));
    ASSERT_EQ(invoice.cart.size(), 1);
    EXPECT_DOUBLE_EQ(invoice.cart[0]["qty"].toDouble(), 10.7); // a delivered fraction is kept
    EXPECT_EQ(invoice.cart[0]["unit"], "BOX");
    EXPECT_DOUBLE_EQ(invoice.gross, 1070); // untruncated quantities
}

// What the invoice does not store is shown as none, never made up: no party, mode, date, name, unit or tax rate.
TEST(InvoiceHistory, MissingStoredValuesShowAsNone)
{
    // Without a tax flag the taxes decide, and these are 0, so the invoice counts as untaxed. That
    // is also why the line below may lack its tax rate without being refused.
    QVariantMap bare = header(100, 0, 0, QVariant());
    for (const char* key : {"party_code", "payment_mode", "voucher_number", "tax_regime", "ref_doc_date"})
        bare.remove(key);
    bare["voucher_date"] = "13/12/2026";
    // Stands for a line whose product can no longer be found: no product name or unit, and no name
    // of its own either.
    QVariantMap deleted = item(1, 100, QVariant());
    deleted.remove("item_prod_name");
    deleted.remove("item_prod_unit");
    deleted["item_name"] = QVariant();
    const ReopenedInvoice invoice = rebuild(bare, {deleted}, {}, 2);
    EXPECT_FALSE(invoice.taxEnabled);
    EXPECT_FALSE(invoice.partyCode);
    EXPECT_EQ(invoice.partyLabel, "Walk-In Customer");
    EXPECT_EQ(invoice.paymentMode, "");
    EXPECT_EQ(invoice.voucherNumber, ""); // no number made up for one not stored
    EXPECT_FALSE(invoice.voucherDate.isValid()); // an unreadable date is not today
    EXPECT_FALSE(invoice.refDocDate.isValid());
    EXPECT_FALSE(invoice.taxRegime);
    EXPECT_EQ(invoice.cart[0]["name"], "");
    EXPECT_EQ(invoice.cart[0]["unit"], "");
    EXPECT_DOUBLE_EQ(invoice.cart[0]["tax_percent"].toDouble(), 0);

    // A null flag falls back on the tax charged, where a trace such as 0.0000005 counts as none. A
    // flag that is stored wins over the tax: 0 stays untaxed with a tax of 10. As text, "TRUE"
    // counts as set and "yes" does not.
    EXPECT_TRUE(storedTaxFlag(QVariant(), 0.5));
    EXPECT_FALSE(storedTaxFlag(QVariant(), 0.0000005));
    EXPECT_TRUE(storedTaxFlag(1.7, 0));
    EXPECT_FALSE(storedTaxFlag(0, 10));
    EXPECT_TRUE(storedTaxFlag("TRUE", 0));
    EXPECT_FALSE(storedTaxFlag("yes", 10));
}

TEST(InvoiceHistory, TheTileWritesAPartylessRowAndTheTotal)
{
    // The row has no party name at all, as for a sale without a customer; the amount follows the
    // currency and the three decimals given to the tile.
    const QVariantMap row{{"id", 2}, {"voucher_number", "INV/26-27/0004"}, {"total_amount", 20}};
    const DocumentHistoryTile tile(options(), "AED", 3);
    EXPECT_EQ(tile.cellText(row, 1), "Walk-In Customer");
    EXPECT_EQ(tile.cellText(row, 2), "AED 20.000");
}

TEST_F(InvoiceSaveTest, ASavedInvoiceReopensAsItWasPosted)
{
    const LookupPages history = DocumentHistory::pages(options());
    EXPECT_EQ(history.count({}), 0);
    // 2 × 100 + 4 × 25 gives a gross of 300, less a discount of 30, with lines taxed at different
    // rates.
    fill({line(gear, "GEAR", 2, 100), line(belt, "BELT", 4, 25, 5)}, 100001, "CREDIT", "AMOUNT", 30);
    host.current.refDocNumber = "PO-7";
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    LookupFilter local;
    // Matches LOCAL TRADERS, so the history is searched by the party's name too and without regard
    // to case.
    local.text = "local";
    EXPECT_EQ(history.count(local), 1);
    const auto rows = history.read({}, {}, 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["party_name"], "LOCAL TRADERS");
    const auto invoice = reopen(rows[0]["id"].toLongLong(), host.current.customerAccounts, 2);
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->voucherNumber, workflow.posted()->invoice.voucherNumber);
    EXPECT_TRUE(invoice->taxEnabled);
    EXPECT_EQ(invoice->discountType, "AMOUNT");
    EXPECT_EQ(invoice->discountAmountText, "30.00");
    // The total worked out before the save and the one read back must agree; the reopening may not
    // compute it differently.
    EXPECT_NEAR(invoice->grandTotal, host.current.metrics["grand_total"].toDouble(), 1e-9);
    EXPECT_EQ(invoice->paymentMode, "CREDIT");
    EXPECT_EQ(invoice->refDocNumber, "PO-7");
    EXPECT_EQ(invoice->cart.size(), 2);
    // An id without an invoice gives an empty result and no exception, unlike an invoice that
    // holds an unreadable figure.
    EXPECT_FALSE(reopen(9999, {}, 2));
}

// A reopened invoice shows its discount as stored: a 10 % discount stays 10 %, not the amount it came to.
TEST_F(InvoiceSaveTest, AReopenedInvoiceShowsItsDiscountAsStored)
{
    fill({line(gear, "GEAR", 2, 100), line(belt, "BELT", 4, 25, 5)}, 100001, "CREDIT", "PERCENT", 10);
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    const auto rows = DocumentHistory::pages(options()).read({}, {}, 10);
    ASSERT_EQ(rows.size(), 1);
    const auto invoice = reopen(rows[0]["id"].toLongLong(), host.current.customerAccounts, 2);
    ASSERT_TRUE(invoice);
    // The figures alone would only give an amount, 10 % of 300 = 30.00. The kind and the
    // percentage must therefore come from what was stored, with the amount filled in beside them.
    EXPECT_EQ(invoice->discountType, "PERCENT");
    EXPECT_EQ(invoice->discountPercentText, "10.0");
    EXPECT_EQ(invoice->discountAmountText, "30.00");
}

// A figure of the invoice or of a line that is not stored, or stored in a form that cannot be read, is not shown as
// 0: the reopen is refused naming it (no whole gross shown as a discount for a total not read). An untaxed invoice
// charged no rate, whatever its lines hold.
TEST(InvoiceHistory, AFigureThatCannotBeReadIsNotShownAsZero)
{
    // The message tells a null, written as (none), from a text that is no number, written in
    // quotes even when empty. A text such as "100.50" is a number and is accepted.
    const struct {
        const char* what;
        QVariantMap line, header; // what differs from a line of 2 × 100 at 18 % on a taxed invoice of 236
        const char* refusal;      // empty: reopened
    } cases[] = {
        {"no tax rate on a taxed invoice", {{"tax_rate", QVariant()}}, {},
         "Line 1 (GEAR) of invoice INV/26-27/0003: the stored tax rate (none) cannot be read."},
        {"a quantity in words", {{"quantity", "two"}}, {},
         "Line 1 (GEAR) of invoice INV/26-27/0003: the stored quantity \"two\" cannot be read."},
        {"no rate", {{"rate", QVariant()}}, {}, "Line 1 (GEAR) of invoice INV/26-27/0003: the stored rate (none) cannot be read."},
        {"no cost", {{"cost_rate", QVariant()}}, {}, "Line 1 (GEAR) of invoice INV/26-27/0003: the stored cost (none) cannot be read."},
        {"no total", {}, {{"total_amount", ""}}, "Invoice INV/26-27/0003: the stored total \"\" cannot be read."},
        {"a tax total in words", {}, {{"sgst_total", "eighteen"}},
         "Invoice INV/26-27/0003: the stored SGST total \"eighteen\" cannot be read."},
        {"no VAT total", {}, {{"vat_total", QVariant()}}, "Invoice INV/26-27/0003: the stored VAT total (none) cannot be read."},
        {"a stored text rate", {{"rate", "100.50"}}, {}, ""},
        {"no tax rate on an untaxed invoice", {{"tax_rate", QVariant()}}, {{"tax_enabled_at_creation", 0}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap line = item(2, 100);
        // insert replaces the values of the keys it brings and leaves the others, so each case
        // differs from the readable invoice in one place only.
        line.insert(c.line);
        QVariantMap head = header(236, 18, 18);
        head.insert(c.header);
        // Both ways out are checked. If rebuild returns, the case must expect no refusal; if it
        // throws, the message must be the expected one, and an empty expectation then fails as
        // well.
        try {
            const ReopenedInvoice invoice = rebuild(head, {line}, {}, 2);
            EXPECT_STREQ(c.refusal, "");
            EXPECT_DOUBLE_EQ(invoice.cart[0]["qty"].toDouble(), 2);
            EXPECT_DOUBLE_EQ(invoice.cart[0]["cost_rate"].toDouble(), 40);
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
    }
}

// The print of a stored invoice prints what it stores: a line figure that cannot be read stops the print naming it, as
// it stops the reopening (never "1 × Item PCS"); no line writes to the debug console.
TEST_F(InvoiceSaveTest, AStoredLineThatCannotBeReadIsNotPrinted)
{
    fill({line(gear, "GEAR", 2, 100), line(belt, "BELT", 4, 25, 5)});
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    // A copy of the posted invoice that the changes below do not touch. The refusals show that the
    // print reads the stored rows again and does not rely on this draft.
    const SaleDraft stored = workflow.posted()->invoice;
    const QString number = stored.voucherNumber;
    {
        // The capture lives only in this block, around the print that should succeed, so messages
        // from the refused prints do not count.
        ConsoleCapture console;
        const SalesInvoice printed = salesInvoicePrintRecord(stored);
        ASSERT_EQ(printed.lines.size(), 2);
        EXPECT_EQ(printed.lines[0].quantity, 2);
        EXPECT_EQ(console.lines(), QStringList());
    }
    const struct {
        const char* change;
        QString refusal;
    } cases[] = {
        {"UPDATE inventory_voucher_items SET quantity = '' WHERE item_name = 'BELT'",
         "Line 2 (BELT) of invoice " + number + ": the stored quantity \"\" cannot be read."},
        {"UPDATE inventory_voucher_items SET rate = 'n/a' WHERE item_name = 'GEAR'",
         "Line 1 (GEAR) of invoice " + number + ": the stored rate \"n/a\" cannot be read."},
        {"UPDATE inventory_vouchers SET cgst_total = NULL", "Invoice " + number + ": the stored CGST total (none) cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(db().transaction());
        sql::exec(db(), c.change);
        // Stays empty if the print is not refused, which then fails the comparison below.
        QString refused;
        try {
            salesInvoicePrintRecord(stored);
        } catch (const AppException& e) {
            refused = e.message();
        }
        // Comes after the catch, so the change is undone whether the print was refused or not.
        db().rollback();
        EXPECT_EQ(refused, c.refusal);
    }
}
