// A screen whose load fails says so with the reason, ends its busy state and leaves nothing that could be
// committed: each kind of failing read (the numbering row, the company profile, the accounts) over each screen.
#include "support/trading_company.h"

#include "data/postings/cash_vouchers.h"
#include "data/postings/db_inventory.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "data/documents_out/pdf_invoice_helper.h"
#include "data/documents_out/pdf_voucher_helper.h"
#include "data/company_file/sql.h"
#include "model/sales_invoice_model.h"
#include "services/trading_print_services.h"
#include "support/books_checker.h"
#include "support/pdf_text.h"
#include "presentation/accounting/accounts_screen_state.h"
#include "presentation/accounting/cash_voucher_screen_state.h"
#include "presentation/accounting/closing_voucher_screen_state.h"
#include "presentation/accounting/expenses_payment_screen_state.h"
#include "presentation/accounting/journal_voucher_screen_state.h"
#include "presentation/accounting/multi_journal_voucher_screen_state.h"
#include "presentation/accounting/voucher_audit_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/user_report.h"
#include "presentation/jobs/job_card_screen_state.h"
#include "presentation/jobs/job_expense_payment_screen_state.h"
#include "presentation/jobs/job_ledger_screen_state.h"
#include "presentation/jobs/material_issue_screen_state.h"
#include "presentation/jobs/material_return_screen_state.h"
#include "presentation/jobs/service_charges_screen_state.h"
#include "presentation/masters/inventory_screen_state.h"
#include "presentation/masters/parties_screen.h"
#include "presentation/masters/stock_adjustment_screen_state.h"
#include "presentation/masters/units_master_screen_state.h"
#include "presentation/purchasing/purchase_order_screen_state.h"
#include "presentation/purchasing/purchase_return_screen_state.h"
#include "presentation/purchasing/purchase_screen_state.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/sales/fast_pos_billing_screen_state.h"
#include "presentation/sales/sales_return_screen_state.h"
#include "presentation/service_billing/service_delivery_order_screen_state.h"
#include "presentation/service_billing/service_invoice_screen_state.h"
#include "presentation/service_billing/service_quotation_screen_state.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/shell/screen_registry.h"

#include <QStackedWidget>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// What a screen shows after its load.
struct AfterLoad {
    // The defaults are the failing answers: busy, committable and an unsaved text that is not
    // empty. An AfterLoad that a loader did not fill in therefore fails the three checks made on
    // it instead of passing by accident.
    bool busy = true;
    bool committable = true; // something on the screen could still be saved or posted
    // "?" stands for "not asked yet". The test compares this with an empty QString, so the value
    // has to come from the screen's unsavedEntries() for the check to pass.
    QString unsaved = "?";   // what the leave guard would ask about (nothing: leaving asks no question)
};

// One row of the table the first test runs through. The function builds the screen itself, so a
// case starts from a new object and nothing carries over from the breakage before it.
struct Screen {
    const char* name;
    const char* voucherType; // the numbering the screen previews (none: it reads no numbering)
    // Loads a new screen reporting to `report`.
    std::function<AfterLoad(UserReport& report)> load;
};

// Shared by the quotation and delivery order desks, which offer the same loader, customers() and
// canSave(). The desk is a local, so the answers are taken from it before it goes out of scope and
// are returned by value.
template <typename Desk>
AfterLoad commercialDesk(UserReport& report)
{
    Desk desk;
    // The report is attached before the load, because the test counts the messages that reach its
    // own list. A load run first would tell its failure elsewhere and the count would be 0 instead
    // of 1.
    desk.setUserReport(&report);
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns AfterLoad. The same holds for the lambdas below that return a struct.
    EXPECT_FALSE(desk._loadMasterAndHistoryData());
    // Two ways to be committable: the desk would still save, or it still lists customers to build
    // a document on. A desk that refuses to save but kept one customer from a half-finished load
    // counts as committable and fails the test.
    return {desk.isLoading(), desk.canSave() || !desk.customers().isEmpty(), desk.unsavedEntries()};
}

// Like commercialDesk, but for the two invoice desks, where the outcome is read from loadFailed()
// after the load and not from a returned bool.
template <typename Desk>
AfterLoad invoiceDesk(UserReport& report)
{
    Desk desk;
    desk.setUserReport(&report);
    desk._loadBillingScreenData();
    // A load that did not notice its failure leaves loadFailed() false, which makes the case
    // committable even when the customer list happens to be empty.
    return {desk.isLoading(), !desk.loadFailed() || !desk.customerAccounts().isEmpty(), desk.unsavedEntries()};
}

// The lambdas capture nothing and the templates are plain functions, so the table can stand at
// namespace scope without a fixture. To add a screen, give it the voucher type whose numbering it
// reads; a wrong type deletes another row, the load succeeds and the case fails.
const Screen screens[] = {
    {"sales invoice desk", "SALES_INVOICE", invoiceDesk<BillingScreenState>},
    {"spare-parts invoice desk", "SALES_INVOICE", invoiceDesk<BillingScreenAutoState>},
    {"sales return", "SALES_RETURN",
     [](UserReport& report) {
         SalesReturnScreenState screen;
         screen.setUserReport(&report);
         screen._loadCoreReturnDirectoryData();
         // This screen is judged by its account list: a return needs an account to be made out to,
         // so an empty list is what shows that nothing is left to work on.
         return AfterLoad{screen.isLoading(), !screen.allAccounts().isEmpty(), screen.unsavedEntries()};
     }},
    {"purchase bill", "PURCHASE_BILL",
     [](UserReport& report) {
         PurchaseScreenState desk;
         desk.setUserReport(&report);
         EXPECT_FALSE(desk._loadPurchaseScreenDependencies());
         return AfterLoad{desk.isLoading(), desk.canSave() || !desk.suppliers().isEmpty(), desk.unsavedEntries()};
     }},
    {"purchase order", "PURCHASE_ORDER",
     [](UserReport& report) {
         PurchaseOrderScreenState desk;
         desk.setUserReport(&report);
         EXPECT_FALSE(desk._loadPurchaseOrderDependencies());
         return AfterLoad{desk.isLoading(), desk.canSave() || !desk.suppliers().isEmpty(), desk.unsavedEntries()};
     }},
    {"quotation", "QUOTATION", commercialDesk<QuotationScreenState>},
    {"spare-parts quotation", "QUOTATION", commercialDesk<QuotationScreenAutoState>},
    {"delivery order", "DELIVERY_ORDER", commercialDesk<DeliveryOrderGeneralScreenState>},
    {"spare-parts delivery order", "DELIVERY_ORDER", commercialDesk<DeliveryOrderScreenState>},
    {"chart of accounts", nullptr,
     [](UserReport& report) {
         // With no voucher type, this screen takes part in two of the three breakages: the
         // unreadable profile and the unreadable accounts.
         AccountsScreenState screen;
         screen.setUserReport(&report);
         EXPECT_FALSE(screen._refreshAccounts());
         return AfterLoad{screen.isLoading(), !screen.heads().isEmpty(), screen.unsavedEntries()};
     }},
    {"multi-line journal", "JOURNAL_ENTRY",
     [](UserReport& report) {
         MultiJournalVoucherScreenState screen;
         screen.setUserReport(&report);
         // Loaded through open(), the way the screen itself starts, and not through a loader
         // called directly.
         screen.open();
         // The number preview counts here too. With the accounts unreadable the numbering row is
         // still intact, so a preview could be read, but it must not stay on show over a load that
         // failed.
         const bool committable = !screen.loadFailed() || !screen.allAccounts().isEmpty() || !screen.voucherNumberPreview().isEmpty();
         return AfterLoad{screen.isLoading(), committable, screen.unsavedEntries()};
     }},
};

// A way to make a screen's load fail, and the reason its report must carry.
struct Breakage {
    // The name is more than a label: the first test skips a case by its opening word, "numbering".
    // Renaming that breakage without changing the skip would run it over the chart of accounts,
    // which has no numbering row to delete.
    const char* name;
    // The screen is handed in because one breakage depends on it: the numbering row to delete is
    // the one of that screen's voucher type. The other two ignore it.
    std::function<void(QSqlDatabase db, const Screen& screen)> apply;
    // An empty reason means the wording is left open; the report must then still carry some text
    // on its second line.
    QString reason;
};

// Holds what the tests below share: the rows they list, the builders of breakages and the list
// that catches reports. Googletest makes a new fixture object for each test, but the cases inside
// one test share it, so they clear the list themselves.
class LoadFailure : public TradingCompanyTest {
protected:
    // A customer with an open job card, and a product in stock: what the job, service and master screens list.
    void addJobAndProduct()
    {
        // The job card below names customer 100001, so the customer is added first. The rows
        // matter for failing loads as well: with nothing in the company, a list would be empty
        // whether or not the screen had dropped it.
        addCustomer(100001, "ACME WORKS");
        sql::insert(db(), "job_card",
                    {{"job_no", "JC-1"}, {"job_title", "PUMP"}, {"job_date", "2026-05-01"}, {"customer_code", 100001}, {"status", "OPEN"}});
        addProduct("GEAR", 5, 10, 20);
    }
    // Breakages: a table renamed away, a numbering row missing.
    std::function<void()> away(const char* table)
    {
        // Returns the breakage without running it, so that a table of cases can be built over an
        // intact company and each case breaks it at the moment it chooses. The table name is
        // written into the statement because SQL takes no bound parameter for an identifier. As
        // the new name is fixed, two tables cannot be away at the same time.
        return [this, table] { sql::exec(db(), QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table)); };
    }
    std::function<void()> noNumbering(const char* type)
    {
        // Deletes the one row of that type and leaves the table readable, so the failure met is a
        // missing numbering and not a missing table. Other voucher types keep their numbers.
        return [this, type] { sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = ?", {QString::fromLatin1(type)}); };
    }

    // Messages in the order they were told. The tests ask for exactly one per case, so a message
    // left over from the case before would be counted against the next.
    QList<QPair<ToastType, QString>> reports;
    // The reporter handed to the screens. It writes to the list above through this fixture, so a
    // screen under test must not outlive it; the screens here are locals of their runners.
    FunctionReport report{[this](ToastType type, const QString& message) { reports.append({type, message}); }};
};

// Runs 11 screens against 3 breakages, less the one pair skipped for the chart of accounts: 32
// cases. Each goes the same way: begin a transaction, break, load, roll back, then judge the
// answers that were copied out.
TEST_F(LoadFailure, EveryScreenReportsTheReasonEndsItsBusyStateAndHoldsNothingToCommit)
{
    // These breakages drop or delete outright. That is possible because SQLite's DROP TABLE takes
    // part in the transaction and comes back with the rollback.
    const Breakage breakages[] = {
        {"numbering row missing",
         [](QSqlDatabase db, const Screen& screen) {
             sql::exec(db, "DELETE FROM voucher_sequences WHERE voucher_type = ?", {QString::fromUtf8(screen.voucherType)});
         },
         QString()},
        {"profile unreadable", [](QSqlDatabase db, const Screen&) { sql::exec(db, "DROP TABLE company_profile"); },
         "no such table: company_profile"},
        {"accounts unreadable", [](QSqlDatabase db, const Screen&) { sql::exec(db, "DROP TABLE chart_of_accounts"); },
         "no such table: chart_of_accounts"},
    };
    for (const Screen& screen : screens) {
        for (const Breakage& breakage : breakages) {
            // Without a voucher type there is no row to delete, so the load would succeed and
            // there would be no failure to check.
            if (!screen.voucherType && QString::fromUtf8(breakage.name).startsWith("numbering"))
                continue;
            // The cases share the same lines of checks, so without this trace a failure would not
            // tell which screen and which breakage it came from.
            SCOPED_TRACE(std::string(screen.name) + ", " + breakage.name);
            // Each case on the company as set up: the breakage inside a transaction that is rolled back.
            ASSERT_TRUE(db().transaction());
            breakage.apply(db(), screen);
            // Cleared right before the load, so that what is counted below comes from this load
            // alone.
            reports.clear();
            // The screen is built, loaded and destroyed within this call. What is left are copied
            // values, so the checks below do not read the database again.
            const AfterLoad after = screen.load(report);
            // Rolled back before the first check. An ASSERT leaves the test at once, and a
            // transaction still open at that point would keep the company broken.
            db().rollback();

            EXPECT_FALSE(after.busy);
            EXPECT_FALSE(after.committable);
            // Nothing typed: leaving asks nothing (and the leave guard only ever discards; it never commits).
            EXPECT_EQ(after.unsaved, QString());
            // An ASSERT, because the next lines read reports[0]. It also catches a failure told
            // twice, for instance once by the read and once by the screen around it.
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].first, ToastType::error);
            // The report is expected in lines: the first says what could not be loaded, the ones
            // after it say why. For the unreadable profile that is "Unable to load the ..." and
            // then text with "no such table: company_profile".
            const QStringList lines = reports[0].second.split('\n');
            EXPECT_TRUE(lines[0].startsWith("Unable to load the ")) << reports[0].second.toStdString();
            // Guards lines[1] below: a report without a reason has one line, and reading the
            // second would be out of range.
            ASSERT_GE(lines.size(), 2) << reports[0].second.toStdString();
            if (!breakage.reason.isEmpty())
                EXPECT_TRUE(reports[0].second.contains(breakage.reason)) << reports[0].second.toStdString();
            else
                EXPECT_FALSE(lines[1].trimmed().isEmpty());
        }
    }
}

// The first load of a desk succeeds and the numbering goes missing before the user asks for a new
// document. The clearing step loads again, and exactly one message may come out of it: the error,
// with no word of success after it.
TEST_F(LoadFailure, NewAfterAFailedReloadSaysOnlyTheError)
{
    const struct {
        const char* name;
        const char* voucherType;
        // The breakage is passed in as a function, since it has to strike between the two loads.
        // The runners return void, so they may use ASSERT; a failed one leaves the runner and the
        // loop goes on to its rollback.
        std::function<void(UserReport&, const std::function<void()>& breakIt)> run;
    } cases[] = {
        {"quotation", "QUOTATION",
         [](UserReport& report, const std::function<void()>& breakIt) {
             QuotationScreenState desk;
             desk.setUserReport(&report);
             // This load has to succeed and stay silent. If it failed, the test would be about a
             // first load; if it told anything, the count of 1 below would not hold.
             ASSERT_TRUE(desk._loadMasterAndHistoryData());
             breakIt();
             // Called as the screen's own "new" action, so the path under test is clear first and
             // reload second. After the failed reload the cleared desk must not be ready to save.
             desk._handleManualClearAndNewQuotation();
             EXPECT_FALSE(desk.canSave());
         }},
        {"purchase bill", "PURCHASE_BILL",
         [](UserReport& report, const std::function<void()>& breakIt) {
             PurchaseScreenState desk;
             desk.setUserReport(&report);
             ASSERT_TRUE(desk._loadPurchaseScreenDependencies());
             breakIt();
             desk._handleManualClearAndNewPurchaseSession();
             EXPECT_FALSE(desk.isLoading());
             EXPECT_FALSE(desk.canSave());
         }},
        {"purchase order", "PURCHASE_ORDER",
         [](UserReport& report, const std::function<void()>& breakIt) {
             PurchaseOrderScreenState desk;
             desk.setUserReport(&report);
             ASSERT_TRUE(desk._loadPurchaseOrderDependencies());
             breakIt();
             // This desk reloads through newOrder(). Both purchase desks are also asked whether
             // they are still loading, since a reload that fails halfway could leave the busy
             // state on.
             desk.newOrder();
             EXPECT_FALSE(desk.isLoading());
             EXPECT_FALSE(desk.canSave());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        ASSERT_TRUE(db().transaction());
        // Built here but run by the case, inside the transaction opened above. It captures by
        // reference, which holds because run() has returned before c or the fixture goes away.
        c.run(report, [&] { sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = ?", {QString::fromUtf8(c.voucherType)}); });
        db().rollback();
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].first, ToastType::error);
        EXPECT_TRUE(reports[0].second.startsWith("Unable to load the ")) << reports[0].second.toStdString();
    }
}

// Opens the same history twice: over a readable table without documents, then with the table gone.
// Both end without a list to choose from, and the message is what tells the user which of the two
// happened.
TEST_F(LoadFailure, AHistoryThatCannotBeReadIsNotAnEmptyHistory)
{
    QWidget screen;
    DocumentHistoryOptions options;
    options.voucherType = "QUOTATION";
    options.documentVouchers = true;
    options.title = "Historical Quotations";
    options.emptyMessage = "No historical quotations found.";
    // Set by the callback that receives a chosen document. It is checked once at the end and
    // covers both openings, since neither has a document to hand over.
    bool picked = false;
    DocumentHistory::open(&screen, options, "₹", 2, report, [&](qint64) { picked = true; });
    ASSERT_EQ(reports.size(), 1);
    // The text is options.emptyMessage as given, with nothing added. It is the answer of a read
    // that worked, so it must not be what the second opening says.
    EXPECT_EQ(reports[0].second, "No historical quotations found.");

    reports.clear();
    // Dropped without a transaction, because nothing after this in the test needs the table back.
    sql::exec(db(), "DROP TABLE document_vouchers");
    DocumentHistory::open(&screen, options, "₹", 2, report, [&](qint64) { picked = true; });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, ToastType::error);
    // The title from the options is put in brackets so that the user knows which history failed,
    // and the line break parts it from the database's reason.
    EXPECT_TRUE(reports[0].second.startsWith("Unable to read the stored documents (Historical Quotations).\n"))
        << reports[0].second.toStdString();
    EXPECT_TRUE(reports[0].second.contains("no such table: document_vouchers")) << reports[0].second.toStdString();
    EXPECT_FALSE(picked);
}

// What a screen of the job, service and master desks shows after a failed load.
struct Shown {
    // Busy and committable start at the failing answer here too. The number starts empty, which is
    // also the expected answer, so a runner for a screen that shows a number has to pass it on for
    // the check to mean anything.
    bool busy = true;
    bool committable = true; // SAVE / POST would run, or what did not load is still on show
    QString number;          // the number shown before posting
};

// Shared by the three service desks. The breakage comes after the screen is built and before its
// first load, so the load meets the failure and the construction does not.
template <typename Screen>
Shown serviceScreen(UserReport& report, const std::function<void()>& breakIt)
{
    Screen screen;
    screen.setUserReport(&report);
    breakIt();
    screen.load();
    // The number has to be empty whichever read failed. With job_card away the numbering row is
    // still there, yet a number next to a failed load would promise a document that cannot be
    // posted.
    return {screen.isLoading(), !screen.document().loadFailed() || !screen.customers().isEmpty(), screen.numberDisplay()};
}

// Each failure made to happen (a table renamed away, a numbering row missing) is told once with its reason, ends the
// busy state, shows no made-up number and leaves nothing committable over what did not load; a figure that could
// not be read again is not shown at its old value.
TEST_F(LoadFailure, JobServiceAndMasterScreensTellEachFailureOnceAndHoldNothingToCommit)
{
    // Added outside the transactions below, so the rows survive the rollbacks and are there for
    // every case. They give the lists something to show, which is what makes an empty list proof
    // that the screen dropped it.
    addJobAndProduct();
    // Each case breaks one read and names the reason expected for it. The noNumbering() and away()
    // calls in this table only build the breakages; nothing is broken until a runner calls
    // breakIt.
    const struct {
        const char* name;
        std::function<void()> breakIt;
        QString reason;
        std::function<Shown(UserReport&, const std::function<void()>&)> run;
    } cases[] = {
        {"service quotation", noNumbering("SERVICE_QUOTATION"), "Voucher sequence not configured for SERVICE_QUOTATION",
         serviceScreen<ServiceQuotationScreenState>},
        {"service delivery order", away("job_card"), "no such table: job_card", serviceScreen<ServiceDeliveryOrderScreenState>},
        {"service invoice", away("chart_of_accounts"), "no such table: chart_of_accounts", serviceScreen<ServiceInvoiceScreenState>},
        {"labour charges", noNumbering("LABOUR"), "Voucher sequence not configured for LABOUR",
         [](UserReport& report, const std::function<void()>& breakIt) {
             ServiceChargesScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen._bootstrapServiceChargesEngine();
             // Here the failure and the number sit in the screen's document() while the busy state
             // and the job list belong to the screen itself, so both are asked.
             return Shown{screen.isBusy(), !screen.document().loadFailed() || !screen.jobList().isEmpty(),
                          screen.document().numberPreview()};
         }},
        {"material issue", away("job_card"), "no such table: job_card",
         [](UserReport& report, const std::function<void()>& breakIt) {
             MaterialIssueScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen._bootstrapMaterialIssueEngine();
             return Shown{screen.isBusy(), !screen.loadFailed() || !screen.activeJobs().isEmpty(), screen.previewNumber()};
         }},
        {"material return", noNumbering("MATERIAL_RETURN"), "Voucher sequence not configured for MATERIAL_RETURN",
         [](UserReport& report, const std::function<void()>& breakIt) {
             MaterialReturnScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen._bootstrapReturnEngine();
             // Judged by loadFailed() and the number alone: the breakage is the missing numbering,
             // and the number is what the screen would have to make up.
             return Shown{screen.isBusy(), !screen.loadFailed(), screen.returnNumber()};
         }},
        {"job ledger", away("job_card"), "no such table: job_card",
         [](UserReport& report, const std::function<void()>& breakIt) {
             JobLedgerScreenState screen;
             screen.setUserReport(&report);
             // The first load runs over the intact company and lists job JC-1. It has to stay
             // silent, since its reports would be counted together with those of the second.
             screen._bootstrapLedgerScreen();
             breakIt();
             screen._bootstrapLedgerScreen(); // a second load drops what the first one showed
             return Shown{screen.isBusy(), !screen.jobs().isEmpty() || screen.selectedJob().has_value(), QString()};
         }},
        {"job ledger statement", away("job_ledger"), "no such table: job_ledger",
         [](UserReport& report, const std::function<void()>& breakIt) {
             JobLedgerScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen._bootstrapLedgerScreen();
             // The job list can still be read here and only the entries are gone. An empty
             // statement would look like a job without costs, so ledgerRead() must say that
             // nothing was read, besides the rows being empty.
             return Shown{screen.isBusy(), !screen.rows().isEmpty() || screen.ledgerRead(), QString()};
         }},
        {"product master", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const std::function<void()>& breakIt) {
             InventoryScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen.start();
             return Shown{screen.busy(), !screen.loadFailed(), QString()};
         }},
        {"dashboard refresh", away("chart_of_accounts"), "no such table: chart_of_accounts",
         [](UserReport& report, const std::function<void()>& breakIt) {
             DashboardScreenState screen;
             // Fills the cards with real figures before the report is attached, so that the
             // refresh has old values it could wrongly leave standing and is the one run told to
             // the test.
             screen._calculateBusinessMetrics();
             screen.setUserReport(&report);
             breakIt();
             screen._calculateBusinessMetrics(); // REFRESH: the cash, dues and debts cannot be read again
             const QList<Scorecard> cards = screen.scorecards();
             // Collects both mistakes in one flag. The first card does not depend on the broken
             // table, so "unavailable" there is wrong; each later card must be unavailable, so a
             // figure there is an old one. If the second card kept its amount, stale would turn
             // true and fail the check on committable.
             bool stale = cards.at(0).value == DashboardScreenState::unavailable; // today's sales still read
             for (int i = 1; i < cards.size(); ++i)
                 stale = stale || cards.at(i).value != DashboardScreenState::unavailable;
             return Shown{screen.loading, stale, QString()};
         }},
        {"counter", away("products"), "no such table: products",
         [](UserReport& report, const std::function<void()>& breakIt) {
             FastPosBillingScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen._loadPosData();
             // The products are what failed and the numbering is intact, so an empty voucher
             // number shows that the counter drops the number along with the rest of the load.
             return Shown{screen.isLoading(), !screen.loadFailed() || screen.products().size() > 0, screen.voucherNumber()};
         }},
        {"closing journal", noNumbering("CLOSING_JV"), "Voucher sequence not configured for CLOSING_JV",
         [](UserReport& report, const std::function<void()>& breakIt) {
             ClosingVoucherScreenState screen;
             screen.setUserReport(&report);
             breakIt();
             screen._loadClosingCoreDependencies();
             return Shown{screen.isLoading(), !screen.loadFailed() || !screen.pastClosings().isEmpty(), screen.numberText()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One transaction per case around both the loads and the breakage, so the renamed table or
        // deleted row is back before the next case begins.
        ASSERT_TRUE(db().transaction());
        reports.clear();
        const Shown shown = c.run(report, c.breakIt);
        db().rollback();
        EXPECT_FALSE(shown.busy);
        EXPECT_FALSE(shown.committable);
        EXPECT_EQ(shown.number, QString());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].first, ToastType::error);
        // Matched as a part of the message, because each screen puts its own words around the
        // reason.
        EXPECT_TRUE(reports[0].second.contains(c.reason)) << reports[0].second.toStdString();
    }
}

// What a voucher, job or master screen shows after it loaded once and then failed to load again.
struct Reloaded {
    // As with Shown, the two flags start at the failing answer. The texts start empty, and a
    // runner passes an empty one where its screen has no such value to show.
    bool busy = true;
    bool committable = true; // SAVE / POST would run, or a list, pick or figure of the earlier load is still on show
    QString number;          // the number shown before posting
    QString currency;        // the currency symbol amounts are written with
    QString inlineMessage;   // the failure as the screen shows it in place of its list, for a screen without reports
};

// Each screen is loaded once over the company as set up, then its load fails (a table renamed away, a numbering row
// missing): the failure is told once with its reason, the busy state ends, and nothing of the first load stays on
// show: no list, pick or number, no amount in a currency, nothing SAVE or POST could commit over what did not load.
TEST_F(LoadFailure, VoucherJobAndMasterScreensKeepNothingOfAnEarlierLoadWhenTheNextFails)
{
    addJobAndProduct();
    using BreakIt = std::function<void()>;
    // The usual runner loads twice with the breakage in between. The first load must succeed, or
    // there would be nothing to keep by mistake; a failure there would also be told and push the
    // count above 1.
    const struct {
        const char* name;
        BreakIt breakIt;
        QString reason;
        std::function<Reloaded(UserReport&, const BreakIt&)> run;
    } cases[] = {
        {"contra journal", noNumbering("JOURNAL_ENTRY"), "Voucher sequence not configured for JOURNAL_ENTRY",
         [](UserReport& report, const BreakIt& breakIt) {
             JournalVoucherScreenState screen;
             screen.setUserReport(&report);
             screen._loadJournalCoreDependencies();
             breakIt();
             screen._loadJournalCoreDependencies();
             // Accounts, number and currency were all filled by the first load, while the breakage
             // takes away the numbering row alone. The second load therefore has to clear them
             // itself and cannot count on each read failing.
             return Reloaded{screen.isLoading(), !screen.loadFailed() || !screen.accounts().isEmpty(), screen.voucherNumber(),
                             screen.currencySymbol(), {}};
         }},
        {"receipt entry", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const BreakIt& breakIt) {
             CashReceiptScreenState screen;
             screen.setUserReport(&report);
             // Opened the normal way first, then loaded again directly: the second step repeats
             // the reads without the rest of opening the screen.
             screen.open();
             breakIt();
             screen._loadCoreDependencies();
             return Reloaded{screen.isLoading(),
                             !screen.loadFailed() || !screen.cashBankAccounts().isEmpty() || !screen.partyAccounts().isEmpty(),
                             QString(), screen.currencySymbol(), {}};
         }},
        {"expense entry", noNumbering("EXPENSES"), "Voucher sequence not configured for EXPENSES",
         [](UserReport& report, const BreakIt& breakIt) {
             ExpensesPaymentScreenState screen;
             screen.setUserReport(&report);
             screen._bootstrapExpensesManagementEngine();
             breakIt();
             screen._bootstrapExpensesManagementEngine();
             // The preview and the badge are joined into one string, so a single check for
             // emptiness covers both places where the number could linger.
             return Reloaded{screen.isLoading(),
                             !screen.loadFailed() || !screen.expenseHeads().isEmpty() || !screen.payingAccounts().isEmpty(),
                             screen.nextNumberPreview() + screen.badgeText(), screen.currencySymbol(), {}};
         }},
        {"closing journal", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const BreakIt& breakIt) {
             ClosingVoucherScreenState screen;
             screen.setUserReport(&report);
             screen._loadClosingCoreDependencies();
             breakIt();
             screen._loadClosingCoreDependencies();
             return Reloaded{screen.isLoading(), !screen.loadFailed(), screen.numberText(), screen.currencySymbol(), {}};
         }},
        {"voucher audit", away("company_profile"), "no such table: company_profile",
         [](UserReport&, const BreakIt& breakIt) {
             // This screen is given no report, so its failure has to be found in headerError().
             // Busy is passed as a plain false, which means the case checks the rows, the currency
             // and the message shown in place.
             VoucherAuditScreenState screen;
             screen._bootstrapServiceChargesEngine();
             breakIt();
             screen._bootstrapServiceChargesEngine();
             return Reloaded{false, screen.headers()->rowCount() > 0, QString(), screen.currencySymbol(),
                             screen.headerError()};
         }},
        {"job card", noNumbering("JOB_CARD"), "Voucher sequence not configured for JOB_CARD",
         [](UserReport& report, const BreakIt& breakIt) {
             JobCardScreenState screen;
             screen.setUserReport(&report);
             screen._bootstrapJobCardEngine();
             breakIt();
             screen._bootstrapJobCardEngine();
             // Both the previewed number and the job number on the form are joined, since either
             // could still carry the value of the first load.
             return Reloaded{screen.busy, !screen.loadFailed || !screen.jobCards.isEmpty() || !screen.customers.isEmpty(),
                             screen.nextNumberPreview + screen.jobNumber, QString(), {}};
         }},
        {"job expenses", away("job_card"), "no such table: job_card",
         [](UserReport& report, const BreakIt& breakIt) {
             JobExpensesPaymentScreenState screen;
             screen.setUserReport(&report);
             screen._bootstrapExpensesManagementEngine();
             breakIt();
             screen._bootstrapExpensesManagementEngine();
             return Reloaded{screen.isBusy(), !screen.loadFailed() || !screen.jobs().isEmpty() || !screen.accounts().isEmpty(),
                             screen.previewNumber(), screen.currencySymbol(), {}};
         }},
        {"customers and suppliers", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const BreakIt& breakIt) {
             PartiesScreenState screen;
             screen.setUserReport(&report);
             screen._loadCompanyTaxRegimeContext();
             breakIt();
             screen._loadCompanyTaxRegimeContext();
             // What the profile provided must be gone: the chosen state and the tax regime. An
             // empty contextError counts as committable, because the screen would then not know
             // that its context is missing.
             return Reloaded{screen.isContextLoading, screen.contextError.isEmpty() || screen.selectedState || !screen.taxRegime.isEmpty(),
                             QString(), screen.currencySymbol, {}};
         }},
        {"stock adjustment", noNumbering("STOCK_ADJUSTMENT"), "Voucher sequence not configured for STOCK_ADJUSTMENT",
         [](UserReport& report, const BreakIt& breakIt) {
             StockAdjustmentScreenState screen;
             screen.setUserReport(&report);
             screen._initScreen();
             breakIt();
             // The second load comes through the "new" action and not through _initScreen() again,
             // so this also covers a user who starts a fresh adjustment after the numbering went
             // missing.
             screen._doNew();
             // The net value is joined to the currency symbol because it is written with it: an
             // amount left on show would fail the same check as a leftover symbol.
             return Reloaded{screen.historyLoading(), screen.canSave() || screen.products()->size() > 0, screen.voucherNumber(),
                             screen.currencySymbol() + screen.netValueText(), {}};
         }},
        {"units", away("units_master"), "no such table: units_master",
         [](UserReport& report, const BreakIt& breakIt) {
             UnitsMasterScreenState screen;
             screen.setUserReport(&report);
             screen._loadUnits();
             breakIt();
             screen._loadUnits();
             return Reloaded{screen.loading(), !screen.allUnits().isEmpty(), QString(), QString(), {}};
         }},
        {"debit note", noNumbering("PURCHASE_RETURN"), "Voucher sequence not configured for PURCHASE_RETURN",
         [](UserReport& report, const BreakIt& breakIt) {
             PurchaseReturnScreenState screen;
             screen.setUserReport(&report);
             screen._loadCoreReturnDirectoryData();
             breakIt();
             screen._loadCoreReturnDirectoryData();
             return Reloaded{screen.isLoading(), !screen.allAccounts().isEmpty(), screen.voucherNumber(), QString(), {}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().transaction());
        reports.clear();
        const Reloaded shown = c.run(report, c.breakIt);
        db().rollback();
        EXPECT_FALSE(shown.busy);
        EXPECT_FALSE(shown.committable);
        EXPECT_EQ(shown.number, QString());
        EXPECT_EQ(shown.currency, QString());
        // A screen tells its failure either as a report or in place, not in both. Without a report
        // the text on the screen must hold the reason, and a screen that said nothing at all fails
        // here because its message is empty. With a report, the text in place must be empty.
        if (reports.isEmpty()) {
            EXPECT_TRUE(shown.inlineMessage.contains(c.reason)) << shown.inlineMessage.toStdString();
            continue;
        }
        EXPECT_TRUE(shown.inlineMessage.isEmpty());
        ASSERT_EQ(reports.size(), 1) << reports.last().second.toStdString();
        EXPECT_EQ(reports[0].first, ToastType::error);
        EXPECT_TRUE(reports[0].second.contains(c.reason)) << reports[0].second.toStdString();
    }
}

// One profile, read one way by every posting, desk and print: a profile that cannot be read, or names no regime, or
// under GST no state, refuses each posting and print with the reason; a blank symbol or decimals stored as text give
// the same figures everywhere (no made-up symbol, 2 decimals).
TEST_F(LoadFailure, EveryPostingDeskAndPrintReadsTheProfileOneWay)
{
    addCustomer(100001, "ACME WORKS");
    sql::insert(db(), "chart_of_accounts", {{"code", 200001}, {"name", "CHENNAI WHOLESALE"}, {"parent_header", "LIABILITIES"},
                                            {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "TAMIL NADU"}});
    const qint64 gear = addProduct("GEAR", 50, 40, 100, 18);
    // The whole row is kept so that each turn of the loop can put it back as it was. This test
    // changes the company directly, without a transaction around each profile.
    const QVariantMap profile = sql::row(db(), "SELECT * FROM company_profile").value();
    BooksChecker books(db());

    // Each posting returns what it told: empty when it went through.
    const auto told = [this] { return reports.isEmpty() ? QString() : reports.last().second; };
    // For code that refuses by throwing instead of reporting: the exception's message becomes the
    // return value, and an empty string means nothing was thrown. Other exception types pass
    // through and fail the test.
    const auto refusalOf = [](const std::function<void()>& post) {
        try {
            post();
        } catch (const AppException& error) {
            return error.message();
        }
        return QString();
    };
    // One gear for the customer on a quotation or delivery order desk, saved.
    const auto commercial = [&](auto& desk, const auto& save) {
        desk.setUserReport(&report);
        // The refusal may come at the load or later at the save. Both return the message told, so
        // the loop below need not know at which step a desk noticed the bad profile.
        if (!desk._loadMasterAndHistoryData())
            return told();
        desk.linkCustomer(sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = 100001").value());
        desk._addCapturedLine(sql::row(db(), "SELECT * FROM products WHERE id = ?", {gear}).value(), "1", "100");
        return save(desk) ? QString() : told();
    };
    // Seven ways into the books or up to their door. Each builds its desk anew when called, so it
    // reads the profile as the current case has changed it and not one kept from an earlier case.
    const struct {
        const char* name;
        std::function<QString()> post; // what it told; empty when it posted
    } postings[] = {
        {"purchase bill",
         [&] {
             // Posted straight through the queries, with no desk in front. The refusal therefore
             // has to come from the posting itself and arrives as an exception.
             return refusalOf([&] {
                 InventoryQueries::PurchaseBillPosting bill;
                 bill.lines = {{{"id", gear}, {"name", "GEAR"}, {"qty", 1}, {"cost", 40}}};
                 bill.paymentMode = "CASH";
                 bill.payingAccountCode = 1001;
                 bill.partyCode = 200001;
                 bill.billDate = bill.voucherDate = "2026-05-05";
                 bill.supplierBillNumber = "SB-1";
                 InventoryQueries::executePurchaseAndAddStock(bill);
             });
         }},
        {"purchase order",
         [&] {
             PurchaseOrderScreenState desk;
             desk.setUserReport(&report);
             if (!desk._loadPurchaseOrderDependencies())
                 return told();
             // The line is taken from the desk's own catalogue, where GEAR must be listed:
             // indexOf() gives an optional that is dereferenced without a check.
             desk._addItemToOrderCart(desk.catalogue()->at(*desk.catalogue()->indexOf(gear)), "1", "40");
             desk.chooseSupplier(desk.supplierRow(200001).value());
             return desk._submitPurchaseOrder() ? QString() : told();
         }},
        {"quotation",
         [&] {
             QuotationScreenState desk;
             return commercial(desk, [](QuotationScreenState& d) { return d._processSaveOrUpdateQuotation(); });
         }},
        {"delivery order",
         [&] {
             DeliveryOrderGeneralScreenState desk;
             return commercial(desk, [](DeliveryOrderGeneralScreenState& d) { return d._processSaveOrUpdateDeliveryOrder(); });
         }},
        {"service quotation",
         [&] {
             ServiceQuotationScreenState desk;
             desk.setUserReport(&report);
             desk._bootstrapServiceQuotationEngine();
             if (desk.document().loadFailed())
                 return told();
             desk.document().setDescriptionText("Hull survey");
             desk.document().setQuantityText("1");
             desk.document().setRateText("100");
             desk.document().commitDeskLine();
             // The customer is picked from the list the desk loaded, as a user would do it. If
             // 100001 were not in it, no customer would be selected for the save.
             for (const QVariantMap& row : desk.customers())
                 if (row.value("code").toInt() == 100001)
                     desk.selectCustomer(row);
             return desk._commitServiceQuotationTransaction() ? QString() : told();
         }},
        {"sales return",
         [&] {
             SalesReturnScreenState desk;
             desk.setUserReport(&report);
             desk._loadCoreReturnDirectoryData();
             // Nothing is posted here. A load that failed shows as an empty account list and
             // returns its report; otherwise companyTaxPlace() is asked, which a return needs for
             // its tax and which throws when the regime or state is missing.
             return desk.allAccounts().isEmpty() ? told() : refusalOf([&] { desk.companyTaxPlace(); });
         }},
        {"purchase return",
         [&] {
             PurchaseReturnScreenState desk;
             desk.setUserReport(&report);
             desk._loadCoreReturnDirectoryData();
             return desk.allAccounts().isEmpty() ? told() : refusalOf([&] { desk.companyTaxPlace(); });
         }},
    };

    // What an amount of 1234.5 reads in each place the profile is read for money.
    const auto amounts = [&](const std::optional<QVariantMap>& row) {
        const QVariantMap company = row.value_or(QVariantMap());
        QuotationScreenState quote;
        quote.applyCompanySettings(row);
        ServiceInvoiceScreenState service;
        service.document().applyCompanyProfile(row);
        // A posting's refusal: the amount of a settlement on no side, as the receipt names it.
        QString refused;
        try {
            CashVouchers::CashVoucher receipt;
            receipt.accountCode = 1001;
            receipt.partyCode = 100001;
            receipt.amount = 1234.5;
            receipt.voucherDate = "2026-05-05";
            // Side 3 is refused on purpose: the settlement exists to make the posting name its
            // amount in an error message, which is the text wanted here.
            receipt.settlements = {{"INV-1", "2026-05-01", 1234.5, 3}};
            CashVouchers::post(receipt);
        } catch (const AppException& e) {
            refused = e.message();
        }
        // Cuts the amount out of the message. From "Bill INV-1: ₹ 1234.50 on side 3 cannot be
        // settled." the first section keeps what follows the bill, the second what stands before "
        // on side 3", leaving "₹ 1234.50". If the wording differs or nothing was thrown, the
        // result is not the amount and the comparison fails.
        const QString refusedAmount = refused.section("Bill INV-1: ", 1).section(" on side 3 cannot be settled.", 0, 0);
        // A posting's (the profile's symbol with the decimals it rounds to), the trading and service desks', and the
        // voucher print's.
        return QStringList{NumberText::money(CompanyCurrency::of(row).symbol, 1234.5, DatabaseHelper::companyDecimals(db())),
                           quote.money(1234.5), service.document().money(1234.5), PdfVoucherHelper::_formatAmount(company, 1234.5),
                           refusedAmount};
    };
    // The line of an account of 1234.5 on a report PDF (the trial balance; the other statements share its cells).
    const auto reported = [](const QVariantMap& company) {
        StatementRow cash;
        cash.code = 1001;
        cash.name = "Cash In Hand";
        // One account with a debit of 1234.5, also passed as the debit total, so the statement has
        // a single account line to look up by its name.
        cash.balance = cash.dr = 1234.5;
        return laidOutLine(pdfLaidOutText(PdfFinancialHelper::generateTrialBalancePdf(company, {cash}, 1234.5, 0)), "Cash In Hand");
    };

    // Three profiles are refused by postings and print alike, one passes everywhere with a bare
    // amount, and one is refused by postings but still prints. The amount of the first is not
    // compared with anything, as there is no row to format it from.
    const struct {
        const char* name;
        const char* change;
        const char* reason; // empty: every posting goes through
        const char* amount; // how 1234.5 reads everywhere
        bool printed = false; // refused postings, yet the invoice prints (no rounding of a posting is at stake)
    } profiles[] = {
        {"unreadable", "DELETE FROM company_profile", "Company profile not found.", ""},
        {"no regime", "UPDATE company_profile SET tax_regime = ''", "The company's tax regime could not be read", "₹ 1234.50"},
        {"no state", "UPDATE company_profile SET state_region = NULL", "The company's state could not be read", "₹ 1234.50"},
        {"blank symbol", "UPDATE company_profile SET currency_symbol = ''", "", "1234.50"},
        {"text decimals", "UPDATE company_profile SET decimal_places = 'two'",
         "Company profile: the stored decimal places \"two\" cannot be read.", "₹ 1234.50", true},
    };
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.name);
        sql::exec(db(), p.change);
        const QString reason = QString::fromUtf8(p.reason);
        for (const auto& posting : postings) {
            SCOPED_TRACE(posting.name);
            reports.clear();
            // Taken before each posting and not once per profile: with the blank symbol the
            // postings go through and change the books, so the next comparison needs a fresh
            // starting point.
            const auto before = books.snapshot();
            const QString said = posting.post();
            if (reason.isEmpty()) {
                EXPECT_EQ(said, QString()) << said.toStdString();
                continue;
            }
            EXPECT_TRUE(said.contains(reason)) << said.toStdString();
            // The message alone is not enough. A posting that wrote half its rows and then refused
            // would give the right reason and still leave the books changed.
            EXPECT_TRUE(books.unchangedSince(before));
        }

        // The printed invoice: refused with the reason, or its amounts as the screens write them.
        SalesInvoice invoice;
        // The invoice is filled in by hand and never stored, so printing it depends on the profile
        // and not on any posting of this test having succeeded.
        invoice.voucherNumber = "INV/26-27/0099";
        invoice.voucherDate = QDateTime(QDate(2026, 5, 5), QTime(10, 0));
        invoice.customerName = "ACME WORKS";
        invoice.paymentMode = "CASH";
        InvoiceItem item;
        item.productId = gear;
        item.name = "GEAR";
        item.sellingPrice = 1234.5;
        item.quantity = 1;
        item.unit = "PCS";
        invoice.lines = {item};
        InvoicePrintService print;
        const std::optional<QByteArray> pdf = print.printSalesInvoice(invoice);
        const std::optional<QVariantMap> row = sql::row(db(), "SELECT * FROM company_profile");
        // Unreadable, no regime and no state take the first branch and must give no PDF. The blank
        // symbol has no reason, and the text decimals are marked as printed, so these two take the
        // second.
        if (!reason.isEmpty() && !p.printed) {
            EXPECT_FALSE(pdf);
            // With the profile row deleted, the check stops at there being no PDF; the wording of
            // the reason is compared where a row exists.
            if (row) {
                EXPECT_TRUE(print.failure().contains(reason)) << print.failure().toStdString();
            }
        } else {
            ASSERT_TRUE(pdf) << print.failure().toStdString();
            const QString text = pdfLaidOutText(*pdf);
            EXPECT_TRUE(laidOutLine(text, "Net Payable Total").contains(QString::fromUtf8(p.amount))) << text.toStdString();
            // 0x20b9 is the rupee sign. For the blank symbol the expected amount "1234.50" starts
            // with a digit, so the sign may not appear anywhere in the document, not just on the
            // total line.
            if (QString::fromUtf8(p.amount).front() != QChar(0x20b9)) {
                EXPECT_FALSE(text.contains(QChar(0x20b9))) << "no made-up symbol";
            }
        }
        if (row) {
            QStringList read = amounts(row);
            if (p.printed)
                read.removeLast(); // the posting is refused for its decimals before it names any amount
            // Compares with a list of equal length holding the expected text throughout: five
            // times "₹ 1234.50" for a missing regime, four times for the text decimals.
            EXPECT_EQ(read, QStringList(read.size(), QString::fromUtf8(p.amount)));
            const QString line = reported(*row);
            EXPECT_TRUE(line.contains(QString::fromUtf8(p.amount))) << line.toStdString();
            // Checked in both directions: the report must carry the sign when the expected amount
            // does, and must not add one when the company's symbol is blank.
            EXPECT_EQ(line.contains(QChar(0x20b9)), QString::fromUtf8(p.amount).contains(QChar(0x20b9))) << line.toStdString();
        }

        // Deletes before inserting, so the company ends with one profile row both after a change
        // and after the case that had already removed it.
        sql::exec(db(), "DELETE FROM company_profile");
        sql::insert(db(), "company_profile", profile);
    }
    // The postings of the blank symbol case stayed in the books, so this last check covers what
    // they wrote as well as the refusals.
    EXPECT_TRUE(books.booksAreSound());
}

// A company whose profile holds no start of the financial year, or one that is no date: every voucher screen opens
// with what it reads (its accounts, its history, no number), says "Financial Year Not Read" with the reason and the
// step that mends it as it opens, and says it again on Ctrl+S, posting nothing. The chart of accounts posts no
// voucher and asks nothing.
TEST_F(LoadFailure, EveryVoucherScreenOpensWithoutAFinancialYearAndPostsNothing)
{
    // The ending shared by both reasons, compared word for word. A change to the text the screens
    // show has to be made here too.
    const QString step = "\n\nEvery voucher is numbered in its financial year, so none can be posted until the year can "
                         "be read. It is chosen when the company is set up and cannot be set afterwards: restore a backup "
                         "of the company that has it (Company Manager, Restore), or ask your administrator to repair the "
                         "company file.";
    // Two ways to have no usable year: no value at all, and a value that is not a date. The second
    // reason quotes the stored text, so that whoever mends the file can find it.
    const struct {
        const char* change;
        QString reason;
    } years[] = {
        {"UPDATE company_profile SET fy_start_date = NULL", "the company profile holds no start of the financial year."},
        {"UPDATE company_profile SET fy_start_date = 'first of April'",
         "the start of the financial year \"first of April\" is not a date."},
    };
    // Ctrl+S on the empty form: the receipt and the payment keep SAVE off until an amount is allocated (their save goes
    // through the same check as the journal's).
    const struct {
        // posts tells whether the screen must speak of the year when it opens; savesEmpty whether
        // Ctrl+S reaches the check on a form without entries.
        const char* screen;
        bool posts, savesEmpty;
    } screens[] = {{"CashReceiptScreen", true, false},     {"CashPaymentScreen", true, false},
                   {"JournalVoucherScreen", true, true},   {"MultiJournalVoucherScreen", true, true},
                   {"ExpensesPaymentScreen", true, true},  {"ClosingVoucherScreen", true, true},
                   {"AccountsScreen", false, false}};
    // A real window is needed: the screens are pushed through the navigator as in the program, and
    // the key press below goes to a shown widget.
    QStackedWidget stack;
    stack.resize(1280, 720);
    AppNavigator::attach(&stack);
    AppNavigator::setRoot(new QWidget);
    stack.show();
    const auto vouchers = [this] { return sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers").toInt(); };
    const int before = vouchers();
    for (const auto& year : years) {
        // One transaction per year holds the changed profile for all seven screens, which makes 14
        // cases over the two years.
        ASSERT_TRUE(db().transaction());
        sql::exec(db(), year.change);
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(s.screen) + ", " + year.change);
            // Created by name through the registry. The cast gives null for a screen that is not a
            // VoucherScreenFrame, and the ASSERT stops before it is used.
            auto* screen = qobject_cast<VoucherScreenFrame*>(ScreenRegistry::create(QString::fromLatin1(s.screen)));
            ASSERT_NE(screen, nullptr);
            QStringList told;
            // Set before the push, because the message comes while the screen opens. It also
            // stands in for a dialog that would wait for someone to close it.
            screen->setNotice([&told](QWidget*, const QString& title, const QString& text) { told << title + '|' + text; });
            // No date question is expected. If one came it would be answered with no and added to
            // the same list, where it would spoil the comparison below.
            screen->setDateQuestion([&told](QWidget*, const QString& title, const QString& text, const QString& yes) {
                told << title + '|' + text + '|' + yes;
                return false;
            });
            AppNavigator::push(screen);
            stack.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
            // Lets work queued by opening the screen run, so that a message posted to the event
            // loop is in the list before it is read.
            QCoreApplication::processEvents();
            const QStringList expected = s.posts ? QStringList{"Financial Year Not Read|The financial year could not be read: "
                                                              + year.reason + step}
                                                 : QStringList();
            // The whole list is compared, so a message told twice fails as well as one left out.
            // The accounts screen expects an empty list.
            EXPECT_EQ(told.join('\n').toStdString(), expected.join('\n').toStdString());
            // What the screen read is there: its load did not fail.
            EXPECT_FALSE(DesktopToast::current() && DesktopToast::current()->type() == ToastType::error)
                << DesktopToast::current()->message().toStdString();
            if (s.savesEmpty) {
                QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
                // The list is not cleared after opening, so the same message must now stand in it
                // twice: once from opening and once from Ctrl+S. A save that stayed silent would
                // leave one.
                EXPECT_EQ(told.join('\n').toStdString(), (expected + expected).join('\n').toStdString());
            }
            // Counted for every screen, including those whose Ctrl+S is not pressed, since opening
            // a screen must not write a voucher either.
            EXPECT_EQ(vouchers(), before);
            // Closed before the next screen is pushed and before the rollback, so one screen is
            // open at a time and it sees the broken year for as long as it lives.
            AppNavigator::close(screen);
        }
        db().rollback();
    }
    // The stack is a local of this test, so the navigator is detached from it before it is
    // destroyed.
    AppNavigator::attach(nullptr);
}

} // namespace
