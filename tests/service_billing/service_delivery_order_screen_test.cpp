/*
 * Tests the service delivery order desk from job card to stored voucher, partly on its state
 * object and partly on the real screen. The usual path is to choose a job card, which sets the
 * customer, add lines by hand or import a quotation, and save, which gives the order its number
 * and id; it can then be reopened by id, updated or printed. Results are read back from the
 * database as well as from the state, because a reopened order keeps its stored tax figures until
 * something changes them. An imported quotation is marked as posted only when the order is saved.
 */
#include "support/books_checker.h"
#include "support/pdf_text.h"
#include "support/trading_company.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/key_focus.h"
#include "presentation/service_billing/service_delivery_order_screen.h"
#include "presentation/service_billing/service_quotation_import_dialog.h"
#include "presentation/service_billing/service_workspace_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Gives a test a company with job cards, a state ready for use and the messages it reported. Tests
// that build a second state hand it the same report, so reports.last() is the newest message of
// either.
class ServiceDeliveryOrderTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        // At 18 % a customer in the company's own state pays 9 % CGST and 9 % SGST, one in another
        // state 18 % IGST. ACME WORKS is added without a region and is taxed as local, KOCHI
        // MARINE is in KERALA, so moving an order between them changes the tax split.
        sql::exec(db(), "UPDATE company_profile SET tax_enabled = 1, tax_rate = 18, tax_regime = 'INDIAN_GST', state_region = 'TAMIL NADU'");
        addCustomer(100001, "ACME WORKS");
        addCustomer(100002, "KOCHI MARINE", "KERALA");
        // JC-101 and JC-104 share a customer, JC-102 has another, and JC-103 names a code without
        // an account. The checks on customer names and on keeping an imported quotation depend on
        // this mix.
        const std::tuple<const char*, const char*, QVariant> jobs[] = {
            {"JC-101", "Pump overhaul", 100001}, {"JC-102", "Hull survey", 100002}, {"JC-103", "Walk-in", 300007}, {"JC-104", "Gate", 100001}};
        for (const auto& [number, title, customer] : jobs)
            sql::insert(db(), "job_card", {{"job_no", number}, {"job_title", title}, {"job_date", "2026-05-01"}, {"customer_code", customer}});
        state.setUserReport(&report);
        // Comes last so that the state reads the tax profile set above; a test that changes the
        // rate later calls it again.
        state._bootstrapServiceChargesEngine();
    }
    // Searches the list the state holds, not the table; an unknown number gives an empty map.
    QVariantMap job(const QString& number) const
    {
        for (const QVariantMap& row : state.jobList())
            if (row.value("job_no") == number)
                return row;
        return {};
    }
    // Fills the entry fields and adds the line. The outcome of the add is not looked at, so a
    // caller that depends on the line has to check the lines or the total.
    void addLine(ServiceDocumentState& document, const char* description, const char* quantity, const char* rate)
    {
        document.setDescriptionText(description);
        document.setQuantityText(quantity);
        document.setRateText(rate);
        document.commitDeskLine();
    }
    QVariantMap stored(qint64 id) { return sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {id}).value(); }
    int orders() { return sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SERVICE_DELIVERY_ORDER'").toInt(); }
    // A service quotation of the customer with its lines; returns its id.
    qint64 quotation(int customer, const QList<QVariantMap>& lines, const QString& refDocDate = QString(), double percentOff = 0)
    {
        JobQueries::ServiceDocumentFields fields;
        double subtotal = 0;
        for (const QVariantMap& l : lines)
            subtotal += l.value("amount").toDouble();
        // Without a percentage the discount fields keep their defaults. With 5 on a subtotal of
        // 1150 the discount is 57.50 and the total 1092.50.
        if (percentOff > 0) {
            fields.discountType = "PERCENT";
            fields.discountPercent = percentOff;
            fields.discountAmount = subtotal * percentOff / 100;
        }
        fields.grandTotal = subtotal - fields.discountAmount; // stored untaxed, as its lines make it
        fields.partyCode = customer;
        fields.voucherDate = QDateTime(QDate(2026, 5, 3), QTime(10, 0));
        fields.lines = lines;
        fields.refDocNumber = "RFQ-7";
        fields.refDocDate = refDocDate;
        fields.contactPerson = "Ravi";
        fields.narration = "Quoted scope";
        // Committing returns the voucher number, while the tests pick and mark by id, so the id is
        // looked up by the number.
        const QString number = JobQueries::commitServiceQuotationTransaction(fields);
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }
    static QVariantMap line(const char* description, double quantity, double rate)
    {
        return {{"cost_head", "LABOUR"}, {"description", description}, {"quantity", quantity}, {"rate", rate}, {"amount", quantity * rate}};
    }
    // Whether a quotation was taken, and by which document, as one text: "0 - -" while it is open.
    QString marks(qint64 id)
    {
        return rowsAsText({stored(id)}, {"posted", "posted_document_type", "posted_document_number"}).value(0);
    }

    ServiceDeliveryOrderScreenState state;
    QList<std::pair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(ServiceDeliveryOrderTest, SaveStoresTheOrderThenUpdatesItUnderItsNumberAndNewStartsAgain)
{
    BooksChecker books(db());
    addLine(state.document(), "Strip-down", "2", "450");
    EXPECT_FALSE(state._commitServiceVoucherTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, ServiceDeliveryOrderScreenState::refusal));

    // A job card whose customer is no account shows no name.
    state.selectJob(job("JC-103"));
    EXPECT_EQ(state.customerName(), "");
    EXPECT_EQ(state.document().customerCode(), 300007);

    state.selectJob(job("JC-101"));
    EXPECT_EQ(state.document().jobCardText(), "JC-101 | Pump overhaul");
    EXPECT_EQ(state.customerName(), "ACME WORKS");
    // A narration of blanks counts as none and gets the standard text on saving; the contact's
    // outer blanks are cut off too, as the stored row shows.
    state.document().setNarration("   ");
    state.setContactPerson(" Ravi ");
    state.setRefDocDate(QDate(2026, 5, 2));
    ASSERT_TRUE(state._commitServiceVoucherTransaction());
    const QString number = state.document().savedNumber();
    const qint64 id = *state.document().savedId();
    EXPECT_EQ(number, "SDO/26-27/0001");
    EXPECT_EQ(state.numberDisplay(), number);
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Service Delivery Order Voucher %1 successfully Saved!").arg(number)));
    // 2 at 450 make 900; 9 % of that twice is 81 and 81, together 1062.
    EXPECT_EQ(rowsAsText({stored(id)}, {"party_code", "total_amount", "cgst_total", "sgst_total", "tax_enabled_at_creation",
                                        "ref_doc_date", "contact_person", "posted", "narration"}),
              QStringList({"100001 1062 81 81 1 2026-05-02 Ravi 0 Labour charges applied to Job Card Reference: JC-101"}));

    // Saved again: the same row under the same number, with the update's standard narration.
    addLine(state.document(), "Reassembly", "1", "100");
    ASSERT_TRUE(state._commitServiceVoucherTransaction());
    EXPECT_EQ(reports.last().second, QString("Service Delivery Order Voucher %1 successfully updated!").arg(number));
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(rowsAsText({stored(id)}, {"voucher_number", "total_amount", "narration"}),
              QStringList({number + " 1180 Service Delivery Order updated for Job No: JC-101"}));
    EXPECT_TRUE(books.booksAreSound());

    // NEW keeps the date and discount type, empties the rest and shows the next number.
    state.document().setPostingDate(QDate(2026, 6, 1));
    // Type and value are both set, so the checks below tell the one that is kept (AMOUNT) from the
    // one that is emptied (5).
    state.document().setDiscountType("AMOUNT");
    state.document().setDiscountAmountText("5");
    state.startNew();
    EXPECT_FALSE(state.document().savedId());
    EXPECT_FALSE(state.jobNumber());
    EXPECT_EQ(state.document().jobCardText(), ServiceDeliveryOrderScreenState::jobPrompt);
    EXPECT_TRUE(state.document().lines().isEmpty());
    EXPECT_FALSE(state.refDocDate());
    EXPECT_EQ(state.contactPerson(), "");
    EXPECT_EQ(state.document().postingDate(), QDate(2026, 6, 1));
    EXPECT_EQ(state.document().discountType(), "AMOUNT");
    EXPECT_EQ(state.document().discountAmountText(), "");
    EXPECT_EQ(state.numberDisplay(), "SDO/26-27/0002");
}

TEST_F(ServiceDeliveryOrderTest, ReopenedOrderKeepsItsStoredFiguresUntilALineTheDiscountOrTheJobChanges)
{
    state.selectJob(job("JC-101"));
    addLine(state.document(), "Strip-down", "1", "1000");
    ASSERT_TRUE(state._commitServiceVoucherTransaction());
    const qint64 id = *state.document().savedId();
    // Figures stored at another rate, a rate changed since, a reference date that is no date.
    sql::exec(db(), "UPDATE inventory_vouchers SET cgst_total = 60, sgst_total = 60, total_amount = 1120, "
                    "ref_doc_date = 'soon' WHERE id = ?", {id});
    // Three rates are now in play: 18 % when the order was saved, 12 % in the stored figures (120
    // on 1000) and 5 % in the profile. A total of 1120 can therefore only be the stored one; a
    // fresh count would give 1050.
    sql::exec(db(), "UPDATE company_profile SET tax_rate = 5");

    ServiceDeliveryOrderScreenState reopened;
    reopened.setUserReport(&report);
    reopened._bootstrapServiceChargesEngine();
    ASSERT_TRUE(reopened._loadHistoricalServiceDeliveryOrder(id));
    EXPECT_EQ(reopened.document().jobCardText(), "Pump overhaul");
    EXPECT_EQ(reopened.customerName(), "ACME WORKS");
    EXPECT_FALSE(reopened.refDocDate());
    EXPECT_FALSE(reopened.document().isPosted());
    EXPECT_EQ(reopened.document().totals().grandTotal, 1120);
    // Saving with nothing changed must write the old figures back, not count them anew.
    ASSERT_TRUE(reopened._commitServiceVoucherTransaction());
    EXPECT_EQ(rowsAsText({stored(id)}, {"cgst_total", "sgst_total", "total_amount"}), QStringList({"60 60 1120"}));

    // A customer in another state: the tax is split afresh as IGST at today's rate.
    reopened.selectJob(job("JC-102"));
    // The job change clears the stored totals, so from here they are computed: 5 % of 1000 is 50.
    EXPECT_FALSE(reopened.document().storedTotals());
    const ServiceTotals moved = reopened.document().totals();
    EXPECT_EQ(std::tuple(moved.cgst, moved.igst, moved.grandTotal), std::tuple(0.0, 50.0, 1050.0));
    ASSERT_TRUE(reopened._commitServiceVoucherTransaction());
    EXPECT_EQ(rowsAsText({stored(id)}, {"party_code", "cgst_total", "igst_total", "total_amount"}), QStringList({"100002 0 50 1050"}));

    // Reopened again, a discount change drops the stored figures too.
    sql::exec(db(), "UPDATE company_profile SET tax_rate = 18");
    // This takes up the 18 %; the load must then still show 1050, the total stored at 5 %.
    reopened._bootstrapServiceChargesEngine();
    ASSERT_TRUE(reopened._loadHistoricalServiceDeliveryOrder(id));
    EXPECT_EQ(reopened.document().totals().grandTotal, 1050);
    reopened.document().setDiscountPercentText("10");
    // 1000 less 10 % is 900, and 18 % of that is 162.
    EXPECT_EQ(reopened.document().totals().grandTotal, 1062);

    // No voucher has this id. The failed load is reported and leaves the open order in place under
    // its own id.
    EXPECT_FALSE(reopened._loadHistoricalServiceDeliveryOrder(id + 40));
    EXPECT_TRUE(reports.last().second.startsWith("Failed to reload Service Delivery Order.\n"));
    EXPECT_EQ(reopened.document().savedId(), id);
}

TEST_F(ServiceDeliveryOrderTest, PostedOrderOpensLockedAndStillPrints)
{
    ServiceDeliveryOrderScreen screen;
    screen.show();
    ServiceDeliveryOrderScreenState& shown = screen.state();
    ServiceWorkspacePanel* workspace = screen.desk()->workspace();
    EXPECT_EQ(screen.numberValue()->text(), "SDO/26-27/0001");
    EXPECT_FALSE(screen.importButton()->isEnabled());
    // job() reads the fixture's state, while the screen has one of its own, so the card is looked
    // up in the screen's list.
    for (const QVariantMap& row : shown.jobList())
        if (row.value("job_no") == "JC-101")
            shown.selectJob(row);
    EXPECT_EQ(screen.customerField()->text(), "ACME WORKS");
    EXPECT_TRUE(screen.importButton()->isEnabled());
    addLine(shown.document(), "Work", "1", "100");
    EXPECT_EQ(workspace->saveButton()->text(), "SAVE DELIVERY ORDER");
    EXPECT_FALSE(workspace->printButton()->isEnabled());
    workspace->saveButton()->click();
    EXPECT_EQ(workspace->saveButton()->text(), "UPDATE DELIVERY ORDER");
    EXPECT_TRUE(workspace->printButton()->isEnabled());

    // Billed by an invoice: reopened with the notice, locked against saving, printed from what is stored.
    const qint64 id = *shown.document().savedId();
    // Written past the screen, which learns of it only by the reload that follows.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = '1', posted_document_number = 'SI/1' WHERE id = ?", {id});
    ASSERT_TRUE(shown._loadHistoricalServiceDeliveryOrder(id));
    EXPECT_TRUE(shown.document().isPosted());
    EXPECT_FALSE(workspace->saveButton()->isVisible());
    addLine(shown.document(), "Extra", "1", "50");
    EXPECT_FALSE(shown._commitServiceVoucherTransaction());
    // 118 is the 100 of the one saved line with 18 % tax; the extra 50 must not have reached the
    // row.
    EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE id = ?", {id}).toDouble(), 118);

    QList<std::pair<QByteArray, QString>> previews;
    // Takes the place of the preview page: it keeps the PDF for the checks and reports itself
    // closed at once, so nothing waits for a person.
    shown.setPreviewPage([&](const QByteArray& pdf, const QString& fileName, std::function<void()> closed) {
        previews << std::pair{pdf, fileName};
        closed();
    });
    workspace->printButton()->click();
    ASSERT_EQ(previews.size(), 1);
    // The slashes of the order number become underscores, since a file name cannot hold them.
    EXPECT_EQ(previews[0].second, "Service_Delivery_Order_SDO_26-27_0001.pdf");
    const QString printed = pdfPageTexts(previews[0].first).join("\n");
    EXPECT_TRUE(printed.contains("Work"));
    EXPECT_FALSE(printed.contains("Extra"));

    shown.startNew();
    EXPECT_FALSE(shown.document().isPosted());
    EXPECT_TRUE(workspace->saveButton()->isVisible());
    EXPECT_EQ(screen.numberValue()->text(), "SDO/26-27/0002");
}

TEST_F(ServiceDeliveryOrderTest, QuotationImportOffersOnlyTheCustomersOpenQuotations)
{
    // The refusals come in order: first the missing job card, then, with a customer known, the
    // lack of quotations. The loading flag must be off again after a refusal.
    EXPECT_FALSE(state.beginQuotationImport());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Please select a Job Card before importing a quotation.")));
    state.selectJob(job("JC-101"));
    EXPECT_FALSE(state.beginQuotationImport());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("No Service Quotations are available for import.")));
    EXPECT_FALSE(state.isLoading());

    // Of the three only the first can be picked: the second belongs to another customer, the third
    // to the right one, and both of these are marked as posted below.
    const qint64 open = quotation(100001, {line("Survey", 2, 500), line("Report", 1, 150)}, "2026-05-01", 5);
    const qint64 other = quotation(100002, {line("Hull", 1, 900)});
    const qint64 taken = quotation(100001, {});
    // The blank document type makes the row say "another document" where a type would stand,
    // beside the number SDO/9.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1, posted_document_type = ' ', posted_document_number = 'SDO/9' "
                    "WHERE id IN (?, ?)", {taken, other});
    const auto listed = state.beginQuotationImport();
    ASSERT_TRUE(listed && listed->size() == 3);
    EXPECT_FALSE(state.isLoading());
    // Keyed by id, so the checks do not depend on the order in which the quotations are listed.
    QMap<qint64, QVariantMap> rows;
    for (const QVariantMap& row : *listed)
        rows[row.value("id").toLongLong()] = row;

    // Rows of other customers and posted rows are shown but cannot be picked; a posted row of another customer
    // says both.
    ServiceQuotationImportDialog dialog(state, *listed, nullptr);
    for (int row = 0; row < listed->size(); ++row)
        EXPECT_EQ(bool(dialog.list()->item(row)->flags() & Qt::ItemIsEnabled), listed->at(row).value("id").toLongLong() == open);
    EXPECT_EQ(ServiceQuotationImportDialog::rowLines(rows[other], false, state.document()),
              QStringList({"KOCHI MARINE", "Date: 2026-05-03   •   Total: ₹ 900.00", "✓ Already posted to another document SDO/9",
                           "Customer does not match the selected Job Card."}));

    // A pick is checked again against what is stored.
    addLine(state.document(), "Typed by hand", "1", "10");
    // The row handed in claims the right customer, while the stored one is still 100002. This
    // quotation is posted as well, but the customer is the reason given.
    QVariantMap moved = rows[other];
    moved["party_code"] = 100001;
    EXPECT_FALSE(state.pickQuotation(moved));
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("The quotation belongs to a different customer.")));
    QVariantMap broken = rows[open];
    broken["id"] = "Q-1";
    EXPECT_FALSE(state.pickQuotation(broken));
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Quotation import failed: Invalid quotation reference.")));
    broken["id"] = open + 100;
    EXPECT_FALSE(state.pickQuotation(broken));
    EXPECT_EQ(reports.last().second, QString("Quotation import failed: Service Quotation record not found for ID: %1").arg(open + 100));
    EXPECT_FALSE(state.sourceQuotation());
    // Three refused picks have left the hand-typed line alone, so lines are replaced only once the
    // checks have passed.
    EXPECT_EQ(state.document().lines().size(), 1);

    // The quotation replaces the lines and fills the header; its discount comes with it, kind and value.
    state.document().setDiscountType("AMOUNT");
    // Set to another kind and value, so the 5 % found below must have come from the quotation.
    state.document().setDiscountAmountText("10");
    ASSERT_TRUE(state.pickQuotation(rows[open]));
    EXPECT_EQ(state.sourceQuotation(), open);
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("2 service line(s) imported from SQU/26-27/0001 with its discount of 5%.")));
    EXPECT_EQ(rowsAsText(ServiceLine::rows(state.document().lines()), {"description", "quantity", "amount"}),
              QStringList({"Survey 2 1000", "Report 1 150"}));
    EXPECT_EQ(std::tuple(state.refDocNumber(), state.refDocDate(), state.contactPerson(), state.document().narration()),
              std::tuple(QString("RFQ-7"), std::optional(QDate(2026, 5, 1)), QString("Ravi"), QString("Quoted scope")));
    EXPECT_EQ(state.document().discountType(), "PERCENT");
    EXPECT_EQ(state.document().discountPercentText(), "5");
    // The two halves are rounded apart: 9 % of 1092.50 is 98.325, so 98.33 twice gives 196.66,
    // where 18 % in one step would give 196.65.
    EXPECT_EQ(state.document().totals().grandTotal, 1289.16); // (1150 - 57.50) + 9 % CGST and 9 % SGST, 98.33 each
}

TEST_F(ServiceDeliveryOrderTest, SaveMarksTheImportedQuotationWithTheOrdersNumberAlsoOnUpdate)
{
    const qint64 first = quotation(100001, {line("Survey", 1, 500)});
    const qint64 second = quotation(100001, {line("Report", 1, 150)});
    const qint64 kochi = quotation(100002, {line("Hull", 1, 900)});
    // Opens a fresh list for the current job card and picks the row of that id. A refused list or
    // a missing id does nothing here, so callers check sourceQuotation or the marks afterwards.
    const auto pick = [this](qint64 id) {
        const auto listed = state.beginQuotationImport();
        for (const QVariantMap& row : listed.value_or(QList<QVariantMap>()))
            if (row.value("id").toLongLong() == id)
                state.pickQuotation(row);
    };

    // Another job card of the same customer keeps the source; one of another customer drops it.
    state.selectJob(job("JC-101"));
    pick(first);
    state.selectJob(job("JC-104"));
    EXPECT_EQ(state.sourceQuotation(), first);
    state.selectJob(job("JC-102"));
    EXPECT_FALSE(state.sourceQuotation());
    // Only the link to the quotation is dropped; its line stays on the order.
    EXPECT_EQ(state.document().lines().size(), 1);
    pick(kochi);
    EXPECT_EQ(state.sourceQuotation(), kochi);
    state.selectJob(job("JC-101"));
    EXPECT_FALSE(state.sourceQuotation());

    // A failed save leaves the quotation open; a saved order marks it with its number.
    pick(first);
    // The state still holds JC-101, so renaming the card in the table makes the save fail with the
    // order filled in and a quotation picked.
    sql::exec(db(), "UPDATE job_card SET job_no = 'JC-GONE' WHERE job_no = 'JC-101'");
    EXPECT_FALSE(state._commitServiceVoucherTransaction());
    EXPECT_EQ(reports.last().second, "Transaction Interruption: Target Job Card 'JC-101' could not be found in records.");
    EXPECT_EQ(marks(first), "0 - -");
    sql::exec(db(), "UPDATE job_card SET job_no = 'JC-101' WHERE job_no = 'JC-GONE'");
    // The same state now saves and marks the quotation without a new pick, so the failed attempt
    // must have kept its source.
    ASSERT_TRUE(state._commitServiceVoucherTransaction());
    const QString number = state.document().savedNumber();
    EXPECT_EQ(marks(first), "1 SERVICE_DELIVERY_ORDER " + number);

    // Reopened, a second quotation imported and saved as an update: marked with the same number.
    ServiceDeliveryOrderScreenState reopened;
    reopened.setUserReport(&report);
    reopened._bootstrapServiceChargesEngine();
    ASSERT_TRUE(reopened._loadHistoricalServiceDeliveryOrder(*state.document().savedId()));
    // The order was saved from the first quotation, yet reopening does not restore the link; the
    // mark stands on the quotation's own row.
    EXPECT_FALSE(reopened.sourceQuotation());
    const auto listed = reopened.beginQuotationImport();
    ASSERT_TRUE(listed);
    for (const QVariantMap& row : *listed) {
        if (row.value("id").toLongLong() == second) {
            ASSERT_TRUE(reopened.pickQuotation(row));
        }
    }
    ASSERT_TRUE(reopened._commitServiceVoucherTransaction());
    EXPECT_EQ(marks(second), "1 SERVICE_DELIVERY_ORDER " + number);
    // This quotation was picked once and dropped by the job change, so the later saves must leave
    // it open.
    EXPECT_EQ(marks(kochi), "0 - -");
}

// The desk stays drawn behind the import dialog (never a blank busy page), which takes the window's input until it
// closes.
TEST_F(ServiceDeliveryOrderTest, TheDeskStaysDrawnBehindTheImportDialog)
{
    const qint64 id = quotation(100001, {line("Survey", 1, 500)});
    ServiceDeliveryOrderScreen screen;
    screen.show();
    // Without a job card the import is refused, so there is no dialog to return.
    EXPECT_EQ(screen._showServiceQuotationImportDialog(), nullptr);
    for (const QVariantMap& row : screen.state().jobList())
        if (row.value("job_no") == "JC-101")
            screen.state().selectJob(row);
    ServiceQuotationImportDialog* dialog = screen._showServiceQuotationImportDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(screen.desk()->isVisible());
    EXPECT_TRUE(dialog->isModal());
    emit dialog->list()->itemClicked(dialog->list()->item(0));
    EXPECT_TRUE(screen.desk()->isVisible());
    EXPECT_EQ(screen.state().sourceQuotation(), id);
    EXPECT_EQ(screen.narrationField()->text(), "Quoted scope");
}

// IMPORT QUOTATION pressed from the keyboard and a quotation picked: the button is off then, and the keyboard goes on
// in the form, on a field; never to "Dashboard", where a stray Return would leave the desk.
TEST_F(ServiceDeliveryOrderTest, AfterAnImportTheKeyboardIsOnAFieldOfTheForm)
{
    quotation(100001, {line("Survey", 1, 500)});
    ServiceDeliveryOrderScreen screen;
    screen.resize(1280, 800);
    screen.show();
    screen.activateWindow();
    // Keyboard focus can only be judged in an active window, so the test stops here if the
    // platform does not give it one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    for (const QVariantMap& row : screen.state().jobList())
        if (row.value("job_no") == "JC-101")
            screen.state().selectJob(row);
    QPushButton* import = nullptr;
    for (QPushButton* button : screen.findChildren<QPushButton*>())
        if (button->text() == "IMPORT QUOTATION")
            import = button;
    ASSERT_NE(import, nullptr);
    import->setFocus(Qt::TabFocusReason);
    // The lines below need this call to return with the dialog still open; a dialog run by a
    // blocking exec would hold the test here.
    QTest::keyClick(import, Qt::Key_Return);
    auto* dialog = qobject_cast<ServiceQuotationImportDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    emit dialog->list()->itemClicked(dialog->list()->item(0));
    // Two rounds, so that work queued while the dialog closes, such as a change of focus, is done
    // before the focus is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.state().sourceQuotation());
    QWidget* now = screen.focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(KeyFocus::isField(now) && now->isEnabled() && now->isVisible())
        << "the keyboard is on " << now->metaObject()->className() << " "
        << (qobject_cast<QPushButton*>(now) ? qobject_cast<QPushButton*>(now)->text().toStdString() : "");
}

} // namespace
