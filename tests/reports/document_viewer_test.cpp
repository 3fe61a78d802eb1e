/*
 * Drives the document viewer from stored vouchers to what the user reads: the list of a period,
 * the selected document's sheet and its lines. Tests of the period work on the state alone with a
 * day they pass in, while tests of wording build the whole screen, which loads itself on creation.
 * Vouchers written after that need another load, and the newest document is then the selected one.
 * The sales history is read from the same vouchers to check that both name a walk-in buyer alike.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "presentation/reports/document_viewer_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/sales/sales_invoice_history.h"
#include "support/console_capture.h"

namespace {

class DocumentViewerTest : public ReportBooksTest {};

// Voucher numbers in list order, so one comparison checks the filter and the sorting together.
QStringList numbers(const DocumentViewerScreenState& state)
{
    QStringList list;
    for (const DocumentArchive::Document& d : state.shownDocuments())
        list << d.voucherNumber.toString();
    return list;
}

TEST_F(DocumentViewerTest, PeriodKeepsWholeDaysDropsUndatedKeepsUnreadableAndPagesNewestFirst)
{
    // A fixed day makes the period predictable: it opens one month back, on 13 November, and ends
    // on 13 December.
    const QDate today(2026, 12, 13);
    document("SALES_INVOICE", "OUTWARD", "2026-11-13", 1, "START");
    // One second before the period starts. Together with START, which has no time at all, it pins
    // the lower bound to midnight.
    document("SALES_INVOICE", "OUTWARD", "2026-11-12T23:59:59.000", 1, "BEFORE");
    // The last millisecond of the To day still counts, so the upper bound cannot be a plain
    // comparison with the date's text.
    document("SALES_INVOICE", "OUTWARD", "2026-12-13T23:59:59.999", 1, "END");
    document("SALES_INVOICE", "OUTWARD", "2026-12-14", 1, "AFTER");
    // This date is not in ISO form. The document is listed in both periods read below, so a badly
    // dated voucher stays in sight whatever the dates chosen.
    document("SALES_INVOICE", "OUTWARD", "13/12/2026", 1, "UNREADABLE");

    DocumentViewerScreenState state(today);
    EXPECT_EQ(state.periodStart(), QDate(2026, 11, 13));
    // The state reads nothing by itself when created; this first load is explicit, and later the
    // period setters reload on their own.
    state._loadDocumentHistory();
    EXPECT_EQ(numbers(state), QStringList({"UNREADABLE", "END", "START"}));
    ASSERT_TRUE(state.selectedDocument());
    EXPECT_EQ(state.selectedDocument()->voucherNumber.toString(), "UNREADABLE");

    // A From after the To is refused with the reason; the period and its list stay.
    QStringList told;
    FunctionReport report([&](ToastType, const QString& message) { told << message; });
    state.setUserReport(&report);
    // One day past the To date. The setter has to refuse before it changes or reloads anything,
    // which the two checks after the message prove.
    state.setPeriodStart(QDate(2026, 12, 14));
    EXPECT_EQ(told, QStringList({"The From date 14/12/2026 is after the To date 13/12/2026."}));
    EXPECT_EQ(state.periodStart(), QDate(2026, 11, 13));
    EXPECT_EQ(numbers(state), QStringList({"UNREADABLE", "END", "START"}));

    // Pages of 200 over the day 14 December, newest first, the next one read on demand.
    for (int i = 0; i < DocumentViewerScreenState::pageSize + 5; ++i)
        document("STOCK_ADJUSTMENT", "INWARD", "2026-12-14", 0, QStringLiteral("ADJ/%1").arg(i));
    // The end moves first: setting the start to 14 December while the end is still the 13th would
    // be refused as above.
    state.setPeriodEnd(QDate(2026, 12, 14));
    state.setPeriodStart(QDate(2026, 12, 14));
    // The day holds 205 adjustments plus AFTER and UNREADABLE, 207 in all, so the first page is
    // full and seven remain.
    EXPECT_EQ(state.shownDocuments().size(), DocumentViewerScreenState::pageSize);
    EXPECT_TRUE(state.hasMore());
    EXPECT_EQ(state.shownDocuments().first().voucherNumber.toString(), "ADJ/204");
    // The next page is appended to the list and does not replace it, so the size grows from 200 to
    // 207.
    state.fetchMore();
    EXPECT_EQ(state.shownDocuments().size(), DocumentViewerScreenState::pageSize + 7); // with AFTER and UNREADABLE
    EXPECT_FALSE(state.hasMore());
    EXPECT_EQ(state.shownDocuments().last().voucherNumber.toString(), "AFTER");
}

TEST_F(DocumentViewerTest, SheetShowsItemAndServiceDocumentsWithTheirDefaults)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 pad = product("BRAKE PAD");
    // The type is in lower case, there is no voucher number and no payment mode is passed. The
    // sheet still has to read SALES INVOICE, #N/A and PAYMENT: CASH.
    const qint64 sale = document("sales_invoice", "OUTWARD", today + "T10:00:00.000", 130, QVariant(),
                                 {{"cgst_total", 0.0}, {"sgst_total", 0.0}, {"igst_total", 0.0}, {"vat_total", 0.0}});
    // The quantity is stored as -3 for goods going out; the sheet drops the sign and shows 3 PCS
    // at 10.00, which makes 30.00.
    item(sale, pad, "BRAKE PAD", -3, -1);
    // Runs before the second line exists, so only the brake pad gets the 18% rate.
    sql::exec(db(), "UPDATE inventory_voucher_items SET tax_rate = 18");
    // The product id matches nothing this test creates. The line must still be listed from what it
    // stores itself, not dropped for want of a product.
    const qint64 gone = sql::insert(db(), "inventory_voucher_items",
                                    {{"voucher_id", sale}, {"product_id", 9999}, {"item_name", "OLD PART"}, {"quantity", 1.5},
                                     {"rate", 0}, {"stock_multiplier", -1}});
    (void)gone;

    DocumentViewerScreen screen;
    const DocumentArchive::Document* shown = screen.state().selectedDocument();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, sale);
    // Without a voucher number the list falls back to the document's id, while the sheet writes
    // N/A.
    EXPECT_EQ(screen.listModel()->lines()[0].cells[0], QStringLiteral("VCH-%1  [CASH]").arg(sale));
    EXPECT_TRUE(screen.listModel()->lines()[0].cells[1].startsWith("WALK-IN CUSTOMER\nDate: "));
    const QString sheet = screen.sheetText();
    // The lines add up to only 30.00, so the subtotal of 130.00 comes from the document's own
    // total less its taxes, here none.
    for (const char* expected : {"SALES INVOICE", "#N/A", "PAYMENT: CASH", "BILL TO:", "WALK-IN CUSTOMER",
                                 "Phone Contact: N/A", "Taxable Subtotal:\n₹ 130.00", "NET INCLUSIVE TOTAL:\n₹ 130.00"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(expected))) << expected << "\n" << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("GSTIN Profile"));
    EXPECT_FALSE(sheet.contains("Place of Supply")); // neither the party nor the company names a state
    // Taxes stored as zero get no row at all, not a row of ₹ 0.00.
    EXPECT_FALSE(sheet.contains("CGST Central"));
    const QList<StatementLine>& lines = screen.linesModel()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].cells, QStringList({"BRAKE PAD\nTax Config Rate: 18.0%", "₹ 10.00", "3 PCS", "₹ 30.00"}));
    // A fraction keeps its decimals, while the whole quantity above is written without any.
    EXPECT_EQ(lines[1].cells[2], "1.5 PCS");

    // A service invoice reads its service lines, its party and its job card.
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    // The state is stored in mixed case and the sheet is expected to print it as KERALA.
    sql::exec(db(), "UPDATE chart_of_accounts SET phone = '9876543210', state_region = 'Kerala', gstin = '32ABCDE1234F1Z5' "
                    "WHERE code = 100001");
    const qint64 job = sql::insert(db(), "job_card", {{"job_no", "JOB/7"}, {"job_title", "Engine overhaul"},
                                                      {"job_date", today}, {"customer_code", 100001}});
    // The total of 118 less 9 + 9 of tax gives the taxable 100.00. As with the sale, it is not the
    // sum of the lines, which would be 299.99.
    const qint64 service = document("SERVICE_INVOICE", "OUTWARD", today, 118, "SRV/1",
                                    {{"party_code", 100001}, {"job_id", job}, {"cgst_total", 9.0}, {"sgst_total", 9.0},
                                     {"payment_mode", "credit"}});
    sql::insert(db(), "service_voucher_items", {{"voucher_id", service}, {"cost_head", "LABOUR"}, {"description", "Overhaul"},
                                                {"quantity", 2}, {"rate", 50}, {"amount", 100}});
    // The amount is stored as 199.99 and shown as stored, next to a rate whose third decimal must
    // survive.
    sql::insert(db(), "service_voucher_items", {{"voucher_id", service}, {"cost_head", "MATERIAL"}, {"description", "Seal"},
                                                {"quantity", 2}, {"rate", 99.995}, {"amount", 199.99}});
    screen.state()._loadDocumentHistory();
    // A reload moves the selection to the newest document. The service invoice comes first
    // although its date has no time and the sale's says 10:00.
    ASSERT_EQ(screen.state().selectedDocument()->id, service);
    const QString serviceSheet = screen.sheetText();
    for (const char* expected : {"SERVICE INVOICE", "#SRV/1", "PAYMENT: CREDIT", "ASHA STORES", "Phone Contact: 9876543210",
                                 "Place of Supply: KERALA",
                                 "GSTIN Profile: 32ABCDE1234F1Z5", "CGST Central:\n₹ 9.00", "SGST State:\n₹ 9.00",
                                 "Taxable Subtotal:\n₹ 100.00", "JOB NO: JOB/7", "JOB: Engine overhaul"})
        EXPECT_TRUE(serviceSheet.contains(QString::fromUtf8(expected))) << expected << "\n" << serviceSheet.toStdString();
    EXPECT_EQ(screen.linesModel()->lines()[0].cells,
              QStringList({"Overhaul\nCost Head: LABOUR", "₹ 50.00", "2 SERVICE", "₹ 100.00"}));
    // A rate held with three decimals shows as held; its amount keeps the company's decimals.
    EXPECT_EQ(screen.linesModel()->lines()[1].cells, QStringList({"Seal\nCost Head: MATERIAL", "₹ 99.995", "2 SERVICE", "₹ 199.99"}));
    // A stock adjustment is no bill: no party, no tax; its lines carry their direction and its total is the net value.
    const qint64 nut = product("NUT");
    // The stored total is signed: 3 x 123.45 = 370.35 in, less 2 x 294.60 = 589.20 out, gives
    // -218.85. The sheet turns the minus into the word OUTFLOW.
    const qint64 adjustment = document("STOCK_ADJUSTMENT", "INWARD", today, -218.85, "ADJ/1", {{"payment_mode", "NONE"}});
    // Both quantities are positive, so the direction comes from the last argument alone: 1 for
    // stock in, -1 for stock out.
    item(adjustment, pad, "BRAKE PAD", 3, 1);
    item(adjustment, nut, "NUT", 2, -1);
    sql::exec(db(), "UPDATE inventory_voucher_items SET rate = 123.45, unit = 'BOX' WHERE voucher_id = ? AND product_id = ?",
              {adjustment, pad});
    sql::exec(db(), "UPDATE inventory_voucher_items SET rate = 294.6 WHERE voucher_id = ? AND product_id = ?", {adjustment, nut});
    // Changing the unit of both products separates the two sources. The brake pad keeps BOX from
    // its own line, while the nut, given no unit on its line here, reads KGS from its product.
    sql::exec(db(), "UPDATE products SET unit = 'KGS'");
    screen.state()._loadDocumentHistory();
    ASSERT_EQ(screen.state().selectedDocument()->id, adjustment);
    // With no party to name, the list puts the document's title where a bill has its buyer.
    EXPECT_TRUE(screen.listModel()->lines()[0].cells[1].startsWith("STOCK ADJUSTMENT\nDate: "));
    const QString adjustmentSheet = screen.sheetText();
    for (const char* expected : {"STOCK ADJUSTMENT", "#ADJ/1", "no party, no tax", "Stock In (Inflow):\n₹ 370.35",
                                 "Stock Out (Outflow):\n₹ 589.20", "NET ADJUSTMENT VALUE:\n₹ 218.85 OUTFLOW"})
        EXPECT_TRUE(adjustmentSheet.contains(QString::fromUtf8(expected))) << expected << "\n" << adjustmentSheet.toStdString();
    // Matched without regard to case, so a heading in another spelling would be caught too.
    for (const char* absent : {"BILL TO", "WALK-IN", "PAYMENT", "Tax Config Rate"})
        EXPECT_FALSE(adjustmentSheet.contains(QString::fromUtf8(absent), Qt::CaseInsensitive)) << absent;
    const QList<StatementLine>& counted = screen.linesModel()->lines();
    ASSERT_EQ(counted.size(), 2);
    EXPECT_EQ(counted[0].cells, QStringList({"BRAKE PAD\nDirection: INFLOW", "₹ 123.45", "3 BOX", "+ ₹ 370.35"}));
    EXPECT_EQ(counted[1].cells, QStringList({"NUT\nDirection: OUTFLOW", "₹ 294.60", "2 KGS", "- ₹ 589.20"}));

    EXPECT_EQ(DocumentViewerScreenState::_documentTitle("grn_import"), "GOODS RECEIVED NOTE — IMPORT");
}

// Each document names its party by its kind: the supplier a purchase came from, nobody on opening stock, the
// company itself on a document of no title of its own; the place of supply is a state's name.
TEST_F(DocumentViewerTest, PartiesAreNamedByTheirKind)
{
    // The profile has to be saved before the UPDATE below, which can only change a row that
    // exists.
    saveProfile();
    sql::exec(db(), "UPDATE company_profile SET company_name = 'Kerala Traders', state_region = 'KERALA'");
    addAccount(200001, "MALABAR SUPPLIES", "LIABILITIES", "SUPPLIER");
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = 'KARNATAKA' WHERE code = 200001");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // For each case, listed is the name in the list, shown holds texts the sheet must contain, and
    // absent holds texts it must not. The first purchase takes its place of supply from the
    // supplier, KARNATAKA; the second has no party and falls back to the company's KERALA.
    const struct {
        const char* type;
        const char* number;
        QVariant party;
        const char* listed;
        QStringList shown;
        QStringList absent;
    } cases[] = {
        {"PURCHASE_BILL", "PUR/1", 200001, "MALABAR SUPPLIES",
         {"PURCHASE", "BILL FROM:", "MALABAR SUPPLIES", "Place of Supply: KARNATAKA"}, {"BILL TO", "WALK-IN"}},
        {"PURCHASE_BILL", "PUR/2", QVariant(), "SUPPLIER", {"BILL FROM:", "SUPPLIER", "Place of Supply: KERALA"},
         {"BILL TO", "WALK-IN", "LOCAL_ZONE"}},
        {"", "IV-BLK-123456", QVariant(), "OPENING STOCK", {"OPENING STOCK"}, {"BILL", "WALK-IN", "PAYMENT"}},
        {"MATERIAL_ISSUE", "MI/1", QVariant(), "WALK-IN CUSTOMER", {"KERALA TRADERS", "BILL TO:"}, {"QUARVO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Each case starts from an empty voucher table, otherwise the check for a single listed
        // document would fail from the second case on.
        sql::exec(db(), "DELETE FROM inventory_vouchers");
        document(c.type, "INWARD", today, 100, c.number, {{"party_code", c.party}});
        // Built inside the loop because the screen reads the books when it is created.
        DocumentViewerScreen screen;
        ASSERT_EQ(screen.listModel()->lines().size(), 1);
        // The cell holds the party on its first line and the date on the next; only the party is
        // compared.
        EXPECT_EQ(screen.listModel()->lines()[0].cells[1].section('\n', 0, 0), c.listed);
        const QString sheet = screen.sheetText();
        for (const QString& text : c.shown)
            EXPECT_TRUE(sheet.contains(text)) << text.toStdString() << "\n" << sheet.toStdString();
        // The absent texts ignore case while the shown ones must match exactly, so both checks are
        // the stricter way round.
        for (const QString& text : c.absent)
            EXPECT_FALSE(sheet.contains(text, Qt::CaseInsensitive)) << text.toStdString() << "\n" << sheet.toStdString();
    }
}

// A sale paid into the cash or a bank account at once has no buyer of its own: the viewer and the sales history
// name it "Walk-In Customer", never the ledger that took the money, and show the payment mode the sale stored (a
// counter sale is billed to the cash account whether it was settled in cash or by UPI).
TEST_F(DocumentViewerTest, SalesPaidIntoCashOrBankAreWalkInSalesShowingHowTheMoneyMoved)
{
    saveProfile();
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    addAccount(1010, "FEDERAL BANK", "ASSETS", "BANK");
    // The cash and bank ledgers get a state and a phone number of their own, so that a sheet that
    // took its buyer from the ledger would print GOA or the number and fail below.
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = 'GOA', phone = '0484000000' WHERE code IN (1001, 1010)");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // INV/3 is the telling case: it is billed to the cash account 1001 but stores UPI, so the mode
    // cannot be worked out from the account.
    const struct {
        const char* number;
        int account;
        const char* stored;
        const char* shown;
    } cases[] = {{"INV/1", 1001, "CASH", "CASH"}, {"INV/2", 1010, "UPI", "UPI"}, {"INV/3", 1001, "UPI", "UPI"},
                 {"INV/5", 1001, " ", "—"}}; // no mode stored: none made up
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        sql::exec(db(), "DELETE FROM inventory_vouchers");
        document("SALES_INVOICE", "OUTWARD", today, 118, c.number, {{"party_code", c.account}, {"payment_mode", c.stored}});
        DocumentViewerScreen screen;
        ASSERT_EQ(screen.listModel()->lines().size(), 1);
        const QStringList listed = screen.listModel()->lines()[0].cells;
        EXPECT_EQ(listed[0], QStringLiteral("%1  [%2]").arg(c.number, c.shown));
        EXPECT_EQ(listed[1].section('\n', 0, 0), "WALK-IN CUSTOMER");
        const QString sheet = screen.sheetText();
        // The line break in the BILL TO text matters: the name has to stand directly under the
        // heading, not just somewhere on the sheet.
        for (const QString& text : {QStringLiteral("PAYMENT: %1").arg(c.shown), QStringLiteral("BILL TO:\nWALK-IN CUSTOMER"),
                                    QStringLiteral("Phone Contact: N/A"), QStringLiteral("Place of Supply: KERALA")})
            EXPECT_TRUE(sheet.contains(text)) << text.toStdString() << "\n" << sheet.toStdString();
        for (const char* ledger : {"CASH-IN-HAND", "FEDERAL BANK", "0484000000", "GOA"})
            EXPECT_FALSE(sheet.contains(ledger, Qt::CaseInsensitive)) << ledger << "\n" << sheet.toStdString();

        // The history reads the same voucher through its own query and writes the name in mixed
        // case, where the viewer uses capitals.
        const QList<QVariantMap> rows = DocumentHistory::pages(SalesInvoiceHistory::options()).read({}, {}, 10);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(DocumentHistoryTile(SalesInvoiceHistory::options(), "₹", 2).cellText(rows[0], 1), "Walk-In Customer");
    }
    // A customer's own account keeps its name in the history.
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    document("SALES_INVOICE", "OUTWARD", today, 118, "INV/4", {{"party_code", 100001}, {"payment_mode", "CREDIT"}});
    const QList<QVariantMap> rows = DocumentHistory::pages(SalesInvoiceHistory::options()).read({}, {}, 10);
    // The loop leaves its last voucher, INV/5, in the table. With INV/4 that makes two rows, and
    // INV/4, added later, comes first.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(DocumentHistoryTile(SalesInvoiceHistory::options(), "₹", 2).cellText(rows[0], 1), "ASHA STORES");
}

// The service invoice's discount stands between its lines and its taxable subtotal; the labour voucher shows its
// lines and the job it is charged to, with no party or payment made up for it.
TEST_F(DocumentViewerTest, ServiceInvoiceShowsItsDiscountAndTheLabourVoucherItsLines)
{
    saveProfile();
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 job = sql::insert(db(), "job_card", {{"job_no", "JOB/7"}, {"job_title", "Engine overhaul"},
                                                      {"job_date", today}, {"customer_code", 100001}});
    const qint64 service = document("SERVICE_INVOICE", "OUTWARD", today + "T10:00:00.000", 748.83, "SRV/1",
                                    {{"party_code", 100001}, {"job_id", job}, {"cgst_total", 57.12}, {"sgst_total", 57.11},
                                     {"discount_amount", 33.40}, {"payment_mode", "CREDIT"}});
    sql::insert(db(), "service_voucher_items", {{"voucher_id", service}, {"cost_head", "LABOUR"}, {"description", "Overhaul"},
                                                {"quantity", 2}, {"rate", 250}, {"amount", 500}});
    sql::insert(db(), "service_voucher_items", {{"voucher_id", service}, {"cost_head", "MATERIAL"}, {"description", "Gasket"},
                                                {"quantity", 1}, {"rate", 168}, {"amount", 168}});
    DocumentViewerScreen screen;
    ASSERT_EQ(screen.state().selectedDocument()->id, service);
    double lines = 0;
    // Adds up the lines as the viewer holds them, 500 + 168, to show that the discount is not
    // already taken off in them.
    for (const DocumentArchive::DisplayLine& line : screen.state().details().lines)
        lines += line.total().value();
    EXPECT_DOUBLE_EQ(lines, 668);
    const QString sheet = screen.sheetText();
    // Lines 668.00 less the discount 33.40 make the taxable 634.60.
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("Less Discount:\n₹ 33.40\nTaxable Subtotal:\n₹ 634.60"))) << sheet.toStdString();

    // One hour later than the service invoice, so it is selected after the reload. It does store a
    // party and CREDIT, which gives the absence checks below something to catch.
    const qint64 labour = document("LABOUR", "INWARD", today + "T11:00:00.000", 450, "LAB/1",
                                   {{"party_code", 100001}, {"job_id", job}, {"payment_mode", "CREDIT"}, {"tax_regime", "N/A"}});
    sql::insert(db(), "service_voucher_items", {{"voucher_id", labour}, {"cost_head", "LABOUR"}, {"description", "Fitter"},
                                                {"quantity", 3}, {"rate", 150}, {"amount", 450}});
    screen.state()._loadDocumentHistory();
    ASSERT_EQ(screen.state().selectedDocument()->id, labour);
    // The number stands alone: a labour voucher gets no payment mode in brackets, unlike the sales
    // in this list.
    EXPECT_EQ(screen.listModel()->lines()[0].cells[0], "LAB/1");
    EXPECT_EQ(screen.listModel()->lines()[0].cells[1].section('\n', 0, 0), "JOB LABOUR");
    ASSERT_EQ(screen.linesModel()->lines().size(), 1);
    // The line uses the same layout as a service invoice's line, with its cost head and the unit
    // SERVICE; 3 x 150 makes 450.00.
    EXPECT_EQ(screen.linesModel()->lines()[0].cells,
              QStringList({"Fitter\nCost Head: LABOUR", "₹ 150.00", "3 SERVICE", "₹ 450.00"}));
    const QString labourSheet = screen.sheetText();
    for (const char* shown : {"JOB LABOUR", "JOB NO: JOB/7", "NET INCLUSIVE TOTAL:\n₹ 450.00"})
        EXPECT_TRUE(labourSheet.contains(QString::fromUtf8(shown))) << shown << "\n" << labourSheet.toStdString();
    for (const char* absent : {"BILL TO", "PAYMENT", "ASHA STORES", "CREDIT"})
        EXPECT_FALSE(labourSheet.contains(absent)) << absent << "\n" << labourSheet.toStdString();
}

// A period that cannot be read is told and shows no document: never the list or sheet of the period before.
TEST_F(DocumentViewerTest, FailedReadIsToldAndShowsNoDocument)
{
    const QDate today = QDate::currentDate();
    document("SALES_INVOICE", "OUTWARD", today.toString(Qt::ISODate), 100, "INV/1");
    QStringList reports;
    FunctionReport report([&reports](ToastType, const QString& message) { reports << message; });
    DocumentViewerScreenState state(today);
    // Before the company's currency is read, no figure is written in one.
    EXPECT_EQ(state.amount(100), "");
    EXPECT_EQ(state.rate(99.995), "");
    state.setUserReport(&report);
    state._loadDocumentHistory();
    // A good load has to come first, otherwise the empty list after the failure would prove
    // nothing.
    ASSERT_EQ(numbers(state), QStringList({"INV/1"}));

    // Renaming the table makes the next query fail while the database itself stays open.
    sql::exec(db(), "ALTER TABLE inventory_vouchers RENAME TO moved");
    ConsoleCapture console;
    // The setter reloads by itself, so the failed read happens here. The new start is a valid one,
    // which rules out the refusal for crossed dates.
    state.setPeriodStart(today.addDays(-1));
    EXPECT_TRUE(state.shownDocuments().isEmpty());
    EXPECT_FALSE(state.selectedDocument());
    // A failed read must not leave the offer of a further page behind, as there is no list for it
    // to continue.
    EXPECT_FALSE(state.hasMore());
    // One failure is told once, and the message goes on after its first line with more detail.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("Unable to load the document history.\n")) << reports[0].toStdString();
}

} // namespace
