// The posting side of the save: tax split, discount shares, delivery-order marks, the saved state, posting once.
#include "save_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

using Outcome = SalesInvoiceSaveWorkflow::Outcome;

namespace {

// Writes the order row directly, unposted unless told otherwise, and returns its id for the
// draft's importedDeliveryOrderIds.
qint64 addDeliveryOrder(QSqlDatabase db, int party, const QString& number, int posted = 0)
{
    return sql::insert(db, "document_vouchers",
                       {{"voucher_number", number}, {"voucher_type", "DELIVERY_ORDER"}, {"party_code", party},
                        {"voucher_date", "2026-05-01T10:00:00.000"}, {"total_amount", 100.0}, {"payment_mode", "CREDIT"},
                        {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}, {"posted", posted}});
}

} // namespace

TEST_F(InvoiceSaveTest, TaxIsSplitByRegimeAndTheCustomersState)
{
    struct Case {
        int party;
        QVariant regime, state;
        double cgst, sgst, igst, vat;
    };
    // 18 percent on 100 is 18: halved into 9 and 9 when company and customer share a state, whole
    // as igst_total when they differ, and whole as vat_total under UAE_VAT.
    const QList<Case> cases{{100001, "INDIAN_GST", "TAMIL NADU", 9, 9, 0, 0},
                            {100002, "INDIAN_GST", "TAMIL NADU", 0, 0, 18, 0}, // " kerala " compares trimmed, in capitals
                            {100002, "UAE_VAT", "DUBAI", 0, 0, 0, 18}}; // no regime or state: refused (save_checks_test)
    BooksChecker books(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        // The profile is changed before fill, which reads it for the draft's figures, and before
        // the save, which reads it again. The taxRegime in the draft itself stays INDIAN_GST from
        // SetUp.
        sql::exec(db(), "UPDATE company_profile SET tax_regime = ?, state_region = ?", {c.regime, c.state});
        workflow.reset();
        host.saved = false;
        fill({line(gear, "GEAR", 1, 100)}, c.party, "CREDIT");
        ASSERT_EQ(save(), Outcome::saved);
        const auto stored = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {workflow.posted()->inventoryVoucherId}).value();
        EXPECT_DOUBLE_EQ(stored["cgst_total"].toDouble(), c.cgst);
        EXPECT_DOUBLE_EQ(stored["sgst_total"].toDouble(), c.sgst);
        EXPECT_DOUBLE_EQ(stored["igst_total"].toDouble(), c.igst);
        EXPECT_DOUBLE_EQ(stored["vat_total"].toDouble(), c.vat);
        EXPECT_DOUBLE_EQ(workflow.posted()->completedSale["igst_total"].toDouble(), c.igst);
        EXPECT_TRUE(books.booksAreSound());
    }
}

TEST_F(InvoiceSaveTest, DiscountSharesAndTheTaxFlagAreWrittenOnTheStoredLines)
{
    for (const bool taxOn : {true, false}) {
        SCOPED_TRACE(taxOn);
        // Set before fill, since the draft's metrics are calculated there with this flag.
        host.current.taxEnabled = taxOn;
        workflow.reset();
        host.saved = false;
        // The lines come to 200, 0 and 100, and 10 percent gives shares of 20, 0 and 10. The zero
        // line sits in the middle, so shares matched by cart position would put 0 on BELT instead
        // of 10.
        fill({line(gear, "GEAR", 2, 100), line(oil, "OIL", 0, 60), line(belt, "BELT", 4, 25, 5)}, 1001, "CASH", "PERCENT", 10);
        ASSERT_EQ(save(), Outcome::saved);
        const qint64 id = workflow.posted()->inventoryVoucherId;
        EXPECT_EQ(sql::scalar(db(), "SELECT tax_enabled_at_creation FROM inventory_vouchers WHERE id = ?", {id}).toInt(), taxOn ? 1 : 0);
        const auto items = sql::rows(db(), "SELECT item_name, discount_amount FROM inventory_voucher_items WHERE voucher_id = ? ORDER BY id", {id});
        ASSERT_EQ(items.size(), 2); // the zero line is not posted, and its figures do not shift the others
        EXPECT_EQ(items[1]["item_name"], "BELT");
        EXPECT_NEAR(items[0]["discount_amount"].toDouble(), 20, 1e-9);
        EXPECT_NEAR(items[1]["discount_amount"].toDouble(), 10, 1e-9);
        const QVariantMap& data = workflow.posted()->completedSale;
        // The subtotal is taken after the discount and before tax, 300 - 30 = 270, so it is the
        // same in both passes.
        EXPECT_NEAR(data["subtotal"].toDouble(), 270, 1e-9);
        EXPECT_NEAR(data["discount_amount"].toDouble(), 30, 1e-9);
    }
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

TEST_F(InvoiceSaveTest, DeliveryOrdersAreMarkedInTheInvoicesOwnTransaction)
{
    const qint64 first = addDeliveryOrder(db(), 100001, "DO/26-27/0001");
    const qint64 second = addDeliveryOrder(db(), 100001, "DO/26-27/0002");
    fill({line(gear, "GEAR", 1, 100)}, 100001, "CREDIT");
    // fill leaves this list alone, so it keeps its value from one sale to the next until a test
    // sets it again.
    host.current.importedDeliveryOrderIds = {first, second};
    ASSERT_EQ(save(), Outcome::saved);
    const auto marks = sql::rows(db(), "SELECT posted, posted_document_type, posted_document_number FROM document_vouchers ORDER BY id");
    for (const auto& mark : marks) {
        EXPECT_EQ(mark["posted"].toInt(), 1);
        EXPECT_EQ(mark["posted_document_type"], "SALES_INVOICE");
        EXPECT_EQ(mark["posted_document_number"], workflow.posted()->invoice.voucherNumber);
    }

    // An order that is already billed: the whole save rolls back, the other order stays unmarked.
    const qint64 fresh = addDeliveryOrder(db(), 100001, "DO/26-27/0003");
    // The snapshot comes after the fresh order is inserted; otherwise that insert would count as a
    // change made by the failed save.
    BooksChecker books(db());
    const auto before = books.snapshot();
    workflow.reset();
    host.saved = false;
    fill({line(gear, "GEAR", 1, 100)}, 100001, "CREDIT");
    // The first save put its posted number into the draft, so the second sale needs a new
    // placeholder.
    host.current.voucherNumber = DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE");
    // The unbilled order is listed first: marked in list order, it already has its mark when the
    // billed one fails, and the rollback has to take that back.
    host.current.importedDeliveryOrderIds = {fresh, first};
    EXPECT_EQ(save(), Outcome::failed);
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_EQ(host.errors[0], QStringLiteral("Transaction execution error...\nDelivery Order #%1 could not be marked "
                                             "as posted. The invoice was not saved; please verify the source document.").arg(first));
    EXPECT_FALSE(host.saved);
    EXPECT_FALSE(workflow.posted());
    EXPECT_TRUE(books.unchangedSince(before));
}

TEST_F(InvoiceSaveTest, PosPrintModeSavesWithoutTheCompletedSaleDialog)
{
    // The empty QVariant is stored as NULL. It behaves like PREVIEW here, so of these three modes
    // just POS leaves the window out.
    for (const QVariant& mode : {QVariant("POS"), QVariant("PREVIEW"), QVariant()}) {
        SCOPED_TRACE(mode.toString().toStdString());
        sql::exec(db(), "UPDATE company_profile SET invoice_print_mode = ?", {mode});
        workflow.reset();
        host.saved = false;
        host.completedDialogs.clear();
        fill({line(belt, "BELT", 1, 25)});
        ASSERT_EQ(save(), Outcome::saved);
        EXPECT_TRUE(host.saved);
        EXPECT_EQ(host.completedDialogs.size(), mode == QVariant("POS") ? 0 : 1);
    }
}

TEST_F(InvoiceSaveTest, SaveTwicePostsOnceAndAFailedShareWriteStoresNothing)
{
    fill({line(belt, "BELT", 1, 25)});
    ASSERT_EQ(save(), Outcome::saved);
    // No reset in between: the workflow and the host still hold the sale as saved, so the second
    // call posts nothing.
    EXPECT_EQ(save(), Outcome::refused);
    EXPECT_EQ(invoiceCount(), 1);

    // The discount shares are written inside the invoice's own transaction: when they cannot be written, the
    // invoice is not stored either, and the user reads the database's own message.
    sql::exec(db(), "CREATE TRIGGER refuse_shares BEFORE INSERT ON inventory_voucher_items WHEN NEW.discount_amount > 0 "
                    "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    workflow.reset(); // NEW
    host.saved = false;
    host.current.voucherNumber = DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE");
    // 10 percent of 100 gives this line a share of 10, which the trigger refuses; without a
    // discount the trigger would not fire.
    fill({line(belt, "BELT", 4, 25)}, 1001, "CASH", "PERCENT", 10);
    BooksChecker books(db());
    const auto before = books.snapshot();
    EXPECT_EQ(save(), Outcome::failed);
    EXPECT_FALSE(host.saved);
    EXPECT_FALSE(host.loading);
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_EQ(host.errors[0], "Transaction execution error...\ndisk is full");
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(invoiceCount(), 1);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(InvoiceSaveTest, ThePostedNumberIsUsedAfterTheSave)
{
    const QString previewed = host.current.voucherNumber;
    // Moves the counter on as if another sale had taken the previewed number, so that the preview
    // and the number given at posting must differ.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = last_counter + 1 WHERE voucher_type = 'SALES_INVOICE'");
    fill({line(belt, "BELT", 1, 25)});
    ASSERT_EQ(save(), Outcome::saved);
    const QString posted = workflow.posted()->invoice.voucherNumber;
    EXPECT_NE(posted, previewed);
    // enterSavedState copies the posted number into the draft, replacing the preview.
    EXPECT_EQ(host.current.voucherNumber, posted);
    EXPECT_EQ(workflow.posted()->completedSale["voucher_number"], posted);
    EXPECT_EQ(salesInvoicePrintRecord(workflow.posted()->invoice).voucherNumber, posted);
    EXPECT_EQ(sql::scalar(db(), "SELECT voucher_number FROM inventory_vouchers").toString(), posted);
}

TEST_F(InvoiceSaveTest, TheInvoiceIsStoredOnItsDayAtTheTimeOfSaving)
{
    // The day comes from the first argument and the time from the second, to whole seconds: the
    // 450 milliseconds are written as 000.
    EXPECT_EQ(SalesInvoiceSaveWorkflow::storedVoucherDate(QDate(2026, 3, 5), QTime(16, 5, 9, 450)), "2026-03-05T16:05:09.000");
    fill({line(belt, "BELT", 1, 25)});
    ASSERT_EQ(save(), Outcome::saved);
    const auto stored = sql::row(db(), "SELECT voucher_date, ref_doc_date FROM inventory_vouchers").value();
    // Just the day is compared, because the time is that of the save and not the 09:00 set on the
    // draft.
    EXPECT_TRUE(stored["voucher_date"].toString().startsWith("2026-05-10T"));
    EXPECT_EQ(stored["ref_doc_date"], "2026-05-09");
}
