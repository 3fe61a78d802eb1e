// Delivery orders imported into a sales invoice: the cart, discount and narration they give, the refusals, and
// the marks the invoice's posting sets.
#include "save_fixture.h"
#include "support/widget_helpers.h"

#include "data/postings/commercial_documents.h"
#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/delivery_order_import_dialog.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/sales/invoice_desk_pane.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// One item of a delivery order to store. The cost is a QVariant so that a line can be stored with
// no cost at all, which is not the same as a cost of 0.
struct OrderLine {
    qint64 product;
    QString name;
    double qty, rate, discount;
    QVariant cost;
};

// Adds a desk of its own to the invoice saving fixture. A test stores orders, imports them into
// the desk, copies the desk into host.current with draftOf and then calls save(); a change made to
// the desk after draftOf is not in the saved draft.
class DeliveryOrderImportTest : public InvoiceSaveTest {
protected:
    // The desk loads its accounts and products once here, after the base set-up. Orders added
    // later are still found, as each import reads them from the database.
    void SetUp() override
    {
        InvoiceSaveTest::SetUp();
        desk._loadBillingScreenData();
    }
    // Stores a delivery order and its lines and returns its id. The total is a fixed 500 whatever
    // the lines add up to, so no test may rely on it. The number is a QVariant to allow an order
    // without one, and the order's discount is given apart from the discounts of its lines, so the
    // caller keeps the two in step.
    qint64 addOrder(int party, const QVariant& number, double discount, const QList<OrderLine>& lines)
    {
        const qint64 id = sql::insert(db(), "document_vouchers",
                                      {{"voucher_number", number}, {"voucher_type", "DELIVERY_ORDER"}, {"party_code", party},
                                       {"voucher_date", "2026-05-01"}, {"total_amount", 500.0}, {"discount_amount", discount},
                                       {"payment_mode", "CREDIT"}, {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}});
        for (const OrderLine& l : lines)
            sql::insert(db(), "document_voucher_items",
                        {{"voucher_id", id}, {"product_id", l.product}, {"item_name", l.name}, {"quantity", l.qty},
                         {"rate", l.rate}, {"stock_multiplier", 0}, {"tax_rate", 18.0}, {"discount_amount", l.discount},
                         {"cost_rate", l.cost}});
        return id;
    }
    // Picks the customer as a user would, from the accounts the desk has loaded. A code that is
    // not among them picks nothing and raises no error.
    void linkCustomer(int code)
    {
        for (const QVariantMap& account : desk.customerAccounts())
            if (account["code"].toInt() == code)
                desk.pickCustomer(account);
    }
    // Writes the cart as one text per line, such as "GEAR 2.5 @ 100 cost 38", so that a single
    // comparison checks order, name, quantity, price and cost.
    QStringList cartText() const
    {
        QStringList text;
        for (const DocumentLine& line : desk.lines())
            text << QStringLiteral("%1 %2 @ %3 cost %4").arg(line.name).arg(line.quantity).arg(line.price).arg(line.cost);
        return text;
    }

    BillingScreenState desk;
};

} // namespace

TEST_F(DeliveryOrderImportTest, TwoOrdersGiveTheirLinesNewestFirstTheDiscountSumAndANote)
{
    // The discount of each order equals the sum of its line discounts, 5 here and 10 in the next.
    // The 15 expected from the import thus also shows that order and line discounts are not both
    // counted, which would give 30.
    const qint64 older = addOrder(100001, "DO/26-27/0001", 5, {{gear, "GEAR", 2.5, 100, 5, 38.0}, {belt, "BELT", 4, 25, 0, QVariant()}});
    const qint64 newer = addOrder(100001, "DO/26-27/0002", 10, {{gear, "GEAR SET", 3, 100, 10, 41.0}});
    addOrder(100002, "DO/26-27/0003", 0, {{oil, "OIL", 1, 60, 0, 0.0}}); // another customer's
    linkCustomer(100001);
    // A percentage discount and a padded narration are typed first, to show what the import
    // replaces and what it keeps.
    desk.setDiscountType("PERCENT");
    desk.setDiscountPercentText("12");
    desk.setNarration("  rush job  ");

    // The list leaves out the third order, which belongs to another customer, and puts the newest
    // order first. That order carries through to the cart, the imported ids and the narration.
    const QList<QVariantMap> listed = CommercialDocuments::unbilledDeliveryOrders(100001);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]["id"].toLongLong(), newer);
    EXPECT_EQ(listed[0]["party_name"], "LOCAL TRADERS");
    EXPECT_DOUBLE_EQ(desk.importDeliveryOrders(listed), 15);

    // The fraction delivered is kept; a line without a stored cost takes the product's purchase price.
    EXPECT_EQ(cartText(), QStringList({"GEAR SET 3 @ 100 cost 41", "GEAR 2.5 @ 100 cost 38", "BELT 4 @ 25 cost 10"}));
    EXPECT_EQ(desk.importedDeliveryOrderIds(), QList<qint64>({newer, older}));
    // The imported sum of 15 replaces the 12 percent typed before: the type turns to AMOUNT and
    // the percentage is emptied. The typed narration is trimmed and kept in front of the order
    // numbers.
    EXPECT_EQ(desk.discountType(), "AMOUNT");
    EXPECT_EQ(desk.discountAmountText(), "15.00");
    EXPECT_EQ(desk.discountPercentText(), "");
    EXPECT_EQ(desk.narration(), "rush job | Delivery Orders: DO/26-27/0002, DO/26-27/0001");
    EXPECT_EQ(desk.selectedPartyCode(), 100001);
    EXPECT_EQ(desk.paymentMode(), "CREDIT");

    // The older order's lines leave the cart: only the newer order is billed by the invoice.
    desk.removeLine(2);
    desk.removeLine(1);
    // The draft is taken after the removals and lists just the orders that still have a line in
    // the cart, so the older order drops out.
    host.current = InvoiceDeskActions::draftOf(desk);
    EXPECT_EQ(host.current.importedDeliveryOrderIds, QList<qint64>({newer}));
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    // Sorted by id, row 0 is the older order and row 1 the newer one. The older stays unposted and
    // can still be billed; the newer carries the number of the invoice that billed it.
    const auto marks = sql::rows(db(), "SELECT id, posted, posted_document_number FROM document_vouchers ORDER BY id");
    EXPECT_EQ(marks[0]["posted"].toInt(), 0);
    EXPECT_EQ(marks[1]["posted"].toInt(), 1);
    EXPECT_EQ(marks[1]["posted_document_number"], workflow.posted()->invoice.voucherNumber);
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

TEST_F(DeliveryOrderImportTest, FractionsArePostedAndOrdersWithoutDiscountClearTheDiscount)
{
    // The figures checked at the end: 2.5 × 100 is 250, and 18 percent tax adds 45, giving 295.
    // The stock falls by the same 2.5 to 7.5, so the fraction is not rounded anywhere between the
    // order and the printed line.
    addOrder(100001, "DO/26-27/0001", 0, {{gear, "GEAR", 2.5, 100, 0, 40.0}});
    linkCustomer(100001);
    desk.setDiscountType("PERCENT");
    desk.setDiscountPercentText("10");
    desk.importDeliveryOrders(CommercialDocuments::unbilledDeliveryOrders(100001));
    // A discount sum of 0 also replaces what was typed: the 10 percent does not live on for goods
    // whose orders gave no discount.
    EXPECT_EQ(desk.discountType(), "NONE");
    EXPECT_EQ(desk.discountPercentText(), "");
    EXPECT_EQ(desk.discountAmountText(), "");
    EXPECT_EQ(desk.narration(), "Delivery Orders: DO/26-27/0001");

    host.current = InvoiceDeskActions::draftOf(desk);
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    const qint64 id = workflow.posted()->inventoryVoucherId;
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT quantity FROM inventory_voucher_items WHERE voucher_id = ?", {id}).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {gear}).toDouble(), 7.5);
    EXPECT_NEAR(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE id = ?", {id}).toDouble(), 295, 1e-9);
    EXPECT_DOUBLE_EQ(salesInvoicePrintRecord(workflow.posted()->invoice).lines.at(0).quantity, 2.5);
    EXPECT_TRUE(BooksChecker(db()).booksAreSound());
}

TEST_F(DeliveryOrderImportTest, TheDeskRefusesAnImportItCannotTake)
{
    // A fresh desk has no credit customer, and choosing UPI does not supply one, so both get the
    // same refusal. No value means that the import may go ahead.
    EXPECT_EQ(desk.deliveryOrderImportRefusal(), "Please select a credit customer before importing Delivery Orders.");
    desk.chooseSettlement("UPI");
    EXPECT_EQ(desk.deliveryOrderImportRefusal(), "Please select a credit customer before importing Delivery Orders.");
    linkCustomer(100001);
    EXPECT_EQ(desk.deliveryOrderImportRefusal(), std::nullopt);
    // Puts a line straight into the cart, with -1 for a new line. A cart that already holds
    // something is the second reason to refuse, even with a credit customer picked.
    desk._commitItemToCartTray(desk.catalogue()->row(*desk.catalogue()->indexOf(gear)), -1, 1, {}, 100);
    EXPECT_EQ(desk.deliveryOrderImportRefusal(), "Please clear the current invoice before importing Delivery Orders.");
}

TEST_F(DeliveryOrderImportTest, AnOrderThatChangedSinceItWasListedImportsNothing)
{
    linkCustomer(100001);
    desk.setNarration("keep");
    // This order could be imported by itself. It is picked first in every case below, so an import
    // that took the orders one by one would leave its line, discount or note behind.
    const qint64 good = addOrder(100001, "DO/26-27/0001", 5, {{gear, "GEAR", 1, 100, 5, 40.0}});
    // Each case makes an order that cannot be imported when its turn comes, and names the message
    // expected. The order without a number is named by its id, which fills the %1.
    const struct {
        const char* what;
        std::function<qint64()> make;
        QString message;
    } cases[] = {
        {"billed meanwhile", [&] {
             const qint64 id = addOrder(100001, "DO/26-27/0002", 0, {{belt, "BELT", 1, 25, 0, 10.0}});
             // Billed after it was stored, as if another invoice had taken the order between
             // listing and import.
             sql::exec(db(), "UPDATE document_vouchers SET posted = 1 WHERE id = ?", {id});
             return id;
         }, "Delivery Order DO/26-27/0002 is already posted or no longer available."},
        {"moved to another customer", [&] { return addOrder(100002, "DO/26-27/0003", 0, {{belt, "BELT", 1, 25, 0, 10.0}}); },
         "Delivery Order DO/26-27/0003 is already posted or no longer available."},
        {"no lines", [&] { return addOrder(100001, QVariant(), 0, {}); }, "Delivery Order %1 contains no line items."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = c.make();
        const QList<QVariantMap> picked{{{"id", good}, {"voucher_number", "DO/26-27/0001"}},
                                        {{"id", id}, {"voucher_number", sql::scalar(db(), "SELECT voucher_number FROM document_vouchers WHERE id = ?", {id})}}};
        try {
            desk.importDeliveryOrders(picked);
            // Reached just when the import throws nothing, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "imported";
        } catch (const AppException& error) {
            // Messages without a %1 come back from arg() unchanged, so the same line serves all
            // three cases.
            EXPECT_EQ(error.message(), c.message.arg(id));
        }
        // The refusal must leave the desk as it was: no lines, no order ids, the narration typed
        // earlier and no discount. This also gives the next case an untouched desk.
        EXPECT_TRUE(desk.lines().isEmpty());
        EXPECT_TRUE(desk.importedDeliveryOrderIds().isEmpty());
        EXPECT_EQ(desk.narration(), "keep");
        EXPECT_EQ(desk.discountType(), "NONE");
    }
}

TEST_F(DeliveryOrderImportTest, AnInvoiceToAnotherCustomerDoesNotBillTheOrders)
{
    addOrder(100001, "DO/26-27/0001", 0, {{gear, "GEAR", 1, 100, 0, 40.0}});
    linkCustomer(100001);
    // The order is imported for customer 100001, and the customer is changed afterwards. The cart
    // then holds goods delivered to someone other than the buyer of the invoice.
    desk.importDeliveryOrders(CommercialDocuments::unbilledDeliveryOrders(100001));
    linkCustomer(100002);
    BooksChecker books(db());
    // Taken right before the save, so that any difference afterwards comes from the failed save.
    // It must write nothing, not even the posted mark on the order.
    const auto before = books.snapshot();
    host.current = InvoiceDeskActions::draftOf(desk);
    EXPECT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::failed);
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM document_vouchers WHERE posted = 1").toInt(), 0);
}

// The button, the window and the messages on the general desk.
TEST_F(DeliveryOrderImportTest, TheWindowImportsThePickedOrdersAndReportsTheOutcome)
{
    QStackedWidget stack;
    stack.resize(1280, 800);
    AppNavigator::attach(&stack);
    auto* screen = new BillingScreen;
    AppNavigator::setRoot(screen);
    stack.show();
    QCoreApplication::processEvents();
    InvoiceDeskState& state = screen->state();
    // Gives an empty text when no toast is shown, so a missing message fails the comparison
    // instead of reading through a null pointer.
    const auto toast = [] { return DesktopToast::current() ? DesktopToast::current()->message() : QString(); };
    // Works on the state of the screen. The desk of the fixture is a separate one and takes no
    // part in this test.
    const auto localTraders = [&state] {
        for (const QVariantMap& account : state.customerAccounts())
            if (account["code"].toInt() == 100001)
                state.pickCustomer(account);
    };

    QPushButton* button = screen->pane()->importButton();
    EXPECT_TRUE(button->isEnabled());
    // The button stays enabled without a customer, because clicking it is what tells the user the
    // reason.
    button->click();
    EXPECT_EQ(toast(), "Please select a credit customer before importing Delivery Orders.");
    localTraders();
    button->click();
    EXPECT_EQ(toast(), "No unposted Delivery Orders are available for this customer.");

    const qint64 first = addOrder(100001, "DO/26-27/0001", 5, {{gear, "GEAR", 1, 100, 5, 40.0}});
    addOrder(100001, "DO/26-27/0002", 0, {{belt, "BELT", 2, 25, 0, 10.0}});
    button->click();
    // The import window is a top-level window of its own, so it is looked for among those of the
    // application and not below the stack. If none opened, the assertion prints the toast, which
    // may say why.
    DeliveryOrderImportPanel* panel = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!panel)
            panel = window->findChild<DeliveryOrderImportPanel*>();
    ASSERT_NE(panel, nullptr) << toast().toStdString();
    EXPECT_EQ(panel->model()->rowCount(), 2);
    EXPECT_EQ(panel->model()->index(0, DeliveryOrderPickModel::dateColumn).data().toString(), "01/05/2026"); // as dates read everywhere
    EXPECT_FALSE(panel->importButton()->isEnabled());
    // The click ticks row 1, the older order, as the newest is on top. The Up key then moves to
    // row 0 and Space ticks that too, so mouse and keyboard are both tried and the count goes from
    // 1 to 2.
    QTest::mouseClick(panel->view()->viewport(), Qt::LeftButton, {},
                      panel->view()->visualRect(panel->model()->index(1, DeliveryOrderPickModel::numberColumn)).center());
    EXPECT_EQ(panel->countLabel()->text(), "1 selected");
    QTest::keyClick(panel->view(), Qt::Key_Up);
    QTest::keyClick(panel->view(), Qt::Key_Space);
    EXPECT_EQ(panel->countLabel()->text(), "2 selected");
    panel->importButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(state.lines().size(), 2);
    // BELT comes first although its order was ticked second: the lines follow the list, newest
    // first, and not the order of ticking.
    EXPECT_EQ(state.lines().first().name, "BELT");
    EXPECT_EQ(toast(), "2 Delivery Order(s) imported. Document discount: ₹ 5.00. Review and save the invoice.");
    EXPECT_FALSE(state.isLoading());

    // NEW drops the imported lines once the user agrees.
    EXPECT_EQ(answering([&] { screen->pane()->newButton()->click(); }, "DISCARD").toStdString(),
              "2 lines and the typed details not saved will be lost.");
    localTraders();
    // The order is billed behind the desk's back, and the import is then called directly instead
    // of through the window, to reach the failure after an order was picked.
    sql::exec(db(), "UPDATE document_vouchers SET posted = 1 WHERE id = ?", {first});
    screen->actions()->_importSelectedDeliveryOrders({{{"id", first}, {"voucher_number", "DO/26-27/0001"}}});
    EXPECT_EQ(toast(), "Unable to import Delivery Order(s).\nDelivery Order DO/26-27/0001 is already posted or no "
                       "longer available.");
    EXPECT_TRUE(state.lines().isEmpty());
    // The loading state must end after a failed import as well as after a good one.
    EXPECT_FALSE(state.isLoading());
    AppNavigator::attach(nullptr);
}

// The refusal to import for a cash sale stands while the desk's party is cash, and goes once a credit customer is
// picked.
TEST_F(DeliveryOrderImportTest, TheRefusalGoesOnceACreditCustomerIsPicked)
{
    QStackedWidget stack;
    stack.resize(1280, 800);
    AppNavigator::attach(&stack);
    auto* screen = new BillingScreen;
    AppNavigator::setRoot(screen);
    stack.show();
    QCoreApplication::processEvents();
    // Looks through all the toasts on show, as the refusal need not be the current one.
    const auto refused = [] {
        for (const ToastView* toast : DesktopToast::shown())
            if (toast->message() == "Please select a credit customer before importing Delivery Orders.")
                return true;
        return false;
    };

    screen->pane()->importButton()->click();
    ASSERT_TRUE(refused());
    // Shift changes nothing on the desk. It gives the application an input event while the reason
    // for the refusal still holds, so the toast has to stay.
    QTest::keyClick(&stack, Qt::Key_Shift);
    QCoreApplication::processEvents();
    EXPECT_TRUE(refused()) << "nothing mended yet";
    for (const QVariantMap& account : screen->state().customerAccounts())
        if (account["code"].toInt() == 100001)
            screen->state().pickCustomer(account);
    // The same key again, now with a credit customer picked: this time the event must take the
    // refusal away.
    QTest::keyClick(&stack, Qt::Key_Shift);
    QCoreApplication::processEvents();
    // processEvents() called from a test does not carry out deletions requested with
    // deleteLater(), so these are run by hand before the toasts are looked at again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(refused()) << "stayed after the customer was picked";
    // Toasts still on show are deleted, so that they do not turn up in a later test that reads the
    // shown messages.
    for (ToastView* toast : DesktopToast::shown())
        delete toast;
    AppNavigator::attach(nullptr);
}
