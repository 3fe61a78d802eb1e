// The four quotation and delivery-order desks offscreen: the catalogue, the customer window, the cart, the foot's
// lines and the Save button through a document's life, the spare-parts search with its alternates, and the import.
#include "quotations/commercial_desk_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/documents/document_totals_panel.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/quotations/item_capture_dialog.h"
#include "presentation/widgets/account_pick_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// Operates the quotation and delivery-order screens with keys and clicks and checks what they show
// against their state and the database. show() puts a screen into the fixture's window and lets
// its first load finish; linkThroughWindow() and addFromCatalogue() then bring in a customer and
// lines through the real dialogs. From there the input passes through the screen's state to the
// cart, the totals panel and, on saving, the stored document. Closed dialogs are deleted by a
// deferred event, which the helpers send at once so that a later search finds no old one.
class DeskScreen : public CommercialDeskTest {
protected:
    template <typename Screen>
    Screen* show()
    {
        // The window is the parent and deletes the screen, so tests hold a plain pointer, and a
        // second show() can put another screen beside the first.
        auto* screen = new Screen(&window.window);
        screen->resize(1280, 720);
        screen->show();
        QCoreApplication::processEvents(); // the first load
        EXPECT_FALSE(screen->state().isLoading());
        return screen;
    }

    // Links the customer through the customer window, typed and picked with Enter.
    void linkThroughWindow(CommercialDeskScreen* screen, const QString& typed)
    {
        // The call returns the open window instead of blocking until it closes, which lets the
        // test type into it.
        AccountPickDialog* picker = screen->_showCustomerSelectionModal();
        QTest::keyClicks(picker->searchField(), typed);
        // Enter is pressed only if the typed text leaves a single account, so there is no doubt
        // about which one gets linked. Case does not matter: "chennai" finds CHENNAI MOTORS.
        ASSERT_EQ(picker->listed().size(), 1);
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        // deleteLater() waits for control to return to the event loop, which does not happen
        // inside a test body, so the pending deletions are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Takes the catalogue's current product with Enter and adds it through the capture dialog.
    void addFromCatalogue(CommercialDeskScreen* screen, int row, const QString& quantity)
    {
        screen->catalogueView()->setFocus();
        // Enter acts on the current row, so the row has to be set before the key is sent.
        screen->catalogueView()->setCurrentIndex(screen->catalogueView()->model()->index(row, 0));
        QTest::keyClick(screen->catalogueView(), Qt::Key_Return);
        auto* dialog = screen->findChild<ItemCaptureDialog*>();
        ASSERT_TRUE(dialog);
        // Only the quantity is replaced; the rate stays as the dialog offers it.
        dialog->quantityField()->setText(quantity);
        dialog->addButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A derived class's members are destroyed before its base, so this window and the screens it
    // owns go while the members of CommercialDeskTest still exist.
    ShownWindow window;
};

// A reopened quotation whose valid-until is not stored and whose reference date is no date shows "—" for both.
TEST_F(DeskScreen, DatesThatCannotBeReadShowADash)
{
    auto* screen = show<QuotationScreen>();
    CommercialDeskState& quote = screen->state();
    quote.linkCustomer(customer(localCustomer));
    ASSERT_TRUE(quote._addCapturedLine(product(gear), "1", "100"));
    ASSERT_TRUE(quote.saveDocument()) << lastReport().toStdString();
    const qint64 id = quote.editingDocumentId().value();
    // Two ways for a date to be unreadable: no value at all, and text that does not parse. The
    // desk still holds the dates from before, so the document is reopened to take them from the
    // row.
    sql::exec(db(), "UPDATE document_vouchers SET valid_until = NULL, ref_doc_date = 'abc' WHERE id = ?", {id});
    ASSERT_TRUE(quote.reopenDocument(id)) << lastReport().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->validityButton()->text(), "—");
    EXPECT_EQ(screen->referenceDateButton()->text(), "—");
}

TEST_F(DeskScreen, QuotationFromCatalogueToSavedWithTheFootFollowingTheDocument)
{
    auto* screen = show<QuotationScreen>();
    EXPECT_EQ(screen->catalogueView()->model()->rowCount(), 2);
    EXPECT_EQ(screen->customerButton()->text(), "Click to Link Customer Account...");
    EXPECT_EQ(screen->numberField()->text(), screen->state().voucherNumber());
    // A new quotation is valid for thirty days by default. The English locale fixes the month's
    // short name whatever the language of the machine.
    EXPECT_EQ(screen->validityButton()->text(),
              QLocale(QLocale::English).toString(QDate::currentDate().addDays(30), "dd-MMM-yyyy"));
    EXPECT_EQ(screen->saveButton()->text(), "SAVE QUOTE");
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("headerCard"));
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("deskFoot"));

    linkThroughWindow(screen, "chennai");
    EXPECT_EQ(screen->customerButton()->text(), "CHENNAI MOTORS");
    addFromCatalogue(screen, 1, "10"); // GEAR: the catalogue is held by name
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->cartView()->model()->index(0, CommercialCartModel::itemColumn).data().toString(),
              "GEAR\nTax Break: 18.0%");
    EXPECT_EQ(screen->cartView()->model()->index(0, CommercialCartModel::qtyColumn).data().toString(), "10 PCS");

    DocumentTotalsPanel* foot = screen->totals();
    // QComboBox emits activated only for a user's choice, so an index set in code has to be
    // followed by the signal. Entry 1 is the percentage discount, as "Discount (10%)" in the foot
    // shows.
    foot->discountTypeBox()->setCurrentIndex(1);
    emit foot->discountTypeBox()->activated(1);
    QTest::keyClicks(foot->discountField(), "10");
    // 10 × 100 = 1000, less 10 % is 900; 18 % of 900 is 162, which makes 1062. The discount comes
    // off before tax: tax on the full 1000 would be 180.
    EXPECT_EQ(foot->totalsText().toStdString(),
              "Sub-Total Excl. Tax: ₹ 1000.00\nDiscount (10%): - ₹ 100.00\nTaxable Value: ₹ 900.00\n"
              "Tax Component Split (INDIAN_GST): ₹ 162.00\nGRAND TOTAL: ₹ 1062.00");

    screen->saveButton()->click();
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // The quotation desk keeps the word SAVE after storing, whereas the delivery-order desk
    // changes its button to UPDATE.
    EXPECT_EQ(screen->saveButton()->text(), "SAVE QUOTE");
    // The amount is unchanged, but its label turns from GRAND TOTAL to OVERWRITE TOTAL once the
    // desk holds a stored document.
    EXPECT_TRUE(foot->totalsText().endsWith("OVERWRITE TOTAL: ₹ 1062.00"));
    EXPECT_EQ(rowCount("document_vouchers"), 1);

    // Saved: the desk is read-only, so nothing can change behind the shut SAVE (the line stays, the fields take no
    // typing, the customer and date pickers are shut); New empties it and enables Save again.
    screen->cartView()->setFocus();
    // With focus and a current row in place, it is the read-only state that keeps the line, not
    // the lack of a selection for Delete to act on.
    screen->cartView()->setCurrentIndex(screen->cartView()->model()->index(0, 0));
    QTest::keyClick(screen->cartView(), Qt::Key_Delete);
    EXPECT_EQ(screen->state().lines().size(), 1);
    EXPECT_FALSE(screen->customerButton()->isEnabled());
    EXPECT_FALSE(screen->validityButton()->isEnabled());
    EXPECT_FALSE(foot->discountTypeBox()->isEnabled());
    EXPECT_TRUE(foot->discountField()->isReadOnly());
    screen->newButton()->click();
    EXPECT_TRUE(screen->state().lines().isEmpty());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_TRUE(screen->customerButton()->isEnabled());
    EXPECT_FALSE(foot->discountField()->isReadOnly());
    // The label is GRAND TOTAL again because the desk no longer holds a stored document.
    EXPECT_TRUE(foot->totalsText().endsWith("GRAND TOTAL: ₹ 0.00"));
}

TEST_F(DeskScreen, SparePartsQuotationSearchesSelectsAndListsAlternatesInTheCompanysDecimals)
{
    // The decimals and the item codes are set before show(), so the screen already finds them on
    // its first load.
    setCompanyTax("INDIAN_GST", "TAMIL NADU", 3);
    sql::exec(db(), "UPDATE products SET item_code = 'G-1', alternate_code = 'GRP' WHERE id = ?", {gear});
    // The shared alternate code GRP is what makes the two products alternates of each other.
    sql::exec(db(), "UPDATE products SET item_code = 'B-1', alternate_code = 'GRP' WHERE id = ?", {belt});
    auto* screen = show<QuotationScreenAuto>();
    EXPECT_EQ(screen->alternatesTitle()->text(), "Alternate Items ");
    EXPECT_EQ(screen->alternatesMessage(), "Select an item above to view available alternates");

    QTest::keyClicks(screen->searchField(), "gea");
    // Typing only starts the debounce timer; firing it by hand runs the search at once, with no
    // waiting in the test.
    fireTimer(screen->state().searchDebounce());
    ASSERT_EQ(screen->partsView()->model()->rowCount(), 1);
    EXPECT_TRUE(screen->partsView()->model()->index(0, 0).data().toString().contains("ItemCode: G-1  •  Stock: 10 PCS"));
    screen->partsView()->setFocus();
    screen->partsView()->setCurrentIndex(screen->partsView()->model()->index(0, 0));
    QTest::keyClick(screen->partsView(), Qt::Key_Return);
    EXPECT_EQ(screen->alternatesTitle()->text(), "Alternate Items (- GEAR)");
    // The list includes the selected item itself: GEAR is at row 0, marked [Active], and BELT
    // follows at row 1.
    ASSERT_EQ(screen->alternatesView()->model()->rowCount(), 2);
    EXPECT_TRUE(screen->alternatesView()->model()->index(0, 0).data().toString().contains("[Active]"));
    EXPECT_TRUE(screen->state().lines().isEmpty()); // selecting adds nothing

    // An alternate opens the capture dialog; the cart and foot write the company's three decimals.
    screen->alternatesView()->setFocus();
    screen->alternatesView()->setCurrentIndex(screen->alternatesView()->model()->index(1, 0));
    QTest::keyClick(screen->alternatesView(), Qt::Key_Return);
    // Enter on an alternate does two things, selecting the item and opening the capture dialog,
    // while Enter in the parts list above only selected.
    EXPECT_EQ(screen->state().selectedItemCode(), "B-1");
    auto* dialog = screen->findChild<ItemCaptureDialog*>();
    ASSERT_TRUE(dialog);
    // The dialog's own quantity is accepted as it stands. The total below shows it to be 1: 50
    // plus 5 % tax of 2.50 is 52.50, written with three decimals.
    dialog->addButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen->cartView()->model()->index(0, CommercialCartModel::priceColumn).data().toString(), "₹ 50.000");
    EXPECT_TRUE(screen->totals()->totalsText().endsWith("GRAND TOTAL: ₹ 52.500"));

    // A click in the search field that moves its cursor clears the selection.
    screen->searchField()->setCursorPosition(0);
    // Typing "gea" left the cursor behind the third letter, so moving it to 0 is a real change,
    // and the alternates fall back to their opening message.
    EXPECT_EQ(screen->alternatesMessage(), "Select an item above to view available alternates");
}

// A price held with three decimals in a two-decimal company reads as held in the catalogue or the parts list, the
// capture dialog and the cart of both quotation desks; the line's amount and the foot keep the company's decimals:
// "₹ 99.995 × 2 = ₹ 199.99".
TEST_F(DeskScreen, APriceHeldWithMoreDecimalsReadsAsHeldAndTheLineAddsUp)
{
    sql::exec(db(), "UPDATE products SET selling_price = 99.995, item_code = 'G-1', alternate_code = 'GRP' WHERE id = ?", {gear});
    sql::exec(db(), "UPDATE products SET item_code = 'B-1', alternate_code = 'GRP' WHERE id = ?", {belt});
    // Returns text instead of asserting, because the ASSERT macros need a void function. "(no
    // dialog)" then fails the caller's comparison and shows the cause in its output.
    const auto capture = [](CommercialDeskScreen* screen) {
        auto* dialog = screen->findChild<ItemCaptureDialog*>();
        if (!dialog)
            return QStringLiteral("(no dialog)");
        dialog->quantityField()->setText(QStringLiteral("2"));
        // The texts are read before the click, since adding the line closes the dialog and the
        // deferred deletion then destroys it.
        const QString shown = dialog->rateField()->text() + QLatin1Char('|') + dialog->lineTotal()->text();
        dialog->addButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    };
    // Joins the price and the amount of the first cart line with "|", so that one comparison
    // covers both and has the same form as the text from capture().
    const auto cartLine = [](CommercialDeskScreen* screen) {
        const QAbstractItemModel* cart = screen->cartView()->model();
        return cart->index(0, CommercialCartModel::priceColumn).data().toString() + QLatin1Char('|')
               + cart->index(0, CommercialCartModel::totalColumn).data().toString();
    };

    auto* quote = show<QuotationScreen>();
    // Column 1 of the catalogue holds the price.
    EXPECT_EQ(quote->catalogueView()->model()->index(1, 1).data().toString(), "₹ 99.995"); // GEAR
    quote->catalogueView()->setFocus();
    quote->catalogueView()->setCurrentIndex(quote->catalogueView()->model()->index(1, 0));
    QTest::keyClick(quote->catalogueView(), Qt::Key_Return);
    // 99.995 × 2 is exactly 199.99. A price rounded to two decimals first would give 200.00 (from
    // 100.00) or 199.98 (from 99.99), so this shows that the price is multiplied as held.
    EXPECT_EQ(capture(quote), "99.995|₹ 199.99");
    ASSERT_EQ(quote->state().lines().size(), 1);
    EXPECT_DOUBLE_EQ(quote->state().lines().first().price, 99.995);
    EXPECT_EQ(cartLine(quote), "₹ 99.995|₹ 199.99");
    EXPECT_TRUE(quote->totals()->totalsText().startsWith("Sub-Total Excl. Tax: ₹ 199.99\n"));

    // The first desk stays open in the same window. capture() searches only inside the screen it
    // is given, so it cannot pick up a dialog of the other desk.
    auto* parts = show<QuotationScreenAuto>();
    QTest::keyClicks(parts->searchField(), "gea");
    fireTimer(parts->state().searchDebounce());
    ASSERT_EQ(parts->partsView()->model()->rowCount(), 1);
    EXPECT_TRUE(parts->partsView()->model()->index(0, 0).data().toString().endsWith("₹ 99.995"));
    parts->partsView()->setFocus();
    parts->partsView()->setCurrentIndex(parts->partsView()->model()->index(0, 0));
    QTest::keyClick(parts->partsView(), Qt::Key_Return);
    ASSERT_EQ(parts->alternatesView()->model()->rowCount(), 2);
    EXPECT_TRUE(parts->alternatesView()->model()->index(0, 0).data().toString().endsWith("₹ 99.995"));
    parts->alternatesView()->setFocus();
    // Row 0 is the selected GEAR itself; Enter opens the capture dialog for it just as it does for
    // BELT in the test above.
    parts->alternatesView()->setCurrentIndex(parts->alternatesView()->model()->index(0, 0));
    QTest::keyClick(parts->alternatesView(), Qt::Key_Return);
    EXPECT_EQ(capture(parts), "99.995|₹ 199.99");
    EXPECT_EQ(cartLine(parts), "₹ 99.995|₹ 199.99");
}

TEST_F(DeskScreen, DeliveryOrderImportsAQuotationOfItsCustomer)
{
    // The quotation is made on a bare state without a screen, so the delivery desk can reach it
    // only through the database.
    QuotationScreenState quote;
    open(quote);
    quote.linkCustomer(customer(localCustomer));
    quote._addCapturedLine(product(belt), "4", "50");
    ASSERT_TRUE(quote._processSaveOrUpdateQuotation());

    auto* screen = show<DeliveryOrderGeneralScreen>();
    EXPECT_EQ(screen->customerButton()->text(), "Click to Choose Customer");
    EXPECT_EQ(screen->referenceDateButton()->text(), "Select Date");
    EXPECT_EQ(screen->saveButton()->text(), "SAVE DELIVERY ORDER");
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("headerCard"));

    screen->_showQuotationImportDialog(); // no customer yet: nothing opens
    EXPECT_FALSE(window.window.findChild<VoucherLookupWindow*>());
    // The search field takes digits as well as a name. The account has to be the quotation's own
    // customer, because a save for a different one is refused.
    linkThroughWindow(screen, "100001");
    screen->_showQuotationImportDialog();
    auto* lookup = window.window.findChild<VoucherLookupWindow*>();
    ASSERT_TRUE(lookup);
    ASSERT_EQ(lookup->lookup()->shownCount(), 1);
    // The row is copied out first, because the lookup is closed on the next line. Closing it with
    // a row as its result takes the place of a user's pick.
    const QVariantMap row = lookup->lookup()->shownRow(0);
    ASSERT_TRUE(DesktopWindowManager::close(lookup, row));
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().importedQuotationId(), quote.editingDocumentId());
    // The button read "Select Date" before; the import fills the date in, here with today's, as
    // the quotation was made today.
    EXPECT_EQ(screen->referenceDateButton()->text(),
              QLocale(QLocale::English).toString(QDate::currentDate(), "dd-MMM-yyyy"));

    screen->saveButton()->click();
    // Saving the order also marks the source quotation as posted, which bars it from a second
    // delivery order.
    EXPECT_EQ(document(quote.editingDocumentId().value())["posted"].toInt(), 1);
    EXPECT_EQ(screen->saveButton()->text(), "UPDATE DELIVERY ORDER");
    // The caption already says UPDATE, yet the button stays shut right after a save; reopening the
    // document is what enables it, as the next test shows.
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_TRUE(screen->totals()->totalsText().contains("OVERWRITE TOTAL"));
}

TEST_F(DeskScreen, SparePartsDeliveryOrderReopensAndUpdates)
{
    // The order is stored by a separate state, and the screen gets it by its id alone, so what it
    // shows comes from the stored rows.
    DeliveryOrderScreenState order;
    open(order);
    order.linkCustomer(customer(keralaCustomer));
    order._addCapturedLine(product(gear), "1.5", "100");
    ASSERT_TRUE(order._processSaveOrUpdateDeliveryOrder());

    auto* screen = show<DeliveryOrderScreen>();
    EXPECT_EQ(screen->partsView()->model()->rowCount(), 0); // nothing until a search
    ASSERT_TRUE(screen->state().reopenDocument(order.editingDocumentId().value()));
    EXPECT_EQ(screen->customerButton()->text(), "KOCHI AUTO");
    EXPECT_EQ(screen->numberField()->text(), order.voucherNumber());
    EXPECT_EQ(screen->saveButton()->text(), "UPDATE DELIVERY ORDER");
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->cartView()->model()->index(0, CommercialCartModel::qtyColumn).data().toString(), "1.5 PCS");
    // 1.5 × 100 = 150, and 18 % adds 27. A customer in another state changes which tax column is
    // filled but not the sum.
    EXPECT_TRUE(screen->totals()->totalsText().endsWith("OVERWRITE TOTAL: ₹ 177.00"));
    screen->saveButton()->click();
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // The second save wrote to the existing row; an insert would have made two.
    EXPECT_EQ(rowCount("document_vouchers"), 1);
}

} // namespace
