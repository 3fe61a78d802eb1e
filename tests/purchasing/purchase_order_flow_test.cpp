/*
 * Takes purchase orders from the order desk to the bill desk and checks messages, screen state and
 * stored rows along the way. An order is saved, looked up by its number to get the id, and
 * imported by that id; saving the bill then marks the order as posted. Both desks work on the same
 * company and report into one shared list, so the last report belongs to whichever desk acted
 * last. Several tests edit tables directly with SQL to force failures that the desks must survive.
 */
#include "purchasing/purchase_fixture.h"
#include "support/books_checker.h"
#include "support/pdf_text.h"

#include "services/trading_print_services.h"
#include "presentation/purchasing/purchase_order_screen_state.h"
#include "presentation/purchasing/purchase_screen_state.h"

namespace {

// An order desk and a bill desk on the same company, their reports collected.
class PurchaseOrderFlowTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        // The second and third arguments are opening stock and cost, the last one the tax percent.
        // BELT starts with nothing in stock, so its stock after a bill is simply the billed
        // quantity.
        gear = addProduct("GEAR", 10, 50, 70, 18);
        belt = addProduct("BELT", 0, 30, 40, 5);
        // The name BELT does not contain "blt" but this code does, so a search for "blt" can find
        // the product by its code alone. It is written before the desks load.
        sql::exec(db(), "UPDATE products SET item_code = 'BLT-9' WHERE id = ?", {belt});
        // The collector is attached before loading, so that messages from the load itself also
        // land in reports.
        orders.setUserReport(&report);
        orders._loadPurchaseOrderDependencies();
        bills.setUserReport(&report);
        bills._loadPurchaseScreenDependencies();
        ASSERT_FALSE(orders.isLoading());
        ASSERT_FALSE(bills.isLoading());
    }

    // The id must be in the loaded catalogue, because the looked-up index is dereferenced without
    // a check.
    CatalogueProduct product(qint64 id) const
    {
        return orders.catalogue()->at(*orders.catalogue()->indexOf(id));
    }
    QVariantMap supplier(int code) const { return orders.supplierRow(code).value(); }
    // With no report yet this gives an empty string, so a comparison fails normally instead of
    // calling last() on an empty list.
    QString lastReport() const { return reports.isEmpty() ? QString() : reports.last(); }
    QVariantMap order(qint64 id) { return sql::row(db(), "SELECT * FROM document_vouchers WHERE id = ?", {id}).value(); }
    // The desks show a voucher number while the load functions take a row id; this turns one into
    // the other.
    qint64 orderId(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM document_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }

    // Saves an order on the order desk and starts a new one; returns its number.
    QString saveOrder(int supplierCode, const QList<std::pair<qint64, QString>>& quantities, const QString& rate = "40")
    {
        // EXPECT is used rather than ASSERT because GoogleTest's fatal assertions return without a
        // value, which does not compile in a function returning QString.
        for (const auto& [id, qty] : quantities)
            EXPECT_TRUE(orders._addItemToOrderCart(product(id), qty, rate));
        orders.chooseSupplier(supplier(supplierCode));
        EXPECT_TRUE(orders._submitPurchaseOrder()) << lastReport().toStdString();
        // The number is read before newOrder() resets the desk.
        const QString number = orders.voucherNumber();
        orders.newOrder();
        return number;
    }

    qint64 gear = 0, belt = 0;
    PurchaseOrderScreenState orders;
    PurchaseScreenState bills;
    QStringList reports;
    // It grows in step with reports, so the same index in both lists is the same report.
    QList<ToastType> kinds; // the kind of each report
    // The lambda writes into this fixture's lists, and the desks are handed a pointer to this
    // object.
    FunctionReport report{[this](ToastType type, const QString& message) {
        reports << message;
        kinds << type;
    }};
};

// One order goes through refusals, a failing save, a good save, the print and a reopen, all on the
// same desk, so each step depends on the state left by the one before.
TEST_F(PurchaseOrderFlowTest, OrderIsStoredWithItsDeliveryDateAndReopensAsStored)
{
    BooksChecker books(db());
    // Taken before the first attempt, so the later comparison covers the refused submits as well
    // as the failed save.
    const auto before = books.snapshot();
    EXPECT_FALSE(orders._submitPurchaseOrder());
    EXPECT_EQ(lastReport(), "Cannot process an empty order cart.");
    // The search looks at item codes too.
    orders.setSearchText("blt");
    ASSERT_EQ(orders.listedProducts().size(), 1u);
    EXPECT_TRUE(orders._addItemToOrderCart(product(belt), "2.5", "40"));
    // Both products are listed again, so adding an item has cleared the search.
    EXPECT_EQ(orders.listedProducts().size(), 2u);
    EXPECT_FALSE(orders._addItemToOrderCart(product(gear), "two", "40"));
    EXPECT_EQ(lastReport(), "Cannot process an empty order cart.") << "the item sheet tells it under the quantity, once";
    // The cart now holds BELT, so the check for an empty cart passes and the missing supplier is
    // what stops the order.
    EXPECT_FALSE(orders._submitPurchaseOrder());
    EXPECT_EQ(lastReport(), "Please select a supplier for the purchase order.");
    orders.chooseSupplier(supplier(keralaSupplier));
    EXPECT_EQ(orders.supplierLabel(), "KOCHI SPARES [Supplier]");
    EXPECT_DOUBLE_EQ(orders._calculateTaxBreakdownMetrics().tax.igst, 5); // 2.5 × 40 at 5 %, across states
    orders.setVoucherDate(QDate(2026, 5, 1));
    orders.setExpectedDelivery(QDate(2026, 4, 20)); // before the order date: accepted
    // A failing save stores nothing and leaves the order to be saved again.
    sql::exec(db(), "UPDATE voucher_sequences SET voucher_type = 'X' WHERE voucher_type = 'PURCHASE_ORDER'");
    // With the counter row renamed there is no PURCHASE_ORDER sequence to number the order from,
    // so the save fails.
    EXPECT_FALSE(orders._submitPurchaseOrder());
    EXPECT_TRUE(lastReport().startsWith("Failed to save purchase order.\n")) << lastReport().toStdString();
    EXPECT_GT(lastReport().size(), QString("Failed to save purchase order.\n").size()); // with the reason
    EXPECT_TRUE(orders.canSave());
    // The sequence gets its name back before the comparison, so that the rename itself cannot
    // count as a change.
    sql::exec(db(), "UPDATE voucher_sequences SET voucher_type = 'PURCHASE_ORDER' WHERE voucher_type = 'X'");
    EXPECT_TRUE(books.unchangedSince(before));

    ASSERT_TRUE(orders._submitPurchaseOrder());
    EXPECT_EQ(lastReport(), "Purchase Order posted successfully saved!");
    EXPECT_FALSE(orders.canSave());
    // The return value is left aside; what matters is that the line count below stays at 1.
    orders._addItemToOrderCart(product(gear), "1", "40");
    EXPECT_EQ(orders.lines().size(), 1); // a saved order is locked
    // The delivery date is kept in valid_until. The money is 2.5 × 40 = 100 plus 5 IGST, 105 in
    // total.
    const QVariantMap stored = order(orderId(orders.voucherNumber()));
    EXPECT_EQ(stored["voucher_date"].toString(), "2026-05-01");
    EXPECT_EQ(stored["valid_until"].toString(), "2026-04-20");
    EXPECT_DOUBLE_EQ(stored["igst_total"].toDouble(), 5);
    EXPECT_DOUBLE_EQ(stored["total_amount"].toDouble(), 105);
    EXPECT_TRUE(books.booksAreSound());

    // The print carries the supplier's state as place of supply and the expected delivery.
    const PurchaseOrder record = orders.printRecord();
    EXPECT_EQ(record.state, "KERALA");
    EXPECT_EQ(record.partyName, "KOCHI SPARES [Supplier]");
    const std::optional<QByteArray> pdf = PurchaseOrderPrintService().printPurchaseOrder(record);
    ASSERT_TRUE(pdf);
    // The page texts are joined, so the checks below do not depend on which page a text is printed
    // on.
    const QString text = pdfPageTexts(*pdf).join('\n');
    EXPECT_TRUE(text.contains("Expected Delivery : 20/04/2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("AS PER AGREEMENT")) << text.toStdString();
    EXPECT_TRUE(text.contains("IGST")) << text.toStdString();
    EXPECT_TRUE(text.contains("2.5 PCS")) << text.toStdString();

    // NEW keeps the expected delivery date; the reopen shows the order as stored, 2.5 units included.
    const QString number = orders.voucherNumber();
    orders.newOrder();
    EXPECT_TRUE(orders.lines().isEmpty());
    EXPECT_EQ(orders.supplierLabel(), "Select Supplier for Purchase Order");
    EXPECT_EQ(orders.expectedDelivery().date(), QDate(2026, 4, 20));
    // The date and the tax switch are moved away from the stored values. A reopen that forgot to
    // restore either would still show 1 June or an untaxed order.
    orders.setExpectedDelivery(QDate(2026, 6, 1));
    orders.setTaxApplies(false);
    ASSERT_TRUE(orders._loadHistoricalPurchaseOrderToWorkspace(orderId(number)));
    EXPECT_EQ(lastReport(), "Purchase Order loaded successfully!");
    EXPECT_TRUE(orders.isReadOnly());
    EXPECT_TRUE(orders.taxApplies());
    EXPECT_EQ(orders.voucherNumber(), number);
    EXPECT_EQ(orders.voucherDate().date(), QDate(2026, 5, 1));
    EXPECT_EQ(orders.expectedDelivery().date(), QDate(2026, 4, 20));
    EXPECT_EQ(orders.supplierLabel(), "KOCHI SPARES [Supplier]");
    ASSERT_EQ(orders.lines().size(), 1);
    EXPECT_DOUBLE_EQ(orders.lines()[0].quantity, 2.5);
    EXPECT_DOUBLE_EQ(orders._calculateTaxBreakdownMetrics().grandTotal, 105);
    // No order has this id. The load must fail and leave the order already on the desk in place,
    // as the number check below shows.
    EXPECT_FALSE(orders._loadHistoricalPurchaseOrderToWorkspace(4242));
    EXPECT_EQ(lastReport(), "Purchase order record not found.");
    EXPECT_EQ(orders.voucherNumber(), number);
}

// An order's lines without a product or a quantity are not taken, and the import names them instead of saying it
// went through whole; a bill number that cannot be read is told, and the number shown before does not stay.
TEST_F(PurchaseOrderFlowTest, AnImportNamesTheLinesItDidNotTakeAndShowsNoEarlierNumber)
{
    // The BELT quantity is then set to zero in the table, which leaves one line to import and one
    // to name.
    const QString number = saveOrder(keralaSupplier, {{gear, "2"}, {belt, "2.5"}});
    sql::exec(db(), "UPDATE document_voucher_items SET quantity = 0 WHERE voucher_id = ? AND product_id = ?",
              {orderId(number), belt});
    // A number is planted here so that the test can see it disappear.
    bills.setVoucherNumber("PB/OLD/0001");
    // Without a PURCHASE_BILL sequence the next bill number cannot be read. The import is still
    // expected to succeed, with an empty number.
    sql::exec(db(), "UPDATE voucher_sequences SET voucher_type = 'X' WHERE voucher_type = 'PURCHASE_BILL'");
    ASSERT_TRUE(bills._loadPurchaseOrderForImport(orderId(number)));
    // The number failure is reported first and the import result last. This assertion stops the
    // test before the index size() - 2 could go below zero.
    ASSERT_GE(reports.size(), 2);
    EXPECT_TRUE(reports[reports.size() - 2].startsWith("The next purchase bill number could not be read.\n"))
        << reports[reports.size() - 2].toStdString();
    EXPECT_EQ(lastReport(), QStringLiteral("Purchase Order %1 imported without 1 of its lines (no product or no quantity): BELT")
                                .arg(number));
    EXPECT_EQ(kinds.last(), ToastType::error) << "the lines left behind are named until the person has seen them";
    EXPECT_EQ(bills.lines().size(), 1);
    EXPECT_EQ(bills.voucherNumber(), "");
}

// Follows two open orders at once, to show that a bill marks the order it was imported from and
// leaves the other alone.
TEST_F(PurchaseOrderFlowTest, ImportedOrderIsConvertedByItsBillAndNoOther)
{
    BooksChecker books(db());
    const QString first = saveOrder(localSupplier, {{gear, "4"}});
    const QString second = saveOrder(keralaSupplier, {{gear, "2"}, {belt, "2.5"}});
    EXPECT_EQ(PurchaseScreenState::openPurchaseOrders().size(), 2);

    // The bill desk shows a cash bill; the import replaces it with the order on credit.
    bills._addItemToPurchaseCart(bills.catalogue()->at(0), "9", "1");
    // This reference is planted to show that the import empties the field; a new one is entered
    // before the bill is saved.
    bills.setReferenceNumber("OLD");
    ASSERT_TRUE(bills._loadPurchaseOrderForImport(orderId(second)));
    EXPECT_EQ(lastReport(), QStringLiteral("Purchase Order %1 imported successfully.").arg(second));
    EXPECT_EQ(bills.supplierCardText(), "KOCHI SPARES [SUPPLIER]");
    EXPECT_EQ(bills.paymentMode(), "CREDIT");
    EXPECT_TRUE(bills.refDocNumber().isEmpty());
    ASSERT_EQ(bills.lines().size(), 2);
    // Lines keep the order in which they were saved, so index 1 is BELT with 2.5 units at 5 %,
    // after GEAR.
    EXPECT_DOUBLE_EQ(bills.lines()[1].quantity, 2.5);
    EXPECT_DOUBLE_EQ(bills.lines()[1].taxPercent, 5);
    EXPECT_EQ(bills.importedOrderId(), orderId(second));

    bills.setReferenceNumber("KS-501");
    // The result holds the new bill number on success and is empty when the save fails.
    const std::optional<QString> billNumber = bills._submitWholesalePurchase();
    ASSERT_TRUE(billNumber) << lastReport().toStdString();
    // The link to the order is dropped once the bill is saved, so the desk's next bill cannot
    // convert it again.
    EXPECT_FALSE(bills.importedOrderId());
    EXPECT_EQ(order(orderId(second))["posted"].toInt(), 1);
    EXPECT_EQ(order(orderId(second))["posted_document_number"].toString(), *billNumber);
    EXPECT_EQ(order(orderId(first))["posted"].toInt(), 0);
    EXPECT_EQ(PurchaseScreenState::openPurchaseOrders().size(), 1);
    // BELT had no stock before, so 2.5 comes from this bill alone.
    EXPECT_DOUBLE_EQ(productRow(belt)["stock_quantity"].toDouble(), 2.5);
    EXPECT_TRUE(books.booksAreSound());

    // Picked again (converted meanwhile), the order names its bill and is not imported.
    EXPECT_FALSE(bills._loadPurchaseOrderForImport(orderId(second)));
    EXPECT_EQ(lastReport(), QStringLiteral("This Purchase Order has already been converted to PURCHASE_BILL %1.").arg(*billNumber));
    // The refused import leaves the saved bill on the desk, still locked.
    EXPECT_TRUE(bills.isReadOnly());

    // An import followed by NEW leaves the order open when the new bill is saved.
    ASSERT_TRUE(bills._loadPurchaseOrderForImport(orderId(first)));
    // Clearing must also drop the link to the imported order, not just the lines. If the link
    // stayed, the cash bill saved below would set posted to 1 on the first order.
    bills._handleManualClearAndNewPurchaseSession();
    EXPECT_EQ(lastReport(), "New purchase entry enabled..");
    EXPECT_FALSE(bills.importedOrderId());
    EXPECT_EQ(bills.paymentMode(), "CASH");
    bills._addItemToPurchaseCart(bills.catalogue()->at(0), "1", "1");
    bills.setReferenceNumber("C-1");
    ASSERT_TRUE(bills._submitWholesalePurchase());
    EXPECT_EQ(order(orderId(first))["posted"].toInt(), 0);
}

// Covers two desks holding the same order. Importing does not reserve it, so the conflict shows up
// when the second bill is saved, and that save must then undo everything it wrote.
TEST_F(PurchaseOrderFlowTest, ConvertingAConvertedOrderRollsBackTheWholeBill)
{
    const QString number = saveOrder(localSupplier, {{gear, "3"}});
    // A second bill desk on the same company, sharing the collector, so lastReport() also sees its
    // messages.
    PurchaseScreenState other;
    other.setUserReport(&report);
    other._loadPurchaseScreenDependencies();
    // Two desks import the same open order; the first bill converts it.
    ASSERT_TRUE(bills._loadPurchaseOrderForImport(orderId(number)));
    ASSERT_TRUE(other._loadPurchaseOrderForImport(orderId(number)));
    bills.setReferenceNumber("A-1");
    ASSERT_TRUE(bills._submitWholesalePurchase());

    // The snapshot is taken after the first bill, so the comparison measures the second bill
    // alone.
    BooksChecker books(db());
    const auto before = books.snapshot();
    other.setReferenceNumber("A-2");
    EXPECT_FALSE(other._submitWholesalePurchase());
    EXPECT_TRUE(lastReport().startsWith("Error in Posting the Purchase Voucher\n")) << lastReport().toStdString();
    EXPECT_TRUE(books.unchangedSince(before)); // no bill, no journal, no stock, no counter advance
    // The failed bill stays on the desk and can still be saved.
    EXPECT_TRUE(other.canSave());
}

// Damages one saved order in six ways, one at a time, and expects a different message for each.
TEST_F(PurchaseOrderFlowTest, ImportRefusesOrdersItCannotBill)
{
    const QString number = saveOrder(localSupplier, {{gear, "3"}});
    const qint64 id = orderId(number);
    // Each change is an SQL statement that takes the order id as ?1. Similar cases differ on
    // purpose: zero quantities keep the rows while the delete removes them, and party 999999 is a
    // code with no account while NULL is no code at all.
    const struct {
        const char* change;
        const char* message;
    } cases[] = {
        {"UPDATE document_voucher_items SET quantity = 0 WHERE voucher_id = ?1",
         "No valid items were found in the selected Purchase Order."},
        {"DELETE FROM document_voucher_items WHERE voucher_id = ?1", "The selected Purchase Order contains no items."},
        {"UPDATE document_vouchers SET party_code = 999999 WHERE id = ?1",
         "Supplier linked to the Purchase Order was not found."},
        {"UPDATE document_vouchers SET party_code = NULL WHERE id = ?1", "The selected Purchase Order has no valid supplier."},
        {"UPDATE document_vouchers SET posted = 1, posted_document_number = NULL WHERE id = ?1",
         "This Purchase Order has already been converted."},
        {"UPDATE document_vouchers SET voucher_type = 'QUOTATION' WHERE id = ?1", "Purchase Order record not found."},
    };
    for (const auto& c : cases) {
        // The savepoint lets each case start from the same intact order.
        sql::exec(db(), "SAVEPOINT probe");
        sql::exec(db(), c.change, {id});
        EXPECT_FALSE(bills._loadPurchaseOrderForImport(id)) << c.change;
        EXPECT_EQ(lastReport(), c.message) << c.change;
        // A refused import must leave no half-filled bill: no lines, no link to the order and no
        // loading state left on.
        EXPECT_TRUE(bills.lines().isEmpty());
        EXPECT_FALSE(bills.importedOrderId());
        EXPECT_FALSE(bills.isLoading());
        // ROLLBACK TO undoes the change but keeps the savepoint open; RELEASE then removes it, so
        // the next case can use the name again.
        sql::exec(db(), "ROLLBACK TO probe");
        sql::exec(db(), "RELEASE probe");
    }
}

// The voucher date, the supplier's bill date and the product name are all given values that differ
// from what is current at reopening, so a value taken from the wrong place shows.
TEST_F(PurchaseOrderFlowTest, StoredBillReopensReadOnlyWithItsOwnReferences)
{
    bills._addItemToPurchaseCart(bills.catalogue()->at(*bills.catalogue()->indexOf(belt)), "2.5", "30");
    bills.linkSupplier(supplier(keralaSupplier));
    bills.setReferenceNumber("KS-9");
    bills.setReferenceDate(QDate(2026, 4, 28));
    bills.setVoucherDate(QDate(2026, 5, 2));
    const std::optional<QString> number = bills._submitWholesalePurchase();
    ASSERT_TRUE(number);
    const qint64 id = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {*number}).toLongLong();
    // The product is renamed after the save, so the line can show BELT only if the name comes from
    // the stored bill.
    sql::exec(db(), "UPDATE products SET name = 'BELT V2' WHERE id = ?", {belt});

    bills._handleManualClearAndNewPurchaseSession();
    EXPECT_EQ(bills.refDocDate().date(), QDate(2026, 4, 28)); // NEW keeps the bill date
    // Left on the desk so that the reopen has something to overwrite with KS-9.
    bills.setReferenceNumber("OTHER");
    ASSERT_TRUE(bills._loadHistoricalPurchaseInvoiceToWorkspace(id));
    EXPECT_EQ(lastReport(), "Inward transaction loaded successfully!");
    EXPECT_TRUE(bills.isReadOnly());
    EXPECT_FALSE(bills.canSave());
    EXPECT_EQ(bills.voucherNumber(), *number);
    EXPECT_EQ(bills.voucherDate().date(), QDate(2026, 5, 2));
    EXPECT_EQ(bills.refDocNumber(), "KS-9");
    EXPECT_EQ(bills.refDocDate().date(), QDate(2026, 4, 28));
    EXPECT_EQ(bills.supplierCardText(), "KOCHI SPARES");
    // The test sets no payment mode itself; the bill was saved with a linked supplier and comes
    // back as credit.
    EXPECT_EQ(bills.paymentMode(), "CREDIT");
    ASSERT_EQ(bills.lines().size(), 1);
    EXPECT_EQ(bills.lines()[0].name, "BELT"); // the stored name, not the product's new one
    EXPECT_DOUBLE_EQ(bills.lines()[0].quantity, 2.5);
    const PurchaseInvoice record = bills.printRecord();
    EXPECT_EQ(record.voucherNumber, *number);
    // The print record's voucherDate holds the supplier's bill date, 28 April, not the 2 May on
    // which the voucher was dated.
    EXPECT_EQ(record.voucherDate.date(), QDate(2026, 4, 28));
    EXPECT_EQ(record.state, "KERALA");

    // As on the order desk, an unknown id is refused and the bill already shown stays.
    EXPECT_FALSE(bills._loadHistoricalPurchaseInvoiceToWorkspace(4242));
    EXPECT_EQ(lastReport(), "Purchase voucher not found.");
    EXPECT_EQ(bills.voucherNumber(), *number);
}

} // namespace
