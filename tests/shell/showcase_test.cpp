/*
 * Shows one screen of a trading company in a real window, picked by the name in QUARVO_SHOWCASE.
 * The test first writes the data that screen needs into the company file, then builds the window
 * and creates the screen, because the screens are to find the data when they open. Half a second
 * into the event loop a callback goes over the open windows, finds the screens by type and fills
 * them through their state objects, often calling the same steps a button would. The name is
 * compared again at every stage, so a new one usually needs an entry in a screen map, its data and
 * its part of the callback. A last timer ends the loop, and the navigator is let go before the
 * local window is destroyed.
 */
#include "support/trading_company.h"
#include "scanner_showcase.h"
#include "update_showcase.h"

#include "core/app_paths.h"
#include "data/postings/account_heads.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/accounting/expenses_payment_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_style.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/accounting/closing_voucher_screen.h"
#include "presentation/accounting/journal_voucher_screen.h"
#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/accounting/voucher_audit_screen.h"
#include "presentation/jobs/job_card_screen.h"
#include "presentation/jobs/job_expense_payment_screen.h"
#include "presentation/jobs/job_ledger_screen.h"
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/jobs/material_return_screen.h"
#include "presentation/jobs/service_charges_screen.h"
#include "presentation/masters/stock_adjustment_screen.h"
#include "presentation/purchasing/purchase_order_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/purchasing/purchase_return_screen.h"
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/quotations/item_capture_dialog.h"
#include "presentation/reports/daily_sales_report_screen.h"
#include "presentation/reports/gcc_vat_compliance_desk_screen.h"
#include "presentation/reports/gst_compliance_desk_screen.h"
#include "presentation/reports/document_viewer_screen.h"
#include "presentation/reports/general_ledger_screen.h"
#include "presentation/reports/outstanding_statement_screen.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/sales/billing_screen_auto.h"
#include "presentation/sales/fast_pos_billing_screen.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/sales/sales_return_screen.h"
#include "presentation/service_billing/service_delivery_order_screen.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_document_state.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_invoice_screen.h"
#include "presentation/service_billing/service_quotation_screen.h"
#include "presentation/service_billing/service_workspace_panel.h"
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/setup/configuration_screen.h"
#include "presentation/setup/setup_screen.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/shell/company_manager_screen.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/registry_database_helper.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/widgets/company_card.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/shell/screen_registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QTabWidget>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using ShowcaseTest = TradingCompanyTest;

// The shared service desk in a page of its own (the service screens are built on it): "servicedesk" a delivery order
// with a discount and its third line under correction, "labourdesk" the labour variant, "importparts" a quotation's
// desk with "Import Parts" open, "servicelineedit" an invoice line in its edit dialog.
QWidget* serviceDeskPage(const QString& which)
{
    // A name that is none of the three gets the delivery order, so "servicedesk" is handled by the
    // last branch and needs no comparison of its own.
    const ServiceDocumentKind kind = which == QStringLiteral("labourdesk")        ? ServiceDocumentKind::Labour
                                     : which == QStringLiteral("servicelineedit") ? ServiceDocumentKind::Invoice
                                     : which == QStringLiteral("importparts")     ? ServiceDocumentKind::Quotation
                                                                                  : ServiceDocumentKind::DeliveryOrder;
    // Made without a parent because the layout that will own it does not exist yet; it is handed
    // over further down, once the layout has been built around it.
    auto* state = new ServiceDocumentState(kind);
    // Without a stored profile the state gets an empty map, so the page is still built.
    state->applyCompanyProfile(DatabaseHelper::instance().getCompanyProfile().value_or(QVariantMap()));
    state->setCustomers(JobQueries::getJobCardFormDependencies());
    // The code is that of the customer ShowScreen adds before it calls this function; the two must
    // stay the same.
    state->setCustomerCode(100001);
    state->setNumberPreview(QStringLiteral("LC/26-27/0004"));
    state->setJobCardText(QStringLiteral("JOB/26-27/0001 - Brake overhaul"));
    // Enters one line as the desk does: the fields are set one by one, then the line is committed.
    // All five fields are set on each call, so an empty remark replaces the one of the line before
    // instead of leaving it there.
    const auto add = [state](const char* head, const char* description, const char* qty, const char* rate, const char* remarks) {
        state->setCostHead(QString::fromLatin1(head));
        state->setDescriptionText(QString::fromLatin1(description));
        state->setQuantityText(QString::fromLatin1(qty));
        state->setRateText(QString::fromLatin1(rate));
        state->setRemarksText(QString::fromLatin1(remarks));
        state->commitDeskLine();
    };
    // Quantity times rate gives 1125, 2501 and 300 for the three lines, 3926 together; 5 percent
    // of that sum is 196.30. These are the figures to expect when the look of the totals is
    // checked after a change here.
    add("LABOUR", "Strip front brakes, clean callipers and bleed the lines", "2.5", "450", "two fitters");
    add("MATERIAL", "BRK-220 - Brake Pad Set", "2", "1250.50", "");
    add("OVERHEAD", "Road test and wash", "1", "300", "");
    state->setDiscountType(QStringLiteral("PERCENT"));
    state->setDiscountPercentText(QStringLiteral("5"));
    // Lines are counted from 0, so 2 is the road test, the last of the three added above. Adding
    // or removing a line there changes which one is under correction, and with fewer than three
    // lines there is none at this index.
    if (kind == ServiceDocumentKind::DeliveryOrder)
        state->beginEdit(2);
    // Set after the three lines are in, because each call of add writes the cost head too and
    // would replace it.
    if (kind == ServiceDocumentKind::Quotation)
        state->setCostHead(QStringLiteral("MATERIAL"));
    // The page has no parent here; the caller passes it straight to AppNavigator::push.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(dashboardTitleBar(page, QStringLiteral("SERVICE DESK")));
    // The layout takes the state by reference, so the state has to live at least as long as the
    // layout does.
    auto* desk = new ServiceDocumentLayout(*state, nullptr, page);
    layout->addWidget(desk, 1);
    // From here the desk owns the state: Qt deletes it together with the desk, and no other code
    // has to.
    state->setParent(desk);
    // Nothing is posted for this page; the id 3 and the number are only given to the state so that
    // the desk shows a saved document.
    if (kind == ServiceDocumentKind::DeliveryOrder)
        state->setSaved(3, QStringLiteral("SDO/26-27/0003"));
    // The wait lets the page come up before a dialog opens over it. With desk as the context
    // object the call is dropped if the desk is destroyed first, and the values are captured by
    // copy because this function has long returned when the timer fires.
    QTimer::singleShot(600, desk, [desk, kind, which] {
        if (which == QStringLiteral("importparts"))
            desk->desk()->showImportPartsDialog();
        // The signal is emitted by hand, as the workspace would do when a person asks to edit a
        // line, so the edit dialog opens through the ordinary connection.
        if (kind == ServiceDocumentKind::Invoice)
            emit desk->workspace()->editLineRequested(1);
    });
    return page;
}

// Not a check: shows one screen of a trading company in a 1280 x 720 window for a person, or for
// scripts/screenshots, to look at. Runs only when QUARVO_SHOWCASE names the screen: "manager", "managercreate" (its
// Create New Company dialog), "managerrestore", "managerconfirm" and "managerrestored" (its Restore from a fresh backup: the
// choice, the confirmation and what the restore did), "managerfailed" (a company list that cannot be read), "managerlock" (opening a company whose lock was left open on another computer), "managerunchecked" (opening one whose lock names a process that cannot be checked), "managerlinked" (a company whose file has a second name, its Open tried; "managerlinkedprops": its properties), "setup" (the setup wizard's first step checked, the phone mended since), "dashboard"
// ("dashboardfinance" and "dashboardinventory" with that category picked), "salecomplete" (the completed-sale
// dialog of a credit sale to a customer with a long name),
// "product", "sales", "receipt", "payment", "financial", "outstanding", "ageing", "daily", "documents", "ledger" (the
// customer's statement), "items" (the item ledger), "closing" (the balances to close), "closings" (a closing
// journal's slip) and "audit" (the voucher audit with the newest voucher picked) (the reports after two sales), or a screen with one of
// its pop-ups or entries open: "discount" (the sales desk's discount list), "unit" (the new-unit form), "bills" (a
// party's bill mapping), "return" (a credit note being entered), "credits" (the stored credit notes), "purchase" (the
// purchase bill desk; "purchaseposted" with a bill posted that re-priced its products), "order" (a purchase order being entered), "orders" (the stored purchase orders), "pos" (the counter with a basket
// scanned), "debit" (a debit note being entered against a supplier's bill), "debits" (the stored debit notes), "contra"
// (a contra journal filled in), "contraslip" (a saved one's audit slip), "journal"
// (three journal lines entered), "journalbills" / "journaljobs" (their bill and job allocation), "journalhistory" (a
// saved journal opened from the history), "journalempty" (nothing entered, "12abc" typed as the amount),
// "journalpick" (its account picker), "capture" (the quotation desk's item capture dialog), "quotation" (a quotation
// being entered), "quotations" (a saved quotation and the stored ones),
// "quotationsaved" (a saved quotation on its read-only desk), "delivery" (the spare-parts delivery order with
// a search and its alternates), "jobs" (the job card
// register with a job card loaded for update), "expense" (the expense desk showing a supplier's expense after a cash
// one), "payfrom" (its paying-account picker), "accounts" (the chart of accounts with a few heads), "servicedesk",
// "labourdesk", "importparts" and "servicelineedit" (the shared service desk, see serviceDeskPage), "labour" (the
// labour charges screen with a job card picked and two lines), "labourjobs" (its job card picker), "serviceinvoice" (the
// service invoice with a job card picked and two lines), "serviceinvoicejobs" (its job card picker),
// "serviceinvoicedos" (its delivery order selection, one of the job's three orders billed already),
// "servicequotation" (a service quotation with two lines), "servicequotations" (its history once saved),
// "servicedo" (a service delivery order with a job card picked and two lines), "servicedoimport" (its quotation import
// with an importable, a posted and another customer's quotation),
// "matissue" (the material issue screen with a search, a group of alternates and a tray), "matissuejobs" (its job lookup),
// "matissued" (a posted issue reopened from its history, read-only),
// "matreturn" (a material return against a posted issue, one quantity typed), "matreturns" (posted, with the stored
// returns open), "jobexpense" (a job expense paid to a supplier being entered, two saved ones listed), "jobexpenseview"
// (a saved one shown), "jobledger" (the cost ledger of a job with material, labour, overhead and income), "config",
// "configtax" (tax switched on), "configprint", "configbackup" (the configuration screen's tabs), "configreset" (the factory
// reset's guard), "configlogo" (its logo picker), "configfault" (a commit refused for a fault on another tab),
// "configfailed" (after a failed load), "receiptnan" (a receipt's amount and split typed as "2o000"), "orderqty" (the purchase order's item dialog refusing a quantity of 0), "voucherconfig" (the voucher configuration window), "gst" and "vat"
// (the tax return desks with a credit note and a debit note; the VAT desk over the same documents re-stated as UAE VAT,
// "vatoman" as Oman VAT at 3 decimals), "gst3b" (the GSTR-3B tab),
// "gstprint", "gst3bprint" and "vatprint" (their PDFs in the preview), and the screens of updates, help and Owner View over the
// dashboard (tests/shell/update_showcase.h), "spares" (the spare-parts invoice desk with a search and an alternate group listed) and
// "doimport" (the sales desk's delivery-order import window with two orders; with QUARVO_SHOWCASE_SCANNER the desk
// with the customer picked, the window not opened).
// QUARVO_SHOWCASE_TOASTS shows toasts over the screen once it is up. QUARVO_SHOWCASE_SECONDS (default 10) says how long
// it stays; QUARVO_SHOWCASE_REGIME ("UAE_VAT", "OMAN_VAT") makes the company one of that regime and currency before the
// screen opens. QUARVO_SHOWCASE_SCANNER and QUARVO_SHOWCASE_STATUS serve the real-window scan check
// (tests/shell/scanner_showcase.h).
TEST_F(ShowcaseTest, ShowScreen)
{
    // A name that no branch knows is not refused: the dashboard opens as the root page and neither
    // screen map adds a page over it. A mistyped name therefore shows the dashboard, not an error.
    const QString which = qEnvironmentVariable("QUARVO_SHOWCASE");
    // GTEST_SKIP returns from the test body, so an ordinary test run opens no window and writes
    // none of the data below.
    if (which.isEmpty())
        GTEST_SKIP() << "set QUARVO_SHOWCASE to look at a screen";
    // QUARVO_SHOWCASE_PARTY names the customer (a long name, one with "&"); QUARVO_SHOWCASE_REGIME=UAE shows the
    // screen in a UAE company (VAT, AED).
    const QString customer = qEnvironmentVariable("QUARVO_SHOWCASE_PARTY", QStringLiteral("Anand Stores"));
    // The code 100001 is repeated throughout this test: the sales, the job cards, the delivery
    // orders and the callback's account searches all name this customer by it.
    addCustomer(100001, customer);
    // The comparison is exact, so "UAE" changes only the regime and the currency here, while
    // "UAE_VAT" passes by and is handled further down, where decimals, state and registration
    // number are set too.
    if (qEnvironmentVariable("QUARVO_SHOWCASE_REGIME") == QLatin1String("UAE"))
        sql::exec(db(), "UPDATE company_profile SET tax_regime = 'UAE_VAT', currency_symbol = 'AED'");
    // The job expenses, the general expenses and the tax desks' purchase bill below are booked
    // against this supplier by its code 200001, so it has to be there before any of them is
    // posted.
    sql::insert(db(), "chart_of_accounts", {{"code", 200001}, {"name", "KOCHI SPARES"}, {"parent_header", "LIABILITIES"},
                                            {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "KERALA"}});
    // The brake pad must be added directly before the clutch plate. The id of the second is kept
    // in pad, and the first is reached everywhere as pad - 1, so a product added between the two
    // would put the wrong item on the sales, bills and job issues.
    addProduct("Brake Pad", 100, 150, 240);
    // Both names need the same posted sale; they part only in the callback, where "credits" also
    // saves the note.
    const bool creditNote = which == QStringLiteral("return") || which == QStringLiteral("credits");
    // The credit note's sale takes two clutch plates: there must be two to sell.
    const qint64 pad = addProduct("Clutch Plate", creditNote ? 2.4 : 0.4, 900, 1250);
    // The return desk can only take back what an invoice holds, so the sale is posted before the
    // screen exists. Its lines come to 4 x 240 = 960 and 2 x 1250 = 2500, 3460 before tax and the
    // discount of 100.
    if (creditNote)
        sell({{{"id", pad - 1}, {"name", "Brake Pad"}, {"qty", 4}, {"price", 240}, {"tax_percent", 18}},
              {{"id", pad}, {"name", "Clutch Plate"}, {"qty", 2}, {"price", 1250}, {"tax_percent", 18}}},
             "CREDIT", 100001, "AMOUNT", 100);
    // Both names get the bill below, since a debit note is entered against a posted purchase bill;
    // "debits" goes on to save the note in the callback.
    const bool debitNote = which == QStringLiteral("debit") || which == QStringLiteral("debits");
    if (debitNote) {
        // A second supplier, in another state than the first. The callback looks for the code
        // 200002 when it picks the account to return goods to, so the bill must be booked on this
        // one.
        sql::insert(db(), "chart_of_accounts", {{"code", 200002}, {"name", "Chennai Wholesale"}, {"parent_header", "LIABILITIES"},
                                                {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "TAMIL NADU"}});
        // The bill goes through the program's own posting instead of plain inserts, so the return
        // desk finds a bill as the purchase desk would have left it. Its lines are 10 x 150 = 1500
        // and 2.5 x 900 = 2250, 3750 before tax.
        InventoryQueries::PurchaseBillPosting bill;
        bill.lines = {{{"id", pad - 1}, {"name", "Brake Pad"}, {"qty", 10}, {"cost", 150}, {"tax_percent", 18}},
                      {{"id", pad}, {"name", "Clutch Plate"}, {"qty", 2.5}, {"cost", 900}, {"tax_percent", 18}}};
        bill.paymentMode = QStringLiteral("CREDIT");
        bill.partyCode = 200002;
        // Both dates get the same day, so the supplier's bill and its voucher do not differ in
        // date.
        bill.billDate = bill.voucherDate = QStringLiteral("2026-05-05");
        bill.supplierBillNumber = QStringLiteral("CW-481");
        bill.taxApplies = true;
        InventoryQueries::executePurchaseAndAddStock(bill);
    }
    // "adjustment" (a posted stock adjustment opened from its history), "adjustmentprint" (its voucher in the
    // preview), "adjustdocs" (the document viewer on it): a gain of 2 brake pads and the loss of the clutch plate.
    const bool adjustment = which == QStringLiteral("adjustment") || which == QStringLiteral("adjustmentprint");
    // Three names share this posting: two open it on the adjustment screen and the third in the
    // document viewer. "adjustentry" is left out on purpose of this condition, as it shows a count
    // that is still being typed.
    if (adjustment || which == QStringLiteral("adjustdocs")) {
        // Turns a count into the row the posting takes, with the size of the difference and its
        // direction kept apart. Counting 102 against 100 gives an adjusted quantity of 2 with
        // multiplier 1; counting 0 against 0.4 gives 0.4 with multiplier -1. A count without a
        // difference gives 0 with multiplier 1.
        const auto counted = [](qint64 id, const char* name, double physical, double system, double cost) {
            const double diff = physical - system;
            return QVariantMap{{"product_id", id}, {"item_name", name}, {"physical_qty", physical}, {"system_qty", system},
                               {"adjusted_qty", std::abs(diff)}, {"stock_multiplier", diff >= 0 ? 1 : -1}, {"cost_rate", cost}};
        };
        // The system quantities 100 and 0.4 repeat the stocks the two products were given above. A
        // change to either addProduct call has to be made here as well, or the voucher will tell
        // of a stock the company never had.
        InventoryQueries::executeStockAdjustment({counted(pad - 1, "Brake Pad", 102, 100, 185.175),
                                                  counted(pad, "Clutch Plate", 0, 0.4, 1473)},
                                                 "Rack 3 recount", "Physical count correction", "2026-05-06");
    }
    // "dashboardkey": the dashboard of a company with an owner-view password saved and the key file damaged since.
    if (which == QStringLiteral("dashboardkey")) {
        // The save has to come first, while the key file is still whole; the file is cut down to a
        // few bytes only afterwards. The dashboard is created later still, so it opens on a saved
        // setting with a key that no longer fits.
        DatabaseHelper::instance().saveOwnerViewConfig("device", true, "9876543210", "owner pw");
        QFile key(QDir(AppPaths::applicationSupportFolder()).filePath("secret.key"));
        if (key.open(QIODevice::WriteOnly | QIODevice::Truncate))
            key.write("12345");
    }
    // The main window as the program lays it out: the pages over the toast strip.
    QWidget frame;
    // The frame is a local of the test and owns all that is built below, so its pages are
    // destroyed when the test body ends. Nothing that outlives the body may keep a pointer to
    // them.
    frame.setWindowTitle(QStringLiteral("Quarvo"));
    frame.setGeometry(0, 0, 1280, 720);
    AppStyle::apply(&frame);
    auto* frameLayout = new QVBoxLayout(&frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    // The stack is created on the heap and owned by the frame; the reference is only a shorter way
    // to name it, and it must not be deleted by hand.
    QStackedWidget& stack = *new QStackedWidget(&frame);
    // The stretch of 1 gives the pages all the height the toast strip does not ask for.
    frameLayout->addWidget(&stack, 1);
    frameLayout->addWidget(new ToastStrip(&frame));
    // The navigator works on the stack it was last given, so this must come before the first
    // setRoot or push; it is pointed away again at the end of the test, before the stack is gone.
    AppNavigator::attach(&stack);
    // "managerrestore": the manager's Restore with a backup's company to choose; "managerconfirm": its confirmation.
    QTemporaryDir backups;
    // The three names take the same road and stop at different points of it: the first leaves the
    // choice open, the second presses Restore, the third presses Replace as well. The callback
    // does the pressing.
    const bool restoring = which == QStringLiteral("managerrestore") || which == QStringLiteral("managerconfirm")
        || which == QStringLiteral("managerrestored");
    // Tells the two lock cases apart only where the lock file is written; in all else
    // "managerunchecked" runs as "managerlock" does, because leftOpen covers both.
    const bool unchecked = which == QStringLiteral("managerunchecked");
    const bool linked = which == QStringLiteral("managerlinked") || which == QStringLiteral("managerlinkedprops");
    const bool leftOpen = which == QStringLiteral("managerlock") || unchecked;
    if (restoring || leftOpen || linked) {
        // The open company as the company list holds it.
        CompanyInfo listed;
        // The company file the test already works in is entered in the company list, so the
        // manager has a card to act on. This has to be done before the manager screen is made, and
        // the file name has to be the selected one, since the callback later works on that same
        // file.
        listed.companyUuid = QStringLiteral("showcase");
        listed.companyName = QStringLiteral("Anand Trading Co");
        listed.databaseFile = DatabaseHelper::instance().selectedFileName();
        listed.setupStatus = QStringLiteral("COMPLETED");
        RegistryDatabaseHelper::instance().addCompany(listed);
    }
    // "managerfailed": the company list cannot be read.
    if (which == QStringLiteral("managerfailed"))
        sql::exec(RegistryDatabaseHelper::instance().database(), "ALTER TABLE companies RENAME TO companies_gone");
    // "managerlinked": the company's file has a second name (a hard link) in another folder.
    QTemporaryDir elsewhere;
    // The database is closed before its file gets the second name. The link is a true hard link,
    // which the system makes only within one file system, and both paths are encoded because
    // link() takes the bytes of a file name and not a QString. The second name disappears with its
    // temporary folder when the test ends.
    if (linked) {
        DatabaseHelper::instance().closeCurrentDatabase();
        const QString file = companyFilePath(DatabaseHelper::instance().selectedFileName());
        ::link(QFile::encodeName(file).constData(), QFile::encodeName(elsewhere.filePath(QStringLiteral("copy.db"))).constData());
    }
    // Names about the company list start on the manager, with no page over it. All others get the
    // dashboard as root, and their own screen is pushed over it after the data has been written.
    if (which == QStringLiteral("manager") || which == QStringLiteral("managercreate") || which == QStringLiteral("managerfailed")
        || restoring || leftOpen || linked)
        AppNavigator::setRoot(new CompanyManagerScreen);
    else
        AppNavigator::setRoot(new DashboardScreen);
    // Ties each name to the id under which the registry creates its screen. Several names open the
    // same screen and differ only in the data written below and in what the callback does, so an
    // entry here alone shows a screen as it opens by itself.
    const QMap<QString, QString> screens{{QStringLiteral("product"), QStringLiteral("InventoryScreen")},
                                         {QStringLiteral("adjustment"), QStringLiteral("StockAdjustmentScreen")},
                                         {QStringLiteral("adjustmentprint"), QStringLiteral("StockAdjustmentScreen")},
                                         {QStringLiteral("adjustentry"), QStringLiteral("StockAdjustmentScreen")},
                                         {QStringLiteral("vouchers"), QStringLiteral("VoucherConfiguration")},
                                         {QStringLiteral("adjustdocs"), QStringLiteral("DocumentViewerScreen")},
                                         {QStringLiteral("sales"), QStringLiteral("BillingScreen")},
                                         {QStringLiteral("discount"), QStringLiteral("BillingScreen")},
                                         {QStringLiteral("unit"), QStringLiteral("UnitsMasterScreen")},
                                         {QStringLiteral("bills"), QStringLiteral("PartiesScreen")},
                                         {QStringLiteral("return"), QStringLiteral("SalesReturnScreen")},
                                         {QStringLiteral("credits"), QStringLiteral("SalesReturnScreen")},
                                         {QStringLiteral("debit"), QStringLiteral("PurchaseReturnScreen")},
                                         {QStringLiteral("debits"), QStringLiteral("PurchaseReturnScreen")},
                                         {QStringLiteral("receipt"), QStringLiteral("CashReceiptScreen")},
                                         {QStringLiteral("receiptnan"), QStringLiteral("CashReceiptScreen")},
                                         {QStringLiteral("payment"), QStringLiteral("CashPaymentScreen")},
                                         {QStringLiteral("purchase"), QStringLiteral("PurchaseScreen")},
                                         {QStringLiteral("purchaseposted"), QStringLiteral("PurchaseScreen")},
                                         {QStringLiteral("order"), QStringLiteral("PurchaseOrderScreen")},
                                         {QStringLiteral("orders"), QStringLiteral("PurchaseOrderScreen")},
                                         {QStringLiteral("orderqty"), QStringLiteral("PurchaseOrderScreen")},
                                         {QStringLiteral("pos"), QStringLiteral("FastPosBillingScreen")},
                                         {QStringLiteral("contra"), QStringLiteral("JournalVoucherScreen")},
                                         {QStringLiteral("contraslip"), QStringLiteral("JournalVoucherScreen")},
                                         {QStringLiteral("journal"), QStringLiteral("MultiJournalVoucherScreen")},
                                         {QStringLiteral("journalbills"), QStringLiteral("MultiJournalVoucherScreen")},
                                         {QStringLiteral("journaljobs"), QStringLiteral("MultiJournalVoucherScreen")},
                                         {QStringLiteral("journalhistory"), QStringLiteral("MultiJournalVoucherScreen")},
                                         {QStringLiteral("journalempty"), QStringLiteral("MultiJournalVoucherScreen")},
                                         {QStringLiteral("journalpick"), QStringLiteral("MultiJournalVoucherScreen")},
                                         {QStringLiteral("jobs"), QStringLiteral("JobCardScreen")},
                                         {QStringLiteral("expense"), QStringLiteral("ExpensesPaymentScreen")},
                                         {QStringLiteral("payfrom"), QStringLiteral("ExpensesPaymentScreen")},
                                         {QStringLiteral("accounts"), QStringLiteral("AccountsScreen")},
                                         {QStringLiteral("labour"), QStringLiteral("ServiceChargesScreen")},
                                         {QStringLiteral("labourjobs"), QStringLiteral("ServiceChargesScreen")},
                                         {QStringLiteral("serviceinvoice"), QStringLiteral("ServiceInvoiceScreen")},
                                         {QStringLiteral("serviceinvoicejobs"), QStringLiteral("ServiceInvoiceScreen")},
                                         {QStringLiteral("serviceinvoicedos"), QStringLiteral("ServiceInvoiceScreen")},
                                         {QStringLiteral("servicequotation"), QStringLiteral("ServiceQuotationScreen")},
                                         {QStringLiteral("servicequotations"), QStringLiteral("ServiceQuotationScreen")},
                                         {QStringLiteral("servicedo"), QStringLiteral("ServiceDeliveryOrderScreen")},
                                         {QStringLiteral("servicedoimport"), QStringLiteral("ServiceDeliveryOrderScreen")},
                                         {QStringLiteral("matissue"), QStringLiteral("MaterialIssueScreen")},
                                         {QStringLiteral("matissuejobs"), QStringLiteral("MaterialIssueScreen")},
                                         {QStringLiteral("matissued"), QStringLiteral("MaterialIssueScreen")},
                                         {QStringLiteral("matreturn"), QStringLiteral("MaterialReturnScreen")},
                                         {QStringLiteral("matreturns"), QStringLiteral("MaterialReturnScreen")},
                                         {QStringLiteral("jobexpense"), QStringLiteral("JobExpensesPaymentScreen")},
                                         {QStringLiteral("jobexpenseview"), QStringLiteral("JobExpensesPaymentScreen")},
                                         {QStringLiteral("jobledger"), QStringLiteral("JobLedgerScreen")},
                                         {QStringLiteral("config"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configtax"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configprint"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configbackup"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configreset"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configlogo"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configfault"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("configfailed"), QStringLiteral("ConfigurationScreen")},
                                         {QStringLiteral("quotation"), QStringLiteral("QuotationScreen")},
                                         {QStringLiteral("quotations"), QStringLiteral("QuotationScreen")},
                                         {QStringLiteral("quotationsaved"), QStringLiteral("QuotationScreen")},
                                         {QStringLiteral("delivery"), QStringLiteral("DeliveryOrderScreen")},
                                         {QStringLiteral("spares"), QStringLiteral("BillingScreenAuto")},
                                         {QStringLiteral("doimport"), QStringLiteral("BillingScreen")}};
    // The spare-parts desk is looked at in a company of that trade, so the trade is changed before
    // the screen is created.
    if (which == QStringLiteral("spares")) {
        sql::exec(db(), "UPDATE company_profile SET industry_type = 'AUTOSPARES'");
        // The brake pad and the Bosch pad share the alternate code BRK-G1, which makes them one
        // group for the callback to list. The sensor gets no such code; it turns up as a further
        // name with "brake" in it and has no stock.
        sql::exec(db(), "UPDATE products SET item_code = 'BP-' || id, alternate_code = 'BRK-G1', bin_location = 'R2-B4' "
                        "WHERE name = 'Brake Pad'");
        // Products added from here on come after the clutch plate, so pad and pad - 1 keep
        // pointing at the first two.
        const qint64 bosch = addProduct("Brake Pad (Bosch)", 6, 130, 225);
        sql::exec(db(), "UPDATE products SET item_code = 'BP-BOSCH', alternate_code = 'BRK-G1' WHERE id = ?", {bosch});
        addProduct("Brake Pad Sensor", 0, 60, 95);
    }
    if (which == QStringLiteral("sales") && !ScannerShowcase::enabled()) {
        // Codes to scan: digits, and part codes a scanner types with Shift (the scan check brings its own).
        sql::exec(db(), "UPDATE products SET item_code = 'WB-24', barcode = '8901000000011' WHERE name = 'Brake Pad'");
        // The id is kept so that the codes can be set on this one product; the brake pad is found
        // by its name instead.
        const qint64 fluid = addProduct("Brake Fluid DOT4 500ml", 60, 180, 260);
        sql::exec(db(), "UPDATE products SET item_code = 'BF-DOT4', barcode = '8901000000028' WHERE id = ?", {fluid});
        // Their stock came in on a day before the sale (a line checks the stock as of the invoice date).
        const qint64 receipt = sql::insert(db(), "inventory_vouchers", {{"voucher_type", "PURCHASE"}, {"voucher_date", "2026-01-02T09:00:00.000"},
                                                                        {"total_amount", 0.0}, {"payment_mode", "CASH"},
                                                                        {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
        // Each of the two coded products gets one voucher line for its whole stock, 100 pads and
        // 60 bottles. The multiplier 1 makes it an addition and the rate 0 keeps a purchase value
        // out of it. The filter on the two barcodes leaves the clutch plate alone.
        sql::exec(db(), "INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, stock_multiplier) "
                        "SELECT ?, id, name, stock_quantity, 0, 1 FROM products WHERE barcode IN ('8901000000011', '8901000000028')",
                  {receipt});
    }
    if (which == QStringLiteral("doimport")) {
        // Two orders for the import window, one with a discount and one without. The totals are
        // worked out with 18 percent tax: 2.5 x 1250 x 1.18 - 50 = 3637.50 for the first and 1250
        // x 1.18 = 1475 for the second.
        for (const auto& [number, discount, qty] : {std::tuple{"DO/26-27/0001", 50.0, 2.5}, std::tuple{"DO/26-27/0002", 0.0, 1.0}}) {
            const qint64 order = sql::insert(db(), "document_vouchers",
                                             {{"voucher_number", number}, {"voucher_type", "DELIVERY_ORDER"}, {"party_code", 100001},
                                              {"voucher_date", "2026-05-02T10:15:00.000"}, {"total_amount", qty * 1250 * 1.18 - discount},
                                              {"discount_amount", discount}, {"payment_mode", "CREDIT"},
                                              {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}});
            // The line carries the same discount as its voucher, which holds as long as each order
            // has a single line. With the multiplier 0 the line counts for nothing in stock.
            sql::insert(db(), "document_voucher_items", {{"voucher_id", order}, {"product_id", pad}, {"item_name", "Clutch Plate"},
                                                         {"quantity", qty}, {"rate", 1250.0}, {"stock_multiplier", 0},
                                                         {"tax_rate", 18.0}, {"discount_amount", discount}});
        }
    }
    // The prefixes decide who gets the job cards. "servicedo" takes in the delivery order and its
    // import but not "servicedesk", and "job" takes in the expense and ledger names but not the
    // "journal" ones, which write a job card of their own. A new name that begins with one of
    // these gets the cards without being added here.
    if (which == QStringLiteral("jobs") || which == QStringLiteral("labour") || which == QStringLiteral("labourjobs")
        || which.startsWith(QStringLiteral("serviceinvoice")) || which.startsWith(QStringLiteral("servicedo"))
        || which.startsWith(QStringLiteral("mat"))
        || which.startsWith(QStringLiteral("job"))) {
        // The first card, the van's, is the one later blocks look up by its number for delivery
        // orders, material issues and expenses. The number is written out in each of them, so it
        // has to be changed everywhere at once.
        sql::insert(db(), "job_card", {{"job_no", "JOB/26-27/0001"}, {"job_title", "Brake overhaul of delivery van TN-09-AK-4471"},
                                       {"job_date", "2026-05-04"}, {"customer_code", 100001}, {"status", "WIP"},
                                       {"job_type", "REPAIR"}, {"contact_person", "Ravi"}, {"work_description", "Replace pads and bleed the lines"}});
        sql::insert(db(), "job_card", {{"job_no", "JOB/26-27/0002"}, {"job_title", "Annual service"}, {"job_date", "2026-05-06"},
                                       {"customer_code", 100001}, {"status", "OPEN"}});
        // A closed card of another customer with a number outside the running series, so the
        // register has a card that differs from the two current ones in each of these respects.
        sql::insert(db(), "job_card", {{"job_no", "JC-OLD-17"}, {"job_title", "Gate fabrication"}, {"job_date", "2026-03-28"},
                                       {"customer_code", 300007}, {"status", "CLOSED"}, {"expected_delivery_date", "2026-04-10"}});
        // The cards were inserted directly, past the program's numbering. The counter is moved to
        // 2 for the two numbers of the running series, so a card saved from the screen would not
        // be given one of them again; the old-style number is not counted.
        sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 2 WHERE voucher_type = 'JOB_CARD'");
    }
    // The orders are committed through the program, which numbers them itself, so their sequence
    // in this list decides which one ends up as 0001.
    if (which == QStringLiteral("serviceinvoicedos")) {
        // Three delivery orders of the van's job, the first already billed.
        for (const auto& [day, description, amount, discount] :
             {std::tuple(3, "Strip and inspect brakes", 1180.0, 0.0), std::tuple(5, "Replace front pads", 2360.0, 100.0),
              std::tuple(7, "Bleed brake lines", 850.5, 50.0)}) {
            // Each order has one line of quantity 1, so rate and amount are equal and only the
            // discount makes the total differ: 1180, then 2360 - 100 = 2260, then 850.5 - 50 =
            // 800.50.
            JobQueries::ServiceDocumentFields order;
            order.voucherDate = QDateTime(QDate(2026, 5, day), QTime(10, 0));
            order.lines = {{{"cost_head", "LABOUR"}, {"description", description}, {"quantity", 1}, {"rate", amount}, {"amount", amount}}};
            // An order without a discount has to say NONE; AMOUNT goes only with a figure above
            // zero.
            order.discountType = discount > 0 ? QStringLiteral("AMOUNT") : QStringLiteral("NONE");
            order.discountAmount = discount;
            order.grandTotal = amount - discount;
            JobQueries::commitServiceDeliveryOrderTransaction("JOB/26-27/0001", std::nullopt, order);
        }
        // Marks the first order as billed by writing the posted fields directly, without an
        // invoice behind them. It relies on the number the first commit above was given, so an
        // order committed earlier for this name would have to be reckoned with here.
        sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1, posted_document_type = 'SERVICE_INVOICE', "
                        "posted_document_number = 'SI/26-27/0002' WHERE voucher_number = 'SDO/26-27/0001'");
    }
    if (which == QStringLiteral("servicedoimport")) {
        // One quotation for each case the import has to tell apart: already taken over, still
        // free, and made for another customer than the one of the van's job.
        for (const auto& [customer, description, taken] : {std::tuple(100001, "Brake overhaul estimate", true),
                                                           std::tuple(100001, "Cooling system survey", false),
                                                           std::tuple(300007, "Gate repair", false)}) {
            JobQueries::ServiceDocumentFields quotation;
            quotation.partyCode = customer;
            quotation.voucherDate = QDateTime(QDate(2026, 5, 3), QTime(10, 0));
            // The line is 2 x 650 = 1300, and the total of 1534 is that with 18 percent added.
            quotation.lines = {{{"cost_head", "LABOUR"}, {"description", description}, {"quantity", 2}, {"rate", 650}, {"amount", 1300}}};
            quotation.grandTotal = 1534;
            // The commit returns the number it gave, and the update below uses it, so this block
            // does not depend on where the numbering stands.
            const QString number = JobQueries::commitServiceQuotationTransaction(quotation);
            if (taken)
                sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1, posted_document_type = 'SERVICE_DELIVERY_ORDER', "
                                "posted_document_number = 'SDO/26-27/0004' WHERE voucher_number = ?", {number});
        }
    }
    if (which.startsWith(QStringLiteral("jobexpense")) || which == QStringLiteral("jobledger")) {
        // The postings want the job's id, and the card was inserted without keeping it, so it is
        // read back by number.
        const qint64 van = sql::scalar(db(), "SELECT id FROM job_card WHERE job_no = 'JOB/26-27/0001'").toLongLong();
        // One expense paid from account 1001 and one owed to the supplier. Only the second has a
        // bill date and a bill number; the first passes nothing for them. Both are posted on the
        // van's job, 1200 + 2350.50 = 3550.50 together.
        FinanceQueries::executeJobExpensePayment(5002, van, "Tow truck to the workshop", QDateTime(QDate(2026, 5, 5), QTime(11, 0)),
                                                 "CASH", 1200, 1001, std::nullopt, "");
        FinanceQueries::executeJobExpensePayment(5002, van, "", QDateTime(QDate(2026, 5, 7), QTime(16, 0)), "SUPPLIER", 2350.5,
                                                 200001, QDate(2026, 5, 6), "KS-2231");
    }
    // Adds the other kinds of cost and an income to the two expenses above, so that the ledger has
    // each of its heads filled. The expenses must already be posted, as they look for the job
    // under its first number.
    if (which == QStringLiteral("jobledger")) {
        // Four pads at 240 go out, 960 in value, and one comes back below, which leaves 720 of
        // material on the job.
        JobQueries::commitMaterialIssueTransaction({{{"product_id", pad - 1}, {"name", "Brake Pad"}, {"qty", 4}, {"cost_price", 240}}},
                                                   "", QDate(2026, 5, 8), "JOB/26-27/0001");
        // A return names the issue it belongs to. The highest voucher id is that of the issue
        // committed just above, so no other inventory voucher may be posted between the two calls.
        JobQueries::commitMaterialReturnTransaction({{{"product_id", pad - 1}, {"name", "Brake Pad"}, {"qty", 1}, {"cost_price", 240}}},
                                                    "", sql::scalar(db(), "SELECT MAX(id) FROM inventory_vouchers").toLongLong(),
                                                    QDate(2026, 5, 9), "JOB/26-27/0001");
        // The amount is given ready worked out, 2.5 x 450 = 1125, and has to be changed along with
        // the quantity or the rate.
        JobQueries::commitLabourChargeTransaction("Weekend shift", {{{"cost_head", "LABOUR"}, {"description", "Strip and clean front brakes"},
                                                                    {"quantity", 2.5}, {"rate", 450}, {"amount", 1125}}},
                                                  "JOB/26-27/0001", QDate(2026, 5, 9));
        // The income is written straight into the ledger with sign -1, and no invoice is posted
        // for it; the voucher id 1 is only there to fill the column.
        sql::insert(db(), "job_ledger", {{"job_id", sql::scalar(db(), "SELECT id FROM job_card WHERE job_no = 'JOB/26-27/0001'")},
                                         {"posting_date", "2026-05-12"}, {"voucher_type", "SERVICE_INVOICE"}, {"voucher_id", 1},
                                         {"job_head", "INCOME"}, {"narration", "Service invoice SI/26-27/0001"}, {"amount", 6500.0},
                                         {"account_sign", -1}});
        // The renumbering has to stay last, since everything above finds the job by its old
        // number. The ledger rows hold the job's id, so they stay with the card under its new
        // number.
        sql::exec(db(), "UPDATE job_card SET job_no = 'JOB/26-27/0009' WHERE job_no = 'JOB/26-27/0001'");
    }
    // The two kinds of pad get the same alternate code, which gives the issue screen a group of
    // alternates to list. The products also get item codes, and the new ones are added after the
    // clutch plate so that pad - 1 still means the brake pad.
    if (which.startsWith(QStringLiteral("mat"))) {
        sql::exec(db(), "UPDATE products SET item_code = 'BP-01', unit = 'SET', alternate_code = 'BRK' WHERE id = ?", {pad - 1});
        const qint64 pad2 = addProduct("Brake Pad Ceramic", 6, 260, 410);
        sql::exec(db(), "UPDATE products SET item_code = 'BP-02', unit = 'SET', alternate_code = 'BRK' WHERE id = ?", {pad2});
        sql::exec(db(), "UPDATE products SET item_code = 'CP-07' WHERE id = ?", {pad});
        addProduct("Brake Fluid DOT4 500ml", 24, 180, 260);
        // A return needs a posted issue to link to. The prefix covers both "matreturn" and
        // "matreturns"; "matissued" is not among them, because it posts its own issue from the
        // screen.
        if (which.startsWith(QStringLiteral("matreturn")))
            JobQueries::commitMaterialIssueTransaction({{{"product_id", pad - 1}, {"name", "Brake Pad"}, {"qty", 4}, {"cost_price", 240}},
                                                        {{"product_id", pad2}, {"name", "Brake Pad Ceramic"}, {"qty", 2}, {"cost_price", 410}}},
                                                       "", QDate(2026, 5, 8), "JOB/26-27/0001");
    }
    if (which == QStringLiteral("expense") || which == QStringLiteral("payfrom") || which == QStringLiteral("accounts")) {
        // The code of the new head is kept because both expenses below are booked on it. The other
        // two heads are there for the chart of accounts and the account picker.
        const int rent = AccountHeads::createHead({"Office Rent", "EXPENSES", "GENERAL_EXPENSE", 0});
        AccountHeads::createHead({"Electricity Charges", "EXPENSES", "GENERAL_EXPENSE", 0});
        AccountHeads::createHead({"Petty Cash Box", "ASSETS", "CASH", 1500});
        // The arguments do not follow the order of the job expense call above: here the paying
        // account and the bill date come before the amount, and the voucher's date comes last. A
        // call copied from one to the other has to be put in order again.
        FinanceQueries::executeExpensePayment(rent, "Shop rent for April", "CASH", 1001, std::nullopt, 1200,
                                              "", QDateTime(QDate(2026, 4, 30), QTime(10, 0)));
        // The expense owed to the supplier is dated after the cash one; the callback shows the
        // first row of the history, so the order of these two matters to what is seen.
        FinanceQueries::executeExpensePayment(rent, "", "SUPPLIER", 200001, QDate(2026, 5, 2), 850.5, "KS-2231",
                                              QDateTime(QDate(2026, 5, 3), QTime(10, 0)));
    }
    // The codes are made from the product ids, so id 1 has the barcode 8901 and the item code P1.
    // The callback scans exactly these, and other ids would need other codes there.
    if (which == QStringLiteral("pos"))
        sql::exec(db(), "UPDATE products SET item_code = 'P' || id, barcode = '890' || id");
    // The buying desks with codes a scanner types: 8901000000001, 8901000000002, …
    if (which == QStringLiteral("purchase") || which == QStringLiteral("order"))
        sql::exec(db(), "UPDATE products SET barcode = '8901000000' || substr('000' || id, -3)");
    // The scanner's products must come after the updates above. Those have no WHERE clause and
    // would write over the codes and barcodes of every product already in the table.
    if (ScannerShowcase::enabled())
        ScannerShowcase::stock(db());
    // The customer is set to be allocated to bills, an open bill of 700 gives the allocation
    // something to settle, and the job card serves the allocation to jobs. The saved journal in
    // the callback settles 600 of that bill, which leaves 100.
    if (which.startsWith(QStringLiteral("journal"))) {
        sql::exec(db(), "UPDATE chart_of_accounts SET allocation_type = 'PARTY' WHERE code = 100001");
        sql::insert(db(), "party_outstanding_ledger", {{"voucher_number", "INV-7"}, {"party_code", 100001}, {"bill_no", "INV-7"},
                                                       {"bill_date", "2026-05-01"}, {"amount", 700.0}, {"account_sign", 1}});
        sql::insert(db(), "job_card", {{"job_no", "JOB-1"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"}, {"customer_code", 100001}});
    }
    // QUARVO_SHOWCASE_REGIME ("UAE_VAT" or "OMAN_VAT") shows the screen in a company of that regime and currency
    // (before the reports, which read the company as they open, and the sales they show are made).
    const QString regime = qEnvironmentVariable("QUARVO_SHOWCASE_REGIME");
    // Besides regime and currency the number of decimals changes with the choice, 2 for AED and 3
    // for OMR. Any other value, "UAE" among them, leaves the company as it is at this point.
    if (regime == QLatin1String("UAE_VAT"))
        sql::exec(db(), "UPDATE company_profile SET tax_regime = 'UAE_VAT', currency_symbol = 'AED', decimal_places = 2, "
                        "state_region = 'DUBAI', gstin = '100123456700003'");
    else if (regime == QLatin1String("OMAN_VAT"))
        sql::exec(db(), "UPDATE company_profile SET tax_regime = 'OMAN_VAT', currency_symbol = 'OMR', decimal_places = 3, "
                        "state_region = 'MUSCAT', gstin = 'OM1100012345'");
    // QUARVO_SHOWCASE_NOYEAR: a company whose profile holds no start of its financial year.
    if (qEnvironmentVariableIsSet("QUARVO_SHOWCASE_NOYEAR"))
        sql::exec(db(), "UPDATE company_profile SET fy_start_date = NULL");
    // Kept apart from the map above because each name in here also gets the two sales posted
    // below. No name stands in both maps, so at most one of the two pushes further down is carried
    // out.
    const QMap<QString, QString> reports{{QStringLiteral("financial"), QStringLiteral("FinancialCockpitScreen")},
                                         {QStringLiteral("outstanding"), QStringLiteral("OutstandingStatementScreen")},
                                         {QStringLiteral("ageing"), QStringLiteral("GlobalCustomerAgingScreen")},
                                         {QStringLiteral("daily"), QStringLiteral("DailySalesReportScreen")},
                                         {QStringLiteral("documents"), QStringLiteral("DocumentViewerScreen")},
                                         {QStringLiteral("ledger"), QStringLiteral("GeneralLedgerScreen")},
                                         {QStringLiteral("items"), QStringLiteral("ItemLedgerScreen")},
                                         {QStringLiteral("closing"), QStringLiteral("ClosingVoucherScreen")},
                                         {QStringLiteral("closings"), QStringLiteral("ClosingVoucherScreen")},
                                         {QStringLiteral("audit"), QStringLiteral("VoucherAuditScreen")},
                                         {QStringLiteral("gst"), QStringLiteral("GstComplianceDeskScreen")},
                                         {QStringLiteral("vat"), QStringLiteral("GccVatComplianceDeskScreen")},
                                         {QStringLiteral("gstprint"), QStringLiteral("GstComplianceDeskScreen")},
                                         {QStringLiteral("gst3b"), QStringLiteral("GstComplianceDeskScreen")},
                                         {QStringLiteral("gst3bprint"), QStringLiteral("GstComplianceDeskScreen")},
                                         {QStringLiteral("vatprint"), QStringLiteral("GccVatComplianceDeskScreen")},
                                         {QStringLiteral("vatoman"), QStringLiteral("GccVatComplianceDeskScreen")}};
    if (reports.contains(which)) {
        // What the sale returns is kept, since the credit note below needs the id of this very
        // invoice. Four pads at 240 are sold for 960 before tax and cost 600, which gives the
        // profit figures something to show.
        const QVariantMap credit =
            sell({{{"id", pad - 1}, {"name", "Brake Pad"}, {"qty", 4}, {"price", 240}, {"tax_percent", 18}, {"cost_rate", 150}}},
                 "CREDIT", 100001);
        // A cash sale without a customer, so the reports also meet a sale that has no party. It
        // takes the whole stock of 0.4 clutch plates, 500 before tax.
        sell({{{"id", pad}, {"name", "Clutch Plate"}, {"qty", 0.4}, {"price", 1250}, {"tax_percent", 18}, {"cost_rate", 900}}},
             "CASH", std::nullopt);
        // The tax desks and the daily sales with returns: a credit note to the registered customer, a purchase bill
        // and a debit note against it.
        if (which.startsWith(QStringLiteral("gst")) || which.startsWith(QStringLiteral("vat")) || which == QStringLiteral("daily")) {
            sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33AAACA1234K1Z2' WHERE code = 100001");
            // One of the four pads sold on credit comes back. The quantities are keyed by product
            // id, and the note names its invoice by the id taken from the sale above.
            InventoryQueries::SalesReturnPosting note;
            note.invoiceId = credit.value("inventory_voucher_id").toLongLong();
            note.paymentMode = QStringLiteral("CREDIT");
            note.quantities = {{pad - 1, 1}};
            note.partyCode = 100001;
            InventoryQueries::executeSalesReturnAndAddStock(note);
            InventoryQueries::PurchaseBillPosting bill;
            bill.lines = {{{"id", pad - 1}, {"name", "Brake Pad"}, {"qty", 10}, {"cost", 150}, {"tax_percent", 18}}};
            bill.paymentMode = QStringLiteral("CREDIT");
            bill.partyCode = 200001;
            bill.billDate = bill.voucherDate = QStringLiteral("2026-05-05");
            bill.supplierBillNumber = QStringLiteral("KS-118");
            bill.taxApplies = true;
            // The posting answers with the voucher's number, while the return below asks for its
            // id, so the id is looked up by that number. Two of the ten pads bought are then sent
            // back.
            const QString billNo = InventoryQueries::executePurchaseAndAddStock(bill);
            InventoryQueries::PurchaseReturnPosting debit;
            debit.billId = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {billNo}).toLongLong();
            debit.paymentMode = QStringLiteral("CREDIT");
            debit.quantities = {{pad - 1, 2}};
            debit.partyCode = 200001;
            InventoryQueries::executePurchaseReturnAndSubtractStock(debit);
        }
        // Has to be asked before the branch for the "vat" prefix, which "vatoman" would match as
        // well and which would turn the company into a UAE one.
        if (which == QStringLiteral("vatoman")) {
            sql::exec(db(), "UPDATE company_profile SET tax_regime = 'OMAN_VAT', currency_symbol = 'ر.ع.', decimal_places = 3, "
                            "gstin = 'OM1100234567'");
            // The documents were posted under the Indian regime and are restated here: the three
            // tax parts are added up into the VAT column and then set to 0. An UPDATE reads the
            // old values of the row throughout, so setting them to 0 in the same statement does
            // not spoil the sum. The cash sale of 500 with 90 of tax keeps its 90, now as VAT.
            sql::exec(db(), "UPDATE inventory_vouchers SET vat_total = cgst_total + sgst_total + igst_total, "
                            "cgst_total = 0, sgst_total = 0, igst_total = 0");
        } else if (which.startsWith(QStringLiteral("vat"))) {
            // The same restatement as in the Oman branch, for the UAE. It covers each name that
            // begins with "vat" except the one taken above, so the printed return is shown over
            // the same figures as the desk.
            sql::exec(db(), "UPDATE company_profile SET tax_regime = 'UAE_VAT', currency_symbol = 'د.إ'");
            sql::exec(db(), "UPDATE inventory_vouchers SET vat_total = cgst_total + sgst_total + igst_total, "
                            "cgst_total = 0, sgst_total = 0, igst_total = 0");
            // A purchase bill at the UAE rate, 300 with 5 percent making 315. It is inserted after
            // the restatement, which would otherwise add up its empty tax parts and write over the
            // 15.
            sql::insert(db(), "inventory_vouchers", {{"voucher_type", "PURCHASE_BILL"}, {"voucher_direction", "INWARD"},
                                                     {"voucher_date", "2026-05-02"}, {"total_amount", 315.0}, {"vat_total", 15.0},
                                                     {"payment_mode", "CREDIT"}, {"voucher_number", "PUR/1"}, {"tax_regime", "UAE_VAT"}});
        }
    }
    // QUARVO_SHOWCASE_BREAK: a statement run on the company before the screen opens, to look at a failed load.
    if (const QString breakIt = qEnvironmentVariable("QUARVO_SHOWCASE_BREAK"); !breakIt.isEmpty())
        sql::exec(db(), breakIt);
    // Only now is the screen created, after all the data, the change of regime and the statement
    // of QUARVO_SHOWCASE_BREAK; created earlier it could read the company before these took
    // effect.
    if (reports.contains(which))
        AppNavigator::push(ScreenRegistry::create(reports.value(which)));
    if (screens.contains(which))
        AppNavigator::push(ScreenRegistry::create(screens.value(which)));
    // The registry's screen is shown as a pop-up here, in the size its own entry gives, while the
    // name "vouchers" pushes the same screen as a page. The short wait lets the window come up
    // first.
    if (which == QStringLiteral("voucherconfig")) {
        QTimer::singleShot(300, qApp, [] {
            const ScreenRegistry::Entry how = ScreenRegistry::entry(QStringLiteral("VoucherConfiguration"));
            DashboardScreen::_showDesktopPopup(ScreenRegistry::create(QStringLiteral("VoucherConfiguration")), how.width, how.height);
        });
    }
    // These four have no entry in the maps, because the shared desk is not a registered screen and
    // its page is put together by serviceDeskPage.
    if (which == QStringLiteral("servicedesk") || which == QStringLiteral("labourdesk") || which == QStringLiteral("importparts")
        || which == QStringLiteral("servicelineedit"))
        AppNavigator::push(serviceDeskPage(which));
    // Declared out here and not in the callback, since the dialog works on it by reference. It
    // lives until the test body ends, which is after the event loop has stopped.
    QuotationScreenState quote;
    // Only the capture dialog needs the catalogue, so it is loaded for that name alone, and early
    // enough for the callback to take its first row.
    if (which == QStringLiteral("capture"))
        quote._loadMasterAndHistoryData();
    // QUARVO_SHOWCASE_MAXIMIZED: the window maximized, as most people keep it.
    if (qEnvironmentVariableIsSet("QUARVO_SHOWCASE_MAXIMIZED"))
        frame.showMaximized();
    else
        frame.show();
    showUpdateShowcase(which, &stack);
    // QUARVO_SHOWCASE_TOASTS: two errors waiting to be read and a success over the screen, once it is up; a text
    // other than "1" is shown as a refusal (an error) and a notice after it.
    if (qEnvironmentVariableIsSet("QUARVO_SHOWCASE_TOASTS")) {
        // A full second after the callback that opens the pop-ups, so the toasts are the last
        // thing to appear. The page on top is asked for when the timer fires and not before, as
        // the callback may have pushed another one by then.
        QTimer::singleShot(1500, qApp, [] {
            QWidget* over = AppNavigator::top();
            // The value 1 asks for the three fixed toasts further down; any other text is itself
            // shown as the refusal. The message bar is used only if there is a page,
            // QUARVO_SHOWCASE_BAR is set and the page has such a bar; otherwise the text comes as
            // a toast.
            if (const QString refusal = qEnvironmentVariable("QUARVO_SHOWCASE_TOASTS"); refusal != QLatin1String("1")) {
                // QUARVO_SHOWCASE_BAR: the refusal of a screen that tells its refusals in its own message bar.
                if (auto* bar = over && qEnvironmentVariableIsSet("QUARVO_SHOWCASE_BAR") ? over->findChild<MessageBar*>() : nullptr)
                    bar->showMessage(ToastType::error, refusal);
                else
                    DesktopToast::show(over, refusal, ToastType::error);
                DesktopToast::show(over, QStringLiteral("3 selling prices were set to the new cost plus the markup."),
                                   ToastType::info);
                // Leaves here so that the three fixed toasts are not added to the text that was
                // asked for.
                return;
            }
            DesktopToast::show(over, QStringLiteral("Unable to save the document: database is locked"), ToastType::error);
            DesktopToast::show(over, QStringLiteral("Barcode not found: \"8906001000107\""), ToastType::error);
            DesktopToast::show(over, QStringLiteral("Purchase bill PUR/26-27/0002 successfully posted"), ToastType::success);
        });
    }
    // Started before the event loop, while nothing has been prepared yet. The status file
    // therefore says ready 0 at first, and a check that reads it has to wait for ready 1, which
    // comes once the callback below has called prepare().
    ScannerShowcase::startStatus();
    // The pop-up opens once the screen is up, as a person would open it.
    QTimer::singleShot(500, qApp, [this, which, &quote, &stack, &backups, restoring, leftOpen, unchecked, linked] {
        // The quotation state, the stack and the backup folder are captured by reference. That
        // holds because the event loop runs inside this test body, so the callback cannot come
        // after they are gone.
        if (which == QStringLiteral("capture"))
            _showItemCaptureDialog(&stack, quote, quote.catalogue()->row(0));
        // "dashboard" has nine letters, so what follows is the category: "dashboardfinance" gives
        // FINANCE and "dashboardinventory" gives INVENTORY.
        if (which == QStringLiteral("dashboardfinance") || which == QStringLiteral("dashboardinventory"))
            for (auto* dashboard : stack.findChildren<DashboardScreen*>())
                dashboard->state().selectCategory(which.mid(9).toUpper());
        if (which == QStringLiteral("salecomplete")) { // the completed-sale dialog of a credit sale to the named customer
            // The sale is made up in memory and nothing is posted. The figures have to add up by
            // themselves: 1000 with two tax parts of 90 is 1180, and the cost of 900 leaves 100 of
            // the subtotal.
            PostedSale sale;
            sale.invoice.taxEnabled = true;
            const QString regime = qEnvironmentVariable("QUARVO_SHOWCASE_REGIME", QStringLiteral("INDIAN_GST"));
            sale.invoice.taxRegime = regime;
            sale.totalCost = 900;
            sale.completedSale = {{"voucher_number", "INV/26-27/0042"}, {"total_amount", 1180.0}, {"subtotal", 1000.0},
                                  {"cgst_total", 90.0}, {"sgst_total", 90.0}, {"payment_mode", "CREDIT"}};
            // Any regime but the Indian one gets its own currency; Oman has 3 decimals and the
            // others have 2.
            if (regime != QLatin1String("INDIAN_GST")) {
                sale.invoice.currencySymbol = regime == QLatin1String("OMAN_VAT") ? QStringLiteral("OMR") : QStringLiteral("AED");
                sale.invoice.decimalPlaces = regime == QLatin1String("OMAN_VAT") ? 3 : 2;
            }
            // Replaces the whole map and not just the tax, so that no Indian tax parts are left in
            // it. The total falls to 1050, which is 1000 with 5 percent.
            if (regime != QLatin1String("INDIAN_GST"))
                sale.completedSale = {{"voucher_number", "INV/26-27/0042"}, {"total_amount", 1050.0}, {"subtotal", 1000.0},
                                      {"vat_total", 50.0}, {"payment_mode", "CREDIT"}};
            // The default here is a very long name, to see how the dialog lays it out.
            // QUARVO_SHOWCASE_PARTY sets both this name and that of the customer in the company
            // file.
            sale.partyRow = QVariantMap{{"name", qEnvironmentVariable("QUARVO_SHOWCASE_PARTY",
                                                                      QStringLiteral("Sri Venkateshwara Auto Spares and Lubricants Wholesale Distributors"))}};
            CompletedSaleDialog::_showInvoicePreviewWithProfitModal(&stack, sale);
        }
        if (which == QStringLiteral("managercreate"))
            for (auto* manager : stack.findChildren<CompanyManagerScreen*>())
                manager->_addCompany();
        if (which == QStringLiteral("setup")) {
            auto* wizard = new SetupScreen(QStringLiteral("Anand Stores"), QStringLiteral("setup.db"));
            AppNavigator::push(wizard);
            // The number that is too short is put into the member directly, then the step is tried
            // so that its messages appear. The good number goes in through setField, as typing
            // does, and the step is not tried again, which leaves the state a person sees after
            // mending one field.
            wizard->state().phoneField = QStringLiteral("12");
            wizard->state().primaryAction(); // the step's messages, then the phone mended
            wizard->state().setField(SetupScreenState::Field::Phone, QStringLiteral("+919988776655"));
        }
        // The list is taken once, before the loop starts. Dialogs that the loop opens as windows
        // of their own are not visited in the same pass.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            // Each search below finds nothing unless the chosen name has opened that type of
            // screen, so most of these loops do not run at all and need no test of the name.
            for (auto* manager : window->findChildren<CompanyManagerScreen*>()) {
                if (leftOpen && !manager->cards().isEmpty()) {
                    // The company is closed before the lock file is written, so that what is
                    // written there stands in for another user's lock and is not mixed up with the
                    // one of this program.
                    DatabaseHelper::instance().closeCurrentDatabase();
                    QFile lock(CompanyFileLock::lockPath(companyFilePath(DatabaseHelper::instance().selectedFileName())));
                    // The file holds a process id, a program name and a computer name, one to a
                    // line. For "managerunchecked" it names this very process on this computer and
                    // leaves the program name blank, so there is a process but nothing to compare
                    // it with. The other case names a different computer.
                    if (lock.open(QIODevice::WriteOnly))
                        lock.write(unchecked ? QByteArray::number(QCoreApplication::applicationPid()) + "\n\n"
                                                   + QSysInfo::machineHostName().toUtf8() + "\n"
                                             : QByteArray("4242\nquarvo.exe\nOFFICE-PC\n"));
                    // Closing writes the buffered text to disk; the manager reads the file in the
                    // next step and would otherwise find it empty.
                    lock.close();
                    manager->_openCompany(manager->cards().first()->company());
                }
                // For all other names the loop is given an empty list, so no card is touched. With
                // the linked file only cards that show a refusal are used, and then either the
                // properties are opened or the Open button is pressed, as a person would try it.
                for (CompanyCard* card : linked ? manager->cards() : QList<CompanyCard*>()) {
                    if (card->refusal().isEmpty())
                        continue;
                    if (which == QStringLiteral("managerlinkedprops"))
                        manager->_showCompanyProperties(card->company());
                    else
                        card->openButton()->click();
                }
                if (!restoring || manager->cards().isEmpty())
                    continue;
                // The backup is made on the spot from the company that is open, so the restore has
                // a fresh one to find. It lies in the temporary folder declared in the test body,
                // which has to last until the restore is done.
                const QString backup = CompanyMaintenance::createBackup(backups.path());
                // Takes the place of the folder picker, which would wait for a person. The path is
                // captured by copy, because the manager keeps this function after the loop has
                // moved on.
                manager->pickFolder = [backup](QWidget*, const QString&, const QString&) { return backup; };
                manager->_restoreFromBackup(manager->cards().first()->company());
                // Both later stages have to press Restore first. The button is found by its text
                // in the dialog that is open now, so a change of the label has to be made here
                // too.
                if (which != QStringLiteral("managerrestore"))
                    for (auto* push : manager->openDialog()->findChildren<QPushButton*>())
                        if (push->text() == QStringLiteral("Restore"))
                            push->click();
                // The open dialog is asked for again, because pressing Restore has brought up the
                // confirmation, and its button is called Replace.
                if (which == QStringLiteral("managerrestored")) // confirmed: what the restore did
                    for (auto* push : manager->openDialog()->findChildren<QPushButton*>())
                        if (push->text() == QStringLiteral("Replace"))
                            push->click();
            }
            for (auto* ledger : window->findChildren<GeneralLedgerScreen*>())
                ledger->state()._fetchAndGenerateLedgerStatementReport(100001);
            for (auto* returns : window->findChildren<SalesReturnScreen*>()) {
                SalesReturnScreenState& state = returns->state();
                // The account is looked up in the list and passed on whole, since the state takes
                // the row as the account field would hand it over and not just a code.
                for (const QVariantMap& account : state.allAccounts())
                    if (account.value("code").toInt() == 100001)
                        state._handleAccountSelection(account);
                // The only invoice of this customer is the credit sale posted at the start. With
                // no invoice in the list value(0) gives an empty map instead of failing.
                state._handleInvoiceSelectionAndPopulate(state.filteredInvoices().value(0));
                state.increaseQuantity(0);
                state.increaseQuantity(1);
                if (which == QStringLiteral("credits")) {
                    // The note is saved before the list is opened, so that the list has it.
                    state._commitSalesReturnToLedger();
                    returns->openStoredNotes();
                }
            }
            for (auto* adjustments : window->findChildren<StockAdjustmentScreen*>()) {
                StockAdjustmentScreenState& state = adjustments->state();
                // "adjustentry": a count being entered, brake pads found at a typed rate and a clutch plate missing.
                if (which == QStringLiteral("adjustentry")) {
                    for (const QVariantMap& product : DatabaseHelper::instance().getAllProducts()) {
                        const QString name = product.value("name").toString();
                        if (name != QStringLiteral("Brake Pad") && name != QStringLiteral("Clutch Plate"))
                            continue;
                        // The count is the index of the next free line. The first product finds 0
                        // and uses the blank line that is already there; the second finds 1 and
                        // has a line added before it is filled.
                        const int line = state.activeLineCount();
                        if (line > 0)
                            state._addBlankLine();
                        state.pickProduct(line, product);
                        // 102 pads are counted and no clutch plate at all, the same find as in the
                        // posted adjustment. Only the pads get a typed rate, so the other line
                        // shows the rate the screen gives by itself.
                        state.setPhysicalCount(line, name == QStringLiteral("Brake Pad") ? QStringLiteral("102") : QStringLiteral("0"));
                        if (name == QStringLiteral("Brake Pad"))
                            state.setCostRate(line, QStringLiteral("185.5"));
                    }
                    // There is no saved voucher for this name, so loading one from the history is
                    // passed over.
                    continue;
                }
                const QVariantMap saved = state.history().value(0);
                state._loadVoucher(saved.value("id").toLongLong(), saved.value("voucher_number").toString(),
                                   saved.value("voucher_date").toString(), saved.value("narration").toString());
                if (which == QStringLiteral("adjustmentprint"))
                    adjustments->printButton()->click();
            }
            // The period is moved back to the start of 2026 because the vouchers written above
            // have fixed dates in that year. Left to its default, the list could begin after them.
            for (auto* viewer : window->findChildren<DocumentViewerScreen*>())
                viewer->state().setPeriodStart(QDate(2026, 1, 1));
            for (auto* daily : window->findChildren<DailySalesReportScreen*>())
                daily->state().setFromDate(QDate(2026, 1, 1));
            for (auto* gst : window->findChildren<GstComplianceDeskScreen*>()) {
                // The period runs from there to today, which takes in both the documents with
                // fixed dates and those the sales posted today.
                gst->state().setPeriod(QDate(2026, 1, 1), QDate::currentDate());
                if (which == QStringLiteral("gstprint"))
                    gst->_printGstr1Report();
                // The prefix takes in the printed variant too, so the tab is already in front when
                // its report is printed.
                if (which.startsWith(QStringLiteral("gst3b")))
                    gst->tabs()->setCurrentIndex(1);
                if (which == QStringLiteral("gst3bprint"))
                    gst->_printGstr3bReport();
            }
            for (auto* vat : window->findChildren<GccVatComplianceDeskScreen*>()) {
                vat->state().setPeriod(QDate(2026, 1, 1), QDate::currentDate());
                if (which == QStringLiteral("vatprint"))
                    vat->_printVatReport();
            }
            for (auto* outstanding : window->findChildren<OutstandingStatementScreen*>())
                outstanding->state().selectParty(outstanding->state().shownParties().value(0));
            for (auto* receipt : window->findChildren<CashVoucherScreen*>()) {
                // This type covers both the receipt and the payment; the two plain names leave the
                // screen as it opened.
                if (which != QStringLiteral("receiptnan"))
                    continue;
                CashVoucherScreenState& state = receipt->state();
                if (state.partyAccounts().isEmpty())
                    continue;
                state.chooseParty(state.partyAccounts().first());
                // A split can only be typed into a bill row, so an empty one is added before the
                // split at index 0 is set. The text has the letter o where a zero belongs, and it
                // goes into the state and the amount field alike so that the two agree.
                state._addNewBlankManualBillRow();
                state.setSplit(0, QStringLiteral("2o000"));
                state.setAmountText(QStringLiteral("2o000"));
                receipt->amountEdit()->setText(QStringLiteral("2o000"));
            }
            for (auto* orders : window->findChildren<PurchaseOrderScreen*>()) {
                PurchaseOrderScreenState& state = orders->state();
                // The lines come to 4 x 150 = 600 and 2.5 x 900 = 2250. Both positions exist
                // because two products are added at the start for every name. With the scan check
                // on, prepare() clears these lines again and keeps the supplier.
                state._addItemToOrderCart(state.catalogue()->at(0), "4", "150");
                state._addItemToOrderCart(state.catalogue()->at(1), "2.5", "900");
                if (!state.suppliers().isEmpty())
                    state.chooseSupplier(state.suppliers().first());
                if (which == QStringLiteral("orders")) {
                    // Submitted first, so the lookup opened next has this order to list.
                    state._submitPurchaseOrder();
                    orders->_openHistoricalPurchaseOrderLookup();
                }
                if (which == QStringLiteral("orderqty")) {
                    // The call has to come back with its dialog still open, since the loop below
                    // looks for that dialog in the window. A quantity of 0 is then typed and
                    // confirmed to bring up the refusal.
                    orders->_addItemToOrderCart(state.catalogue()->at(0));
                    for (auto* dialog : window->findChildren<PurchaseItemDialog*>()) {
                        dialog->quantityField()->setText(QStringLiteral("0"));
                        dialog->confirm();
                    }
                }
            }
            for (auto* labour : window->findChildren<ServiceChargesScreen*>()) {
                ServiceChargesScreenState& state = labour->state();
                state.selectJob(state.jobList().value(0));
                // Both lines go in the same way as a person enters them: the fields first, then
                // the commit. They come to 2.5 x 450 = 1125 and 300, 1425 together.
                for (const auto& [description, hours, rate] : {std::tuple("Strip and clean front brakes", "2.5", "450"),
                                                               std::tuple("Road test", "1", "300")}) {
                    state.document().setDescriptionText(QString::fromLatin1(description));
                    state.document().setQuantityText(QString::fromLatin1(hours));
                    state.document().setRateText(QString::fromLatin1(rate));
                    state.document().commitDeskLine();
                }
                state.document().setNarration(QStringLiteral("Weekend shift"));
                // The picker opens later than the rest, once this pass over the windows is
                // finished and the filled desk has been drawn behind it. If the screen is gone by
                // then the call is dropped.
                if (which == QStringLiteral("labourjobs"))
                    QTimer::singleShot(600, labour, [labour] { labour->_openJobCardSearchSelectionModal(); });
            }
            // Quotation and spare-parts delivery order are the same kind of desk; the state's kind
            // tells which one it is and so which lines fit.
            for (auto* desk : window->findChildren<CommercialDeskScreen*>()) {
                CommercialDeskState& state = desk->state();
                state.linkCustomer(state.customers().value(0));
                if (state.kind().spareParts) {
                    // All products get the same alternate code, so whichever is selected has the
                    // others as alternates. This happens after the screen has opened, but before
                    // the search that reads them.
                    sql::exec(db(), "UPDATE products SET item_code = 'BP-' || id, alternate_code = 'BRAKE'");
                    state.setSearchText(QStringLiteral("pad"));
                    // The search waits for a pause in the typing. Sending the timer's signal by
                    // hand runs it at once, which is needed because the next line already reads
                    // the results.
                    QMetaObject::invokeMethod(state.searchDebounce(), "timeout");
                    state.selectShelfProduct(state.searchResults().value(0));
                    state._addCapturedLine(state.searchResults().value(0), QStringLiteral("2.5"), QStringLiteral("240"));
                } else {
                    // 4 x 240 and 1 x 1250 make 2210 if the catalogue keeps the order the products
                    // were added in; 5 percent of that is 110.50.
                    state._addCapturedLine(state.catalogue()->row(0), QStringLiteral("4"), QStringLiteral("240"));
                    state._addCapturedLine(state.catalogue()->row(1), QStringLiteral("1"), QStringLiteral("1250"));
                    state.setDiscountType(QStringLiteral("PERCENT"));
                    state.setDiscountPercentText(QStringLiteral("5"));
                }
                if (which == QStringLiteral("quotationsaved"))
                    state.saveDocument();
                // The name is tested first, so no other name saves a second time, and the history
                // opens only if the save went through.
                if (which == QStringLiteral("quotations") && state.saveDocument())
                    desk->openHistory();
            }
            for (auto* invoice : window->findChildren<ServiceInvoiceScreen*>()) {
                ServiceInvoiceScreenState& state = invoice->state();
                // The second job of the list is taken here, where the labour desk takes the first.
                // For the delivery order selection it has to be the van's job, since the three
                // orders were committed for that one.
                state.selectJob(state.jobList().value(1));
                for (const auto& [head, description, quantity, rate] :
                     {std::tuple("LABOUR", "Strip and clean front brakes", "2.5", "450"),
                      std::tuple("MATERIAL", "BP-220 - Brake Pad set", "1", "1250")}) {
                    state.document().setCostHead(QString::fromLatin1(head));
                    state.document().setDescriptionText(QString::fromLatin1(description));
                    state.document().setQuantityText(QString::fromLatin1(quantity));
                    state.document().setRateText(QString::fromLatin1(rate));
                    state.document().commitDeskLine();
                }
                state.setRefDocNumber(QStringLiteral("PO-4471"));
                state.document().setNarration(QStringLiteral("Brake overhaul as estimated"));
                if (which == QStringLiteral("serviceinvoicejobs"))
                    QTimer::singleShot(600, invoice, [invoice] { invoice->_openJobCardSearchSelectionModal(); });
                // The button is pressed instead of calling the dialog, so the check of the linked
                // job that goes with the button is run as well.
                if (which == QStringLiteral("serviceinvoicedos"))
                    QTimer::singleShot(600, invoice, [invoice] { invoice->importButton()->click(); });
            }
            for (auto* quotation : window->findChildren<ServiceQuotationScreen*>()) {
                ServiceQuotationScreenState& state = quotation->state();
                state.selectCustomer(state.customers().value(0));
                // Two lines of 1500 and 2 x 650 = 1300, which makes 2800 before tax.
                for (const auto& [description, quantity, rate] : {std::tuple("Survey of the cooling system", "1", "1500"),
                                                                   std::tuple("Radiator flush and refill", "2", "650")}) {
                    state.document().setDescriptionText(QString::fromLatin1(description));
                    state.document().setQuantityText(QString::fromLatin1(quantity));
                    state.document().setRateText(QString::fromLatin1(rate));
                    state.document().commitDeskLine();
                }
                state.setContactPerson(QStringLiteral("Ravi"));
                state.setValidityText(QStringLiteral("15"));
                state.document().setNarration(QStringLiteral("Parts at actuals"));
                // Sent by hand after the setters, so that the screen reads the values again and
                // shows all of them together.
                emit state.changed();
                // As with the desk above, the lookup opens only after a commit that succeeded, and
                // only for the name that asks for it.
                if (which == QStringLiteral("servicequotations") && state._commitServiceQuotationTransaction())
                    quotation->_openHistoricalServiceQuotationLookup();
            }
            for (auto* order : window->findChildren<ServiceDeliveryOrderScreen*>()) {
                ServiceDeliveryOrderScreenState& state = order->state();
                // The same place in the job list as on the service invoice. For the import it
                // matters whose job it is: the quotations of this customer are to be listed, one
                // of them posted already, beside one of another customer.
                state.selectJob(state.jobList().value(1));
                for (const auto& [description, quantity, rate] : {std::tuple("Strip and clean front brakes", "2.5", "450"),
                                                                   std::tuple("Road test", "1", "300")}) {
                    state.document().setDescriptionText(QString::fromLatin1(description));
                    state.document().setQuantityText(QString::fromLatin1(quantity));
                    state.document().setRateText(QString::fromLatin1(rate));
                    state.document().commitDeskLine();
                }
                state.setContactPerson(QStringLiteral("Ravi"));
                state.document().setNarration(QStringLiteral("Delivered with the van"));
                emit state.changed();
                if (which == QStringLiteral("servicedoimport"))
                    QTimer::singleShot(600, order, [order] { order->_showServiceQuotationImportDialog(); });
            }
            for (auto* expenses : window->findChildren<JobExpensesPaymentScreen*>()) {
                JobExpensesPaymentScreenState& state = expenses->state();
                // A saved expense is opened for reading, and the continue keeps the entry below
                // from being written over it.
                if (which == QStringLiteral("jobexpenseview")) {
                    state._drillDownToVoucherDetailsView(state.history().value(0));
                    continue;
                }
                // The entry is filled in but not submitted, so the list still holds only the two
                // expenses posted before. The supplier account is found by its code, and the bill
                // number differs from the one already saved.
                state.chooseJob(state.jobs().value(0));
                for (const QVariantMap& account : state.accounts())
                    if (account.value("code").toInt() == 200001)
                        state.choosePaymentAccount(account);
                state.setSupplierInvoiceNo(QStringLiteral("KS-2290"));
                state.setSupplierInvoiceDate(QDate(2026, 5, 14));
                state.setAmountText(QStringLiteral("1875.00"));
                state.setNarration(QStringLiteral("Hydraulic hose crimping outsourced"));
                emit state.changed();
            }
            for (auto* issue : window->findChildren<MaterialIssueScreen*>()) {
                MaterialIssueScreenState& state = issue->state();
                issue->searchField()->setText(QStringLiteral("brake"));
                // Runs the waiting search at once, as on the delivery order desk; the alternates
                // and the tray below are taken from its results.
                QMetaObject::invokeMethod(&state.searchTimer(), "timeout");
                state._resolveAlternativeItems(state.searchResults().value(0));
                // Each product found goes into the tray, the brake fluid with 2 and the others
                // with 4. The seeded stocks of 100, 6 and 24 cover that.
                for (const QVariantMap& product : state.searchResults())
                    state.addToTray(product, product.value("name").toString().contains("Fluid") ? QStringLiteral("2") : QStringLiteral("4"));
                state.selectJob(state.activeJobs().value(0));
                if (which == QStringLiteral("matissuejobs"))
                    QTimer::singleShot(600, issue, [issue] { issue->_openSearchableJobLookupModal(); });
                if (which == QStringLiteral("matissued")) {
                    // Posted first and then opened again from the history, since the read-only
                    // view is that of a stored issue. The newest is taken to be at the top, and it
                    // is the only one there.
                    state._commitMaterialIssueTransaction();
                    state.reloadIssue(state.issueHistory().value(0));
                }
            }
            for (auto* returns : window->findChildren<MaterialReturnScreen*>()) {
                MaterialReturnScreenState& state = returns->state();
                // The list may not have been loaded, and then an empty one stands in for it; from
                // that value(0) gives an empty row. For these names the one issue posted above is
                // what is found.
                state.linkIssue(state.issueRows().value_or(QList<QVariantMap>()).value(0));
                state.setNarration(QStringLiteral("Pads left over after the job"));
                // The issue has lines of 4 and 2, so 1.5 is less than what was issued whichever of
                // them comes first.
                state.setQuantityText(0, QStringLiteral("1.5"));
                if (which == QStringLiteral("matreturns")) {
                    state._commitMaterialReturnTransaction();
                    returns->_openHistoricalMaterialReturnLookup();
                }
            }
            for (auto* jobs : window->findChildren<JobCardScreen*>()) {
                // One card is loaded for update and another is highlighted, so that the two marks
                // can be told apart in the register.
                jobs->state()._drillDownToJobCardDetailsView(jobs->state().jobCards.value(1));
                jobs->state().highlight(jobs->state().jobCards.value(0));
            }
            for (auto* spares : window->findChildren<BillingScreenAuto*>()) {
                spares->searchField()->setText(QStringLiteral("brake"));
                // Fires the search's timer by hand; the alternates in the next line are looked up
                // for its first result.
                QMetaObject::invokeMethod(spares->state().searchDebounce(), "timeout");
                spares->state()._resolveAlternativeItems(spares->state().filteredProducts().value(0));
            }
            for (auto* desk : window->findChildren<BillingScreen*>()) {
                // "sales" and "discount" open this desk too and are to find it empty, so only the
                // import goes on from here.
                if (which != QStringLiteral("doimport"))
                    continue;
                // Both delivery orders were written for this customer, so the customer has to be
                // picked before the import can offer them.
                for (const QVariantMap& account : desk->state().customerAccounts())
                    if (account.value("code").toInt() == 100001)
                        desk->state().pickCustomer(account);
                // The scan check opens the import itself, with its button, as a person does.
                if (!ScannerShowcase::enabled())
                    desk->actions()->_showDeliveryOrderImportDialog();
            }
            // Comes after the loops that fill the purchase order and the customer, because it
            // takes back part of what they did. Moved up, the order would keep its two lines and
            // the scans would be added to them.
            if (ScannerShowcase::enabled())
                ScannerShowcase::prepare(window);
            // With the scan check on the list is empty and the basket stays so, as the check scans
            // by itself. Otherwise four codes are entered: 8901 and p1 stand for the product with
            // id 1, the second in small letters, and 8902 for that with id 2. Product 1 is thus
            // scanned three times in all.
            for (auto* counter : ScannerShowcase::enabled() ? QList<FastPosBillingScreen*>() : window->findChildren<FastPosBillingScreen*>())
                for (const char* code : {"8901", "8902", "p1", "8901"})
                    counter->state()._handleBarcodeSubmitted(QString::fromLatin1(code));
            for (auto* returns : window->findChildren<PurchaseReturnScreen*>()) {
                PurchaseReturnScreenState& state = returns->state();
                // The bill to return against was posted on the supplier with this code, so any
                // other account would offer no invoice.
                for (const QVariantMap& account : state.allAccounts())
                    if (account.value("code").toInt() == 200002)
                        state._handleAccountSelection(account);
                state._handleInvoiceSelectionAndPopulate(state.filteredInvoices().value(0));
                // One line is raised by a step of the button and the other gets a typed fraction,
                // so both ways to enter a quantity are seen. The 1.5 stays below the 2.5 clutch
                // plates that were bought.
                state.increaseQuantity(0);
                state.setQuantityText(1, QStringLiteral("1.5"));
                if (which == QStringLiteral("debits")) {
                    state._commitPurchaseReturnToLedger();
                    returns->openStoredNotes();
                }
            }
            for (auto* contra : window->findChildren<JournalVoucherScreen*>()) {
                JournalVoucherScreenState& state = contra->state();
                // The first argument picks the side: account 1001 goes in with false and 1002 with
                // true, so the loop fills both sides whatever order the accounts come in.
                for (const auto& account : state.accounts())
                    if (account.code == 1001 || account.code == 1002)
                        state.chooseAccount(account.code == 1002, account);
                state.setAmountText(QStringLiteral("1500.00"));
                state.setNarration(QStringLiteral("Cash deposited into bank"));
                // The name is tested before the submit, so the plain contra journal is only filled
                // in and never saved. The slip is opened after finishSave, from the stored
                // journals.
                if (which == QStringLiteral("contraslip") && state._submitJournalVoucherTransaction()) {
                    state.finishSave();
                    contra->openAuditSlip(0);
                }
                emit state.changed();
            }
            // Selecting a row in code does not send clicked, so the signal is sent by hand for the
            // first row, and the screen reacts as to a mouse click.
            for (auto* audit : window->findChildren<VoucherAuditScreen*>())
                emit audit->headerList()->clicked(audit->headerList()->model()->index(0, 0));
            for (auto* closing : window->findChildren<ClosingVoucherScreen*>()) {
                closing->state()._retrieveJournalData();
                if (which == QStringLiteral("closings")) {
                    // The question before posting is answered with yes by this function; it has to
                    // be in place before post(), which would otherwise wait for a person.
                    closing->setConfirm([](QWidget*, const QString&, const QString&, const QString&) { return true; });
                    closing->post();
                    closing->openPastClosing(0);
                }
            }
            for (auto* journal : window->findChildren<MultiJournalVoucherScreen*>()) {
                MultiJournalVoucherScreenState& state = journal->state();
                // Enters one journal line as a person does: pick the account by its code, type
                // amount, side and narration, then add it. A code that is not in the list would
                // leave the account of the line before in place, so the codes used must exist.
                const auto add = [&state](int code, const char* amount, int side, const char* narration) {
                    for (const auto& account : state.allAccounts())
                        if (account.code == code)
                            state.selectAccount(account);
                    state.setAmountText(QString::fromLatin1(amount));
                    state.setEntrySide(side);
                    state.setLineNarration(QString::fromLatin1(narration));
                    state._addJournalLine();
                };
                if (which == QStringLiteral("journalempty")) { // nothing entered yet, an amount that is no number typed
                    journal->amountEdit()->setFocus();
                    journal->amountEdit()->selectAll();
                    // The keys are sent one at a time to the field, because setText does not pass
                    // through a line edit's validator and would put the letters in regardless. The
                    // text is selected first, so what is typed replaces it.
                    QTest::keyClicks(journal->amountEdit(), QStringLiteral("12abc"));
                    continue;
                }
                if (which == QStringLiteral("journalpick")) {
                    journal->openAccountPicker();
                    // The picker is looked at with no line entered, so the lines below are passed
                    // over.
                    continue;
                }
                // One side has 1000 and the other 600 + 400, so the journal balances and can be
                // saved. The sequence counts too: index 1 is the customer's line, which is
                // allocated to bills, and index 2 is the expense, which is allocated to jobs.
                add(4001, "1000", 1, "Counter sales moved");
                add(100001, "600", -1, "Advance adjusted against invoice");
                add(5002, "400", -1, "");
                if (which == QStringLiteral("journalbills"))
                    journal->openBillAllocation(1);
                if (which == QStringLiteral("journaljobs"))
                    journal->openJobAllocation(2);
                if (which == QStringLiteral("journalhistory")) {
                    // The whole 600 of the customer's line is put on the seeded bill, with the
                    // side the line has. The amount and the side have to follow that line if it is
                    // changed.
                    state.setPartyAllocations(1, {{"INV-7", "2026-05-01", 600, -1, false}});
                    // The finishing step is only for a journal that was really stored; the save
                    // returns no id otherwise.
                    if (const auto id = state._saveJournalVoucher())
                        state._finishSave();
                    journal->openHistoricalJournal(0);
                }
            }
            for (auto* expenses : window->findChildren<ExpensesPaymentScreen*>()) {
                // The picker is opened over an empty entry, while the plain name shows the first
                // expense in the history.
                if (which == QStringLiteral("payfrom"))
                    expenses->openPayingAccountPicker();
                else
                    expenses->state()._drillDownToVoucherDetailsView(expenses->state().historyRows().value(0));
            }
            for (auto* purchase : window->findChildren<PurchaseScreen*>()) {
                if (which != QStringLiteral("purchaseposted"))
                    continue;
                // Bought below the selling prices: the posting re-prices both products and says so.
                PurchaseScreenState& state = purchase->state();
                // The catalogue need not be in the order of the ids, so each product is looked up
                // by name, then by id, to find its position. Both products were added at the
                // start, and the result is used without a test for that reason. The lines come to
                // 1200 and 1800.
                for (const auto& [name, quantity, cost] : {std::tuple("Brake Pad", "10", "120"), std::tuple("Clutch Plate", "2", "900")}) {
                    const qint64 id = sql::scalar(db(), "SELECT id FROM products WHERE name = ?", {name}).toLongLong();
                    state._addItemToPurchaseCart(state.catalogue()->at(*state.catalogue()->indexOf(id)), quantity, cost);
                }
                // The supplier's bill number has to be there before the bill is submitted.
                state.setReferenceNumber(QStringLiteral("CW-502"));
                state._submitWholesalePurchase();
            }
            for (auto* config : window->findChildren<ConfigurationScreen*>()) {
                using Tab = ConfigurationScreenState::Tab;
                // Names without a tab of their own begin on the company tab. The factory reset
                // lies on the backup tab, which must be in front before its button is pressed at
                // the end of this loop.
                config->showTab(which == QStringLiteral("configtax")     ? Tab::TaxEngine
                                : which == QStringLiteral("configprint") ? Tab::Printing
                                : which == QStringLiteral("configbackup") || which == QStringLiteral("configreset") ? Tab::Backups
                                                                         : Tab::Company);
                if (which == QStringLiteral("configtax"))
                    config->state().setTaxEnabled(true);
                // The tax is switched on, then another tab is brought to the front and the save is
                // tried from there. What is refused belongs to the tax tab, so the screen has to
                // lead the person to it.
                if (which == QStringLiteral("configfault")) {
                    config->state().setTaxEnabled(true);
                    config->showTab(Tab::Printing);
                    config->state()._saveModifiedConfigurations();
                }
                if (which == QStringLiteral("configfailed")) {
                    // The table is renamed only for the length of this one load, so that it fails,
                    // and gets its name back at once. Left renamed, each later read of the company
                    // profile would fail too.
                    sql::exec(DatabaseHelper::instance().database(), "ALTER TABLE company_profile RENAME TO hidden");
                    config->state()._loadAllCurrentSystemData();
                    sql::exec(DatabaseHelper::instance().database(), "ALTER TABLE hidden RENAME TO company_profile");
                }
            }
            if (which == QStringLiteral("discount")) {
                // The box is known by its first entry, as the desk has several combo boxes. A
                // changed label would leave the list closed without any error.
                for (auto* box : window->findChildren<QComboBox*>())
                    if (box->itemText(0) == QStringLiteral("No Discount"))
                        box->showPopup();
            }
            // The label of the button to press, or nothing for the names that need none. The
            // labels have to match the screens letter for letter.
            const QString button = which == QStringLiteral("unit")          ? QStringLiteral("New Unit")
                                   : which == QStringLiteral("bills")       ? QStringLiteral("MAP BILLS")
                                   : which == QStringLiteral("configreset") ? QStringLiteral("WIPE SYSTEM DATA")
                                   : which == QStringLiteral("configlogo")  ? QStringLiteral("Update Logo")
                                                                            : QString();
            // Done last, when the screens of this window have been filled and the right tab is in
            // front. The test for an empty label matters: buttons that show only an icon have an
            // empty text as well, and all of them would be pressed.
            for (auto* push : window->findChildren<QPushButton*>())
                if (!button.isEmpty() && push->text() == button)
                    push->click();
        }
    });
    // The form with ?: takes the left value unless it is 0. With 3 set the window stays 3000 ms;
    // unset, 0 or text that is no number gives 0 and so the 10000 ms on the right.
    QTimer::singleShot(qEnvironmentVariableIntValue("QUARVO_SHOWCASE_SECONDS") * 1000 ?: 10000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The stack is about to be destroyed with the frame, so the navigator must not go on pointing
    // at it; a later test in the same process could use it otherwise.
    AppNavigator::attach(nullptr);
}

} // namespace
