/*
 * Checks that typed work is not dropped without a question, and that nothing is asked when nothing
 * would be lost. A table describes each dialog by how to open it, how to type into it and how to
 * tell that the typing survived. One test takes every row through Escape, Cancel and the main
 * window's close, first keeping the dialog and finally discarding it. The other does the same for
 * a completed sale whose invoice is not printed, asking the leave guard of the desk beneath it.
 */
#include "support/app_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/accounting/expenses_payment_dialogs.h"
#include "presentation/accounting/journal_bill_allocation_dialog.h"
#include "presentation/accounting/journal_job_allocation_dialog.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/window_close.h"
#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/service_billing/service_line_edit_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The one wording expected from every dialog in the table, whichever way it is being closed.
const QString asked = QStringLiteral("The typed details not saved will be lost.");

// The line that both journal popups share out: 700 on one account.
MultiJournals::Line journalLine()
{
    MultiJournals::Line line;
    line.accountCode = 100001;
    line.accountName = QStringLiteral("ANAND STORES");
    line.amount = 700;
    return line;
}

// A dialog that holds what a person types, how a person types into it, and whether what was typed is still there.
struct TypedDialogCase {
    const char* name;
    // Called twice for each case, once for a dialog left untouched and once for the one typed
    // into, so it must build a new dialog every time.
    std::function<QDialog*(QWidget* parent)> open;
    std::function<void(QDialog*)> type;
    // Looks at the dialog's field or at the data behind it, so a dialog that stays open but has
    // lost its contents still fails.
    std::function<bool(QDialog*)> kept;
};

// Searches nested children too and ignores case, so "CANCEL" and "Cancel" both match. Returns null
// when there is no such button, which the test checks before clicking.
QPushButton* cancelOf(QDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text().compare(QStringLiteral("Cancel"), Qt::CaseInsensitive) == 0)
            return button;
    return nullptr;
}

QList<TypedDialogCase> typedDialogs()
{
    // What the journal's popups work on outlives their dialogs, as the journal screen holds it.
    auto jobs = std::make_shared<std::unique_ptr<JournalJobAllocation>>();
    // The shared pointer holds a slot, not the allocation itself: opening fills the slot anew and
    // the check reads the same slot later. Each lambda keeps its own share, so the slot lives on
    // after this function returns.
    auto bills = std::make_shared<std::unique_ptr<JournalBillAllocation>>();
    return {
        {"MAP BILLS",
         [](QWidget* parent) { return new BillAllocationDialog(parent, 500, {}, QStringLiteral("₹"), 2, {}); },
         [](QDialog* dialog) {
             auto* map = static_cast<BillAllocationDialog*>(dialog);
             QTest::keyClicks(map->billNoEdit(), QStringLiteral("OB-1"));
             QTest::keyClicks(map->amountEdit(), QStringLiteral("200"));
             // Typing alone is not the case here: the entry of 200 out of 500 is added to the map,
             // and the check wants exactly that one entry to remain.
             map->addEntry();
         },
         [](QDialog* dialog) { return static_cast<BillAllocationDialog*>(dialog)->state().entries.size() == 1; }},
        {"Edit Service Invoice Line",
         [](QWidget* parent) {
             ServiceLine line;
             line.description = QStringLiteral("Engine wash");
             line.quantity = 2;
             line.rate = 150;
             return new ServiceLineEditDialog(parent, line, CompanyCurrency{QStringLiteral("₹"), 2, true}, nullptr);
         },
         [](QDialog* dialog) {
             QTest::keyClicks(static_cast<ServiceLineEditDialog*>(dialog)->remarksField(), QStringLiteral("check brakes"));
         },
         [](QDialog* dialog) {
             return static_cast<ServiceLineEditDialog*>(dialog)->remarksField()->toPlainText() == QStringLiteral("check brakes");
         }},
        {"JOB COST DISTRIBUTION",
         [jobs](QWidget* parent) {
             *jobs = std::make_unique<JournalJobAllocation>(
                 journalLine(), QList<QVariantMap>{{{"id", 1}, {"job_no", "JOB-1"}, {"job_title", "PUMP OVERHAUL"}}},
                 CompanyCurrency{QStringLiteral("₹"), 2, true});
             // Handed the allocation held in the slot, not a private one, since the check looks
             // there for what was typed. Opening again replaces that allocation, so the earlier
             // dialog must be gone by then.
             return new JournalJobAllocationDialog(parent, **jobs);
         },
         [](QDialog* dialog) {
             // The share's narration, the first field of its row.
             QTest::keyClicks(static_cast<JournalJobAllocationDialog*>(dialog)->rowsArea()->findChild<QLineEdit*>(), QStringLiteral(" pump"));
         },
         [jobs](QDialog*) { return (*jobs)->rows.value(0).narration.endsWith(QStringLiteral(" pump")); }},
        {"Party Outstanding Bills",
         [bills](QWidget* parent) {
             *bills = std::make_unique<JournalBillAllocation>(journalLine(), QList<PartyLedger::OpenBill>{}, QStringLiteral("₹"), 2,
                                                              QDate(2026, 5, 1));
             return new JournalBillAllocationDialog(parent, **bills);
         },
         [](QDialog* dialog) { static_cast<JournalBillAllocationDialog*>(dialog)->addNewBill(); },
         [bills](QDialog*) { return (*bills)->newRows.size() == 2; }},
        {"CREATE EXPENSE CATEGORY",
         [](QWidget* parent) {
             // The callback that would create the category returns an empty result, as this test
             // never confirms the dialog.
             return new ExpenseCategoryDialog(parent, QString(), [](const QString&) { return ExpenseCategoryDialog::Result{}; });
         },
         [](QDialog* dialog) { QTest::keyClicks(static_cast<ExpenseCategoryDialog*>(dialog)->nameField(), QStringLiteral("office cleaning")); },
         [](QDialog* dialog) { return static_cast<ExpenseCategoryDialog*>(dialog)->nameField()->text() == QStringLiteral("Office Cleaning"); }},
    };
}

} // namespace

using DialogQuestions = AppFolderTest;

// A dialog closed untouched goes without a question. Once something was typed, Escape, its Cancel and the main
// window's close request (answered while the dialog blocks the window) each ask first, KEEP EDITING the default: Enter
// keeps the dialog and what was typed; DISCARD lets it go.
TEST_F(DialogQuestions, TypedEntriesAreAskedAboutBeforeEscapeCancelOrTheWindowsCloseDropThem)
{
    for (const TypedDialogCase& c : typedDialogs()) {
        SCOPED_TRACE(c.name);
        QMainWindow window;
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QPointer<QDialog> untouched = c.open(&window);
        // open() returns at once, unlike exec(), so the test can go on to press keys while the
        // dialog blocks the window.
        untouched->open();
        // answering() gives back the text of the question that came up, and an empty one means
        // that none did.
        EXPECT_EQ(answering([&] { QTest::keyClick(untouched, Qt::Key_Escape); }), QString()) << "nothing typed";
        EXPECT_FALSE(untouched->isVisible());
        // Deleted before the next open, which for the journal popups replaces the allocation this
        // dialog was working on.
        delete untouched;

        QPointer<QDialog> dialog = c.open(&window);
        dialog->open();
        c.type(dialog);
        EXPECT_EQ(answering([&] { QTest::keyClick(dialog, Qt::Key_Escape); }), asked) << "Escape";
        // The guarded pointer is tested first, so a dialog that was deleted fails here instead of
        // being read.
        ASSERT_TRUE(dialog && dialog->isVisible()) << "KEEP EDITING keeps the dialog (Escape)";
        EXPECT_TRUE(c.kept(dialog));

        QPushButton* cancel = cancelOf(dialog);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(answering([&] { cancel->click(); }), asked) << "Cancel";
        ASSERT_TRUE(dialog && dialog->isVisible()) << "KEEP EDITING keeps the dialog (Cancel)";
        EXPECT_TRUE(c.kept(dialog));

        // Makes sure the dialog really is blocking the window, since the close request below is
        // meant to be answered in just that state.
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.data());
        EXPECT_EQ(answering([&] { WindowClose::answer(&window); }), asked) << "the window's close";
        // Runs whatever the close request may have queued, so a close that comes late is caught by
        // the checks that follow.
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog && dialog->isVisible()) << "KEEP EDITING keeps the dialog (the window's close)";
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(c.kept(dialog));

        // The same key as in the first step, now answered with DISCARD, so only the answer decides
        // whether the dialog goes.
        answering([&] { QTest::keyClick(dialog, Qt::Key_Escape); }, QStringLiteral("DISCARD"));
        EXPECT_FALSE(dialog && dialog->isVisible()) << "DISCARD lets the dialog go";
        // The dialog may be hidden or already deleted by now. The guarded pointer is null in the
        // second case, and deleting null does nothing.
        delete dialog;
    }
}

// SALE COMPLETED over the sales desk: leaving or closing the window asks while the invoice is not printed, as the
// counter asks over its receipts; Close and Escape are the person's own choice and ask nothing.
TEST_F(DialogQuestions, SaleCompletedAsksBeforeTheWindowClosesOverAnInvoiceNotPrinted)
{
    QMainWindow window;
    auto* desk = new QWidget;
    window.setCentralWidget(desk);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PostedSale sale;
    // The voucher number comes back in the question, so the person can see which invoice would go
    // unprinted.
    sale.completedSale = {{"voucher_number", "INV/26-27/0042"}, {"total_amount", 1180.0}, {"subtotal", 1000.0}, {"payment_mode", "CASH"}};

    QPointer<CompletedSaleDialog> shown = CompletedSaleDialog::_showInvoicePreviewWithProfitModal(desk, sale);
    // Two things are checked at once: the guard of the desk refuses to leave, and the question
    // names this invoice. The guard is asked about the desk, not the dialog, so it has to know of
    // the dialog shown over it.
    EXPECT_EQ(answering([&] { EXPECT_FALSE(LeaveGuard::mayLeave(desk)); }), "The print of Sales Invoice INV/26-27/0042 will be lost.");
    ASSERT_TRUE(shown && shown->isVisible()) << "KEEP EDITING keeps it";
    EXPECT_EQ(answering([&] { QTest::keyClick(shown, Qt::Key_Escape); }), QString());
    EXPECT_FALSE(shown && shown->isVisible());
    // Lets anything queued by the closing finish before the guard is asked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(answering([&] { EXPECT_TRUE(LeaveGuard::mayLeave(desk)); }), QString()) << "once it was closed, nothing to ask";

    // A second dialog for the same sale, so the Close button is tried from the same start as
    // Escape was.
    shown = CompletedSaleDialog::_showInvoicePreviewWithProfitModal(desk, sale);
    shown->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(answering([&] { EXPECT_TRUE(LeaveGuard::mayLeave(desk)); }), QString()) << "closed with Close";
}
