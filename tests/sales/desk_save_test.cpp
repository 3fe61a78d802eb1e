// SAVE, PRINT, NEW and OPEN on the general invoice desk.
#include "save_fixture.h"
#include "support/pdf_text.h"
#include "support/widget_helpers.h"

#include "core/money.h"
#include "data/company_file/sql.h"
#include "services/trading_print_services.h"
#include "presentation/documents/catalogue_list_model.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/sales/invoice_desk_pane.h"
#include "presentation/sales/invoice_line_dialogs.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// Runs the real desk screen in a shown window on top of the save fixture, so that the tests press
// its buttons and read the database afterwards.
class DeskSaveTest : public InvoiceSaveTest {
protected:
    // The base comes first because the desk loads from its database. The navigator must have the
    // stack before the desk can become its root, and the window is shown last because showing it
    // starts the load.
    void SetUp() override
    {
        InvoiceSaveTest::SetUp();
        stack.resize(1280, 800);
        AppNavigator::attach(&stack);
        desk = new BillingScreen;
        AppNavigator::setRoot(desk);
        stack.show();
        QCoreApplication::processEvents(); // the load that the first showing starts
    }
    // Remaining sale dialogs go while the database still exists. The navigator is static and would
    // keep a pointer to the stack, which dies with the fixture, so it is detached here.
    void TearDown() override
    {
        for (auto* dialog : stack.findChildren<CompletedSaleDialog*>())
            delete dialog;
        AppNavigator::attach(nullptr);
        InvoiceSaveTest::TearDown();
    }
    // Puts a product in the cart without the quantity and price dialog. The name must match
    // exactly: an unknown name adds nothing, so the caller's later checks fail instead. The loop
    // does not stop at a match, so product names in a test must be unique.
    void addToCart(const QString& name, int qty, double price)
    {
        const ProductCatalogue& catalogue = *desk->state().catalogue();
        for (int i = 0; i < catalogue.size(); ++i)
            if (catalogue.at(i).name == name)
                desk->state()._commitItemToCartTray(catalogue.row(i), -1, qty, {}, price);
    }

    QStackedWidget stack;
    BillingScreen* desk = nullptr;
};

} // namespace

TEST_F(DeskSaveTest, SavedInvoiceIsReadOnlyPrintsAsPostedAndPostsOnceUntilNew)
{
    InvoiceDeskState& state = desk->state();
    InvoiceDeskPane* pane = desk->pane();
    // Reads the stock from the model behind the catalogue view, that is, what the user sees and
    // not what the state holds. A product that is not listed gives -1.
    const auto shownStock = [this](const QString& name) {
        auto* shown = qobject_cast<CatalogueListModel*>(desk->catalogueView()->model());
        for (int row = 0; shown && row < shown->rowCount(); ++row)
            if (shown->product(row)->name == name)
                return shown->product(row)->stockQuantity;
        return -1.0;
    };
    const double before = shownStock("GEAR");
    addToCart("GEAR", 2, 100);
    state.setNarration("first sale");
    pane->saveButton()->click();

    ASSERT_TRUE(state.isSaved());
    EXPECT_DOUBLE_EQ(shownStock("GEAR"), before - 2) << "the catalogue shows the stock the sale left";
    EXPECT_FALSE(state.isLoading());
    EXPECT_FALSE(pane->saveButton()->isEnabled());
    EXPECT_FALSE(pane->cartView()->isEnabled());
    EXPECT_FALSE(pane->customerButton()->isEnabled());
    // The number shown while typing is only a preview; after the save the desk must show the
    // number that was stored.
    EXPECT_EQ(state.voucherNumber(), sql::scalar(db(), "SELECT voucher_number FROM inventory_vouchers").toString());
    auto dialogs = stack.findChildren<CompletedSaleDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0]->isVisible());
    dialogs[0]->close();

    desk->_verifyAndExecuteSaleTransactionSecurityLoop(); // SAVE again, past the disabled button
    EXPECT_EQ(invoiceCount(), 1);
    // Typing into the state after the save must not reach the print: the record is built from the
    // stored invoice, which still has the first narration.
    state.setNarration("edited after the save");
    EXPECT_EQ(salesInvoicePrintRecord(*desk->actions()->storedInvoice()).narration, "first sale");
    pane->printButton()->click();
    // The preview opens as a screen on the navigator, so it is found at the top of it and has to
    // be closed before the desk is used again.
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_NE(preview, nullptr);
    preview->close();

    pane->newButton()->click();
    EXPECT_FALSE(state.isSaved());
    EXPECT_TRUE(pane->cartView()->isEnabled());
    // New also drops the stored invoice, so nothing is left for PRINT to take as the current one.
    // The second save then posts a second voucher.
    EXPECT_FALSE(desk->actions()->storedInvoice());
    addToCart("BELT", 1, 25);
    pane->saveButton()->click();
    EXPECT_EQ(invoiceCount(), 2);
}

// SALE COMPLETED shows as a sheet in the desk's window. Closed by a person, it leaves the search empty with the focus,
// and the next scan there starts the next invoice. A scan typed while it is up presses nothing in it (no preview,
// whatever button has the focus): the dialog closes as Close closes it and the item goes to the next invoice.
TEST_F(DeskSaveTest, AfterASaleTheNextScanGoesToTheNextInvoice)
{
    // The barcode and the receipt are written straight to the database after the desk's first
    // load, so the desk has to load again before a scan can find the belt.
    sql::exec(db(), "UPDATE products SET barcode = '8901000000028' WHERE name = 'BELT'");
    // The belts were received before today (a sale checks the stock as of its date).
    const qint64 receipt = sql::insert(db(), "inventory_vouchers", {{"voucher_type", "PURCHASE"}, {"voucher_date", "2026-01-02T09:00:00.000"},
                                                                    {"total_amount", 0.0}, {"payment_mode", "CASH"},
                                                                    {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
    sql::insert(db(), "inventory_voucher_items", {{"voucher_id", receipt}, {"product_id", belt}, {"item_name", "BELT"},
                                                  {"quantity", 50.0}, {"rate", 0.0}, {"stock_multiplier", 1}});
    InvoiceDeskState& state = desk->state();
    state._loadBillingScreenData();
    // The guard's clock is replaced by this counter, which the helpers advance by hand: 4 between
    // the keys of a scan and 400 before a key pressed by a person. The speed of the test machine
    // then has no part in telling the two apart.
    qint64 now = 1000;
    desk->findChild<ScanBurstGuard*>()->setClock([&now] { return now; });
    // Keys go to whichever widget has the focus at that moment, as with a real keyboard. Qt
    // reports a focus widget only for the active window, so the stack is made active first.
    const auto keyboard = [this] {
        if (!stack.isActiveWindow())
            QApplication::setActiveWindow(&stack);
        return QApplication::focusWidget();
    };
    // Types the code and a Return like a scanner. The focus is asked for again before each key,
    // because an earlier key may have closed a dialog or moved the focus.
    const auto scan = [&](const QString& code) {
        for (const QChar c : code) {
            now += 4;
            QTest::keyClick(keyboard(), c.toLatin1());
        }
        now += 4;
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const auto personPresses = [&](Qt::Key key) {
        now += 400;
        QTest::keyClick(keyboard(), key);
        QCoreApplication::processEvents();
    };
    // Only a visible dialog counts: one that was closed can still be a child of the stack until it
    // is deleted.
    const auto completed = [this]() -> CompletedSaleDialog* {
        for (auto* open : stack.findChildren<CompletedSaleDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    };
    const auto lineDialog = [this]() -> QuantityAndPriceDialog* {
        for (auto* open : stack.findChildren<QuantityAndPriceDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    };
    // One whole sale: scan, accept the line dialog with Return, save. An ASSERT in here leaves
    // only this lambda and not the test, so the callers check the invoice count or the dialog
    // again afterwards.
    const auto sellOneBelt = [&] {
        scan("8901000000028");
        ASSERT_NE(lineDialog(), nullptr);
        personPresses(Qt::Key_Return);
        ASSERT_EQ(state.lines().size(), 1);
        EXPECT_EQ(state.lines().at(0).name, "BELT");
        // The line landed on a new invoice. On the second call the previous sale was still on the
        // screen as saved, so the scan must have started a new one by itself.
        EXPECT_FALSE(state.isSaved());
        desk->pane()->saveButton()->click();
        ASSERT_TRUE(state.isSaved());
        ASSERT_NE(completed(), nullptr);
        // Not a window of its own: the dialog lies inside the desk's window.
        EXPECT_FALSE(completed()->isWindow());
    };

    sellOneBelt();
    ASSERT_EQ(invoiceCount(), 1);
    completed()->closeButton()->click();
    EXPECT_EQ(completed(), nullptr);
    EXPECT_TRUE(state.isSaved()); // Close leaves the saved invoice on the screen
    // The search must be empty, or the digits of the next scan would be added to what was left
    // there.
    EXPECT_EQ(desk->searchField()->text(), "");
    EXPECT_EQ(keyboard(), desk->searchField());

    sellOneBelt(); // the scan in the search started the next invoice
    ASSERT_EQ(invoiceCount(), 2);
    struct Case {
        const char* what;
        bool onPrint;
    };
    // Each round begins with a completed sale on show, left by sellOneBelt or by the save at the
    // end of the round before. The two rounds differ only in the button that has the focus.
    for (const Case& c : {Case{"Print Invoice has the focus", true}, Case{"Close has the focus", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(completed(), nullptr);
        // Kept to compare after the scan: the number must change, since a new invoice begins,
        // while the count must not, since scanning posts nothing.
        const QString saved = state.voucherNumber();
        const int stored = invoiceCount();
        // The cast gives both branches of the conditional one type, as the two getters need not
        // return the same class.
        QWidget* focused = c.onPrint ? static_cast<QWidget*>(completed()->printButton()) : completed()->closeButton();
        focused->setFocus();
        // Without this check the round could pass with the focus elsewhere, where the scanner's
        // Return would press neither button.
        ASSERT_EQ(keyboard(), focused);
        scan("8901000000028");
        // The Return that ends the scan would press a focused Print button and put the preview on
        // top of the desk.
        EXPECT_EQ(AppNavigator::top(), desk) << "no preview";
        EXPECT_EQ(completed(), nullptr);
        ASSERT_NE(lineDialog(), nullptr);
        EXPECT_FALSE(state.isSaved());
        EXPECT_NE(state.voucherNumber(), saved);
        personPresses(Qt::Key_Return);
        ASSERT_EQ(state.lines().size(), 1);
        EXPECT_EQ(state.lines().at(0).name, "BELT");
        EXPECT_EQ(desk->searchField()->text(), "");
        EXPECT_EQ(invoiceCount(), stored);
        desk->pane()->saveButton()->click(); // the sale the next round scans over
        ASSERT_TRUE(state.isSaved());
    }
}

TEST_F(DeskSaveTest, OpenReloadsAPickedInvoiceIntoTheSavedView)
{
    InvoiceDeskState& state = desk->state();
    // The pane is not asked for this button by a getter, so it is found by its caption; a changed
    // caption would make the loop press nothing.
    for (QPushButton* button : desk->findChildren<QPushButton*>())
        if (button->text() == "OPEN")
            button->click();
    EXPECT_EQ(invoiceCount(), 0); // "No Sales records available to List!": nothing opens

    addToCart("GEAR", 2, 100);
    state.setDiscountType("AMOUNT");
    state.setDiscountAmountText("20");
    desk->pane()->saveButton()->click();
    for (auto* dialog : stack.findChildren<CompletedSaleDialog*>())
        dialog->close();
    const QString number = state.voucherNumber();
    // The desk is emptied first, so what is checked below can only come from the stored invoice.
    desk->pane()->newButton()->click();

    for (QPushButton* button : desk->findChildren<QPushButton*>())
        if (button->text() == "OPEN")
            button->click();
    auto* lookup = stack.window()->findChild<VoucherLookupWindow*>();
    ASSERT_NE(lookup, nullptr);
    // The number is typed in small letters, so the lookup has to find it without regard to case.
    // Down moves from the search field to the table, and Return there picks the row.
    lookup->searchField()->setText(number.toLower());
    QTest::keyClick(lookup->searchField(), Qt::Key_Down);
    QTest::keyClick(lookup->lookup()->table(), Qt::Key_Return);

    EXPECT_TRUE(state.isSaved());
    EXPECT_EQ(state.voucherNumber(), number);
    EXPECT_EQ(state.discountType(), "AMOUNT");
    // Typed as "20" but shown as "20.00": the text is written anew from the stored figure and is
    // not the one once typed.
    EXPECT_EQ(state.discountAmountText(), "20.00");
    EXPECT_EQ(state.lines().size(), 1);
    // 2 × 100 less 20 leaves 180, and GEAR is taxed at 18 %, so the total is 212.40.
    EXPECT_NEAR(state._calculateCurrentInvoiceMetrics()["grand_total"].toDouble(), 180 * 1.18, 1e-9);
    EXPECT_FALSE(desk->pane()->saveButton()->isEnabled());
    // Opening fills the stored invoice just as saving does, so PRINT has the same source after
    // either.
    ASSERT_TRUE(desk->actions()->storedInvoice());
    EXPECT_NEAR(desk->actions()->storedInvoice()->discountAmount, 20, 1e-9);
}

// A stored invoice picked over a desk holding unsaved lines asks first; Enter on the question keeps the lines.
TEST_F(DeskSaveTest, OpeningAStoredInvoiceOverUnsavedLinesAsksFirst)
{
    InvoiceDeskState& state = desk->state();
    addToCart("GEAR", 2, 100);
    desk->pane()->saveButton()->click();
    for (auto* dialog : stack.findChildren<CompletedSaleDialog*>())
        dialog->close();
    const QString number = state.voucherNumber();
    desk->pane()->newButton()->click();
    addToCart("BELT", 1, 25);
    // Opens the lookup, picks the stored invoice and answers the question with the named button.
    // Returns the text of the question, so that a caller can check what was asked.
    const auto pick = [&](const QString& press) {
        for (QPushButton* button : desk->findChildren<QPushButton*>())
            if (button->text() == "OPEN")
                button->click();
        auto* lookup = stack.window()->findChild<VoucherLookupWindow*>();
        EXPECT_NE(lookup, nullptr);
        // An ASSERT cannot be used in a lambda that returns a value, so the missing window is
        // recorded above and the helper leaves here before using the pointer.
        if (!lookup)
            return QString();
        lookup->searchField()->setText(number.toLower());
        QTest::keyClick(lookup->searchField(), Qt::Key_Down);
        return answering([&] { QTest::keyClick(lookup->lookup()->table(), Qt::Key_Return); }, press);
    };

    // The count in the question is that of the unsaved lines, here the one belt.
    EXPECT_EQ(pick(QString()).toStdString(), "1 line not saved will be lost.");
    EXPECT_FALSE(state.isSaved());
    ASSERT_EQ(state.lines().size(), 1);
    EXPECT_EQ(state.lines().at(0).name, "BELT");

    // Only the explicit DISCARD replaces the belt line with the stored invoice.
    pick(QStringLiteral("DISCARD"));
    EXPECT_TRUE(state.isSaved());
    EXPECT_EQ(state.voucherNumber(), number);
}

TEST_F(DeskSaveTest, AReprintAfterOpenEqualsThePrintAfterSave)
{
    // Three rates and a 7.5 % discount whose spread does not come out even.
    InvoiceDeskState& state = desk->state();
    // The lines come to 299.97 + 170.59 + 59.50 = 530.06, and 7.5 % of that is 39.7545. The
    // discount has to be rounded and shared among the lines, and a reload must not share it
    // differently.
    addToCart("GEAR", 3, 99.99);
    addToCart("BELT", 7, 24.37);
    addToCart("OIL", 1, 59.5);
    state.setDiscountType("PERCENT");
    state.setDiscountPercentText("7.5");
    desk->pane()->saveButton()->click();
    ASSERT_TRUE(state.isSaved());
    for (auto* dialog : stack.findChildren<CompletedSaleDialog*>())
        dialog->close();
    const auto stored = sql::row(db(), "SELECT id, total_amount FROM inventory_vouchers").value();
    const QString total = QStringLiteral("₹ ") + QString::number(stored["total_amount"].toDouble(), 'f', 2);
    // Builds the print from whatever the desk holds as stored at the time of the call and returns
    // the text of its pages. A print that fails gives an empty text.
    const auto printed = [&] {
        const auto pdf = InvoicePrintService().printSalesInvoice(salesInvoicePrintRecord(*desk->actions()->storedInvoice()));
        return pdf ? pdfPageTexts(*pdf).join('\n') : QString();
    };
    const QString first = printed();
    // Also makes sure that the first print is not empty; two failed prints would otherwise count
    // as equal below.
    EXPECT_TRUE(first.contains(total)) << total.toStdString() << "\n" << first.toStdString();

    desk->pane()->newButton()->click();
    // Loads by id, past the lookup window, which has its own test.
    desk->actions()->_loadHistoricalSalesInvoiceToWorkspace(stored["id"].toLongLong());
    ASSERT_TRUE(state.isSaved());
    EXPECT_EQ(printed(), first);
}

TEST_F(DeskSaveTest, AnOmanInvoiceShowsPrintsAndPostsTheSameFigures)
{
    // 3 × 1.125 + 2 × 2.375 less 10 %: the discount of 0.8125 is 0.813 in baisa, which leaves 7.312 taxable.
    setCompanyTax("OMAN_VAT", "MUSCAT", 3);
    sql::exec(db(), "UPDATE company_profile SET currency_symbol = 'OMR', gstin = 'OM1100012345'");
    InvoiceDeskState& state = desk->state();
    // The desk loaded the earlier profile when it was first shown, so the regime, currency and
    // decimals above take effect only after another load.
    state._loadBillingScreenData();
    addToCart("GEAR", 3, 1.125);
    addToCart("BELT", 2, 2.375);
    state.setDiscountType("PERCENT");
    state.setDiscountPercentText("10");
    const QString panel = desk->pane()->totalsText();
    for (const char* shown : {"Sub-Total Excl. Tax: OMR 8.125", "Discount (10%): - OMR 0.813", "Taxable Value: OMR 7.312"})
        EXPECT_TRUE(panel.contains(QLatin1String(shown))) << shown << "\n" << panel.toStdString();
    EXPECT_EQ(desk->pane()->chip("UPI")->text(), "BANK"); // the stored code stays UPI
    // Read before the save, so that the figure promised on the screen is compared with the one
    // posted.
    const QString grand = desk->pane()->grandTotalText();

    desk->pane()->saveButton()->click();
    ASSERT_TRUE(state.isSaved());
    for (auto* dialog : stack.findChildren<CompletedSaleDialog*>())
        dialog->close();
    const double total = sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers").toDouble();
    EXPECT_EQ(grand, "OMR " + QString::number(total, 'f', 3));
    // Account 4001 must receive the taxable value after the discount, 7.312, and not the sub-total
    // of 8.125.
    const double sales = sql::scalar(db(), "SELECT SUM(amount) FROM voucher_lines WHERE account_code = 4001").toDouble();
    EXPECT_TRUE(Money::same(sales, 7.312, 3)) << sales;

    const auto pdf = InvoicePrintService().printSalesInvoice(salesInvoicePrintRecord(*desk->actions()->storedInvoice()));
    ASSERT_TRUE(pdf);
    const QString printed = pdfPageTexts(*pdf).join('\n');
    for (const char* text : {"7.312", "0.813", "VATIN : OM1100012345", "TAX INVOICE"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text << "\n" << printed.toStdString();
    // The tax number is printed under the Omani label only, although it is stored in the column
    // named gstin.
    EXPECT_FALSE(printed.contains("GSTIN")) << printed.toStdString();
}
