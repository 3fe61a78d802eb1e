// A screen whose load fails says so with the reason, ends its busy state and leaves nothing that could be
// committed: each kind of failing read (the numbering row, the company profile, the accounts) over each screen.
#include "support/trading_company.h"

#include "data/sql.h"
#include "presentation/accounting/accounts_screen_state.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/user_report.h"
#include "presentation/purchasing/purchase_order_screen_state.h"
#include "presentation/purchasing/purchase_screen_state.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/sales/sales_return_screen_state.h"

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
};

// A way to make a screen's load fail, and the reason its report must carry.
struct Breakage {
    const char* name;
    std::function<void(QSqlDatabase db, const Screen& screen)> apply;
    QString reason;
};

class LoadFailure : public TradingCompanyTest {
protected:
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

} // namespace
