// Reopening stored quotations and delivery orders, importing a quotation into a delivery order, the customer
// window's search, the alternates of a spare part and the print hand-off.
#include "quotations/commercial_desk_fixture.h"

#include "presentation/widgets/account_pick_dialog.h"
#include "support/pdf_text.h"

#include <QDate>

namespace {

// Adds a stored quotation to the company, made through a real desk. That desk is gone when the
// helper returns, so what a test sees afterwards comes from the database.
class Reopening : public CommercialDeskTest {
protected:
    // A stored quotation of the customer: 2.5 gears at 100.00 and a belt at 50.00, 10 % off; returns its id.
    qint64 storedQuotation(int customerCode, const QString& narration = "terms")
    {
        QuotationScreenState quote;
        open(quote);
        quote.linkCustomer(customer(customerCode));
        quote._addCapturedLine(product(gear), "2.5", "100");
        quote._addCapturedLine(product(belt), "1", "50");
        quote.setDiscountType("PERCENT");
        quote.setDiscountPercentText("10");
        quote.setNarration(narration);
        quote.setReferenceNumber("REF-9");
        quote.setContactPerson("RAVI");
        quote.setContactNumber("98400");
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning an
        // id does not allow. A failed save yields 0.
        EXPECT_TRUE(quote._processSaveOrUpdateQuotation()) << lastReport().toStdString();
        return quote.editingDocumentId().value_or(0);
    }
};

// Saves, reopens, edits and saves again. The customer is in Kerala, so the tax is IGST: 225 × 18 %
// + 45 × 5 % = 42.75 and a total of 312.75. The update must keep this split and write to the same
// row instead of adding a second document.
TEST_F(Reopening, AStoredQuotationComesBackAsSavedAndItsUpdateKeepsTheTaxSplit)
{
    const qint64 id = storedQuotation(keralaCustomer);
    const QVariantMap stored = document(id);
    // Fixed dates put in directly, so that the desk can only get them from the stored row and not
    // from its defaults.
    sql::exec(db(), "UPDATE document_vouchers SET valid_until = '2027-01-31', ref_doc_date = '2026-11-02' WHERE id = ?", {id});

    QuotationScreenState quote;
    open(quote);
    ASSERT_TRUE(quote.reopenDocument(id));
    EXPECT_EQ(quote.editingDocumentId(), id);
    EXPECT_TRUE(quote.isEditingExisting());
    EXPECT_TRUE(quote.canSave());
    EXPECT_EQ(quote.voucherNumber(), stored["voucher_number"].toString());
    EXPECT_EQ(quote.selectedPartyCode(), keralaCustomer);
    EXPECT_EQ(quote.customerLabel(), "KOCHI AUTO");
    EXPECT_EQ(quote.validUntil().date(), QDate(2027, 1, 31));
    EXPECT_EQ(quote.refDocDate().date(), QDate(2026, 11, 2));
    EXPECT_EQ(quote.refDocNumber(), "REF-9");
    EXPECT_EQ(quote.contactPerson(), "RAVI");
    EXPECT_EQ(quote.contactNumber(), "98400");
    EXPECT_EQ(quote.narration(), "terms");
    EXPECT_EQ(quote.discountType(), "PERCENT");
    // The percentage comes back as text with one decimal; the amount beside it is worked out, 10 %
    // of 300, and shown with the company's two.
    EXPECT_EQ(quote.discountPercentText(), "10.0");
    EXPECT_EQ(quote.discountAmountText(), "30.00");
    EXPECT_EQ(quote.unsavedEntries(), QString()) << "reopened as stored: leaving it loses nothing";
    EXPECT_TRUE(quote.isTaxEnabled());
    ASSERT_EQ(quote.lines().size(), 2);
    EXPECT_DOUBLE_EQ(quote.lines()[0].quantity, 2.5); // a fraction saved is a fraction reopened
    EXPECT_EQ(quote.lines()[0].unit, "PCS");
    // Compared with the row read before the reopening, so the desk and the stored document have to
    // agree whatever the figures are.
    EXPECT_DOUBLE_EQ(quote.totals()["grand_total"].toDouble(), stored["total_amount"].toDouble());

    quote.setNarration("revised");
    ASSERT_TRUE(quote._processSaveOrUpdateQuotation()) << lastReport().toStdString();
    EXPECT_EQ(lastReport(), "Quotation updated successfully.");
    // Still one voucher: the save went to the reopened id.
    EXPECT_EQ(rowCount("document_vouchers"), 1);
    const QVariantMap updated = document(id);
    EXPECT_EQ(updated["narration"], "revised");
    EXPECT_DOUBLE_EQ(updated["igst_total"].toDouble(), stored["igst_total"].toDouble()); // still across states
    EXPECT_DOUBLE_EQ(updated["cgst_total"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(updated["total_amount"].toDouble(), stored["total_amount"].toDouble());
    EXPECT_DOUBLE_EQ(items(id)[0]["quantity"].toDouble(), 2.5);
}

// The valid-until and reference dates are only shown: a quotation that stores none (older files have no valid-until)
// or one that is no date opens, shows "—", prints, and UPDATE keeps the stored text; never today.
TEST_F(Reopening, DatesOnlyShownOpenAsStoredAndAreKeptOnUpdate)
{
    const qint64 id = storedQuotation(localCustomer);
    // Nothing stored, a blank, a word, and two texts with digits that are no dates either, the
    // last one beyond the range of a double. A date reader that falls back on today or on a number
    // would be caught by one of these.
    const QList<QVariant> unread{QVariant(), QString(""), QString("abc"), QString("12,5"), QString("1e400")};
    for (const QVariant& value : unread) {
        SCOPED_TRACE(value.isNull() ? "NULL" : value.toString().toStdString());
        sql::exec(db(), "UPDATE document_vouchers SET valid_until = ?, ref_doc_date = ? WHERE id = ?", {value, value, id});
        reports.clear();

        QuotationScreenState quote;
        open(quote);
        ASSERT_TRUE(quote.reopenDocument(id)) << lastReport().toStdString();
        // An invalid date is how the desk holds "no date to show"; it must not stop the document
        // from opening or printing.
        EXPECT_FALSE(quote.validUntil().isValid());
        EXPECT_FALSE(quote.refDocDate().isValid());
        EXPECT_TRUE(quote.printDocument()) << lastReport().toStdString();

        // The narration is the one thing edited, so the update has to write the row without
        // touching dates the user never saw.
        quote.setNarration("revised");
        ASSERT_TRUE(quote._processSaveOrUpdateQuotation()) << lastReport().toStdString();
        const QVariantMap updated = document(id);
        EXPECT_EQ(updated["narration"], "revised");
        EXPECT_EQ(rowCount("document_vouchers"), 1);
        // What was not read goes back as it was stored (a blank as none).
        const auto kept = [&value](const QVariant& now) { return value.toString().isEmpty() ? now.toString().isEmpty() : now == value; };
        EXPECT_TRUE(kept(updated["valid_until"])) << updated["valid_until"].toString().toStdString();
        EXPECT_TRUE(kept(updated["ref_doc_date"])) << updated["ref_doc_date"].toString().toStdString();
    }

    // A date picked replaces what could not be read.
    QuotationScreenState quote;
    // The row still holds the last unreadable value of the loop, so this desk starts with two
    // invalid dates.
    open(quote);
    ASSERT_TRUE(quote.reopenDocument(id));
    quote.setValidUntil(QDate(2027, 3, 1));
    quote.setReferenceDate(QDate(2026, 12, 1));
    ASSERT_TRUE(quote._processSaveOrUpdateQuotation()) << lastReport().toStdString();
    // The first ten characters are the date itself; a time stored after it would not matter here.
    EXPECT_EQ(document(id)["valid_until"].toString().left(10), "2027-03-01");
    EXPECT_EQ(document(id)["ref_doc_date"].toString().left(10), "2026-12-01");
}

// Blanks out stored values one by one and checks what the desk shows in their place: a neutral
// value where there is one, the product's own unit for a missing line unit, and nothing where a
// value would be invented. The second half does the same for a delivery order.
TEST_F(Reopening, MissingValuesTakeTheDesksDefaults)
{
    const qint64 id = storedQuotation(localCustomer);
    sql::exec(db(), "UPDATE document_vouchers SET ref_doc_date = NULL, discount_type = '', discount_percent = 0, "
                    "valid_until = 'soon' WHERE id = ?", {id});
    // The line keeps its product id and stays on the document, though its product can no longer be
    // looked up.
    sql::exec(db(), "DELETE FROM products WHERE id = ?", {belt});
    // A line stored without its unit (written before lines kept one) shows the product's.
    sql::exec(db(), "UPDATE products SET unit = 'BOX' WHERE id = ?", {gear});
    sql::exec(db(), "UPDATE document_voucher_items SET unit = NULL WHERE voucher_id = ?", {id});

    QuotationScreenState quote;
    open(quote);
    // Changed after the desk has loaded, so the date expected below shows that reopening reads the
    // row afresh and does not use what was there at loading time.
    sql::exec(db(), "UPDATE document_vouchers SET valid_until = '2027-02-01' WHERE id = ?", {id});
    ASSERT_TRUE(quote.reopenDocument(id));
    EXPECT_FALSE(quote.refDocDate().isValid()); // none stored: none made up
    EXPECT_EQ(quote.validUntil().date(), QDate(2027, 2, 1));
    // A blank type with a percentage of 0 means no discount.
    EXPECT_EQ(quote.discountType(), "NONE");
    EXPECT_EQ(quote.discountPercentText(), "0.0");
    EXPECT_EQ(quote.lines()[0].unit, "BOX");
    EXPECT_EQ(quote.lines()[1].unit, ""); // no unit is made up for a product that is gone
    EXPECT_EQ(quote.lines()[1].productId, belt);

    // A delivery order without a reference date keeps none, and keeps the quotation it was made from.
    DeliveryOrderGeneralScreenState order;
    open(order);
    order.linkCustomer(customer(localCustomer));
    order._addCapturedLine(product(gear), "1", "100");
    // Links the order to the quotation without copying its lines; the link has to be stored with
    // the order and come back on reopening.
    order.setImportedQuotation(id);
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder()) << lastReport().toStdString();
    const qint64 orderId = order.editingDocumentId().value();
    DeliveryOrderGeneralScreenState again;
    open(again);
    ASSERT_TRUE(again.reopenDocument(orderId));
    EXPECT_FALSE(again.refDocDate().isValid());
    EXPECT_EQ(again.importedQuotationId(), id);
    // Unlike the quotation desk, this one does not report an existing document here although it
    // holds its id. Code that needs to know which document is open has to ask editingDocumentId().
    EXPECT_FALSE(again.isEditingExisting());
    EXPECT_EQ(again.editingDocumentId(), orderId);

    // A document that is not of the desk's kind is not reopened.
    EXPECT_FALSE(again.reopenDocument(id));
    EXPECT_EQ(again.editingDocumentId(), orderId);
}

// The stored flag decides when there is one: a number other than 0 and the word TRUE mean on,
// another word means off even beside a VAT of 5. Without a flag the stored taxes decide: VAT 5
// means taxed, 0 means not.
TEST_F(Reopening, SavedTaxChoice)
{
    struct Case {
        QVariant flag;
        double vat;
        bool on;
    };
    const QList<Case> cases{{0, 5, false},       {1, 0, true},           {1.7, 0, true},
                            {QString("TRUE"), 0, true}, {QString("yes"), 5, false},
                            {QVariant(), 5, true}, {QVariant(), 0, false}};
    for (const Case& c : cases) {
        // The CGST is NULL and the other tax columns are absent, so the reader has to take both as
        // no tax.
        const QVariantMap header{{"tax_enabled_at_creation", c.flag}, {"vat_total", c.vat}, {"cgst_total", QVariant()}};
        EXPECT_EQ(CommercialDeskState::_readSavedTaxEnabled(header), c.on) << c.flag.toString().toStdString();
    }
}

// Follows a quotation from the list to the saved order. The customer must be chosen first, since
// the list and the import are both tied to it. Importing fills the desk but stores nothing; the
// quotation is marked as posted when the order is saved.
TEST_F(Reopening, ImportCopiesTheCustomersOpenQuotationIntoANewOrder)
{
    const qint64 first = storedQuotation(localCustomer, "first");
    const qint64 second = storedQuotation(localCustomer, "second");
    // Belongs to the other customer and must not appear in the list of the local one.
    storedQuotation(keralaCustomer);

    DeliveryOrderScreenState order;
    open(order);
    EXPECT_FALSE(order._importQuotationToDeliveryOrder(first));
    EXPECT_EQ(lastReport(), "Please select the customer before importing a quotation.");
    order.linkCustomer(customer(localCustomer));
    const QList<QVariantMap> listed = order.quotationsToImport();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]["id"].toLongLong(), second); // newest first
    EXPECT_EQ(listed[0]["party_name"], "CHENNAI MOTORS");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString firstNumber = document(first)["voucher_number"].toString();
    // Both ends of the date range are inclusive, as today alone finds today's quotation; the
    // number is found despite the blanks around it.
    EXPECT_EQ(order.quotationsToImport(CommercialDocuments::QuotationSearch{QDate::currentDate(), QDate::currentDate(),
                                                                            " " + firstNumber + " "})
                  .size(),
              1);
    EXPECT_TRUE(order.quotationsToImport(CommercialDocuments::QuotationSearch{QDate::currentDate().addDays(1),
                                                                              QDate::currentDate().addDays(2), ""})
                    .isEmpty());

    // Remembered to show that the import neither uses up nor changes the order's number; after
    // saving, the quotation carries this very number as the document it was posted to.
    const QString preview = order.voucherNumber();
    ASSERT_TRUE(order._importQuotationToDeliveryOrder(first)) << lastReport().toStdString();
    EXPECT_EQ(lastReport(), "Quotation " + firstNumber + " imported. Review and save the Delivery Order.");
    EXPECT_EQ(order.importedQuotationId(), first);
    EXPECT_FALSE(order.editingDocumentId());
    EXPECT_EQ(order.voucherNumber(), preview);
    // The order refers to the quotation's own number and date; the "REF-9" the quotation carried
    // is not passed on.
    EXPECT_EQ(order.refDocNumber(), firstNumber);
    EXPECT_EQ(order.refDocDate().date().toString(Qt::ISODate), today);
    EXPECT_EQ(order.narration(), "first");
    EXPECT_EQ(order.contactPerson(), "RAVI");
    EXPECT_EQ(order.discountType(), "PERCENT");
    EXPECT_EQ(order.discountPercentText(), "10.0");
    EXPECT_EQ(order.unsavedEntries(), "2 lines and the typed details") << "an imported order is not saved yet";
    ASSERT_EQ(order.lines().size(), 2);
    EXPECT_DOUBLE_EQ(order.lines()[0].quantity, 2.5);
    EXPECT_FALSE(order.storedTotals()); // worked out afresh
    // Worked out again from the copied lines and discount, the total equals the stored one: 270 +
    // 42.76 = 312.76 within the state.
    EXPECT_DOUBLE_EQ(order.totals()["grand_total"].toDouble(), document(first)["total_amount"].toDouble());
    EXPECT_TRUE(order.canSave());

    // Importing again replaces the first quotation; saving takes over only the second.
    ASSERT_TRUE(order._importQuotationToDeliveryOrder(second));
    EXPECT_EQ(order.narration(), "second");
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder()) << lastReport().toStdString();
    // The quotation imported last is posted; the first one, replaced on the desk before saving,
    // stays open and can still be imported.
    EXPECT_EQ(document(second)["posted"].toInt(), 1);
    EXPECT_EQ(document(second)["posted_document_number"].toString(), preview);
    EXPECT_EQ(document(first)["posted"].toInt(), 0);
    EXPECT_EQ(order.quotationsToImport().size(), 1);
}

// An import has to pass its checks before it changes the desk, because a refusal must leave the
// user's own entries as they were. After the refusals comes the opposite case: an import that
// succeeds but has a problem to report.
TEST_F(Reopening, ImportRefusesQuotationsThatCannotBeTakenOver)
{
    const qint64 posted = storedQuotation(localCustomer);
    sql::exec(db(), "UPDATE document_vouchers SET posted = 1 WHERE id = ?", {posted});
    const qint64 kerala = storedQuotation(keralaCustomer);
    const qint64 empty = storedQuotation(localCustomer);
    // The header stays without lines, so this quotation is still listed as open and is refused
    // only when it is imported.
    sql::exec(db(), "DELETE FROM document_voucher_items WHERE voucher_id = ?", {empty});

    // An unknown id gets the same message as a posted quotation; the other two have their own.
    const struct {
        qint64 id;
        QString message;
    } cases[] = {{posted, "This quotation has already been posted or is no longer available."},
                 {9999, "This quotation has already been posted or is no longer available."},
                 {kerala, "The quotation belongs to a different customer account."},
                 {empty, "The selected quotation contains no line items."}};
    DeliveryOrderGeneralScreenState order;
    open(order);
    order.linkCustomer(customer(localCustomer));
    // A line typed by the user, which has to survive each refusal below.
    order._addCapturedLine(product(belt), "3", "50");
    for (const auto& c : cases) {
        EXPECT_FALSE(order._importQuotationToDeliveryOrder(c.id));
        EXPECT_EQ(lastReport().toStdString(), ("Unable to import quotation.\n" + c.message).toStdString());
        EXPECT_EQ(reportTypes.last(), ToastType::error);
        EXPECT_FALSE(order.importedQuotationId());
        ASSERT_EQ(order.lines().size(), 1); // the desk is as it was
        EXPECT_FALSE(order.isLoading());
    }
    EXPECT_EQ(order.quotationsToImport().size(), 1); // only the one without lines is open

    // A next number that cannot be read: the quotation is on the desk, and the message says what is there and why
    // no number is shown (never "Unable to import" over a desk that holds it).
    const qint64 open = storedQuotation(localCustomer);
    const QString openNumber = document(open)["voucher_number"].toString();
    // Renaming the sequence makes the next order number unreadable while the quotation itself
    // stays importable. It is renamed back right after the call.
    sql::exec(db(), "UPDATE voucher_sequences SET voucher_type = 'X' WHERE voucher_type = 'DELIVERY_ORDER'");
    EXPECT_TRUE(order._importQuotationToDeliveryOrder(open));
    sql::exec(db(), "UPDATE voucher_sequences SET voucher_type = 'DELIVERY_ORDER' WHERE voucher_type = 'X'");
    EXPECT_EQ(reportTypes.last(), ToastType::error);
    // The cause follows after the line break and is left out of the comparison.
    EXPECT_TRUE(lastReport().startsWith("Quotation " + openNumber + " is on the desk as a new Delivery Order, but the next "
                                        "Delivery Order number could not be read, so none is shown.\n"))
        << lastReport().toStdString();
    EXPECT_EQ(order.importedQuotationId(), open);
    // Empty and not the number shown before, which could otherwise be taken for a valid one.
    EXPECT_EQ(order.voucherNumber(), "");
    EXPECT_EQ(order.refDocNumber(), openNumber);
    EXPECT_FALSE(order.isLoading());
}

// The window's search looks for the text inside the name or the code, ignoring case and outer
// blanks; an empty text lists everything. The last part checks which accounts reach the desk in
// the first place.
TEST_F(Reopening, CustomerWindowSearch)
{
    const QList<QVariantMap> customers{{{"code", 100001}, {"name", "Chennai Motors"}},
                                       {{"code", 100020}, {"name", "KOCHI AUTO"}},
                                       {{"code", 210001}, {"name", QVariant()}}};
    const auto codes = [&](const QString& text) {
        QList<int> found;
        for (const QVariantMap& account : accountsByNameOrCode(customers, text))
            found << account["code"].toInt();
        return found;
    };
    EXPECT_EQ(codes(""), (QList<int>{100001, 100020, 210001}));
    EXPECT_EQ(codes("  MOTORS "), QList<int>{100001});
    EXPECT_EQ(codes("auto"), QList<int>{100020});
    // Found in the middle or at the end of a code too: 100001 and 210001 contain "0001", 100020
    // does not. The second hit has no name, which must not keep it from being found by its code.
    EXPECT_EQ(codes("0001"), (QList<int>{100001, 210001}));
    EXPECT_TRUE(codes("zzz").isEmpty());

    // Only accounts of type CUSTOMER, exactly so, are offered.
    sql::exec(db(), "UPDATE chart_of_accounts SET account_type = 'customer' WHERE code = ?", {keralaCustomer});
    // Opened after the change, since the customers are read when the desk loads.
    QuotationScreenState quote;
    open(quote);
    ASSERT_EQ(quote.customers().size(), 1);
    EXPECT_EQ(quote.customers()[0]["code"].toInt(), localCustomer);
}

// Alternates are looked up by item code: the product's group is read from its alternate code, then
// the products with exactly that group are listed, the product itself among them.
TEST_F(Reopening, AlternatesAreTheProductsOfTheSameGroup)
{
    // Gives a product its item code and its group in one step.
    const auto coded = [&](qint64 id, const QString& code, const QVariant& group) {
        sql::exec(db(), "UPDATE products SET item_code = ?, alternate_code = ? WHERE id = ?", {code, group, id});
    };
    const qint64 pulley = addProduct("PULLEY", 1, 10, 20);
    coded(gear, "G-1", "GRP");
    coded(belt, "B-1", "GRP ");
    coded(pulley, "P-1", "GRP");
    const auto names = [](const QString& code) {
        QStringList found;
        for (const QVariantMap& row : CommercialDeskState::alternatesOf(code))
            found << row["name"].toString();
        return found;
    };
    EXPECT_EQ(names("G-1"), (QStringList{"GEAR", "PULLEY"}));
    EXPECT_EQ(names("B-1"), QStringList{"BELT"}); // a code padded with a blank is a group of its own
    // A group of blanks is no group to share; the product is then listed alone.
    coded(pulley, "P-1", "  ");
    EXPECT_EQ(names("P-1"), QStringList{"PULLEY"});
    // No product has this code, so the list is empty and there is no error.
    EXPECT_TRUE(names("N/A").isEmpty());
}

// Follows one order through its states: unsaved and not printable, saved and locked, reopened and
// editable, then cleared by NEW. Printing takes the stored document in both the locked and the
// reopened state, so paper and database cannot differ.
TEST_F(Reopening, ASavedDocumentIsReadOnlyUntilNewOrOpenAndPrintPrintsWhatIsStored)
{
    // An address and tax number to find in the record, and a blank phone to show how a missing
    // value is passed on.
    sql::exec(db(), "UPDATE chart_of_accounts SET address = 'MG ROAD', phone = '', gstin = '32AAA' WHERE code = ?",
              {keralaCustomer});
    DeliveryOrderGeneralScreenState order;
    open(order);
    order.linkCustomer(customer(keralaCustomer));
    order._addCapturedLine(product(gear), "2.5", "100");
    // The line is on the desk but not stored, and there is no document id to print yet.
    EXPECT_FALSE(order.printDocument());
    EXPECT_EQ(lastReport(), "Please open or save a Delivery Order before printing.");
    EXPECT_EQ(reportTypes.last(), ToastType::error);
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder());
    const QString number = order.voucherNumber();

    // Saved: every change is refused, so SAVE being shut hides no edit.
    EXPECT_TRUE(order.isReadOnly());
    EXPECT_FALSE(order.setDiscountType("AMOUNT"));
    EXPECT_FALSE(order.setDiscountAmountText("25"));
    EXPECT_FALSE(order._addCapturedLine(product(belt), "1", "50"));
    EXPECT_FALSE(order.removeLine(0));
    // These calls give no result to check here, so the refusal is read from the desk's state
    // below: the customer, contact and lines are unchanged.
    order.linkCustomer(customer(localCustomer));
    order.setContactPerson("RAVI");
    order.setValidUntil(QDate(2030, 1, 1));
    EXPECT_EQ(order.selectedPartyCode(), keralaCustomer);
    EXPECT_TRUE(order.contactPerson().isEmpty());
    EXPECT_EQ(order.lines().size(), 1);
    EXPECT_EQ(order.discountType(), "NONE");

    // The record that goes to print joins the order with the customer's account: address, tax
    // number and state are taken from there, and the state becomes the place of supply.
    const DeliveryOrder record = order.deliveryOrderRecord();
    EXPECT_EQ(record.voucherNumber, number);
    EXPECT_EQ(record.customerName, "KOCHI AUTO");
    EXPECT_EQ(record.address, "MG ROAD");
    EXPECT_EQ(record.phone, ""); // not stored: left out of the print, never "N/A"
    EXPECT_EQ(record.taxNumber, "32AAA");
    EXPECT_EQ(record.email, "");
    EXPECT_EQ(record.placeOfSupply, "KERALA");
    ASSERT_EQ(record.lines.size(), 1);
    EXPECT_DOUBLE_EQ(record.lines[0].quantity, 2.5);
    EXPECT_EQ(record.lines[0].productId, gear);

    std::optional<QByteArray> pdf = order.printDocument();
    ASSERT_TRUE(pdf);
    // The pages are joined so that a text is found on whichever page it was printed.
    QString text = pdfPageTexts(*pdf).join('\n');
    EXPECT_TRUE(text.contains("2.5")) << text.toStdString(); // the fraction is printed
    EXPECT_TRUE(text.contains("IGST")) << text.toStdString(); // split as saved: across states
    EXPECT_FALSE(text.contains("N/A")) << text.toStdString(); // no contact nobody stored

    // OPEN for editing: the desk takes changes again, but PRINT prints the stored order, not the unsaved edits.
    DeliveryOrderGeneralScreenState again;
    open(again);
    ASSERT_TRUE(again.reopenDocument(order.editingDocumentId().value()));
    EXPECT_FALSE(again.isReadOnly());
    // Both edits would show in a print of the desk: a BELT line, and CGST with SGST in place of
    // IGST for the customer in Tamil Nadu.
    ASSERT_TRUE(again._addCapturedLine(product(belt), "3", "50"));
    again.linkCustomer(customer(localCustomer));
    pdf = again.printDocument();
    ASSERT_TRUE(pdf);
    text = pdfPageTexts(*pdf).join('\n');
    EXPECT_TRUE(text.contains(number)) << text.toStdString();
    EXPECT_FALSE(text.contains("BELT")) << text.toStdString();
    EXPECT_TRUE(text.contains("IGST")) << text.toStdString();
    // Printing a reopened document does not lock it or end the editing.
    EXPECT_TRUE(again.canSave());

    // A print that fails says why.
    ASSERT_TRUE(db().transaction());
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'DELIVERY_ORDER'");
    EXPECT_FALSE(again.printDocument());
    db().rollback();
    EXPECT_EQ(reportTypes.last(), ToastType::error);
    EXPECT_EQ(lastReport(), "Unable to print the Delivery Order.\nVoucher configuration not found for DELIVERY_ORDER");

    // NEW: an empty, editable document.
    order._handleManualClearAndNewDeliveryOrder();
    EXPECT_FALSE(order.isReadOnly());
    EXPECT_TRUE(order.lines().isEmpty());
    EXPECT_TRUE(order._addCapturedLine(product(gear), "1", "100"));

    // One voucher is stored, so the update without a condition names just that one. Slashes cannot
    // stand in a file name and become underscores.
    sql::exec(db(), "UPDATE document_vouchers SET voucher_number = 'DO/2026/0012'");
    DeliveryOrderGeneralScreenState named;
    open(named);
    ASSERT_TRUE(named.reopenDocument(again.editingDocumentId().value()));
    EXPECT_EQ(named.printFileName(), "DeliveryOrder_DO_2026_0012.pdf");
    QuotationScreenState quote;
    // This desk was never loaded: the file name needs its kind and the number alone. The hyphen in
    // the number is kept.
    quote.setVoucherNumber("QUO/26-27/0007");
    EXPECT_EQ(quote.printFileName(), "Quotation_QUO_26-27_0007.pdf");
}

} // namespace
