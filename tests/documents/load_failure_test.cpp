// A screen whose load fails says so with the reason, ends its busy state and leaves nothing that could be
// committed: each kind of failing read (the numbering row, the company profile, the accounts) over each screen.
#include "support/trading_company.h"

#include "data/sql.h"
#include "presentation/accounting/accounts_screen_state.h"
#include "presentation/accounting/cash_voucher_screen_state.h"
#include "presentation/accounting/closing_voucher_screen_state.h"
#include "presentation/accounting/expenses_payment_screen_state.h"
#include "presentation/accounting/journal_voucher_screen_state.h"
#include "presentation/accounting/multi_journal_voucher_screen_state.h"
#include "presentation/accounting/voucher_audit_screen_state.h"
#include "presentation/documents/document_history.h"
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
#include "presentation/services/service_delivery_order_screen_state.h"
#include "presentation/services/service_invoice_screen_state.h"
#include "presentation/services/service_quotation_screen_state.h"
#include "presentation/shell/dashboard_screen.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace {

// What a screen shows after its load.
struct AfterLoad {
    bool busy = true;
    bool committable = true; // something on the screen could still be saved or posted
};

struct Screen {
    const char* name;
    const char* voucherType; // the numbering the screen previews (none: it reads no numbering)
    // Loads a new screen reporting to `report`.
    std::function<AfterLoad(UserReport& report)> load;
};

template <typename Desk>
AfterLoad commercialDesk(UserReport& report)
{
    Desk desk;
    desk.setUserReport(&report);
    EXPECT_FALSE(desk._loadMasterAndHistoryData());
    return {desk.isLoading(), desk.canSave() || !desk.customers().isEmpty()};
}

template <typename Desk>
AfterLoad invoiceDesk(UserReport& report)
{
    Desk desk;
    desk.setUserReport(&report);
    desk._loadBillingScreenData();
    return {desk.isLoading(), !desk.loadFailed() || !desk.customerAccounts().isEmpty()};
}

const Screen screens[] = {
    {"sales invoice desk", "SALES_INVOICE", invoiceDesk<BillingScreenState>},
    {"spare-parts invoice desk", "SALES_INVOICE", invoiceDesk<BillingScreenAutoState>},
    {"sales return", "SALES_RETURN",
     [](UserReport& report) {
         SalesReturnScreenState screen;
         screen.setUserReport(&report);
         screen._loadCoreReturnDirectoryData();
         return AfterLoad{screen.isLoading(), !screen.allAccounts().isEmpty()};
     }},
    {"purchase bill", "PURCHASE_BILL",
     [](UserReport& report) {
         PurchaseScreenState desk;
         desk.setUserReport(&report);
         EXPECT_FALSE(desk._loadPurchaseScreenDependencies());
         return AfterLoad{desk.isLoading(), desk.canSave() || !desk.suppliers().isEmpty()};
     }},
    {"purchase order", "PURCHASE_ORDER",
     [](UserReport& report) {
         PurchaseOrderScreenState desk;
         desk.setUserReport(&report);
         EXPECT_FALSE(desk._loadPurchaseOrderDependencies());
         return AfterLoad{desk.isLoading(), desk.canSave() || !desk.suppliers().isEmpty()};
     }},
    {"quotation", "QUOTATION", commercialDesk<QuotationScreenState>},
    {"spare-parts quotation", "QUOTATION", commercialDesk<QuotationScreenAutoState>},
    {"delivery order", "DELIVERY_ORDER", commercialDesk<DeliveryOrderGeneralScreenState>},
    {"spare-parts delivery order", "DELIVERY_ORDER", commercialDesk<DeliveryOrderScreenState>},
    {"chart of accounts", nullptr,
     [](UserReport& report) {
         AccountsScreenState screen;
         screen.setUserReport(&report);
         EXPECT_FALSE(screen._refreshAccounts());
         return AfterLoad{screen.isLoading(), !screen.heads().isEmpty()};
     }},
    {"multi-line journal", "JOURNAL_ENTRY",
     [](UserReport& report) {
         MultiJournalVoucherScreenState screen;
         screen.setUserReport(&report);
         screen.open();
         const bool committable = !screen.loadFailed() || !screen.allAccounts().isEmpty() || !screen.voucherNumberPreview().isEmpty();
         return AfterLoad{screen.isLoading(), committable};
     }},
};

// A way to make a screen's load fail, and the reason its report must carry.
struct Breakage {
    const char* name;
    std::function<void(QSqlDatabase db, const Screen& screen)> apply;
    QString reason;
};

class LoadFailure : public TradingCompanyTest {
protected:
    // A customer with an open job card, and a product in stock: what the job, service and master screens list.
    void addJobAndProduct()
    {
        addCustomer(100001, "ACME WORKS");
        sql::insert(db(), "job_card",
                    {{"job_no", "JC-1"}, {"job_title", "PUMP"}, {"job_date", "2026-05-01"}, {"customer_code", 100001}, {"status", "OPEN"}});
        addProduct("GEAR", 5, 10, 20);
    }
    // Breakages: a table renamed away, a numbering row missing.
    std::function<void()> away(const char* table)
    {
        return [this, table] { sql::exec(db(), QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table)); };
    }
    std::function<void()> noNumbering(const char* type)
    {
        return [this, type] { sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = ?", {QString::fromLatin1(type)}); };
    }

    QList<QPair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports.append({type, message}); }};
};

TEST_F(LoadFailure, EveryScreenReportsTheReasonEndsItsBusyStateAndHoldsNothingToCommit)
{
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
            if (!screen.voucherType && QString::fromUtf8(breakage.name).startsWith("numbering"))
                continue;
            SCOPED_TRACE(std::string(screen.name) + ", " + breakage.name);
            // Each case on the company as set up: the breakage inside a transaction that is rolled back.
            ASSERT_TRUE(db().transaction());
            breakage.apply(db(), screen);
            reports.clear();
            const AfterLoad after = screen.load(report);
            db().rollback();

            EXPECT_FALSE(after.busy);
            EXPECT_FALSE(after.committable);
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].first, ToastType::error);
            const QStringList lines = reports[0].second.split('\n');
            EXPECT_TRUE(lines[0].startsWith("Unable to load the ")) << reports[0].second.toStdString();
            ASSERT_GE(lines.size(), 2) << reports[0].second.toStdString();
            if (!breakage.reason.isEmpty())
                EXPECT_TRUE(reports[0].second.contains(breakage.reason)) << reports[0].second.toStdString();
            else
                EXPECT_FALSE(lines[1].trimmed().isEmpty());
        }
    }
}

TEST_F(LoadFailure, NewAfterAFailedReloadSaysOnlyTheError)
{
    const struct {
        const char* name;
        const char* voucherType;
        std::function<void(UserReport&, const std::function<void()>& breakIt)> run;
    } cases[] = {
        {"quotation", "QUOTATION",
         [](UserReport& report, const std::function<void()>& breakIt) {
             QuotationScreenState desk;
             desk.setUserReport(&report);
             ASSERT_TRUE(desk._loadMasterAndHistoryData());
             breakIt();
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
             desk.newOrder();
             EXPECT_FALSE(desk.isLoading());
             EXPECT_FALSE(desk.canSave());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        ASSERT_TRUE(db().transaction());
        c.run(report, [&] { sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = ?", {QString::fromUtf8(c.voucherType)}); });
        db().rollback();
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].first, ToastType::error);
        EXPECT_TRUE(reports[0].second.startsWith("Unable to load the ")) << reports[0].second.toStdString();
    }
}

TEST_F(LoadFailure, AHistoryThatCannotBeReadIsNotAnEmptyHistory)
{
    QWidget screen;
    DocumentHistoryOptions options;
    options.voucherType = "QUOTATION";
    options.documentVouchers = true;
    options.title = "Historical Quotations";
    options.emptyMessage = "No historical quotations found.";
    bool picked = false;
    DocumentHistory::open(&screen, options, "₹", 2, report, [&](qint64) { picked = true; });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].second, "No historical quotations found.");

    reports.clear();
    sql::exec(db(), "DROP TABLE document_vouchers");
    DocumentHistory::open(&screen, options, "₹", 2, report, [&](qint64) { picked = true; });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, ToastType::error);
    EXPECT_TRUE(reports[0].second.startsWith("Unable to read the stored documents (Historical Quotations).\n"))
        << reports[0].second.toStdString();
    EXPECT_TRUE(reports[0].second.contains("no such table: document_vouchers")) << reports[0].second.toStdString();
    EXPECT_FALSE(picked);
}

// What a screen of the job, service and master desks shows after a failed load.
struct Shown {
    bool busy = true;
    bool committable = true; // SAVE / POST would run, or what did not load is still on show
    QString number;          // the number shown before posting
};

template <typename Screen>
Shown serviceScreen(UserReport& report, const std::function<void()>& breakIt)
{
    Screen screen;
    screen.setUserReport(&report);
    breakIt();
    screen.load();
    return {screen.isLoading(), !screen.document().loadFailed() || !screen.customers().isEmpty(), screen.numberDisplay()};
}

// Each failure made to happen (a table renamed away, a numbering row missing) is told once with its reason, ends the
// busy state, shows no made-up number and leaves nothing committable over what did not load; a figure that could
// not be read again is not shown at its old value.
TEST_F(LoadFailure, JobServiceAndMasterScreensTellEachFailureOnceAndHoldNothingToCommit)
{
    addJobAndProduct();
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
             return Shown{screen.isBusy(), !screen.loadFailed(), screen.returnNumber()};
         }},
        {"job ledger", away("job_card"), "no such table: job_card",
         [](UserReport& report, const std::function<void()>& breakIt) {
             JobLedgerScreenState screen;
             screen.setUserReport(&report);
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
             screen._calculateBusinessMetrics();
             screen.setUserReport(&report);
             breakIt();
             screen._calculateBusinessMetrics(); // REFRESH: the cash, dues and debts cannot be read again
             const QList<Scorecard> cards = screen.scorecards();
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
        ASSERT_TRUE(db().transaction());
        reports.clear();
        const Shown shown = c.run(report, c.breakIt);
        db().rollback();
        EXPECT_FALSE(shown.busy);
        EXPECT_FALSE(shown.committable);
        EXPECT_EQ(shown.number, QString());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].first, ToastType::error);
        EXPECT_TRUE(reports[0].second.contains(c.reason)) << reports[0].second.toStdString();
    }
}

// What a voucher, job or master screen shows after it loaded once and then failed to load again.
struct Reloaded {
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
             return Reloaded{screen.isLoading(), !screen.loadFailed() || !screen.accounts().isEmpty(), screen.voucherNumber(),
                             screen.currencySymbol()};
         }},
        {"receipt entry", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const BreakIt& breakIt) {
             CashReceiptScreenState screen;
             screen.setUserReport(&report);
             screen.open();
             breakIt();
             screen._loadCoreDependencies();
             return Reloaded{screen.isLoading(),
                             !screen.loadFailed() || !screen.cashBankAccounts().isEmpty() || !screen.partyAccounts().isEmpty(),
                             QString(), screen.currencySymbol()};
         }},
        {"expense entry", noNumbering("EXPENSES"), "Voucher sequence not configured for EXPENSES",
         [](UserReport& report, const BreakIt& breakIt) {
             ExpensesPaymentScreenState screen;
             screen.setUserReport(&report);
             screen._bootstrapExpensesManagementEngine();
             breakIt();
             screen._bootstrapExpensesManagementEngine();
             return Reloaded{screen.isLoading(),
                             !screen.loadFailed() || !screen.expenseHeads().isEmpty() || !screen.payingAccounts().isEmpty(),
                             screen.nextNumberPreview() + screen.badgeText(), screen.currencySymbol()};
         }},
        {"closing journal", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const BreakIt& breakIt) {
             ClosingVoucherScreenState screen;
             screen.setUserReport(&report);
             screen._loadClosingCoreDependencies();
             breakIt();
             screen._loadClosingCoreDependencies();
             return Reloaded{screen.isLoading(), !screen.loadFailed(), screen.numberText(), screen.currencySymbol()};
         }},
        {"voucher audit", away("company_profile"), "no such table: company_profile",
         [](UserReport&, const BreakIt& breakIt) {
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
             return Reloaded{screen.busy, !screen.loadFailed || !screen.jobCards.isEmpty() || !screen.customers.isEmpty(),
                             screen.nextNumberPreview + screen.jobNumber, QString()};
         }},
        {"job expenses", away("job_card"), "no such table: job_card",
         [](UserReport& report, const BreakIt& breakIt) {
             JobExpensesPaymentScreenState screen;
             screen.setUserReport(&report);
             screen._bootstrapExpensesManagementEngine();
             breakIt();
             screen._bootstrapExpensesManagementEngine();
             return Reloaded{screen.isBusy(), !screen.loadFailed() || !screen.jobs().isEmpty() || !screen.accounts().isEmpty(),
                             screen.previewNumber(), screen.currencySymbol()};
         }},
        {"customers and suppliers", away("company_profile"), "no such table: company_profile",
         [](UserReport& report, const BreakIt& breakIt) {
             PartiesScreenState screen;
             screen.setUserReport(&report);
             screen._loadCompanyTaxRegimeContext();
             breakIt();
             screen._loadCompanyTaxRegimeContext();
             return Reloaded{screen.isContextLoading, screen.contextError.isEmpty() || screen.selectedState || !screen.taxRegime.isEmpty(),
                             QString(), screen.currencySymbol};
         }},
        {"stock adjustment", noNumbering("STOCK_ADJUSTMENT"), "Voucher sequence not configured for STOCK_ADJUSTMENT",
         [](UserReport& report, const BreakIt& breakIt) {
             StockAdjustmentScreenState screen;
             screen.setUserReport(&report);
             screen._initScreen();
             breakIt();
             screen._doNew();
             return Reloaded{screen.historyLoading(), screen.canSave() || screen.products()->size() > 0, screen.voucherNumber(),
                             screen.currencySymbol() + screen.netValueText()};
         }},
        {"units", away("units_master"), "no such table: units_master",
         [](UserReport& report, const BreakIt& breakIt) {
             UnitsMasterScreenState screen;
             screen.setUserReport(&report);
             screen._loadUnits();
             breakIt();
             screen._loadUnits();
             return Reloaded{screen.loading(), !screen.allUnits().isEmpty(), QString(), QString()};
         }},
        {"debit note", noNumbering("PURCHASE_RETURN"), "Voucher sequence not configured for PURCHASE_RETURN",
         [](UserReport& report, const BreakIt& breakIt) {
             PurchaseReturnScreenState screen;
             screen.setUserReport(&report);
             screen._loadCoreReturnDirectoryData();
             breakIt();
             screen._loadCoreReturnDirectoryData();
             return Reloaded{screen.isLoading(), !screen.allAccounts().isEmpty(), screen.voucherNumber(), QString()};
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

} // namespace
