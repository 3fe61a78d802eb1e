/*
 * Runs the takeover of service delivery orders into a service invoice against a real company file,
 * from the offer of a job's orders to the marking of the billed ones at save. The fixture posts
 * orders through the job transaction, loads a screen state, selects a job and answers the
 * selection dialog with a replaceable function. Tests then compare the state's document, the
 * messages it reported and the stored vouchers. The order of calls matters: job cards and orders
 * are written first, then the state is loaded and a job selected, and then orders are imported and
 * saved. One test works the selection dialog itself, and the last one goes through the real screen
 * and its import button.
 */
#include "support/books_checker.h"
#include "support/query_plans.h"
#include "support/trading_company.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/key_focus.h"
#include "presentation/service_billing/delivery_order_selection_dialog.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_invoice_screen.h"
#include "presentation/service_billing/service_invoice_screen_state.h"
#include "presentation/service_billing/service_line_edit_dialog.h"
#include "presentation/documents/return_desk_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The amount is derived and not passed in, so a quantity of 2 at a rate of 400 carries 800. The
// cost head is fixed, which is why the imported lines below read LABOUR while a line typed on the
// desk reads GENERAL.
QVariantMap serviceLine(const QString& description, double quantity, double rate)
{
    return {{"cost_head", "LABOUR"}, {"description", description}, {"quantity", quantity}, {"rate", rate}, {"amount", quantity * rate}};
}

// An invoice of job JC-101 (customer ACME WORKS) taking over delivery orders; the selection dialog is played by
// `pick`, which sees the orders offered (and whether the desk behind it was left busy, that is blank).
class ServiceInvoiceImportTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its open company file.
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        addCustomer(100002, "OTHER CO");
        // JC-101 and JC-103 share a customer while JC-102 belongs to the other one. That lets a
        // test give an order the wrong job but the right customer, so that just the job check can
        // refuse it.
        for (const auto& [number, customer] : {std::pair{"JC-101", 100001}, {"JC-102", 100002}, {"JC-103", 100001}})
            sql::insert(db(), "job_card", {{"job_no", number}, {"job_title", "Work"}, {"job_date", "2026-05-01"}, {"customer_code", customer}});
        state.setUserReport(&report);
        // The picker calls `pick` through the fixture when it runs, so a test may replace `pick`
        // after this set-up. The offered rows and the busy flag are noted before `pick` answers,
        // and so are kept even when it returns nothing.
        state.setDeliveryOrderPicker([this](const QString& job, const QString& customer, const QList<QVariantMap>& orders) {
            offered = orders;
            pickerCalls << job + " / " + customer + (state.isLoading() ? " (behind a busy desk)" : "");
            return pick(orders);
        });
    }
    // Loads the state and then picks the job, in that order because the job list is filled by the
    // load. A number that is not in the list selects nothing and raises no failure here.
    void open(const char* job = "JC-101")
    {
        state._bootstrapServiceChargesEngine();
        for (const QVariantMap& row : state.jobList())
            if (row.value("job_no") == job)
                state.selectJob(row);
    }
    // A delivery order of the job on the date, with its lines and discount; returns its id.
    qint64 order(const QString& job, const QDate& date, const QList<QVariantMap>& lines, double discount = 0)
    {
        JobQueries::ServiceDocumentFields fields;
        fields.voucherDate = QDateTime(date, QTime(10, 0));
        fields.lines = lines;
        // The type follows from the amount: 80 is stored as an AMOUNT discount, and 0 as NONE.
        fields.discountType = discount > 0 ? "AMOUNT" : "NONE";
        fields.discountAmount = discount;
        // Starting below zero takes the discount off the sum of the lines: one line of 1180 with a
        // discount of 80 gives a total of 1100. No tax is added.
        double total = -discount;
        for (const QVariantMap& line : lines)
            total += line.value("amount").toDouble();
        fields.grandTotal = total;
        // The transaction gives back the voucher number, not the row id, so the id is looked up by
        // that number afterwards. The customer is not an argument; a test that needs another one
        // changes party_code in the row.
        const QString number = JobQueries::commitServiceDeliveryOrderTransaction(job, std::nullopt, fields);
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }
    // Values are compared as text. A row without the key yields an empty string rather than being
    // skipped, so the result has as many entries as there are rows.
    QStringList column(const QList<QVariantMap>& rows, const char* key)
    {
        QStringList values;
        for (const QVariantMap& row : rows)
            values << row.value(key).toString();
        return values;
    }
    // Writes a line as cost head, description, quantity x rate = amount and the number of its
    // order, such as "LABOUR Strip 2x400=800 SDO/26-27/0001". A line that came from no order ends
    // in a blank, as in "GENERAL Kept 1x5=5 ".
    QStringList lineTexts()
    {
        QStringList texts;
        for (const ServiceLine& line : state.document().lines())
            texts << QStringLiteral("%1 %2 %3x%4=%5 %6").arg(line.costHead, line.description).arg(line.quantity).arg(line.rate)
                         .arg(line.amount).arg(line.deliveryOrderNumber);
        return texts;
    }
    // Reads the voucher afresh on each call, so it shows what a save has written. The id must
    // exist, because the result is unwrapped with no fallback.
    QVariantMap stored(qint64 id) { return sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {id}).value(); }

    ServiceInvoiceScreenState state;
    // Unless a test replaces it, the dialog's answer is to take over whatever was offered, in the
    // order offered.
    std::function<QList<QVariantMap>(const QList<QVariantMap>&)> pick = [](const QList<QVariantMap>& orders) { return orders; };
    QList<QVariantMap> offered;
    QStringList pickerCalls;
    QList<std::pair<ToastType, QString>> reports;
    // The state is given the address of this object in SetUp, and its messages end up in
    // `reports`, where the tests mostly look at the last one.
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(ServiceInvoiceImportTest, OffersTheJobsOrdersOfItsCustomerInOneRead)
{
    // The vouchers differ in one respect at a time: a discount, a posting, another customer on the
    // same job, another job of the same customer. The offer must therefore filter by job and by
    // customer, yet keep the billed order.
    const qint64 older = order("JC-101", QDate(2026, 5, 3), {serviceLine("Strip", 1, 1180)}, 80);
    const qint64 billed = order("JC-101", QDate(2026, 5, 4), {serviceLine("Fit", 1, 500)});
    const qint64 newer = order("JC-101", QDate(2026, 5, 6), {serviceLine("Test", 1, 1180)});
    const qint64 otherCustomers = order("JC-101", QDate(2026, 5, 6), {serviceLine("Paint", 1, 10)});
    order("JC-103", QDate(2026, 5, 6), {serviceLine("Gate", 1, 10)});
    sql::exec(db(), "UPDATE inventory_vouchers SET party_code = 100002 WHERE id = ?", {otherCustomers});
    // The blanks around the stored type are deliberate: the dialog must show it trimmed, as the
    // row details checked below do.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1, posted_document_type = ' SERVICE_INVOICE ', "
                    "posted_document_number = 'SI/26-27/0002' WHERE id = ?", {billed});

    // Refused without a job card; nothing read.
    state._bootstrapServiceChargesEngine();
    // The state is loaded but no job is selected yet, so the request has to end before the picker
    // is called.
    state._showServiceDeliveryOrderImportDialog();
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, ServiceInvoiceScreenState::importRefusal));
    EXPECT_TRUE(pickerCalls.isEmpty());

    open();
    pick = [](const QList<QVariantMap>&) { return QList<QVariantMap>(); }; // closed without a pick
    // The recorder starts after open(), so the statements that load the screen do not count
    // towards the single read expected of the import dialog.
    QueryPlanRecorder plans(db());
    state._showServiceDeliveryOrderImportDialog();
    // The picker adds a suffix when the state is still loading. The bare text therefore also
    // proves that the loading flag was released before the dialog was shown.
    EXPECT_EQ(pickerCalls, QStringList({"JC-101 / ACME WORKS"}));
    // Newest first: 6 May, 4 May, 3 May. The order moved to the other customer and the one of
    // JC-103 are absent, while the billed order is still offered.
    EXPECT_EQ(column(offered, "id"), QStringList({QString::number(newer), QString::number(billed), QString::number(older)}));
    EXPECT_EQ(rowsAsText(offered, {"job_no", "discount_amount", "posted"}), QStringList({"JC-101 0 0", "JC-101 0 1", "JC-101 80 0"}));
    // The plan checks run just when the recorder is able to record; otherwise the rest of the test
    // still counts.
    if (plans.isRecording()) {
        EXPECT_EQ(plans.statements().filter("inventory_vouchers").size(), 1) << plans.statements().join('\n').toStdString();
        EXPECT_EQ(plans.ledgerScans(), QStringList());
    }
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.document().lines().isEmpty());
    EXPECT_TRUE(state.canImportDeliveryOrders());

    // The dialog: the billed order locked with what billed it, the others picked; amounts in the company's decimals.
    DeliveryOrderSelectionDialog dialog("JC-101", "ACME WORKS", offered, CompanyCurrency{"₹", 2});
    EXPECT_EQ(column(dialog.eligibleOrders(), "id"), QStringList({QString::number(newer), QString::number(older)}));
    EXPECT_FALSE(dialog.rowCheckBox(1)->isEnabled());
    EXPECT_EQ(dialog.rowDetails(1)->text(), "Date: 04/05/2026   •   Already posted to SERVICE_INVOICE SI/26-27/0002");
    EXPECT_EQ(dialog.rowDetails(0)->text(), "Date: 06/05/2026");
    QStringList olderTexts;
    for (const QLabel* label : dialog.list()->itemWidget(dialog.list()->item(2))->findChildren<QLabel*>())
        olderTexts << label->text();
    EXPECT_TRUE(olderTexts.contains("Discount: ₹ 80.00")) << olderTexts.join(" | ").toStdString();
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    // Toggling a locked row must change nothing even when called directly, past its disabled check
    // box.
    dialog.toggleRow(1);
    EXPECT_TRUE(dialog.selectedIds().isEmpty());
    // Selecting all takes the two unlocked orders: 1180 plus 1100 is 2280. The older order counts
    // with its discount of 80 already taken off, and that 80 is shown separately as well.
    dialog.selectAllBox()->click();
    EXPECT_EQ(dialog.countLabel()->text(), "Selected: 2");
    EXPECT_EQ(dialog.valueLabel()->text(), "Value: ₹ 2280.00");
    EXPECT_EQ(dialog.discountLabel()->text(), "DO Discount: ₹ 80.00");
    // Taking out one order must also untick the select-all box, since it no longer describes the
    // selection. Just the older order is left to import.
    dialog.toggleRow(0);
    EXPECT_FALSE(dialog.selectAllBox()->isChecked());
    EXPECT_EQ(dialog.importButton()->text(), "IMPORT 1");
    dialog.importButton()->click();
    EXPECT_EQ(column(dialog.picked(), "id"), QStringList({QString::number(older)}));

    // Every order billed: all locked, nothing to select.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1 WHERE voucher_type = 'SERVICE_DELIVERY_ORDER'");
    // The orders are read again because `offered` still holds the flags from before the update.
    // The second currency has three decimals, which shows in the value text even when it is zero.
    DeliveryOrderSelectionDialog billedOnly("JC-101", "ACME WORKS", JobQueries::getServiceDeliveryOrdersOfJob("JC-101", 100001),
                                                CompanyCurrency{"OMR", 3});
    EXPECT_FALSE(billedOnly.selectAllBox()->isEnabled());
    EXPECT_EQ(billedOnly.importButton()->text(), "IMPORT 0");
    EXPECT_FALSE(billedOnly.importButton()->isEnabled());
    EXPECT_EQ(billedOnly.valueLabel()->text(), "Value: OMR 0.000");

    // A job with no order of the invoice's customer: a notice, no dialog.
    open("JC-103");
    // The order stays on job JC-103 but no longer belongs to the job's customer, so the job has an
    // order and still nothing to offer.
    sql::exec(db(), "UPDATE inventory_vouchers SET party_code = 100002 WHERE job_id = (SELECT id FROM job_card WHERE job_no = 'JC-103')");
    // Cleared so that the check below speaks of this request and not of the earlier one.
    pickerCalls.clear();
    state._showServiceDeliveryOrderImportDialog();
    EXPECT_TRUE(pickerCalls.isEmpty());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("No Service Delivery Order is available for Job JC-103.")));
    EXPECT_FALSE(state.isLoading());
}

TEST_F(ServiceInvoiceImportTest, ImportReplacesLinesDiscountNarrationAndReferencesOnce)
{
    // Three decimals for the company's money; this is where the discount texts "150.000" and
    // "0.000" below come from.
    setCompanyTax("INDIAN_GST", "TAMIL NADU", 3);
    const qint64 first = order("JC-101", QDate(2026, 5, 3), {serviceLine("Strip", 2, 400)}, 100);
    const qint64 second = order("JC-101", QDate(2026, 5, 6), {serviceLine("Fit", 1, 300), serviceLine("Test", 1, 200)}, 50);
    open();
    // The desk is filled with a line, a percentage discount and a reference beforehand, so that
    // the checks can tell replacing from adding.
    state.document().setDescriptionText("Typed before");
    state.document().setRateText("99");
    state.document().commitDeskLine();
    state.document().setDiscountType("PERCENT");
    state.document().setDiscountPercentText("5");
    state.setRefDocNumber("PO-1");
    state.setRefDocDate(QDate(2026, 5, 1));

    state._showServiceDeliveryOrderImportDialog();
    // The lines follow the picked orders, newest first, and within an order they keep their own
    // sequence. The typed line is gone. The imported ids and the narration below use the same
    // sequence.
    EXPECT_EQ(lineTexts(), QStringList({"LABOUR Fit 1x300=300 SDO/26-27/0002", "LABOUR Test 1x200=200 SDO/26-27/0002",
                                        "LABOUR Strip 2x400=800 SDO/26-27/0001"}));
    EXPECT_EQ(state.importedDeliveryOrderIds(), QList<qint64>({second, first}));
    // The orders carry amounts of 100 and 50, so the type changes to AMOUNT with their sum of 150.
    // The typed percentage stays in its field but no longer counts: 5 % of 1300 would be 65, and
    // the total discount is 150.
    EXPECT_EQ(state.document().discountType(), "AMOUNT");
    EXPECT_EQ(state.document().discountAmountText(), "150.000");
    EXPECT_EQ(state.document().discountPercentText(), "5");
    EXPECT_EQ(state.document().narration(), "Reference Delivery Order: SDO/26-27/0002, SDO/26-27/0001");
    EXPECT_EQ(state.refDocNumber(), "");
    EXPECT_FALSE(state.refDocDate());
    EXPECT_EQ(state.document().totals().subtotal, 1300);
    EXPECT_EQ(state.document().totals().discount, 150);
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("2 Delivery Order(s) imported with 3 service line(s).")));
    EXPECT_TRUE(state.importDone());
    EXPECT_FALSE(state.canImportDeliveryOrders());
    EXPECT_FALSE(state.isLoading());

    // Orders without discounts and without a number; a second import is refused until NEW.
    const qint64 plain = order("JC-101", QDate(2026, 5, 7), {serviceLine("Bolt", 3, 2)});
    // Without a number the narration has to name the order by its id, as DO- followed by the id.
    sql::exec(db(), "UPDATE inventory_vouchers SET voucher_number = NULL WHERE id = ?", {plain});
    // The row holds nothing but the id, so the import must read the order itself and cannot lean
    // on what a dialog row carries.
    const QVariantMap unnumbered{{"id", plain}};
    // Refused because this invoice has had its import. Starting a new one lifts that, and open()
    // must follow because starting anew also drops the job.
    EXPECT_FALSE(state._importServiceDeliveryOrders({unnumbered}));
    state.startNew();
    open();
    ASSERT_TRUE(state._importServiceDeliveryOrders({unnumbered}));
    EXPECT_EQ(state.document().discountType(), "NONE");
    EXPECT_EQ(state.document().discountAmountText(), "0.000");
    EXPECT_EQ(state.document().discountPercentText(), "0.00");
    EXPECT_EQ(state.document().narration(), QStringLiteral("Reference Delivery Order: DO-%1").arg(plain));
}

// A percentage given on the orders comes over as that percentage when they all gave the same one; otherwise their
// amounts are summed, and the message says so.
TEST_F(ServiceInvoiceImportTest, PercentageDiscountsComeOverAsTheyWereGiven)
{
    // Turns a stored order into one with a percentage discount. The amount stays as order() wrote
    // it, so callers pass an amount that matches the percentage: 5 % of 1000 is 50.
    const auto percentOff = [&](qint64 id, double percent) {
        sql::exec(db(), "UPDATE inventory_vouchers SET discount_type = 'PERCENT', discount_percent = ? WHERE id = ?", {percent, id});
        return QVariantMap{{"id", id}};
    };
    const QVariantMap a = percentOff(order("JC-101", QDate(2026, 5, 3), {serviceLine("Strip", 2, 500)}, 50), 5);
    const QVariantMap b = percentOff(order("JC-101", QDate(2026, 5, 4), {serviceLine("Fit", 1, 400)}, 20), 5);
    open();
    ASSERT_TRUE(state._importServiceDeliveryOrders({a, b}));
    EXPECT_EQ(state.document().discountType(), "PERCENT");
    EXPECT_EQ(state.document().discountPercentText(), "5");
    // Both orders gave 5 %, so the rate is carried over: 5 % of 1400 is 70, the same as their
    // amounts of 50 and 20 together.
    EXPECT_EQ(state.document().totals().discount, 70);
    EXPECT_EQ(reports.last().second, "2 Delivery Order(s) imported with 2 service line(s). The orders' discount of 5% is carried over.");

    const QVariantMap c = percentOff(order("JC-101", QDate(2026, 5, 5), {serviceLine("Test", 1, 200)}, 20), 10);
    state.startNew();
    open();
    // The rates are 5 % and 10 %, and no single one fits: on 1200 they would give 60 or 120, while
    // the orders gave 50 plus 20. Order `a` may be taken again because the first invoice was never
    // saved.
    ASSERT_TRUE(state._importServiceDeliveryOrders({a, c}));
    EXPECT_EQ(state.document().discountType(), "AMOUNT");
    EXPECT_EQ(state.document().totals().discount, 70);
    EXPECT_EQ(reports.last().second, QString("2 Delivery Order(s) imported with 2 service line(s). The orders' discounts are carried "
                                             "over as their amount, %1.").arg(state.document().money(70)));
}

TEST_F(ServiceInvoiceImportTest, ImportRefusesOrdersOfAnotherCustomerOrJobAndChangesNothing)
{
    const qint64 mine = order("JC-101", QDate(2026, 5, 3), {serviceLine("Strip", 1, 100)});
    const qint64 otherJobs = order("JC-103", QDate(2026, 5, 3), {serviceLine("Gate", 1, 100)});
    const qint64 otherCustomers = order("JC-101", QDate(2026, 5, 3), {serviceLine("Paint", 1, 100)});
    sql::exec(db(), "UPDATE inventory_vouchers SET party_code = 100002 WHERE id = ?", {otherCustomers});
    open();
    // A typed line and a reference give the refused imports something to spoil; each case below
    // checks that they are still there.
    state.document().setDescriptionText("Kept");
    state.document().setRateText("5");
    state.document().commitDeskLine();
    state.setRefDocNumber("PO-1");
    const QString numberOf = stored(otherJobs).value("voucher_number").toString();

    // One row for each refusal: an id that is no number, a different customer, a different job,
    // and an id with no voucher behind it.
    const struct {
        QVariantMap row;
        QString message;
    } cases[] = {
        {{{"id", "x1"}}, "Delivery Order import failed: Invalid Delivery Order reference."},
        {{{"id", otherCustomers}}, QStringLiteral("Delivery Order import failed: Delivery Order %1 belongs to a different customer.")
                                       .arg(stored(otherCustomers).value("voucher_number").toString())},
        {{{"id", otherJobs}}, QStringLiteral("Delivery Order import failed: Delivery Order %1 belongs to Job JC-103, not Job JC-101.").arg(numberOf)},
        {{{"id", 9999}}, "Delivery Order import failed: Service Delivery Order record not found for ID: 9999"},
    };
    for (const auto& c : cases) {
        // A valid order goes first in each pair, so a refusal of the second must also keep back
        // the first. The cases share one state, which works because a refused import leaves it as
        // it was.
        EXPECT_FALSE(state._importServiceDeliveryOrders({QVariantMap{{"id", mine}}, c.row}));
        EXPECT_EQ(reports.last(), std::pair(ToastType::error, c.message));
        EXPECT_EQ(lineTexts(), QStringList({"GENERAL Kept 1x5=5 "}));
        EXPECT_TRUE(state.importedDeliveryOrderIds().isEmpty());
        EXPECT_EQ(state.refDocNumber(), "PO-1");
        EXPECT_TRUE(state.canImportDeliveryOrders());
    }
}

TEST_F(ServiceInvoiceImportTest, SaveBillsTheOrdersStillOnTheInvoiceOnceAndOnlyForItsJob)
{
    const qint64 kept = order("JC-101", QDate(2026, 5, 3), {serviceLine("Strip", 1, 100), serviceLine("Fit", 1, 50)});
    const qint64 dropped = order("JC-101", QDate(2026, 5, 4), {serviceLine("Paint", 1, 70)});
    open();
    // The default pick takes both orders, newest first, so the lines are Paint, Strip, Fit.
    state._showServiceDeliveryOrderImportDialog();
    ASSERT_EQ(state.document().lines().size(), 3);

    // A correction keeps the line's order; removing every line of an order leaves that order unbilled.
    ServiceLineEditDialog edit(nullptr, state.document().lines().at(1), state.document().currency(), nullptr);
    ASSERT_TRUE(state.document().replaceLine(1, edit.line()));
    EXPECT_TRUE(state.document().removeLine(0));
    EXPECT_EQ(state.deliveryOrdersToBill(), QList<qint64>({kept}));

    // Another job picked after the import: refused at save, nothing written.
    BooksChecker books(db());
    const auto before = books.snapshot();
    // JC-103 has the same customer as JC-101, so it is the job alone that makes the save refuse
    // the order.
    for (const QVariantMap& row : state.jobList())
        if (row.value("job_no") == "JC-103")
            state.selectJob(row);
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::failed);
    EXPECT_EQ(reports.last().second, QStringLiteral("Transaction Interruption: Delivery Order %1 does not belong to Job JC-103.")
                                         .arg(stored(kept).value("voucher_number").toString()));
    EXPECT_TRUE(books.unchangedSince(before));

    // Billed by another invoice between the import and the save: refused, nothing written, still editable.
    for (const QVariantMap& row : state.jobList())
        if (row.value("job_no") == "JC-101")
            state.selectJob(row);
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1 WHERE id = ?", {kept});
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::failed);
    EXPECT_EQ(reports.last().second, QStringLiteral("Transaction Interruption: Delivery Order %1 has already been posted to another document.")
                                         .arg(stored(kept).value("voucher_number").toString()));
    EXPECT_FALSE(state.document().isReadOnly());
    // The flag set by hand is taken back before the comparison; the snapshot dates from before it,
    // and the save below needs the order unbilled again.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 0 WHERE id = ?", {kept});
    EXPECT_TRUE(books.unchangedSince(before));

    // The same document is saved without importing again, so the two failed attempts must have
    // left its lines and order links whole.
    ASSERT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::saved);
    EXPECT_TRUE(books.booksAreSound());
    const QString invoice = state.document().savedNumber();
    // The order still on the invoice gets the posted flag, the document type and the invoice
    // number. The dropped one stays untouched and can go on a later invoice.
    EXPECT_EQ(rowsAsText({stored(kept), stored(dropped)}, {"posted", "posted_document_type", "posted_document_number"}),
              QStringList({"1 SERVICE_INVOICE " + invoice, "0 - -"}));
    // Newest first, so the unbilled order of 4 May comes before the billed one of 3 May.
    EXPECT_EQ(column(JobQueries::getServiceDeliveryOrdersOfJob("JC-101", 100001), "posted"), QStringList({"0", "1"}));
}

TEST_F(ServiceInvoiceImportTest, ImportButtonTakesOverThePickedOrdersOnce)
{
    order("JC-101", QDate(2026, 5, 3), {serviceLine("Strip", 1, 100)});
    ServiceInvoiceScreen screen;
    screen.show();
    // The screen owns a state of its own, apart from the fixture's, so the picker has to be set
    // here again; it answers at once and no dialog waits for input.
    screen.state().setDeliveryOrderPicker([](const QString&, const QString&, const QList<QVariantMap>& orders) { return orders; });
    for (const QVariantMap& row : screen.state().jobList())
        if (row.value("job_no") == "JC-101")
            screen.state().selectJob(row);
    ASSERT_TRUE(screen.importButton()->isEnabled());
    // A line confirmed on the desk shows briefly; the import's message that follows stays its full time.
    screen.state().document().setDescriptionText("Typed first");
    screen.state().document().commitDeskLine();
    screen.importButton()->setFocus(Qt::TabFocusReason); // reached with Tab, pressed with Return
    screen.importButton()->click();
    EXPECT_EQ(screen.desk()->messageBar()->text(), "1 Delivery Order(s) imported with 1 service line(s).");
    EXPECT_EQ(screen.desk()->messageBar()->timer()->interval(), MessageBar::defaultMilliseconds);
    // One line, not two: the import replaced the line typed before it.
    EXPECT_EQ(screen.state().document().lines().size(), 1);
    EXPECT_EQ(screen.narrationField()->text(), "Reference Delivery Order: SDO/26-27/0001");
    // The cursor at the start keeps the beginning of a long narration in view.
    EXPECT_EQ(screen.narrationField()->cursorPosition(), 0);
    EXPECT_FALSE(screen.importButton()->isEnabled());
    // The button is off now: the keyboard goes on in the form, never to "← Dashboard".
    QWidget* keyboard = screen.focusWidget();
    EXPECT_TRUE(keyboard && !KeyFocus::isLeaving(keyboard) && keyboard->isEnabled())
        << (keyboard ? keyboard->metaObject()->className() : "nothing");
}

} // namespace
