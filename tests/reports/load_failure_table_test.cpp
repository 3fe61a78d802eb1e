/*
 * Drives the report screens' states against a small set of books, then renames a table away so
 * that a real read fails with SQLite's own message. The first test runs one table of cases: each
 * screen loads once with success, loses its table, loads again and is checked for the message, the
 * busy flag, leftover rows, visible amounts and printing. The differing screen types are hidden
 * behind a struct of callbacks, so one loop serves them all. The second test checks the wording
 * for two lists that fail beside an otherwise working screen. A renamed table gets its name back
 * before the next load that needs it.
 */
#include "report_books.h"

#include "data/company_file/sql.h"
#include "presentation/reports/daily_sales_report_screen.h"
#include "presentation/reports/financial_cockpit_screen.h"
#include "presentation/reports/gcc_vat_compliance_desk_screen.h"
#include "presentation/reports/general_ledger_screen.h"
#include "presentation/reports/global_customer_ageing_screen.h"
#include "presentation/reports/gst_compliance_desk_screen.h"
#include "presentation/reports/item_ledger_screen.h"
#include "presentation/reports/outstanding_statement_screen.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace {

// Every text a person sees on the screen: its labels and the cells of its tables, on the pages shown.
QStringList shownTexts(QWidget* screen)
{
    // The screens are never shown here, so isVisible() would be false for every child.
    // isVisibleTo(screen) asks instead whether the child would appear if the screen did, which
    // leaves out hidden panes and pages not chosen.
    QStringList texts;
    for (const QLabel* label : screen->findChildren<QLabel*>())
        if (label->isVisibleTo(screen))
            texts << label->text();
    for (const QAbstractItemView* view : screen->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(screen) || !view->model())
            continue;
        // Cells are read from the model, so rows scrolled out of view count too.
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->index(r, c).data().toString();
    }
    return texts;
}

// A screen opened on the books, what a reload does and what it holds.
struct Opened {
    // Owns the screen. The callbacks below hold a plain pointer to it, so they may be called only
    // while this struct lives; moving the struct is fine, since the screen itself stays where it
    // is on the heap.
    std::unique_ptr<QWidget> screen;
    std::function<void(UserReport*)> listen; // the state's report
    std::function<void()> reload;            // the read that fails
    std::function<bool()> busy;
    std::function<int()> held;               // rows (or statements) held
    std::function<bool()> prints;            // PRINT makes a document
    std::function<QStringList()> figures;    // what the failed read would have shown
    QList<std::function<bool()>> refusals;   // actions that need the failed read: each names the failure
};

// Screen is named by the caller, which lets the generic lambdas of the cases convert to functions
// over that type. The result no longer carries the type.
template <typename Screen>
Opened open(std::function<void(Screen&)> reload, std::function<int(Screen&)> held, std::function<bool(Screen&)> prints,
            std::function<bool(Screen&)> busy)
{
    auto* screen = new Screen;
    Opened opened;
    opened.screen.reset(screen);
    opened.listen = [screen](UserReport* report) { screen->state().setUserReport(report); };
    opened.reload = [screen, reload] { reload(*screen); };
    opened.busy = [screen, busy] { return busy(*screen); };
    opened.held = [screen, held] { return held(*screen); };
    opened.prints = [screen, prints] { return prints(*screen); };
    // By default every visible text counts as a figure of the failed read. A case whose screen
    // also shows the result of another read replaces this.
    opened.figures = [screen] { return shownTexts(screen); };
    return opened;
}

// The actions of an opened screen that need what its load read (print, export), each true when it made something.
template <typename Screen>
void refuse(Opened& opened, std::initializer_list<std::function<bool(Screen&)>> actions)
{
    // The struct keeps only a QWidget, so Screen must be the very type given to open(); the cast
    // does not check it.
    auto* screen = static_cast<Screen*>(opened.screen.get());
    for (const std::function<bool(Screen&)>& action : actions)
        opened.refusals << [screen, action] { return action(*screen); };
}

class LoadFailureTable : public ReportBooksTest {
protected:
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        saveProfile();
        addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
        // Everything is dated today because no case sets a starting date, and the first load of
        // each must find something.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // One invoice carries both the GST totals (90 + 90) and a VAT total (59), since the cases
        // switch the tax regime over the same books.
        document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 1180, "INV/1",
                 {{"party_code", 100001}, {"payment_mode", "CREDIT"}, {"cgst_total", 90}, {"sgst_total", 90},
                  {"vat_total", 59}});
        sql::insert(db(), "party_outstanding_ledger", {{"voucher_number", "INV/1"}, {"party_code", 100001}, {"bill_no", "INV/1"},
                                                       {"bill_date", today}, {"amount", 1180}, {"account_sign", 1}});
        // A balanced entry: 250 debit on account 1001, which the general ledger case opens,
        // against 250 credit on the customer.
        journal("JV/1", today, {{1001, 250, 1}, {100001, 250, -1}});
        const qint64 gear = product("GEAR");
        sql::exec(db(), "UPDATE products SET stock_quantity = 4 WHERE id = ?", {gear});
    }
};

// Each screen of the reports over a read that fails (a table gone): the failure is told once with its reason, the
// busy state ends, nothing of the earlier load stays, no amount is shown and nothing prints; a print or export that
// needs the failed read names the failure again.
TEST_F(LoadFailureTable, EveryReportScreenTellsTheFailureAndShowsNothingItDidNotRead)
{
    struct Case {
        const char* screen;
        // Written to the company profile before the screen is made, so the screen is built under
        // it.
        const char* regime;
        const char* table; // renamed away before the reload
        std::function<Opened()> make;
    };
    const QList<Case> cases = {
        {"daily sales", "INDIAN_GST", "inventory_vouchers",
         [] {
             // Setting the date is what starts the load. The second reload sets the same day again
             // and must still read again.
             return open<DailySalesReportScreen>(
                 [](auto& s) { s.state().setToDate(QDate::currentDate()); }, [](auto& s) { return int(s.state().rows().size()); },
                 [](auto& s) { return bool(s.state()._printPdf()); }, [](auto& s) { return s.state().isLoading(); });
         }},
        {"financial statements", "INDIAN_GST", "voucher_lines",
         [] {
             return open<FinancialCockpitScreen>(
                 [](auto& s) { s.state()._loadVectorFinancialStatements(); },
                 [](auto& s) { return int(s.state().statements().trialBalanceRows.size()); },
                 [](auto& s) { return bool(s.state()._triggerDirectReportPrintingPipeline()); },
                 [](auto& s) { return s.state().isLoading(); });
         }},
        {"VAT desk", "UAE_VAT", "inventory_vouchers",
         [] {
             Opened opened = open<GccVatComplianceDeskScreen>(
                 [](auto& s) { s.state()._loadVatComplianceMetrics(); }, [](auto& s) { return int(s.state().salesRows().size()); },
                 [](auto& s) { return bool(s.state()._printVatReport()); }, [](auto& s) { return s.state().isLoading(); });
             // Printing is listed here as well as above: the plain check asks only that no
             // document comes out, this one also that the failure is told.
             refuse<GccVatComplianceDeskScreen>(opened, {[](auto& s) { return bool(s.state()._printVatReport()); },
                                                         [](auto& s) {
                                                             // Shared rather than a local taken by reference,
                                                             // because the dialog callback can outlive this
                                                             // action inside the state.
                                                             auto asked = std::make_shared<bool>(false);
                                                             s.state().setSaveDialog([asked](const QString&) {
                                                                 *asked = true;
                                                                 return QString();
                                                             });
                                                             s.state()._exportVatReturnToExcel();
                                                             // Being asked for a file name already counts as
                                                             // having made something: the failure must be told
                                                             // before the save dialog opens.
                                                             return *asked;
                                                         }});
             return opened;
         }},
        {"GST desk", "INDIAN_GST", "inventory_vouchers",
         [] {
             // The desk offers no row count here, so held is 1 or 0 for whether there are outward
             // records.
             Opened opened = open<GstComplianceDeskScreen>(
                 [](auto& s) { s.state()._loadGstComplianceMetrics(); },
                 [](auto& s) { return s.state().hasOutwardRecords() ? 1 : 0; },
                 [](auto& s) { return bool(s.state()._printGstr3bReport()); }, [](auto& s) { return s.state().isLoading(); });
             // GSTR-1 as GSTR-3B: the failure, never "No Data available".
             refuse<GstComplianceDeskScreen>(opened, {[](auto& s) { return bool(s.state()._printGstr3bReport()); },
                                                      [](auto& s) { return bool(s.state()._printGstr1Report()); },
                                                      [](auto& s) {
                                                          auto asked = std::make_shared<bool>(false);
                                                          s.state().setSaveDialog([asked](const QString&) {
                                                              *asked = true;
                                                              return QString();
                                                          });
                                                          s.state()._exportGstr1ToExcelSpreadsheet();
                                                          return *asked;
                                                      }});
             return opened;
         }},
        {"customer ageing", "INDIAN_GST", "party_outstanding_ledger",
         [] {
             return open<GlobalCustomerAgingScreen>(
                 [](auto& s) { s.state()._generateGlobalAgingPipeline(); }, [](auto& s) { return int(s.state().rows().size()); },
                 [](auto& s) { return bool(s.state()._triggerGlobalAgingPdfExport()); },
                 [](auto& s) { return s.state().isLoading(); });
         }},
        {"outstanding statement", "INDIAN_GST", "party_outstanding_ledger",
         [] {
             // The party list beside it (with each party's balance) is another read, which worked.
             Opened opened = open<OutstandingStatementScreen>(
                 [](auto& s) {
                     // Choosing the party again is the reload. The party list can still be read,
                     // as it comes from chart_of_accounts and not from the renamed table.
                     for (const QVariantMap& party : s.state().allParties())
                         if (party.value("code").toInt() == 100001)
                             s.state().selectParty(party);
                 },
                 [](auto& s) { return int(s.state().rows().size()); },
                 [](auto& s) { return bool(s.state()._executePdfPrinterTaskRoutine()); },
                 [](auto& s) { return s.state().isLoading(); });
             auto* screen = static_cast<OutstandingStatementScreen*>(opened.screen.get());
             // Only the summary figures are checked, split at their separator. The default would
             // also collect the balances in the party list, which are rightly still shown, and the
             // amount check would fail on them.
             opened.figures = [screen] { return screen->figures().split(QLatin1Char('|')); };
             return opened;
         }},
        {"general ledger", "INDIAN_GST", "voucher_lines",
         [] {
             Opened opened = open<GeneralLedgerScreen>(
                 [](auto& s) { s.state()._fetchAndGenerateLedgerStatementReport(1001); },
                 [](auto& s) { return s.state().statement() ? 1 : 0; },
                 [](auto& s) { return bool(s.state()._printLedgerStatementDocument()); },
                 [](auto& s) { return s.state().isGenerating(); });
             refuse<GeneralLedgerScreen>(opened, {[](auto& s) { return bool(s.state()._printLedgerStatementDocument()); }});
             return opened;
         }},
        {"item ledger", "INDIAN_GST", "products",
         [] {
             // No print is tried for this screen, so prints is a constant false and only the
             // message, busy state, rows and texts are tested.
             return open<ItemLedgerScreen>(
                 [](auto& s) { s.state()._loadMasterProductShelf(); }, [](auto& s) { return int(s.state().shownProducts().size()); },
                 [](auto&) { return false; }, [](auto& s) { return s.state().isLoading(); });
         }},
    };
    // A digit, a point and two digits: "1180.00" matches and so does "0.00", so a zero standing in
    // for an unread amount fails too. A date such as 01-04-2026 does not match.
    const QRegularExpression amount(QStringLiteral("\\d\\.\\d\\d"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        sql::exec(db(), "UPDATE company_profile SET tax_regime = ?", {c.regime});
        Opened opened = c.make();
        opened.reload(); // a first load that works: what a failed one must not leave behind
        // Without rows from the first load, finding none after the failure would prove nothing.
        ASSERT_GT(opened.held(), 0);

        QList<std::pair<ToastType, QString>> told;
        FunctionReport report([&told](ToastType type, const QString& message) { told.append({type, message}); });
        // Attached only after the good load, so that told holds nothing but what the failing one
        // reports.
        opened.listen(&report);
        // Renaming keeps the rows for the cases that follow. The table name is put into the text
        // because SQL binds values, not identifiers.
        sql::exec(db(), QStringLiteral("ALTER TABLE %1 RENAME TO gone").arg(QLatin1String(c.table)));
        opened.reload();

        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].first, ToastType::error);
        EXPECT_TRUE(told[0].second.contains(QStringLiteral("no such table: %1").arg(QLatin1String(c.table))))
            << told[0].second.toStdString();
        EXPECT_FALSE(opened.busy());
        EXPECT_EQ(opened.held(), 0);
        for (const QString& text : opened.figures())
            EXPECT_FALSE(text.contains(amount)) << text.toStdString();
        EXPECT_FALSE(opened.prints());
        // Every action that needs what failed says so, with the reason, and stays until seen.
        for (const std::function<bool()>& action : std::as_const(opened.refusals)) {
            // Cleared for each action, since the print tried above may have reported as well and
            // each action must tell the failure exactly once.
            told.clear();
            EXPECT_FALSE(action());
            ASSERT_EQ(told.size(), 1);
            EXPECT_EQ(told[0].first, ToastType::error) << told[0].second.toStdString();
            EXPECT_TRUE(told[0].second.contains(QStringLiteral("no such table: %1").arg(QLatin1String(c.table))))
                << told[0].second.toStdString();
        }
        // The next case uses the same database and needs this table for its first load.
        sql::exec(db(), QStringLiteral("ALTER TABLE gone RENAME TO %1").arg(QLatin1String(c.table)));
    }
}

// A list that could not be read says what it is and why, where the person looks: the outstanding statement's parties
// (the pane says so, not "No entities mapped."), the item ledger's movements of the product chosen.
TEST_F(LoadFailureTable, AListNotReadNamesWhatWasNotRead)
{
    QStringList told;
    FunctionReport report([&told](ToastType, const QString& message) { told << message; });

    OutstandingStatementScreen statement;
    statement.state().setUserReport(&report);
    sql::exec(db(), "ALTER TABLE chart_of_accounts RENAME TO gone");
    statement.state()._loadAvailableTradingParties();
    // Put back before the checks, so that the later load in this test finds the table again.
    sql::exec(db(), "ALTER TABLE gone RENAME TO chart_of_accounts");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Unable to load the parties: ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("no such table: chart_of_accounts")) << told[0].toStdString();
    EXPECT_EQ(statement.noPartiesPane()->text(), told[0]);
    statement.state()._loadAvailableTradingParties();
    EXPECT_EQ(statement.noPartiesPane()->text(), "No entities mapped.") << "a later read that works clears it";
    // Still the one message from the failure: the load that worked reports nothing.
    EXPECT_EQ(told.size(), 1);

    told.clear();
    ItemLedgerScreen ledger;
    ledger.state().setUserReport(&report);
    ledger.state()._loadMasterProductShelf();
    ASSERT_FALSE(ledger.state().shownProducts().empty());
    // shownProducts() holds positions in products(), not products. The chosen one is copied, so it
    // does not depend on the list afterwards.
    const CatalogueProduct gear = ledger.state().products().at(ledger.state().shownProducts().front());
    // Only the movements' table goes. The product is already in hand, which is how the message can
    // still name GEAR.
    sql::exec(db(), "ALTER TABLE inventory_voucher_items RENAME TO gone");
    ledger.state()._loadHistoricalMovementLedgerForProduct(gear);
    sql::exec(db(), "ALTER TABLE gone RENAME TO inventory_voucher_items");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The movements of GEAR could not be read: ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("no such table: inventory_voucher_items")) << told[0].toStdString();
    EXPECT_TRUE(ledger.state().ledgerLines().isEmpty());
}

} // namespace
