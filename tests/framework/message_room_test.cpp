/*
 * Checks that messages neither push a screen about nor hide anything on it. The first half records
 * where every visible widget of a screen lies, brings up a message, a refusal or a changed figure,
 * lets the layouts settle and compares the places. The second half holds screens in a main window
 * through AppNavigator, raises toasts over them and compares each toast's rectangle, in global
 * coordinates, with the visible part of every control and label. Both halves depend on settling
 * first: a layout still pending would give old places.
 */
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/accounts_screen.h"
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/documents/document_totals_panel.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/printing/receipt_print_choice.h"
#include "presentation/purchasing/purchase_order_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/sales/fast_pos_billing_screen.h"
#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_field.h"
#include "presentation/widgets/field_message.h"
#include "presentation/documents/return_desk_widgets.h"

#include <QAbstractSlider>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

class MessageRoomTest : public TradingCompanyTest {};

// Where every shown widget of `screen` is, in the screen's coordinates.
QMap<const QWidget*, QRect> placesOf(const QWidget* screen)
{
    // Keyed by the widget's address, so a later map can be compared widget by widget while the
    // screen lives. Hidden widgets are left out; one that appears later has no earlier place to
    // compare.
    QMap<const QWidget*, QRect> places;
    for (const QWidget* w : screen->findChildren<QWidget*>())
        if (w->isVisible())
            places.insert(w, QRect(w->mapTo(screen, QPoint(0, 0)), w->size()));
    return places;
}

// Runs several rounds because a layout that resizes its children can post new layout requests, for
// instance from a nested layout. After one round the inner widgets could still have their old
// places.
void settleLayouts()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Every screen with a message bar at the foot: an error, then a message stacked under it while the error waits, move
// no button, field, total or line; a text longer than the bar's lines is cut with "…", whole in its tooltip.
TEST_F(MessageRoomTest, AStackedMessageMovesNothingOnAScreenWithAMessageBar)
{
    const char* screens[] = {"ServiceQuotationScreen", "ServiceDeliveryOrderScreen", "ServiceInvoiceScreen",
                             "ServiceChargesScreen",   "SalesReturnScreen",          "PurchaseReturnScreen",
                             "StockAdjustmentScreen",  "OwnerViewConfigScreen"};
    for (const char* id : screens) {
        SCOPED_TRACE(id);
        std::unique_ptr<QWidget> screen(ScreenRegistry::create(id));
        ASSERT_TRUE(screen);
        screen->resize(1280, 720);
        screen->show();
        // This screen loads its data after it is shown. Without the wait its content could arrive
        // between the two measurements and count as movement caused by the message.
        if (auto* ownerView = qobject_cast<OwnerViewConfigScreen*>(screen.get())) {
            ASSERT_TRUE(QTest::qWaitFor([ownerView] { return !ownerView->state().loading; }, 2000));
        }
        settleLayouts();
        auto* bar = screen->findChild<MessageBar*>();
        ASSERT_NE(bar, nullptr);
        // Measured before any message is shown, so the comparison also covers the step from an
        // empty bar to a filled one.
        const QMap<const QWidget*, QRect> before = placesOf(screen.get());

        bar->showMessage(ToastType::error, "Please write a task description summary.");
        bar->showMessage(ToastType::success, "Line item successfully added to the list.");
        settleLayouts();
        ASSERT_TRUE(bar->isVisible());
        // The success does not push out the waiting error; both are shown, in the order they came.
        EXPECT_EQ(bar->shownLines(), QStringList({"Please write a task description summary.",
                                                  "Line item successfully added to the list."}));
        const QMap<const QWidget*, QRect> after = placesOf(screen.get());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Only widgets visible both times are compared, so one that is hidden in between is
            // not taken for one that moved.
            if (after.contains(it.key())) {
                EXPECT_EQ(after.value(it.key()), it.value())
                    << it.key()->metaObject()->className() << " " << it.key()->objectName().toStdString() << " moved";
            }
        }

        // Eight repeats make 376 characters, meant to be more than the bar's remaining room can
        // show.
        const QString third = QString("Unable to save the document: the disk is full. ").repeated(8);
        bar->showMessage(ToastType::warning, third);
        settleLayouts();
        // The bar keeps its own rectangle as well: a longer text is cut to the kept lines and does
        // not make the bar taller.
        EXPECT_EQ(placesOf(screen.get()).value(bar), after.value(bar));
        EXPECT_EQ(bar->shownLines().size(), MessageBar::keptLines);
        EXPECT_TRUE(bar->shownLines().constLast().endsWith(QChar(0x2026)));
        // Only the end of the tooltip is compared, because text of the earlier messages may stand
        // before it.
        EXPECT_TRUE(bar->toolTip().endsWith(third));
    }
}

// A refusal, a tax row, a discount type, a supplier of another state, a growing figure, a completed split or another
// category coming or going moves nothing on the screen: no field, button, list or total changes its place or size (a
// label may take another width for its new text, from the side it is aligned to, never another row or place).
TEST_F(MessageRoomTest, WhatComesAndGoesOnADeskMovesNothing)
{
    addProduct("GEAR", 5, 100, 150, 18);
    addCustomer(100001, "Anand Stores");
    const auto discountType = [](QWidget* screen, int index) {
        QComboBox* type = static_cast<CommercialDeskScreen*>(screen)->totals()->discountTypeBox();
        // setCurrentIndex does not emit activated(), which Qt sends only when the user chooses an
        // entry, so the signal is emitted by hand to run what a real choice would run.
        type->setCurrentIndex(index);
        emit type->activated(index);
    };
    const auto discountTypes = [&] {
        // The changes go from Percentage to Amount and back to No Discount, so whatever a type
        // brings is checked both when it comes and when it goes. The functions refer to the local
        // discountType and may not outlive the test body.
        return QList<std::pair<const char*, std::function<void(QWidget*)>>>{
            {"Percentage", [&](QWidget* screen) { discountType(screen, 1); }},
            {"Amount", [&](QWidget* screen) { discountType(screen, 2); }},
            {"No Discount", [&](QWidget* screen) { discountType(screen, 0); }},
        };
    };
    const auto receipt = [](QWidget* screen) -> CashVoucherScreenState& { return static_cast<CashVoucherScreen*>(screen)->state(); };
    const auto bills = [](QWidget* dialog) -> BillAllocationDialog& { return *static_cast<BillAllocationDialog*>(dialog); };
    const auto addBill = [bills](const char* number, const char* amount) {
        // The returned function copies the two pointers, which is enough because they point to
        // string literals. In the "MAP BILLS" row the dialog is opened for 1000, so the bills of
        // 600 and 400 complete the split.
        return [=](QWidget* dialog) {
            bills(dialog).state().billNoField = QString::fromLatin1(number);
            bills(dialog).state().amountField = QString::fromLatin1(amount);
            bills(dialog).addEntry();
        };
    };
    // The changes of a row run in order on one screen and build on each other: a line has to be
    // added before it can be removed, and an amount typed before it can be mended. Changing their
    // order changes what is tested.
    const struct {
        const char* id;
        QList<std::pair<const char*, std::function<void(QWidget*)>>> changes; // each from where the screen stood
        std::function<QWidget*()> open = {}; // a dialog, where the id names none of the screens
    } cases[] = {
        {"MultiJournalVoucherScreen",
         {{"an amount that is no number", [](QWidget* screen) {
               QLineEdit* amount = static_cast<MultiJournalVoucherScreen*>(screen)->amountEdit();
               amount->selectAll();
               QTest::keyClicks(amount, "12abc");
           }},
          {"the amount mended", [](QWidget* screen) { QTest::keyClick(static_cast<MultiJournalVoucherScreen*>(screen)->amountEdit(), Qt::Key_Backspace); }},
          {"ADD refused for no account", [](QWidget* screen) { static_cast<MultiJournalVoucherScreen*>(screen)->addButton()->click(); }}}},
        {"QuotationScreen", discountTypes()},
        {"DeliveryOrderScreen", discountTypes()},
        {"PurchaseScreen",
         {{"the first taxed line", [](QWidget* screen) {
               PurchaseScreenState& state = static_cast<PurchaseScreen*>(screen)->state();
               // A failed ASSERT here leaves only this lambda, not the test: the loop below still
               // measures the screen and runs the row's next changes.
               ASSERT_TRUE(state._addItemToPurchaseCart(state.catalogue()->at(0), "2", "100"));
           }},
          {"a supplier of another state", [](QWidget* screen) { static_cast<PurchaseScreen*>(screen)->state().setParty(200001, "KOCHI TRADERS", "KERALA"); }},
          {"a supplier of the company's state", [](QWidget* screen) { static_cast<PurchaseScreen*>(screen)->state().setParty(200002, "CHENNAI TRADERS", "TAMIL NADU"); }},
          {"the last line removed", [](QWidget* screen) { static_cast<PurchaseScreen*>(screen)->state().removeLine(0); }}}},
        {"PurchaseOrderScreen",
         {{"the first taxed line", [](QWidget* screen) {
               PurchaseOrderScreenState& state = static_cast<PurchaseOrderScreen*>(screen)->state();
               ASSERT_TRUE(state._addItemToOrderCart(state.catalogue()->at(0), "2", "100"));
           }},
          {"a supplier of another state", [](QWidget* screen) { static_cast<PurchaseOrderScreen*>(screen)->state().setParty(200001, "KOCHI TRADERS", "KERALA"); }},
          {"the last line removed", [](QWidget* screen) { static_cast<PurchaseOrderScreen*>(screen)->state().removeLine(0); }}}},
        {"CashReceiptScreen",
         {{"a party and a row to allocate", [receipt](QWidget* screen) {
               ASSERT_FALSE(receipt(screen).partyAccounts().isEmpty());
               receipt(screen).chooseParty(receipt(screen).partyAccounts().first());
               receipt(screen).setAmountText("100000");
               // The row has to exist before the next two changes can set its split. The amount of
               // 100000 leaves room for 99999, so the figure grows from one digit to five without
               // exceeding the total.
               receipt(screen)._addNewBlankManualBillRow();
           }},
          {"a split of 9", [receipt](QWidget* screen) { receipt(screen).setSplit(0, "9"); }},
          {"a split of 99999", [receipt](QWidget* screen) { receipt(screen).setSplit(0, "99999"); }}}},
        {"AccountsScreen",
         {{"an expense head", [](QWidget* screen) { static_cast<AccountsScreen*>(screen)->state().setParentHeader("EXPENSES"); }},
          {"an asset head again", [](QWidget* screen) { static_cast<AccountsScreen*>(screen)->state().setParentHeader("ASSETS"); }}}},
        {"MAP BILLS",
         {{"a bill of 600", addBill("B-1", "600")}, {"the bill of 400 that completes the split", addBill("B-2", "400")},
          {"a bill removed", [bills](QWidget* dialog) { bills(dialog).removeEntry(0); }}},
         [] { return static_cast<QWidget*>(new BillAllocationDialog(nullptr, 1000, {}, QStringLiteral("₹"), 2, {})); }},
    };
    for (const auto& c : cases) {
        // The pointer owns the screen or dialog, so each row starts on a fresh one and the
        // previous one is destroyed first.
        std::unique_ptr<QWidget> screen(c.open ? c.open() : ScreenRegistry::create(c.id));
        ASSERT_TRUE(screen) << c.id;
        screen->resize(1280, 720);
        screen->show();
        settleLayouts();
        // Taken once for each screen, not before each change. Every later state is compared with
        // the untouched screen, so small shifts cannot add up unnoticed.
        const QMap<const QWidget*, QRect> before = placesOf(screen.get());
        for (const auto& [name, change] : c.changes) {
            SCOPED_TRACE(std::string(c.id) + ": " + name);
            change(screen.get());
            settleLayouts();
            const QMap<const QWidget*, QRect> after = placesOf(screen.get());
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                // (The focus ring goes with the keys, which a refusal hands to the field at fault.)
                if (!after.contains(it.key()) || it.key()->objectName() == QLatin1String("focusRing"))
                    continue;
                const QRect was = it.value();
                const QRect is = after.value(it.key());
                const bool label = qobject_cast<const QLabel*>(it.key());
                // A label keeps its row if its top and height stay, and its place if one side
                // stays. A right-aligned figure going from x 461, width 40, to x 441, width 60,
                // passes, since its right edge is 500 both times. A label whose left and right
                // edges both shift fails.
                const bool labelKept = was.top() == is.top() && was.height() == is.height()
                                       && (was.left() == is.left() || was.right() == is.right());
                EXPECT_TRUE(label ? labelKept : was == is)
                    << it.key()->metaObject()->className() << " " << it.key()->objectName().toStdString() << " moved from ("
                    << was.x() << "," << was.y() << " " << was.width() << "x" << was.height() << ") to (" << is.x() << ","
                    << is.y() << " " << is.width() << "x" << is.height() << ")";
            }
        }
    }
}

// A date typed that is no date is refused under its field on every voucher screen, whole where it stands (nothing of
// it only in a tooltip), in the room kept for it: nothing moves.
TEST_F(MessageRoomTest, ADateRefusalIsReadWholeUnderItsField)
{
    for (const char* id : {"ClosingVoucherScreen", "CashReceiptScreen", "CashPaymentScreen", "JournalVoucherScreen",
                           "MultiJournalVoucherScreen", "ExpensesPaymentScreen"}) {
        std::unique_ptr<QWidget> screen(ScreenRegistry::create(id));
        ASSERT_TRUE(screen) << id;
        screen->resize(1280, 720);
        screen->show();
        settleLayouts();
        const QList<DateField*> fields = screen->findChildren<DateField*>();
        ASSERT_FALSE(fields.isEmpty()) << id;
        for (DateField* field : fields) {
            // A field that is disabled, read-only or hidden cannot be typed into by a user, so it
            // has no refusal to show.
            if (!field->edit()->isEnabled() || field->edit()->isReadOnly() || !field->isVisible())
                continue;
            // February has no 31st, and 12/13/2027 would need a thirteenth month when the day is
            // written first. The third names a real day but in year-first order, which the field
            // refuses too.
            for (const char* typed : {"31/02/2026", "12/13/2027", "2027-03-31"}) {
                SCOPED_TRACE(std::string(id) + " " + field->edit()->placeholderText().toStdString() + " " + typed);
                const QMap<const QWidget*, QRect> before = placesOf(screen.get());
                field->edit()->setText(QString::fromLatin1(typed));
                // setText only places the text in the edit; commit() is what reads it as a date,
                // and it returns false when it refuses.
                EXPECT_FALSE(field->commit());
                settleLayouts();
                auto* message = field->findChild<FieldMessage*>();
                ASSERT_NE(message, nullptr);
                EXPECT_TRUE(message->isVisible());
                // Visible is not enough: a text cut short in a narrow column would also be
                // visible, so the message itself has to report that it is whole.
                EXPECT_FALSE(message->isCut()) << message->fullText().toStdString() << " is cut to \"" << message->text().toStdString() << "\"";
                const QMap<const QWidget*, QRect> after = placesOf(screen.get());
                for (auto it = before.cbegin(); it != before.cend(); ++it) {
                    // Labels are left out of this comparison, and so is the focus ring, which
                    // follows the keyboard. All other widgets have to keep both place and size.
                    if (after.contains(it.key()) && !qobject_cast<const QLabel*>(it.key()) && it.key()->objectName() != QLatin1String("focusRing")) {
                        EXPECT_EQ(after.value(it.key()), it.value()) << it.key()->metaObject()->className() << " moved";
                    }
                }
                // Without this the next value would be measured from a screen that already shows a
                // message, and a shift caused by its appearing would be missed.
                field->setDate(field->date()); // the refusal goes
            }
        }
    }
}

} // namespace

namespace {

// Toasts over each screen of a 1280 x 720 main window, as the program holds its pages.
class ToastPlacesTest : public TradingCompanyTest {
protected:
    // Builds a main window with the page stack above the toast strip. The stack is attached to
    // AppNavigator before the first root page is set, and the window has to be exposed before any
    // test maps widgets to global coordinates. If the wait fails, GoogleTest skips the test body
    // but still calls TearDown.
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        frame.resize(1280, 720);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        pages = new QStackedWidget;
        // Only the stack has a stretch factor, so it takes the height that the strip does not
        // need.
        layout->addWidget(pages, 1);
        layout->addWidget(new ToastStrip);
        AppNavigator::attach(pages);
        AppNavigator::setRoot(new QWidget);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // One made-up printer and a print function that does nothing let the counter finish a sale
        // without real printing. Both are set through static functions and would stay in force for
        // later tests, so TearDown resets them.
        ReceiptOutput::setPrinters([] { return QStringList{QStringLiteral("Thermal")}; });
        ReceiptOutput::setPrint([](const QByteArray&, const ReceiptJob&) {});
    }
    // Clears the toasts while their screens still exist, then removes the print functions and
    // pages, and calls the base fixture last. The navigator has to let go of the stack here,
    // because `frame` and the stack inside it are destroyed only after TearDown.
    void TearDown() override
    {
        clearToasts();
        ReceiptOutput::setPrinters(nullptr);
        ReceiptOutput::setPrint(nullptr);
        AppNavigator::setRoot(new QWidget);
        AppNavigator::attach(nullptr);
        TradingCompanyTest::TearDown();
    }
    static void clearToasts()
    {
        for (ToastView* toast : DesktopToast::shown())
            delete toast;
        // processEvents does not by itself carry out a deleteLater() asked for at this level, so
        // the deferred deletions are sent explicitly. Widgets waiting to be deleted would
        // otherwise still be found in the next measurement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QWidget frame;
    QStackedWidget* pages = nullptr;
};

bool insideAToast(const QWidget* widget)
{
    // Starts at the widget itself, so a toast counts as inside a toast, as do its own label and
    // buttons. Without this a toast's text would be reported as covered by the toast.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const ToastView*>(w))
            return true;
    return false;
}

// What a person clicks, types into or reads: buttons, fields, boxes, lists and tables, documents, scroll bars, tabs,
// and labels: a figure, a caption or a hint.
bool controlOrFigure(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget))
        return true;
    // Lists, tables and text documents are scroll areas with content of their own and count whole.
    // A plain QScrollArea only holds other widgets and may fill the page; counting it would forbid
    // toasts over its blank parts, so its children are judged one by one.
    if (qobject_cast<const QAbstractScrollArea*>(widget))
        return !qobject_cast<const QScrollArea*>(widget);
    // A label with neither text nor picture shows nothing that could be hidden.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
    return false;
}

// The controls and figures shown in every window, each with the part of it that shows (global).
QList<std::pair<const QWidget*, QRect>> shownControls()
{
    QList<std::pair<const QWidget*, QRect>> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || insideAToast(window))
            continue;
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || insideAToast(w) || !controlOrFigure(w))
                continue;
            // Cutting the rectangle down by each ancestor's leaves only what shows. A field from y
            // 700 to 739 in a scroll area ending at y 719 counts from 700 to 719, and one scrolled
            // out altogether ends up empty and is dropped.
            QRect seen(w->mapToGlobal(QPoint(0, 0)), w->size());
            for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget())
                seen &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
            if (!seen.isEmpty())
                shown.append({w, seen});
        }
    }
    return shown;
}

// Names a widget in a failure message by class, object name and up to 40 characters of its text.
// An empty field gives its placeholder; other kinds of widget have empty quotes.
std::string describe(const QWidget* w)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    // The three values go into one arg() call, which fills all places in one pass, so a "%1"
    // inside a widget's text is not replaced again.
    return QStringLiteral("%1 %2 \"%3\"").arg(w->metaObject()->className(), w->objectName(), text.left(40)).toStdString();
}

QByteArray somePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), QStringLiteral("JV/26-27/0007   Cash   1,180.00"));
    // The painter has to end before the buffer is read, because the writer completes the PDF only
    // then. The buffer is declared first so that it outlives the writer.
    painter.end();
    return buffer.data();
}

// Every screen where a toast was seen over a button, a field, a figure or a caption, at 1280 x 720: its toasts, one
// and then three stacked (two errors waiting to be read and a success), cover no control, no figure and no caption
// ("CGST (Inward Central Split):", "SETTLEMENT MODE") of any window shown
// and lie inside the main window. The counter shows its own: a barcode not found, then F2's completed sale. The
// last row changes the screen under the toasts (another page, then a smaller window): they move off what comes.
TEST_F(ToastPlacesTest, NoToastLiesOverAControlAFigureOrACaptionOnAnyScreen)
{
    const qint64 gear = addProduct("GEAR", 40, 100, 150, 18);
    // Gives GEAR the code that the counter row scans; the other code scanned there, 7700001, is
    // given to no product here.
    sql::exec(db(), "UPDATE products SET barcode = '8901000000011' WHERE id = ?", {gear});
    addProduct("BELT", 25, 20, 35, 5);
    addProduct("CHAIN", 12, 300, 420, 12);
    addCustomer(100001, "Anand Stores");
    const auto purchaseDesk = [] {
        auto* screen = static_cast<PurchaseScreen*>(ScreenRegistry::create("PurchaseScreen"));
        AppNavigator::push(screen);
        // Settling here also keeps the size check below from running on an empty catalogue.
        settleLayouts(); // the catalogue loads once the desk is shown
        PurchaseScreenState& state = screen->state();
        // EXPECT and not ASSERT, because ASSERT needs a function returning void and this one
        // returns the screen. The loop's upper limit keeps at() within the catalogue if it holds
        // fewer than three products.
        EXPECT_GE(state.catalogue()->size(), 3);
        for (int i = 0; i < std::min<qsizetype>(3, state.catalogue()->size()); ++i)
            EXPECT_TRUE(state._addItemToPurchaseCart(state.catalogue()->at(i), "2", "100"));
        return static_cast<QWidget*>(screen);
    };
    const auto pushed = [](const char* id) {
        return [id] {
            QWidget* screen = ScreenRegistry::create(id);
            AppNavigator::push(screen);
            return screen;
        };
    };
    // Types the code and ends it with Return, as a barcode reader set up as a keyboard does.
    const auto scan = [](QWidget* screen, const char* code) {
        QLineEdit* field = static_cast<FastPosBillingScreen*>(screen)->scanField();
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    };
    // A row has either a message, shown as a toast with the screen as its context, or an act that
    // makes the screen raise its own. A new row needs one of the two: without act, the message is
    // converted to text and shown.
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        const char* message;                          // the screen's own toast, shown with it as the context
        std::function<void(QWidget*)> act;            // or what brings the screen's own toasts
        std::function<void(QWidget*)> change = {};    // what changes under the toasts
    } rows[] = {
        {"counter: an error up, then F2", pushed("FastPosBillingScreen"), nullptr,
         [scan](QWidget* screen) {
             // The unknown code comes first so that its error is already up when the sale is
             // completed and the two toasts have to share the room.
             scan(screen, "7700001");
             scan(screen, "8901000000011");
             QTest::keyClick(static_cast<FastPosBillingScreen*>(screen)->scanField(), Qt::Key_F2);
         }},
        {"purchase desk with cart lines", purchaseDesk, "Line item successfully added to the list.", nullptr},
        {"service quotation", pushed("ServiceQuotationScreen"), "Quotation saved successfully.", nullptr},
        {"service delivery order", pushed("ServiceDeliveryOrderScreen"), "Please select a job card first.", nullptr},
        {"spare-parts delivery order", pushed("DeliveryOrderScreen"), "No quotation to import for this customer.", nullptr},
        {"sales desk", pushed("BillingScreen"), "Cannot process an empty cart document transaction.", nullptr},
        {"material return", pushed("MaterialReturnScreen"), "Please select a material issue first.", nullptr},
        {"product list", pushed("InventoryScreen"), "Product saved successfully.", nullptr},
        {"closing journal", pushed("ClosingVoucherScreen"), "No nominal balances to close.", nullptr},
        {"journal", pushed("MultiJournalVoucherScreen"), "PDF Saved successfully!", nullptr},
        {"PDF preview",
         [] {
             auto* screen = new PdfPreviewScreen(somePdf(), "Journal_JV-0007.pdf");
             AppNavigator::push(screen);
             return static_cast<QWidget*>(screen);
         },
         "Multi-line journal voucher saved successfully", nullptr},
        {"the page changes, then the window shrinks", pushed("MultiJournalVoucherScreen"), "PDF Saved successfully!", nullptr,
         [purchaseDesk](QWidget*) {
             // Puts a full desk over the page the toasts were raised on. They were placed for the
             // old page's controls and now have to clear those of the new one.
             purchaseDesk();
             settleLayouts();
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A blank root before every row, so that a screen is not opened on top of the pages left
        // by the row before.
        AppNavigator::setRoot(new QWidget);
        QWidget* screen = row.open();
        settleLayouts();
        QCoreApplication::processEvents(); // loads that run once the screen is shown
        settleLayouts();
        // Measures window, controls and toasts anew at each call, since the row may have changed
        // the page or the window's size. Its ASSERT leaves only this lambda.
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            QCoreApplication::processEvents();
            settleLayouts();
            const QRect window(frame.mapToGlobal(QPoint(0, 0)), frame.size());
            const QList<std::pair<const QWidget*, QRect>> controls = shownControls();
            // With no toast up the loop below would pass without checking anything.
            ASSERT_FALSE(DesktopToast::shown().isEmpty());
            for (ToastView* toast : DesktopToast::shown()) {
                EXPECT_TRUE(window.contains(toast->spot())) << toast->message().toStdString();
                // Each toast is compared with the controls of all visible windows, so a dialog or
                // second window counts as well. Rectangles that only touch at their edges do not
                // intersect.
                for (const auto& [control, seen] : controls)
                    EXPECT_FALSE(toast->spot().intersects(seen))
                        << "\"" << toast->message().toStdString() << "\" lies over " << describe(control);
            }
        };
        // The counter row has no message and raises its toasts through act; in the other rows the
        // toast is raised directly.
        if (row.act)
            row.act(screen);
        else
            DesktopToast::show(screen, QString::fromUtf8(row.message), ToastType::success);
        check("its toast");
        // Adds two errors and a success to what is already up. The counter row has no message of
        // its own, so its success gets a fixed text.
        DesktopToast::show(screen, "Unable to save the document: database is locked", ToastType::error);
        DesktopToast::show(screen, "Barcode not found: \"8906001000107\"", ToastType::error);
        DesktopToast::show(screen, QString::fromUtf8(row.message ? row.message : "POS Invoice INV/26-27/0002 completed!"),
                           ToastType::success);
        // At least three, not exactly three, because a toast from the first check may still be
        // showing.
        EXPECT_GE(DesktopToast::shown().size(), 3);
        check("three stacked");
        if (row.change) {
            row.change(screen);
            check("after the page changed");
            // No new toast is raised between the checks, so those already up have to find a free
            // place again after the page change and once more in the smaller window.
            frame.resize(1100, 640);
            check("after the window shrank");
            // The frame is shared by all rows, so its size is put back for any row that follows.
            frame.resize(1280, 720);
        }
        // Leftover toasts would count towards the next row's three and take up room on its screen.
        clearToasts();
    }
}

} // namespace
