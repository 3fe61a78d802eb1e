/*
 * Takes desk screens through the steps a user makes with mouse and keyboard, and checks which
 * widget has the keyboard afterwards. The fixture fills a company database and shows a window
 * whose page stack is driven by AppNavigator. A table pairs a step with a function that finds the
 * expected widget, and one test runs the table row by row: open the screen, act, compare, go back
 * to the dashboard. The second test covers the question asked before an import replaces a bill.
 * The helpers for pressing and picking rely on dialogs that stay open while the test code goes on.
 */
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/lookup/lookup_window.h"
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/search_pick_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>

namespace {

// The screens over a trading company, each on a page above a stand-in dashboard in a shown window: a supplier with
// an open purchase order, a customer, and two parts of one alternate group.
class StepFocusTest : public TradingCompanyTest {
public:
    // Public, like the product ids below, because the lambdas in kSteps are not members of the
    // fixture and reach it through a reference.
    QSqlDatabase companyDb() { return db(); }
    qint64 soap = 0, plug = 0, copper = 0;

protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ANIL KUMAR");
        sql::insert(db(), "chart_of_accounts", {{"code", 200001}, {"name", "BHARAT SUPPLY"}, {"parent_header", "LIABILITIES"},
                                                {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "TAMIL NADU"}});
        soap = addProduct("SOAP BAR", 100, 30, 42);
        plug = addProduct("SPARK PLUG IRIDIUM", 50, 300, 420);
        copper = addProduct("SPARK PLUG COPPER", 50, 120, 180);
        // The material issue step depends on this shared code: resolving the iridium plug has to
        // list two rows.
        sql::exec(db(), "UPDATE products SET alternate_code = 'PLUG-G1' WHERE id IN (?, ?)", {plug, copper});
        // The total agrees with the single item row below: 2 x 30.0 is 60, and 18 % tax adds 10.8,
        // which makes 70.8. The returned id links that row to the order.
        const qint64 order = sql::insert(db(), "document_vouchers",
                                         {{"voucher_number", "PO/26-27/0101"}, {"voucher_type", "PURCHASE_ORDER"}, {"party_code", 200001},
                                          {"voucher_date", "2026-05-03T10:00:00.000"}, {"total_amount", 70.8}, {"payment_mode", "CREDIT"},
                                          {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
        sql::insert(db(), "document_voucher_items", {{"voucher_id", order}, {"product_id", soap}, {"item_name", "SOAP BAR"}, {"quantity", 2},
                                                     {"rate", 30.0}, {"stock_multiplier", 0}, {"tax_rate", 18}});
        stack.resize(1280, 800);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QLabel("dashboard"));
        stack.show();
        stack.activateWindow();
        // Key events and focus changes need an active window, so SetUp stops here if the window
        // system does not grant it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    }
    void TearDown() override
    {
        // Done before the base class tears down. The stack is a member and is destroyed with the
        // fixture, so the navigator has to let go of it here.
        AppNavigator::setRoot(new QLabel("dashboard"));
        AppNavigator::attach(nullptr);
        TradingCompanyTest::TearDown();
    }

    QStackedWidget stack;
};

// Creates a screen by its registry id and pushes it above the dashboard. The caller gets it back
// shown and loaded, and casts it to the class it needs.
QWidget* open(const char* id)
{
    QWidget* screen = ScreenRegistry::create(id);
    EXPECT_NE(screen, nullptr) << id;
    AppNavigator::push(screen);
    QCoreApplication::processEvents(); // the first show loads
    // A second pass, for work that was queued while the first one ran.
    QCoreApplication::processEvents();
    return screen;
}

// Finds a button by its exact caption, passing over hidden ones with the same text. If there is
// none, the test is marked as failed and null is returned, because a fatal assertion cannot be
// used in a function that returns a value; press() then stops at the null.
QPushButton* buttonOf(QWidget* screen, const QString& caption)
{
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        if (button->text() == caption && button->isVisible())
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// The keyboard on `button` (tabbed to, or clicked), then the button pressed.
void press(QPushButton* button)
{
    ASSERT_NE(button, nullptr);
    // click() does not move the focus by itself. Without this line the button would not hold the
    // keyboard, and the test could not show that the step takes it away again.
    button->setFocus(Qt::TabFocusReason);
    button->click();
    QCoreApplication::processEvents();
}

// The open lookup's first row picked: with Return on the row, or with a click on it.
void pickFirstRow(bool byClick)
{
    QCoreApplication::processEvents();
    // press() has already returned by now, so the lookup must be a modal window that does not
    // block its caller.
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr) << "no lookup opened";
    auto* lookup = modal->findChild<LookupWindow*>();
    ASSERT_NE(lookup, nullptr);
    QTableView* table = lookup->table();
    ASSERT_GT(table->model()->rowCount(), 0);
    const QModelIndex first = table->model()->index(0, 0);
    if (byClick) {
        // The click goes to the viewport because visualRect() gives its rectangle in viewport
        // coordinates.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(first).center());
    } else {
        table->setFocus();
        // Return acts on the current row, so the row is made current before the key is sent.
        table->setCurrentIndex(first);
        QTest::keyClick(table, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The open pick dialog's first account picked with Return in its search.
void pickFirstAccount()
{
    // Here the modal widget is itself the dialog, while pickFirstRow() searches inside the modal
    // widget for the lookup.
    auto* dialog = qobject_cast<SearchPickDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no pick dialog opened";
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// One row of the table below. The step text labels failures, and the screen is an id for
// ScreenRegistry. The expected widget is given as a function because it is looked up after the
// step, which may have changed the page.
struct StepCase {
    const char* step;
    const char* screen;
    std::function<void(StepFocusTest&, QWidget*)> act; // the step as a person takes it
    std::function<QWidget*(QWidget*)> next;             // where the keyboard belongs after it
};

// The cast is unchecked, so a row must name a screen that derives from Desk. A base class will do:
// PurchaseOrderScreen is paired with PurchaseDeskScreen.
template <typename Desk>
QWidget* searchOf(QWidget* screen)
{
    return static_cast<Desk*>(screen)->searchField();
}

// The first field of the configuration page shown.
QWidget* firstFieldOfPage(QWidget* screen)
{
    // The page stack is recognised by its four pages. If a page is added or removed, this returns
    // null and the test stops at its check of the wanted widget.
    for (QStackedWidget* pages : screen->findChildren<QStackedWidget*>())
        if (pages->count() == 4 && pages->isVisible())
            return KeyFocus::firstField(pages->currentWidget());
    return nullptr;
}

// The rows share one database, since SetUp runs once for the whole test; just the screen is new
// for each row. A row that stores a bill would therefore upset a later one such as "OPEN with no
// bill stored".
const StepCase kSteps[] = {
    {"IMPORT PO, the order picked with Return", "PurchaseScreen",
     [](StepFocusTest&, QWidget* s) {
         press(buttonOf(s, "IMPORT PO"));
         pickFirstRow(false);
         // The stored order has one item, so one line shows that the pick went through.
         EXPECT_EQ(static_cast<PurchaseScreen*>(s)->state().lines().size(), 1);
     },
     searchOf<PurchaseDeskScreen>},
    {"IMPORT PO, the order picked with a click", "PurchaseScreen",
     [](StepFocusTest&, QWidget* s) {
         press(buttonOf(s, "IMPORT PO"));
         pickFirstRow(true);
         EXPECT_EQ(static_cast<PurchaseScreen*>(s)->state().lines().size(), 1);
     },
     searchOf<PurchaseDeskScreen>},
    {"OPEN with no bill stored", "PurchaseScreen", [](StepFocusTest&, QWidget* s) { press(buttonOf(s, "OPEN")); },
     searchOf<PurchaseDeskScreen>},
    {"OPEN with no order stored", "PurchaseOrderScreen", [](StepFocusTest&, QWidget* s) { press(buttonOf(s, "OPEN")); },
     searchOf<PurchaseDeskScreen>},
    {"IMPORT DELIVERY ORDER(S) refused", "BillingScreen",
     [](StepFocusTest&, QWidget* s) { press(buttonOf(s, "IMPORT DELIVERY ORDER(S)")); }, searchOf<BillingScreen>},
    {"IMPORT QUOTE refused", "DeliveryOrderGeneralScreen",
     [](StepFocusTest&, QWidget* s) { press(static_cast<CommercialDeskScreen*>(s)->importButton()); }, searchOf<CommercialDeskScreen>},
    {"a customer picked at the quotation desk", "QuotationScreen",
     [](StepFocusTest&, QWidget* s) {
         press(static_cast<CommercialDeskScreen*>(s)->customerButton());
         pickFirstAccount();
     },
     searchOf<CommercialDeskScreen>},
    {"a customer picked at the delivery-order desk", "DeliveryOrderGeneralScreen",
     [](StepFocusTest&, QWidget* s) {
         press(static_cast<CommercialDeskScreen*>(s)->customerButton());
         pickFirstAccount();
     },
     searchOf<CommercialDeskScreen>},
    {"SAVE QUOTE refused", "QuotationScreen",
     [](StepFocusTest&, QWidget* s) { press(static_cast<CommercialDeskScreen*>(s)->saveButton()); }, searchOf<CommercialDeskScreen>},
    {"an alternate picked and added", "MaterialIssueScreen",
     [](StepFocusTest& t, QWidget* s) {
         auto* issue = static_cast<MaterialIssueScreen*>(s);
         // Hands the product row straight to the state, in place of a search typed by the user.
         issue->state()._resolveAlternativeItems(sql::row(t.companyDb(), "SELECT * FROM products WHERE id = ?", {t.plug}).value());
         auto* alternates = s->findChild<QListWidget*>();
         ASSERT_NE(alternates, nullptr);
         ASSERT_EQ(alternates->count(), 2);
         alternates->setFocus();
         alternates->setCurrentRow(0);
         QTest::keyClick(alternates, Qt::Key_Return);
         // Looked for from the window down, as the sheet need not be a child of the screen.
         auto* sheet = s->window()->findChild<IssueQuantityDialog*>();
         ASSERT_TRUE(sheet && sheet->isVisible()) << "no Issue Item sheet";
         // The typed 4 must replace what the field holds; after a 1, for example, it would make
         // 14.
         sheet->quantityField()->selectAll();
         QTest::keyClicks(sheet->quantityField(), "4");
         sheet->addToTray();
         QCoreApplication::processEvents();
         ASSERT_EQ(issue->state().tray().size(), 1);
         EXPECT_EQ(issue->state().tray().at(0).qty, 4);
     },
     searchOf<MaterialIssueScreen>},
    {"a tab clicked with the keyboard on DISCARD MODIFICATIONS", "ConfigurationScreen",
     [](StepFocusTest&, QWidget* s) {
         QPushButton* discard = buttonOf(s, "DISCARD MODIFICATIONS");
         ASSERT_NE(discard, nullptr);
         // By default a QTabBar takes the focus from the Tab key but not from a click, so the
         // keyboard stays on this button unless the screen moves it.
         discard->setFocus(Qt::TabFocusReason);
         auto* tabs = s->findChild<QTabBar*>();
         ASSERT_NE(tabs, nullptr);
         QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
         QCoreApplication::processEvents();
         EXPECT_EQ(tabs->currentIndex(), 1);
     },
     firstFieldOfPage},
};

// After every step that opens, imports, picks or refuses, the keyboard is where the next scan belongs: the desk's
// search (after a tab click, the tab's first field), never the button pressed, the list used or a button that
// discards; a scan's Return there presses nothing.
TEST_F(StepFocusTest, AfterEachStepTheKeyboardIsWhereTheNextScanBelongs)
{
    for (const StepCase& c : kSteps) {
        // Adds the step's name to failures, including those raised inside the helpers.
        SCOPED_TRACE(c.step);
        QWidget* screen = open(c.screen);
        c.act(*this, screen);
        QCoreApplication::processEvents();
        QWidget* wanted = c.next(screen);
        ASSERT_NE(wanted, nullptr);
        // Asks the window for the child that has the focus, or would get it on activation. A
        // mismatch is reported and the next row still runs, while a null wanted widget ends the
        // test.
        QWidget* now = stack.focusWidget();
        EXPECT_EQ(now, wanted) << "the keyboard is on " << (now ? now->metaObject()->className() : "nothing") << " "
                               << (qobject_cast<QPushButton*>(now) ? qobject_cast<QPushButton*>(now)->text().toStdString() : "");
        // Puts the screen away so that the next row starts from the dashboard.
        AppNavigator::setRoot(new QLabel("dashboard"));
        QCoreApplication::processEvents();
    }
}

// Importing a purchase order over a bill that holds lines asks first, and Enter on the question keeps the bill: the
// answer that throws the lines away is never the default.
TEST_F(StepFocusTest, EnterOnTheImportQuestionKeepsTheBill)
{
    auto* purchase = static_cast<PurchaseScreen*>(open("PurchaseScreen"));
    DocumentLine line;
    line.productId = soap;
    line.name = "SOAP BAR";
    line.quantity = 5;
    line.price = 30;
    line.cost = 30;
    ASSERT_TRUE(purchase->state().addLine(line));
    const QString asked = answering([&] { press(buttonOf(purchase, "IMPORT PO")); });
    EXPECT_THAT(asked.toStdString(), ::testing::HasSubstr("Importing a Purchase Order will replace the current workspace."));
    QCoreApplication::processEvents();
    // Accepting the question would lead on to the lookup of orders, so an open modal window means
    // that Enter chose the import.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter opened the orders to import";
    ASSERT_EQ(purchase->state().lines().size(), 1);
    // The stored order is also a single SOAP BAR line, but with quantity 2. The line count would
    // be the same after an import, so the 5 is what shows that the bill was kept.
    EXPECT_EQ(purchase->state().lines().at(0).quantity, 5);
    EXPECT_EQ(stack.focusWidget(), purchase->searchField());
}

} // namespace
