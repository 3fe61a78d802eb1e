// SAVE and UPDATE of quotations and delivery orders: the stored rows, numbering inside the transaction, the tax
// split by place of supply, and the quotation a delivery order takes over.
#include "quotations/commercial_desk_fixture.h"

#include <QDate>

namespace {

// Saves quotations and delivery orders through the desks' state objects, with no widgets, and
// reads the stored rows back to check them. A test opens a state, links a customer, adds lines
// with fill(), calls the save method and then compares the report, the counters and the tables.
// storedQuotation() supplies the quotations that delivery orders import. The expected money rests
// on fill(): 2.5 × 100 = 250 taxed at 18 % gives 45, and 1 × 50 taxed at 5 % gives 2.50, so 300
// before tax and 347.50 with it.
class Saving : public CommercialDeskTest {
protected:
    // 2.5 gears at 100.00 and one belt at 50.00 for the customer.
    template <typename Desk>
    void fill(Desk& desk, int customerCode)
    {
        desk.linkCustomer(customer(customerCode));
        desk._addCapturedLine(product(gear), "2.5", "100");
        desk._addCapturedLine(product(belt), "1", "50");
    }

    // A stored quotation for the customer; returns its id.
    qint64 storedQuotation(int customerCode)
    {
        QuotationScreenState quote;
        open(quote);
        fill(quote, customerCode);
        // The ASSERT macros of gtest need a void function, so a failed save is reported with
        // EXPECT_TRUE here and the caller gets id 0.
        EXPECT_TRUE(quote._processSaveOrUpdateQuotation()) << lastReport().toStdString();
        return quote.editingDocumentId().value_or(0);
    }
};

// Refusal, first save, a shut second save and an update all run on one state object, so each stage
// starts from what the one before left behind. The number must be taken once, at the first save,
// and stay with the row.
TEST_F(Saving, QuotationIsStoredUnderTheNextNumberAndUpdatedUnderItsOwn)
{
    QuotationScreenState quote;
    open(quote);
    // The customer is checked before the lines: with both missing only the customer report
    // appears, and the report on the empty cart comes once a customer is linked.
    EXPECT_FALSE(quote._processSaveOrUpdateQuotation());
    EXPECT_EQ(lastReport(), "Please link a customer account code first.");
    quote.linkCustomer(customer(localCustomer));
    EXPECT_EQ(quote.customerLabel(), "CHENNAI MOTORS");
    EXPECT_FALSE(quote._processSaveOrUpdateQuotation());
    EXPECT_EQ(lastReport(), "Cannot issue an empty quotation document.");
    fill(quote, localCustomer);
    quote.setNarration("  urgent  ");
    // The number on show and the counter are read before the save, because the stored number must
    // equal the one already shown and the counter must rise by exactly one.
    const QString preview = quote.voucherNumber();
    const int counterBefore = counter("QUOTATION");

    ASSERT_TRUE(quote._processSaveOrUpdateQuotation());
    EXPECT_EQ(lastReport(), "Quotation saved successfully.");
    const qint64 id = quote.editingDocumentId().value();
    QVariantMap row = document(id);
    EXPECT_EQ(row["voucher_number"].toString(), preview);
    EXPECT_EQ(quote.voucherNumber(), preview);
    EXPECT_EQ(counter("QUOTATION"), counterBefore + 1);
    EXPECT_EQ(row["voucher_type"], "QUOTATION");
    EXPECT_EQ(row["party_code"].toInt(), localCustomer);
    // 300 of goods plus 47.50 of tax. The customer is in the company's own state, so the tax is
    // halved into CGST and SGST at 23.75 each and IGST stays 0.
    EXPECT_DOUBLE_EQ(row["total_amount"].toDouble(), 347.5);
    EXPECT_DOUBLE_EQ(row["cgst_total"].toDouble(), 23.75);
    EXPECT_DOUBLE_EQ(row["sgst_total"].toDouble(), 23.75);
    EXPECT_DOUBLE_EQ(row["igst_total"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(row["vat_total"].toDouble(), 0);
    EXPECT_EQ(row["tax_enabled_at_creation"].toInt(), 1);
    EXPECT_EQ(row["payment_mode"], "CREDIT");
    EXPECT_EQ(row["voucher_direction"], "OUTWARD");
    EXPECT_EQ(row["document_status"], "OPEN");
    EXPECT_TRUE(row["parent_voucher_id"].isNull());
    EXPECT_EQ(row["narration"], "urgent");
    for (const char* blank : {"ref_doc_number", "contact_person", "contact_number"}) {
        // NULL and empty text are different values in SQL. Fields left blank must hold empty text,
        // so nullness is checked apart from the content.
        EXPECT_FALSE(row[blank].isNull()) << blank;
        EXPECT_EQ(row[blank], "") << blank;
    }
    EXPECT_EQ(row["ref_doc_date"], QDate::currentDate().toString(Qt::ISODate)); // today unless another is chosen
    EXPECT_EQ(row["valid_until"], QDate::currentDate().addDays(30).toString(Qt::ISODate));
    QList<QVariantMap> lines = items(id);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["product_id"].toLongLong(), gear);
    EXPECT_DOUBLE_EQ(lines[0]["quantity"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(lines[0]["rate"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(lines[0]["tax_amount"].toDouble(), 45);
    EXPECT_EQ(lines[0]["stock_multiplier"].toInt(), 0);
    EXPECT_EQ(lines[1]["item_name"], "BELT");
    EXPECT_DOUBLE_EQ(lines[1]["tax_amount"].toDouble(), 2.5);
    // Saved: a second SAVE does nothing.
    EXPECT_FALSE(quote.canSave());
    EXPECT_FALSE(quote._processSaveOrUpdateQuotation());
    // The refused call must not insert a copy, so the table still holds one row.
    EXPECT_EQ(rowCount("document_vouchers"), 1);

    // Reopened after a delivery order took it over: the customer moves to Kerala, a line goes, a discount comes.
    sql::exec(db(), "UPDATE document_vouchers SET posted = 1, posted_document_type = 'DELIVERY_ORDER', "
                    "posted_document_number = 'DO-9' WHERE id = ?", {id});
    // Points the desk at the stored row again, which lifts the block on saving. The cart still
    // holds both lines from the first save, so removeLine(1) below takes out the belt.
    quote.setEditingDocument(id, preview);
    EXPECT_TRUE(quote.canSave());
    quote.linkCustomer(customer(keralaCustomer));
    quote.removeLine(1);
    // AMOUNT makes the 50 a sum of money, leaving 250 − 50 = 200 to tax. Read as a percentage it
    // would leave 125.
    quote.setDiscountType("AMOUNT");
    quote.setDiscountAmountText("50");
    ASSERT_TRUE(quote._processSaveOrUpdateQuotation());
    EXPECT_EQ(lastReport(), "Quotation updated successfully.");
    EXPECT_EQ(counter("QUOTATION"), counterBefore + 1);
    EXPECT_EQ(rowCount("document_vouchers"), 1);
    row = document(id);
    EXPECT_EQ(row["voucher_number"].toString(), preview);
    EXPECT_EQ(row["party_code"].toInt(), keralaCustomer);
    EXPECT_DOUBLE_EQ(row["igst_total"].toDouble(), 36); // (250 − 50) at 18 %, across states
    EXPECT_DOUBLE_EQ(row["cgst_total"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(row["sgst_total"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(row["discount_amount"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(row["total_amount"].toDouble(), 236);
    // The update rewrites customer, lines and totals but must keep the posted mark; without it the
    // quotation could be taken over by a second delivery order.
    EXPECT_EQ(row["posted"].toInt(), 1);
    EXPECT_EQ(row["posted_document_number"], "DO-9");
    lines = items(id);
    // The stored items are replaced, not added to: one line remains and carries the whole
    // discount.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0]["discount_amount"].toDouble(), 50);
}

TEST_F(Saving, DeliveryOrderStoresNoReferenceDateByDefaultAndVatOutsideIndianGst)
{
    // The tax regime has to be in place before the desk opens, as a desk already open keeps the
    // company settings it has read until NEW.
    setCompanyTax("UAE_VAT", "DUBAI");
    DeliveryOrderScreenState order;
    open(order);
    EXPECT_EQ(order.customerLabel(), "Click to Choose Customer");
    EXPECT_FALSE(order._processSaveOrUpdateDeliveryOrder());
    EXPECT_EQ(lastReport(), "Please Select the Customer");
    order.linkCustomer(customer(localCustomer));
    EXPECT_FALSE(order._processSaveOrUpdateDeliveryOrder());
    EXPECT_EQ(lastReport(), "Delivery Order Can not be Empty");
    fill(order, localCustomer);
    order.setContactPerson(" RAVI ");
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder());
    EXPECT_EQ(lastReport(), "Delivery Order saved successfully.");
    QVariantMap row = document(*order.editingDocumentId());
    EXPECT_EQ(row["voucher_type"], "DELIVERY_ORDER");
    // A quotation saved without a chosen date gets today's; a delivery order gets NULL.
    EXPECT_TRUE(row["ref_doc_date"].isNull());
    EXPECT_EQ(row["contact_person"], "RAVI");
    // The rates are still 18 % and 5 %, so the tax is again 45 + 2.50, but all of it goes to
    // vat_total and the three GST columns add up to 0.
    EXPECT_DOUBLE_EQ(row["vat_total"].toDouble(), 47.5);
    EXPECT_DOUBLE_EQ(row["cgst_total"].toDouble() + row["sgst_total"].toDouble() + row["igst_total"].toDouble(), 0);

    // Taxes off: NEW reads the company again; nothing taxed is stored.
    sql::exec(db(), "UPDATE company_profile SET tax_enabled = 0");
    // NEW must also empty the cart: with the earlier lines still in it, the total below would be
    // 600 and not 300.
    order._handleManualClearAndNewDeliveryOrder();
    EXPECT_EQ(lastReport(), "Ready to create a new Delivery Order.");
    EXPECT_TRUE(order.canSave());
    fill(order, localCustomer);
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder());
    row = document(*order.editingDocumentId());
    EXPECT_EQ(row["tax_enabled_at_creation"].toInt(), 0);
    EXPECT_DOUBLE_EQ(row["vat_total"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(row["total_amount"].toDouble(), 300);
    for (const QVariantMap& line : items(*order.editingDocumentId()))
        EXPECT_DOUBLE_EQ(line["tax_amount"].toDouble(), 0);
}

TEST_F(Saving, DeliveryOrderWithAnImportMarksItsQuotationOnceAndAnUpdateLeavesTheMark)
{
    const qint64 quotation = storedQuotation(localCustomer);
    DeliveryOrderGeneralScreenState order;
    open(order);
    // The import is set before fill() links the customer and must outlast that step, as the parent
    // id checked below shows.
    order.setImportedQuotation(quotation);
    fill(order, localCustomer);
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder()) << lastReport().toStdString();
    const qint64 id = *order.editingDocumentId();
    EXPECT_EQ(document(id)["parent_voucher_id"].toLongLong(), quotation);
    QVariantMap marked = document(quotation);
    EXPECT_EQ(marked["posted"].toInt(), 1);
    EXPECT_EQ(marked["posted_document_type"], "DELIVERY_ORDER");
    EXPECT_EQ(marked["posted_document_number"].toString(), order.voucherNumber());

    // The mark names the first delivery order; an update rewrites the order and writes no new mark.
    sql::exec(db(), "UPDATE document_vouchers SET posted_document_number = 'KEPT' WHERE id = ?", {quotation});
    // 'KEPT' differs from the order's real number, so a mark written again by this update would
    // show up in the check below.
    order.setEditingDocument(id, order.voucherNumber());
    // Takes out the gear and leaves the belt, since an order with no lines would be refused.
    order.removeLine(0);
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder());
    EXPECT_EQ(lastReport(), "Delivery Order updated successfully.");
    EXPECT_EQ(document(quotation)["posted_document_number"], "KEPT");
    EXPECT_EQ(document(id)["parent_voucher_id"].toLongLong(), quotation);
    EXPECT_EQ(items(id).size(), 1);
}

TEST_F(Saving, AFailedSaveLeavesNoRowAndNoNumberAndSaysSo)
{
    const qint64 quotation = storedQuotation(localCustomer);
    // Two quotations are needed: one stays free, the other is marked as taken.
    const qint64 takenQuotation = storedQuotation(localCustomer);
    sql::exec(db(), "UPDATE document_vouchers SET posted = 1 WHERE id = ?", {takenQuotation});
    struct Case {
        const char* name;
        qint64 quotation;
        int customer;
    };
    // Three causes lead to the same report: the quotation is free but belongs to localCustomer, it
    // is already posted, or its id has no row. A new desk for each case keeps one failure from
    // affecting the next.
    for (const Case& c : {Case{"another customer", quotation, keralaCustomer}, Case{"already taken", takenQuotation, localCustomer},
                          Case{"no such quotation", 9999, localCustomer}}) {
        SCOPED_TRACE(c.name);
        DeliveryOrderGeneralScreenState order;
        open(order);
        order.setImportedQuotation(c.quotation);
        fill(order, c.customer);
        // Counted after the desk is opened and filled, so that only the save can account for a
        // difference.
        const int documents = rowCount("document_vouchers"), lines = rowCount("document_voucher_items");
        const int orders = counter("DELIVERY_ORDER");
        EXPECT_FALSE(order._processSaveOrUpdateDeliveryOrder());
        EXPECT_EQ(lastReport(), "Unable to save Delivery Order.\n"
                                "The selected quotation is already posted or no longer available.");
        EXPECT_EQ(rowCount("document_vouchers"), documents);
        EXPECT_EQ(rowCount("document_voucher_items"), lines);
        // The number must be given back along with the rows; a counter that moved here would leave
        // a gap in the numbering.
        EXPECT_EQ(counter("DELIVERY_ORDER"), orders);
        // This reads the free quotation in each case. In the first case it is also the one being
        // imported, so the refused import must leave no mark on it.
        EXPECT_EQ(document(quotation)["posted"].toInt(), 0);
        EXPECT_FALSE(order.editingDocumentId());
        EXPECT_TRUE(order.canSave()); // the workspace stays to be corrected and saved again
        EXPECT_EQ(order.lines().size(), 2);
    }

    // A quotation desk whose numbering has gone says so as well, and no other type's counter moves.
    QuotationScreenState quote;
    // The desk opens while its sequence row still exists, so the failure arises in the save and
    // not in the opening.
    open(quote);
    fill(quote, localCustomer);
    const int orders = counter("DELIVERY_ORDER");
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'QUOTATION'");
    EXPECT_FALSE(quote._processSaveOrUpdateQuotation());
    EXPECT_EQ(lastReport(), "Unable to save Quotation.\nVoucher sequence not configured for QUOTATION");
    EXPECT_EQ(counter("DELIVERY_ORDER"), orders);
    // Both flags must drop after a failure too, or the desk would go on counting as busy.
    EXPECT_FALSE(quote.isSaving());
    EXPECT_FALSE(quote.isLoading());
}

} // namespace
