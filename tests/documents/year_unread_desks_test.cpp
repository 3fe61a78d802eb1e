// A company whose profile holds no readable financial year: every trading desk opens all the same with what it read
// (its catalogue, its parties), shows no number, since every voucher is numbered in its year, and says why, as the
// voucher screens do; SAVE refuses with the same reason and writes nothing.
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/financial_year.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/user_report.h"
#include "presentation/purchasing/purchase_order_screen_state.h"
#include "presentation/purchasing/purchase_return_screen_state.h"
#include "presentation/purchasing/purchase_screen_state.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/sales/fast_pos_billing_screen_state.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/sales/sales_return_screen_state.h"
#include "presentation/service_billing/service_delivery_order_screen_state.h"
#include "presentation/service_billing/service_invoice_screen_state.h"
#include "presentation/service_billing/service_quotation_screen_state.h"

#include <QWidget>
#include <functional>

namespace {

// What a desk showed once it had loaded, and what its SAVE said.
struct Opened {
    // At least one must be listed, since the load has to bring its rows in even when no year can
    // be read.
    size_t listed = 0;  // products (a return desk: accounts; a service desk: customers) to pick from
    // Compared with a null QString, which in Qt equals an empty one, so a desk passes with either.
    QString number;
    QString saveSaid{}; // the message of SAVE on the empty desk; none (null) where the test does not save
};

// The message a step added to what the user was told, or "" when it added none.
QString addedSince(const QStringList& said, qsizetype before)
{
    // The fallback is empty but not null. The test skips the SAVE check on a null saveSaid, so a
    // SAVE that refuses silently yields "" here, is compared with the refusal and fails. When a
    // step adds several messages, only the last one counts.
    return said.size() > before ? said.last() : QStringLiteral("");
}

// One row of the table below. Its open function builds a fresh desk, loads it, tries SAVE where it
// can and returns copies of what it saw, so the desk is gone before the next row runs and no row
// depends on another.
struct Desk {
    const char* name;
    std::function<Opened(UserReport& report, QStringList& said)> open;
};

// For the desks that share saveDocument(), which must return false. The report is set before the
// load, because the reason for the missing number is expected among the messages from the load
// onwards.
template <typename State>
Opened commercial(UserReport& report, QStringList& said)
{
    State desk;
    desk.setUserReport(&report);
    desk._loadMasterAndHistoryData();
    Opened opened{desk.listedProducts().size(), desk.voucherNumber()};
    // Counted after the load, so the reason already given while loading cannot pass for the answer
    // of SAVE.
    const qsizetype before = said.size();
    EXPECT_FALSE(desk.saveDocument());
    opened.saveSaid = addedSince(said, before);
    return opened;
}

// Loads only. saveSaid stays null, which tells the test to leave out the SAVE message, and the
// list of messages is unnamed because nothing here has to measure it.
template <typename State>
Opened returnDesk(UserReport& report, QStringList&)
{
    State desk;
    desk.setUserReport(&report);
    desk._loadCoreReturnDirectoryData();
    return {size_t(desk.allAccounts().size()), desk.voucherNumber()};
}

// Counts customers where the trading desks count products. What save() returns is not looked at:
// the refusal shows in the message, and the unchanged books show that nothing was written.
template <typename State>
Opened serviceDesk(UserReport& report, QStringList& said)
{
    State screen;
    screen.setUserReport(&report);
    screen.load();
    Opened opened{size_t(screen.customers().size()), screen.document().numberPreview()};
    const qsizetype before = said.size();
    screen.save();
    opened.saveSaid = addedSince(said, before);
    return opened;
}

// The desks differ in the names of their load and save calls, so a row either spells them out in a
// lambda or uses one of the templates above. A new desk needs only a row here, as the test walks
// the whole table.
const Desk desks[] = {
    {"sales invoice",
     [](UserReport& report, QStringList&) {
         // Declared before the desk and its actions, so it is destroyed after them and the pointer
         // they were given stays valid throughout.
         QWidget page;
         BillingScreenState desk;
         InvoiceDeskActions actions(desk, &page);
         desk.setUserReport(&report);
         desk._loadBillingScreenData();
         Opened opened{desk.listedProducts().size(), desk.voucherNumber()};
         EXPECT_EQ(actions._verifyAndExecuteSaleTransactionSecurityLoop(), SalesInvoiceSaveWorkflow::Outcome::refused);
         // Here the answer of SAVE is read from the toast on screen and not from the report. With
         // no toast it becomes "", not null, so the comparison with the refusal still takes place
         // and fails.
         opened.saveSaid = DesktopToast::current() ? DesktopToast::current()->message() : QStringLiteral("");
         return opened;
     }},
    {"purchase bill",
     [](UserReport& report, QStringList& said) {
         PurchaseScreenState desk;
         desk.setUserReport(&report);
         desk._loadPurchaseScreenDependencies();
         Opened opened{desk.listedProducts().size(), desk.voucherNumber()};
         const qsizetype before = said.size();
         EXPECT_FALSE(desk._submitWholesalePurchase());
         opened.saveSaid = addedSince(said, before);
         return opened;
     }},
    {"purchase order",
     [](UserReport& report, QStringList& said) {
         PurchaseOrderScreenState desk;
         desk.setUserReport(&report);
         desk._loadPurchaseOrderDependencies();
         Opened opened{desk.listedProducts().size(), desk.voucherNumber()};
         const qsizetype before = said.size();
         EXPECT_FALSE(desk._submitPurchaseOrder());
         opened.saveSaid = addedSince(said, before);
         return opened;
     }},
    {"quotation", commercial<QuotationScreenState>},
    {"delivery order", commercial<DeliveryOrderGeneralScreenState>},
    {"point of sale",
     [](UserReport& report, QStringList& said) {
         FastPosBillingScreenState desk;
         desk.setUserReport(&report);
         desk._loadPosData();
         Opened opened{size_t(desk.products().size()), desk.voucherNumber()};
         const qsizetype before = said.size();
         // Nothing is returned to check here, so the message and the snapshot of the books carry
         // the test.
         desk._executePosSaveAndPrint();
         opened.saveSaid = addedSince(said, before);
         return opened;
     }},
    {"service quotation", serviceDesk<ServiceQuotationScreenState>},
    {"service delivery order", serviceDesk<ServiceDeliveryOrderScreenState>},
    {"service invoice", serviceDesk<ServiceInvoiceScreenState>},
    {"sales return", returnDesk<SalesReturnScreenState>},
    {"purchase return", returnDesk<PurchaseReturnScreenState>},
};

class YearUnreadDesks : public TradingCompanyTest {};

TEST_F(YearUnreadDesks, OpenWithWhatTheyReadShowNoNumberAndSaveNothing)
{
    // One customer, one supplier and one product are enough for every desk to list something,
    // whichever of the three kinds it counts.
    addCustomer(100001, "ACME WORKS");
    sql::insert(db(), "chart_of_accounts", {{"code", 200001}, {"name", "GEAR SUPPLY"}, {"parent_header", "LIABILITIES"},
                                            {"account_type", "SUPPLIER"}});
    addProduct("GEAR", 5, 10, 20);
    // Two ways to have no readable year: no start date at all, and a text that is not a date. Each
    // must lead every desk to the same behaviour.
    for (const char* fault : {"UPDATE company_profile SET fy_start_date = NULL",
                              "UPDATE company_profile SET fy_start_date = 'someday'"}) {
        // The fault lives inside this transaction only, so the rollback at the end of the round
        // gives the next fault a sound profile to start from.
        ASSERT_TRUE(db().transaction());
        sql::exec(db(), fault);
        // Worked out from the damaged profile itself, so the test holds the desks to repeating
        // this reason without fixing its wording.
        const QString refusal = FinancialYear::of(DatabaseHelper::instance().getCompanyProfile()).refusal();
        // An empty refusal would equal the "" of a silent SAVE, and the checks below would then
        // prove nothing.
        ASSERT_FALSE(refusal.isEmpty());
        BooksChecker books(db());
        // Taken after the fault is written, so the damaged profile is part of the starting state
        // and any later difference comes from a desk.
        const auto before = books.snapshot();
        for (const Desk& desk : desks) {
            SCOPED_TRACE(std::string(desk.name) + ", " + fault);
            QStringList said;
            // Load and SAVE both write into this one list in the order they speak, which is why
            // the first entry is compared on its own and SAVE is measured by what it added.
            FunctionReport report([&](ToastType, const QString& message) { said << message; });
            const Opened opened = desk.open(report, said);
            EXPECT_GE(opened.listed, 1u) << "the desk lists what it read";
            EXPECT_EQ(opened.number, QString()) << "no number stands for a year nobody read";
            ASSERT_FALSE(said.isEmpty());
            EXPECT_EQ(said.first(), refusal);
            // Null means the row never tried SAVE, as with the two return desks. An empty text
            // does not skip the check.
            if (!opened.saveSaid.isNull()) {
                EXPECT_EQ(opened.saveSaid, refusal);
            }
            EXPECT_TRUE(books.unchangedSince(before));
        }
        db().rollback();
    }
}

} // namespace
