/*
 * Takes a service invoice through its life on a real company file: loading the screen, picking a
 * job card, refusals, the credit limit question, posting, reopening and printing. Most tests work
 * on the screen state without widgets, in the sequence it expects: load, select a job, add lines,
 * save, and start anew before the next invoice. The outcome is read from the returned value, the
 * recorded messages and the stored vouchers together. The job card picker is tried as a dialog,
 * and the last test checks that the real screen follows its state.
 */
#include "support/books_checker.h"
#include "support/console_capture.h"
#include "support/pdf_text.h"
#include "support/trading_company.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_invoice_screen.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/service_billing/service_job_card_picker.h"
#include "presentation/service_billing/service_workspace_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Gives each test a loaded state with no job selected, a customer with a credit limit of 1000, and
// a recorded answer in place of the credit limit dialog.
class ServiceInvoiceTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        // Company and customer are both in TAMIL NADU, so the 18 % tax is split into equal CGST
        // and SGST parts, as the stored totals below show.
        sql::exec(db(), "UPDATE company_profile SET tax_enabled = 1, tax_rate = 18, tax_regime = 'INDIAN_GST', state_region = 'TAMIL NADU'");
        addCustomer(100001, "ACME WORKS", "TAMIL NADU", 1000);
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                       {"customer_code", 100001}, {"status", "WIP"}});
        // The odd job card: no title, closed, and a customer code without an account. It must
        // still be listed and selectable.
        sql::insert(db(), "job_card", {{"job_no", "JC-102"}, {"job_title", ""}, {"job_date", "2026-05-02"},
                                       {"customer_code", 300007}, {"status", "CLOSED"}});
        sql::insert(db(), "job_card", {{"job_no", "JC-103"}, {"job_title", "Gate"}, {"job_date", "2026-05-03"}, {"customer_code", 100001}});
        state.setUserReport(&report);
        // The answer is read from `authorise` when the question comes, so a test can change it
        // between two saves. The check is recorded first, whatever the answer.
        state.setCreditLimitPrompt([this](const CreditLimitCheckResult& check) {
            prompts << check;
            return authorise;
        });
        // Loading comes last because it reads the job cards and customers inserted above.
        state._bootstrapServiceChargesEngine();
    }
    // Searches the list held by the state, not the database, so it still finds a job card whose
    // row was deleted after loading. An unknown number gives an empty row.
    QVariantMap job(const QString& number) const
    {
        for (const QVariantMap& row : state.jobList())
            if (row.value("job_no") == number)
                return row;
        return {};
    }
    // Goes the way of the keyboard: the fields are filled with text, and the line is then
    // confirmed. The cost head is left at its default.
    void addLine(const char* description, const char* quantity, const char* rate)
    {
        state.document().setDescriptionText(description);
        state.document().setQuantityText(quantity);
        state.document().setRateText(rate);
        state.document().commitDeskLine();
    }
    // Counts in the database, so invoices saved by another state or by a screen are included.
    int invoices() { return sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SERVICE_INVOICE'").toInt(); }

    ServiceInvoiceScreenState state;
    // The credit question is declined unless a test says otherwise.
    bool authorise = false;
    QList<CreditLimitCheckResult> prompts;
    QList<std::pair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(ServiceInvoiceTest, LoadTakesEveryJobCardTheCustomersAndThePreview)
{
    EXPECT_EQ(state.numberDisplay(), "SI/26-27/0001");
    EXPECT_EQ(state.document().rateText(), "0.00");
    // The closed job card is listed too, and the newest date comes first. The customer list has
    // one entry, because the code on JC-102 has no account.
    ASSERT_EQ(state.jobList().size(), 3);
    EXPECT_EQ(state.jobList().first().value("job_no"), "JC-103");
    ASSERT_EQ(state.customers().size(), 1);

    ServiceInvoiceScreenState fresh;
    // Without its sequence row the number preview cannot be made, and the load fails. A fresh
    // state is used because the fixture's one already holds its lists.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'SERVICE_INVOICE'");
    ConsoleCapture console;
    fresh._bootstrapServiceChargesEngine();
    // The failed load leaves no job list behind and releases the loading flag, so the screen does
    // not stay busy.
    EXPECT_TRUE(fresh.jobList().isEmpty());
    EXPECT_FALSE(fresh.isLoading());
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("System Engine Bootstrap Error: "));
}

TEST_F(ServiceInvoiceTest, PickerSearchesNumberTitleCustomerCodeAndName)
{
    // The search ignores case and surrounding blanks. "  acme " finds two cards by the customer's
    // name, "3000" finds JC-102 by part of its customer code, and "gate" finds JC-103 by its
    // title. An empty search keeps the whole list.
    const QList<std::pair<QString, QStringList>> cases{
        {"", {"JC-103", "JC-102", "JC-101"}}, {"  acme ", {"JC-103", "JC-101"}}, {"3000", {"JC-102"}}, {"gate", {"JC-103"}}, {"nothing", {}}};
    for (const auto& [search, expected] : cases) {
        QStringList numbers;
        for (const QVariantMap& row : filterServiceJobCards(state.jobList(), state.customers(), search))
            numbers << row.value("job_no").toString();
        EXPECT_EQ(numbers, expected) << search.toStdString();
    }

    ServiceJobCardPickDialog dialog(state.jobList(), state.customers(), nullptr);
    EXPECT_EQ(dialog.countText()->text(), "3 Job Cards");
    dialog.searchField()->setText("pump");
    EXPECT_EQ(dialog.countText()->text(), "1 Job Card");
    dialog.searchField()->setText("zzz");
    EXPECT_EQ(dialog.countText()->text(), "0 Job Cards");
    EXPECT_FALSE(dialog.emptyText()->isHidden());
    dialog.searchField()->clear();
    // Clearing the search brings back the full list, newest first, so item 1 is JC-102. The signal
    // is sent directly, in place of a mouse click.
    emit dialog.list()->itemClicked(dialog.list()->item(1));
    ASSERT_TRUE(dialog.picked());
    EXPECT_EQ(dialog.picked()->value("job_no"), "JC-102");

    // A job card whose customer has no account: the code is kept, the name is empty.
    state.selectJob(job("JC-102"));
    // The text joins number and title with a bar; with an empty title the bar stays at the end.
    EXPECT_EQ(state.document().jobCardText(), "JC-102 | ");
    EXPECT_EQ(state.document().customerCode(), 300007);
    EXPECT_EQ(state.customerName(), "");
    state.selectJob(job("JC-101"));
    EXPECT_EQ(state.customerName(), "ACME WORKS");
    EXPECT_TRUE(state.canImportDeliveryOrders());
}

TEST_F(ServiceInvoiceTest, SaveIsRefusedWithoutJobOrLinesAndFailsWithoutACustomer)
{
    // First a line without a job, then a job without lines. Both end as refused with one message
    // each, before a posting is tried.
    addLine("Fitter", "1", "100");
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::refused);
    state.document().setLines({});
    state.selectJob(job("JC-101"));
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::refused);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(1), std::pair(ToastType::error, ServiceInvoiceScreenState::refusal));

    // A line is needed again because the list was emptied above; otherwise the save would be
    // refused for that and never reach the missing customer.
    addLine("Fitter", "1", "100");
    state.selectJob({{"job_no", "JC-103"}, {"job_title", "Gate"}}); // a job card row without its customer
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::failed);
    EXPECT_EQ(reports.last().first, ToastType::error);
    EXPECT_TRUE(reports.last().second.startsWith("Transaction Interruption: "));

    // The job card removed after it was picked: the posting's own refusal, nothing written, still editable.
    state.selectJob(job("JC-101"));
    // Deleted in the database alone; the state keeps its selection. The snapshot is taken after
    // the deletion, so the comparison covers just the failed save.
    sql::exec(db(), "DELETE FROM job_card WHERE job_no = 'JC-101'");
    BooksChecker books(db());
    const auto before = books.snapshot();
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::failed);
    EXPECT_EQ(reports.last().second,
              "Transaction Interruption: Target Job Card 'JC-101' could not be found in records.");
    EXPECT_FALSE(state.document().isReadOnly());
    // The line is still there after the failure, so the user could pick another job and save again
    // without retyping.
    EXPECT_EQ(state.document().lines().size(), 1);
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(invoices(), 0);
}

TEST_F(ServiceInvoiceTest, CreditLimitAsksOnlyAboveTheLimitAndCancelWritesNothing)
{
    state.selectJob(job("JC-101"));
    // Limit 1000: 847.46 + 18 % tax = 1000.00 exactly passes; 900 + tax = 1062 asks.
    addLine("Exactly the limit", "1", "847.46");
    ASSERT_EQ(state.document().totals().grandTotal, 1000.0);
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::saved);
    EXPECT_TRUE(prompts.isEmpty());

    state.startNew();
    state.selectJob(job("JC-101"));
    // The first invoice used up the whole limit. This one adds 100 plus 18 tax, so the balance
    // would go from 1000 to 1118.
    addLine("Work", "1", "100");
    const int before = invoices();
    // Declining is an outcome of its own, apart from refused and failed. No voucher is written,
    // and the document stays editable and not busy.
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::creditRefused);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_DOUBLE_EQ(prompts[0].creditLimit, 1000);
    EXPECT_DOUBLE_EQ(prompts[0].currentBalance, 1000);
    EXPECT_DOUBLE_EQ(prompts[0].projectedBalance, 1118);
    EXPECT_EQ(invoices(), before);
    EXPECT_FALSE(state.document().isReadOnly());
    EXPECT_FALSE(state.isLoading());

    authorise = true;
    const auto shown = reports.size();
    // The same document is saved again without retyping, now with consent. It must add one invoice
    // and one message.
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::saved);
    EXPECT_EQ(invoices(), before + 1);
    EXPECT_EQ(reports.size(), shown + 1);

    // No limit on the account: never asked.
    sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = 0 WHERE code = 100001");
    state.startNew();
    state.selectJob(job("JC-101"));
    addLine("Work", "10", "1000");
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::saved);
    EXPECT_EQ(prompts.size(), 2);
}

TEST_F(ServiceInvoiceTest, SavePostsOnceThenNewStartsTheNextInvoice)
{
    // The limit is lifted so that no credit question comes between the save and its result.
    sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = 0");
    BooksChecker books(db());
    state.selectJob(job("JC-101"));
    // The figures checked below: 900 plus 100 is 1000, less 10 % is 900, and 18 % tax is 162,
    // split into 81 and 81, for a total of 1062.
    addLine("Pump strip-down", "2", "450");
    addLine("Seal kit", "1", "100");
    state.document().setDiscountType("PERCENT");
    state.document().setDiscountPercentText("10");
    // The blanks around the reference must not reach the voucher, which stores "PO-77".
    state.setRefDocNumber("  PO-77 ");
    state.setRefDocDate(QDate(2026, 5, 2));
    state.document().setPostingDate(QDate(2026, 5, 9));

    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::saved);
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Service Invoice Voucher SI/26-27/0001 successfully written to ledgers!")));
    EXPECT_TRUE(books.booksAreSound());
    const QVariantMap header = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE voucher_number = 'SI/26-27/0001'").value();
    EXPECT_EQ(rowsAsText({header}, {"voucher_date", "party_code", "total_amount", "cgst_total", "sgst_total", "discount_type",
                                    "discount_amount", "ref_doc_number", "ref_doc_date"}),
              QStringList({"2026-05-09 100001 1062 81 81 PERCENT 100 PO-77 2026-05-02"}));

    // Shown read-only under its number, the load after the save keeping it; SAVE does nothing more.
    EXPECT_TRUE(state.document().isReadOnly());
    EXPECT_EQ(state.numberDisplay(), "SI/26-27/0001");
    EXPECT_FALSE(state.canImportDeliveryOrders());
    // A second save of the same document is refused, and the count of one shows that nothing was
    // posted twice.
    EXPECT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::refused);
    EXPECT_EQ(invoices(), 1);

    // Starting anew moves on to the next number and clears the job, the lines and the reference
    // date. The discount type stays at PERCENT, but its value is emptied.
    state.startNew();
    EXPECT_EQ(state.numberDisplay(), "SI/26-27/0002");
    EXPECT_FALSE(state.document().isReadOnly());
    EXPECT_TRUE(state.document().lines().isEmpty());
    EXPECT_FALSE(state.jobNumber());
    EXPECT_EQ(state.document().jobCardText(), ServiceInvoiceScreenState::jobPrompt);
    EXPECT_FALSE(state.refDocDate());
    EXPECT_EQ(state.document().discountType(), "PERCENT");
    EXPECT_EQ(state.document().discountPercentText(), "");
}

TEST_F(ServiceInvoiceTest, ReopenShowsTheStoredInvoiceReadOnlyAndPrintsIt)
{
    sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = 0");
    state.selectJob(job("JC-101"));
    // The stored totals checked below: 900 less 10 is 890, the tax is 160.20 or 80.10 for each
    // half, and the total is 1050.20.
    addLine("Pump strip-down", "2", "450");
    state.document().setDiscountType("AMOUNT");
    state.document().setDiscountAmountText("10");
    state.setRefDocDate(QDate(2026, 5, 2));
    ASSERT_EQ(state._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::saved);
    const auto history = state.historyRows("history: ");
    ASSERT_TRUE(history && history->size() == 1);
    EXPECT_EQ(history->first().value("job_no"), "JC-101");
    const qint64 id = history->first().value("id").toLongLong();
    // An empty text in place of a date must read back as no date.
    sql::exec(db(), "UPDATE inventory_vouchers SET ref_doc_date = '' WHERE id = ?", {id});

    // A second state knows nothing of the save, so what it shows must come from the stored
    // voucher.
    ServiceInvoiceScreenState reopened;
    reopened.setUserReport(&report);
    reopened._bootstrapServiceChargesEngine();
    ASSERT_TRUE(reopened._loadHistoricalServiceInvoice(id));
    // A reference, not a copy, so the later checks of the printing flag see the current state.
    const ServiceDocumentState& document = reopened.document();
    EXPECT_TRUE(document.isReadOnly());
    EXPECT_TRUE(reopened.importDone());
    EXPECT_EQ(reopened.numberDisplay(), "SI/26-27/0001");
    // A reopened invoice shows the job title alone, whereas picking a job card shows number and
    // title.
    EXPECT_EQ(document.jobCardText(), "PUMP OVERHAUL");
    EXPECT_EQ(reopened.customerName(), "ACME WORKS");
    EXPECT_EQ(document.narration(), sql::scalar(db(), "SELECT narration FROM inventory_vouchers WHERE id = ?", {id}).toString());
    EXPECT_FALSE(reopened.refDocDate());
    EXPECT_EQ(document.discountAmountText(), "10.00");
    ASSERT_TRUE(document.storedTotals());
    EXPECT_EQ(document.totals().grandTotal, 1050.2);
    EXPECT_EQ(document.totals().cgst, 80.1);
    EXPECT_EQ(document.lines().size(), 1);
    EXPECT_FALSE(reopened.canImportDeliveryOrders());
    EXPECT_EQ(reopened._commitServiceVoucherTransaction(), ServiceInvoiceScreenState::SaveOutcome::refused);
    EXPECT_FALSE(reopened.document().removeLine(0));

    // A failed reopening keeps what is shown.
    EXPECT_FALSE(reopened._loadHistoricalServiceInvoice(id + 100));
    EXPECT_TRUE(reports.last().second.startsWith("Failed to reload Service Invoice.\n"));
    EXPECT_EQ(reopened.numberDisplay(), "SI/26-27/0001");

    // PRINT: the stored invoice into the preview; a second request while it is shown does nothing.
    QList<std::pair<QByteArray, QString>> previews;
    std::function<void()> closePreview;
    // The function handed over with the preview is kept, so the test decides when the preview
    // counts as closed.
    reopened.setPreviewPage([&](const QByteArray& pdf, const QString& fileName, std::function<void()> closed) {
        previews << std::pair{pdf, fileName};
        closePreview = std::move(closed);
    });
    // Two requests in a row give one preview, because the document stays marked as printing until
    // the closing function is called.
    reopened._handlePrintInvoice(document.savedId());
    reopened._handlePrintInvoice(document.savedId());
    ASSERT_EQ(previews.size(), 1);
    // The slashes of the voucher number become underscores, since a file name cannot hold them.
    EXPECT_EQ(previews[0].second, "Service_Invoice_SI_26-27_0001.pdf");
    EXPECT_TRUE(pdfPageTexts(previews[0].first).join("\n").contains("Pump strip-down"));
    EXPECT_TRUE(document.isPrinting());
    closePreview();
    EXPECT_FALSE(document.isPrinting());

    ConsoleCapture console;
    // A document that cannot be found must not leave the printing flag set, or later print
    // requests would do nothing.
    reopened._handlePrintInvoice(id + 100);
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Unable to open Service Invoice: Service document #%1 was not found.").arg(id + 100)));
    EXPECT_FALSE(document.isPrinting());
}

TEST_F(ServiceInvoiceTest, ScreenLocksSaveAndImportOnceSaved)
{
    sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = 0");
    // The name is made too long for its field on purpose. Trimming drops the blank left by the
    // last repetition, so that the field's text can be compared exactly.
    const QString customer = "ACME WORKS " + QString("HEAVY ENGINEERING AND MARINE SERVICES ").repeated(3).trimmed();
    sql::exec(db(), "UPDATE chart_of_accounts SET name = ? WHERE code = 100001", {customer});
    ServiceInvoiceScreen screen;
    screen.show();
    // This is the screen's own state; the fixture's `state` plays no part here. The invoice count
    // still works, as it reads the shared database.
    ServiceInvoiceScreenState& shown = screen.state();
    EXPECT_EQ(screen.numberValue()->text(), "SI/26-27/0001");
    EXPECT_FALSE(screen.importButton()->isEnabled());
    for (const QVariantMap& row : shown.jobList())
        if (row.value("job_no") == "JC-101")
            shown.selectJob(row);
    EXPECT_EQ(screen.customerField()->text(), customer);
    EXPECT_EQ(screen.customerField()->cursorPosition(), 0); // a long name shows its start
    EXPECT_TRUE(screen.importButton()->isEnabled());
    ServiceWorkspacePanel* workspace = screen.desk()->workspace();
    // The pending layout work has to run before the button's position is taken, or the comparison
    // after the message would measure the layout and not the message.
    QCoreApplication::processEvents();
    const QPoint saveAt = workspace->saveButton()->mapTo(&screen, QPoint(0, 0));
    shown.document().setDescriptionText("Work");
    shown.document().setRateText("100");
    shown.document().commitDeskLine();
    EXPECT_FALSE(workspace->printButton()->isEnabled());
    // The message bar that confirms the line has its room already: SAVE stays where the pointer aims.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.findChild<MessageBar*>()->shownText().isEmpty());
    EXPECT_EQ(workspace->saveButton()->mapTo(&screen, QPoint(0, 0)), saveAt);
    // From here the widgets must mirror the saved document: the number stays, printing opens up,
    // and saving, importing and adding lines are shut.
    workspace->saveButton()->click();
    EXPECT_EQ(screen.numberValue()->text(), "SI/26-27/0001");
    EXPECT_FALSE(workspace->saveButton()->isEnabled());
    EXPECT_TRUE(workspace->printButton()->isEnabled());
    EXPECT_FALSE(screen.importButton()->isEnabled());
    EXPECT_FALSE(screen.desk()->desk()->commitButton()->isEnabled()); // ADD LINE ITEMS: the invoice takes no line now
    EXPECT_EQ(invoices(), 1);
}

} // namespace
