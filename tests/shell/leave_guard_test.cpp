#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "main.h"
#include "presentation/accounting/accounts_screen.h"
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/accounting/closing_voucher_screen.h"
#include "presentation/accounting/expenses_payment_screen.h"
#include "presentation/accounting/journal_voucher_screen.h"
#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/window_close.h"
#include "presentation/jobs/job_card_screen.h"
#include "presentation/jobs/job_expense_payment_screen.h"
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/jobs/material_return_screen.h"
#include "presentation/jobs/service_charges_screen.h"
#include "presentation/masters/inventory_screen.h"
#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/masters/parties_screen.h"
#include "presentation/masters/stock_adjustment_screen.h"
#include "presentation/purchasing/purchase_order_screen.h"
#include "presentation/purchasing/purchase_return_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/billing_screen_auto.h"
#include "presentation/sales/fast_pos_billing_screen.h"
#include "presentation/sales/sales_return_screen.h"
#include "presentation/service_billing/service_delivery_order_screen.h"
#include "presentation/service_billing/service_invoice_screen.h"
#include "presentation/service_billing/service_quotation_screen.h"
#include "presentation/setup/setup_screen.h"
#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/sales/invoice_line_dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gmock/gmock.h>
#include <memory>

namespace {

QAbstractButton* buttonOf(QWidget* screen, const std::function<bool(QAbstractButton*)>& match)
{
    for (QAbstractButton* button : screen->findChildren<QAbstractButton*>())
        if (match(button))
            return button;
    return nullptr;
}

// The screen's way back to the dashboard: its "Dashboard" button or the counter's back arrow.
QAbstractButton* dashboardButton(QWidget* screen)
{
    return buttonOf(screen, [](QAbstractButton* b) { return b->text().contains("Dashboard") || b->toolTip() == "Back"; });
}

DocumentLine soapLine(qint64 productId)
{
    DocumentLine line;
    line.productId = productId;
    line.name = "SOAP BAR";
    line.quantity = 2;
    line.price = 42;
    line.cost = 30;
    return line;
}

// A screen of the map and how a person makes an entry on it; `newCaption` names its button that starts afresh.
struct GuardCase {
    const char* screen;
    std::function<void(QWidget* screen, qint64 productId)> enter;
    const char* newCaption = nullptr;
    bool escapeLeaves = false; // the job and service screens close on Escape
};

template <typename Screen>
auto onDesk(void (*make)(DocumentDeskCore&, qint64))
{
    return [make](QWidget* w, qint64 id) { make(static_cast<Screen*>(w)->state(), id); };
}

void addSoap(DocumentDeskCore& desk, qint64 id)
{
    ASSERT_TRUE(desk.addLine(soapLine(id)));
}

void writeNarration(DocumentDeskCore& desk, qint64)
{
    ASSERT_TRUE(desk.setNarration("Damaged on delivery"));
}

template <typename Screen>
void addServiceLine(QWidget* w, qint64)
{
    ServiceDocumentState& document = static_cast<Screen*>(w)->state().document();
    document.setDescriptionText("Oil change");
    document.setRateText("118");
    ASSERT_TRUE(document.commitDeskLine());
}

const GuardCase kCases[] = {
    {"InventoryScreen", [](QWidget* w, qint64) { static_cast<InventoryScreen*>(w)->state().setField(InventoryScreenState::ProductName, "TEA PACK"); }},
    {"PartiesScreen", [](QWidget* w, qint64) { static_cast<PartiesScreen*>(w)->state().nameField = "ANIL KUMAR"; }, "CLEAR FORM"},
    {"PurchaseOrderScreen", onDesk<PurchaseOrderScreen>(addSoap), "NEW"},
    {"PurchaseScreen", onDesk<PurchaseScreen>(addSoap), "NEW"},
    {"QuotationScreen", onDesk<CommercialDeskScreen>(addSoap), "New"},
    {"DeliveryOrderGeneralScreen", onDesk<CommercialDeskScreen>(addSoap), "New"},
    {"BillingScreen", onDesk<BillingScreen>(addSoap), "NEW"},
    {"BillingScreenAuto", onDesk<BillingScreenAuto>(addSoap), "NEW"},
    {"FastPosBillingScreen", onDesk<FastPosBillingScreen>(addSoap)},
    {"SalesReturnScreen", onDesk<SalesReturnScreen>(writeNarration), "NEW RETURN"},
    {"PurchaseReturnScreen", onDesk<PurchaseReturnScreen>(writeNarration), "NEW RETURN"},
    {"StockAdjustmentScreen", [](QWidget* w, qint64) { static_cast<StockAdjustmentScreen*>(w)->state().setNarration("Counted"); }, "New"},
    {"CashReceiptScreen", [](QWidget* w, qint64) { static_cast<CashVoucherScreen*>(w)->state().setAmountText("500"); }},
    {"CashPaymentScreen", [](QWidget* w, qint64) { static_cast<CashVoucherScreen*>(w)->state().setNarration("Rent"); }},
    {"ExpensesPaymentScreen", [](QWidget* w, qint64) { static_cast<ExpensesPaymentScreen*>(w)->state().setDescription("Tea"); }, "RECORD NEW EXPENSE"},
    {"JournalVoucherScreen", [](QWidget* w, qint64) { static_cast<JournalVoucherScreen*>(w)->state().setNarration("Cash to bank"); }},
    {"AccountsScreen", [](QWidget* w, qint64) { static_cast<AccountsScreen*>(w)->state().setNameText("PETTY CASH"); }},
    {"ClosingVoucherScreen", [](QWidget* w, qint64) { static_cast<ClosingVoucherScreen*>(w)->state().setNarration("Closing"); }},
    {"MultiJournalVoucherScreen",
     [](QWidget* w, qint64) {
         MultiJournalVoucherScreenState& state = static_cast<MultiJournalVoucherScreen*>(w)->state();
         for (const auto& account : state.allAccounts())
             if (account.code == 1001)
                 state.selectAccount(account);
         state.setAmountText("250");
         state.setEntrySide(1);
         ASSERT_TRUE(state._addJournalLine());
     }},
    {"MultiJournalVoucherScreen", [](QWidget* w, qint64) { static_cast<MultiJournalVoucherScreen*>(w)->state().setVoucherNarration("Year-end transfer"); }},
    {"JobCardScreen", [](QWidget* w, qint64) { static_cast<JobCardScreen*>(w)->state().jobTitle = "Brake overhaul"; }, "NEW JOB CARD", true},
    {"ServiceQuotationScreen", addServiceLine<ServiceQuotationScreen>, "NEW", true},
    {"ServiceDeliveryOrderScreen", addServiceLine<ServiceDeliveryOrderScreen>, "NEW", true},
    {"ServiceInvoiceScreen", addServiceLine<ServiceInvoiceScreen>, "NEW", true},
    {"ServiceChargesScreen", addServiceLine<ServiceChargesScreen>, "NEW", true},
    {"MaterialIssueScreen",
     [](QWidget* w, qint64 id) {
         const QVariantMap soap{{"id", id}, {"name", "SOAP BAR"}, {"stock_quantity", 100}, {"purchase_price", 30}};
         ASSERT_EQ(static_cast<MaterialIssueScreen*>(w)->state().addToTray(soap, "2"), QString());
     },
     "NEW ISSUE", true},
    {"MaterialReturnScreen", [](QWidget* w, qint64) { static_cast<MaterialReturnScreen*>(w)->state().setNarration("Unused"); }, "NEW RETURN", true},
    {"JobExpensesPaymentScreen", [](QWidget* w, qint64) { static_cast<JobExpensesPaymentScreen*>(w)->state().setAmountText("75"); },
     "RECORD NEW EXPENSE", true},
};

// The screens over a trading company, each on a page above a stand-in dashboard in a shown, active window.
class LeaveGuardTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ANIL KUMAR");
        soap = addProduct("SOAP BAR", 100, 30, 42);
        stack.resize(1280, 800);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QLabel("dashboard"));
        stack.show();
        stack.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    }
    void TearDown() override
    {
        AppNavigator::setRoot(new QLabel("dashboard"));
        AppNavigator::attach(nullptr);
        TradingCompanyTest::TearDown();
    }
    QWidget* open(const char* id)
    {
        QWidget* screen = ScreenRegistry::create(id);
        EXPECT_NE(screen, nullptr) << id;
        AppNavigator::push(screen);
        QCoreApplication::processEvents(); // the first show loads
        return screen;
    }
    // The screen's keyboard focus, given back to it (a question that was answered may have taken it away).
    QWidget* keyboardOf(QWidget* screen)
    {
        stack.activateWindow();
        QCoreApplication::processEvents();
        EXPECT_TRUE(stack.isActiveWindow());
        QWidget* focus = screen->focusWidget() ? screen->focusWidget() : screen;
        focus->setFocus();
        return focus;
    }

    QStackedWidget stack;
    qint64 soap = 0;
};

// With an entry made, Dashboard, Escape, the screen's NEW and closing the window each ask, naming what would be lost,
// and Enter on the question keeps the entry (the next question is asked again); agreeing leaves. With nothing entered,
// nothing asks and the screen goes at once.
TEST_F(LeaveGuardTest, EveryScreenAsksBeforeItsEntriesGoAndOnlyThen)
{
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.screen);
        QWidget* screen = open(c.screen);
        ASSERT_NE(screen, nullptr);
        QAbstractButton* dashboard = dashboardButton(screen);
        ASSERT_NE(dashboard, nullptr);
        QAbstractButton* fresh = c.newCaption ? buttonOf(screen, [&](QAbstractButton* b) { return b->text() == c.newCaption; }) : nullptr;
        if (c.newCaption) {
            ASSERT_NE(fresh, nullptr) << c.newCaption;
        }
        c.enter(screen, soap);
        // After KEEP EDITING the keyboard is back where the work goes on, never on the button that asked (reached
        // with Tab): on a field of the screen, the job card's title on the job card.
        const auto expectBackAtWork = [&](const char* asked) {
            QWidget* now = stack.focusWidget();
            EXPECT_TRUE(KeyFocus::isField(now) && screen->isAncestorOf(now))
                << asked << ": " << (now ? now->metaObject()->className() : "nothing");
            if (auto* job = qobject_cast<JobCardScreen*>(screen)) {
                EXPECT_EQ(now, job->titleEdit()) << asked;
            }
        };

        dashboard->setFocus(Qt::TabFocusReason);
        EXPECT_THAT(answering([&] { dashboard->click(); }).toStdString(), ::testing::HasSubstr("not saved will be lost"));
        EXPECT_EQ(AppNavigator::top(), screen) << "Enter keeps the work";
        expectBackAtWork("Dashboard");
        QWidget* keyboard = keyboardOf(screen);
        const QString onEscape = answering([&] { QTest::keyClick(keyboard, Qt::Key_Escape); });
        EXPECT_EQ(AppNavigator::top(), screen) << "Escape leaves nothing unasked";
        if (c.escapeLeaves) {
            EXPECT_THAT(onEscape.toStdString(), ::testing::HasSubstr("not saved will be lost"));
        }
        if (fresh) {
            fresh->setFocus(Qt::TabFocusReason);
            EXPECT_THAT(answering([&] { fresh->click(); }).toStdString(), ::testing::HasSubstr("not saved will be lost"))
                << c.newCaption;
            expectBackAtWork(c.newCaption);
        }
        bool mayQuit = true;
        EXPECT_THAT(answering([&] { mayQuit = LeaveGuard::mayQuit(); }).toStdString(), ::testing::HasSubstr("not saved will be lost"))
            << "the entry is still there after every question";
        EXPECT_FALSE(mayQuit) << "the window stays open";
        answering([&] { dashboard->click(); }, QStringLiteral("DISCARD"));
        EXPECT_EQ(AppNavigator::depth(), 1) << "DISCARD leaves";
        AppNavigator::setRoot(new QLabel("dashboard"));
        QCoreApplication::processEvents();

        // Nothing entered: no question anywhere.
        screen = open(c.screen);
        dashboard = dashboardButton(screen);
        if (c.newCaption) {
            fresh = buttonOf(screen, [&](QAbstractButton* b) { return b->text() == c.newCaption; });
            EXPECT_EQ(answering([&] { fresh->click(); }).toStdString(), "") << c.newCaption;
        }
        EXPECT_EQ(answering([&] { mayQuit = LeaveGuard::mayQuit(); }).toStdString(), "");
        EXPECT_TRUE(mayQuit);
        EXPECT_EQ(answering([&] { dashboard->click(); }).toStdString(), "");
        EXPECT_EQ(AppNavigator::depth(), 1);
        AppNavigator::setRoot(new QLabel("dashboard")); // whatever failed above, the next screen starts clean
        QCoreApplication::processEvents();
    }
}

// The question names what goes: the lines of a desk, or the typed details of a form.
TEST_F(LeaveGuardTest, TheQuestionNamesWhatWillBeLost)
{
    auto* sales = static_cast<BillingScreen*>(open("BillingScreen"));
    ASSERT_TRUE(sales->state().addLine(soapLine(soap)));
    DocumentLine tea = soapLine(soap + 1);
    tea.name = "TEA PACK";
    ASSERT_TRUE(sales->state().addLine(tea));
    ASSERT_TRUE(sales->state().addLine(tea));
    EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "3 lines not saved will be lost.");
    sales->state().setNarration("Counter sale");
    EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "3 lines and the typed details not saved will be lost.");
    sales->state().setNarration(QString());
    sales->state().removeLine(2);
    sales->state().removeLine(1);
    EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "1 line not saved will be lost.");
    sales->state().removeLine(0);
    EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), QString()) << "back to what was loaded: nothing to lose";
    answering([] { AppNavigator::pop(); });

    auto* parties = static_cast<PartiesScreen*>(open("PartiesScreen"));
    parties->state().phoneField = "9988776655";
    EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "The typed details not saved will be lost.");
}

// A discount type chosen with no discount typed loses nothing: no question, under every regime and on every desk with
// a discount; a discount figure typed is asked about.
TEST_F(LeaveGuardTest, ADiscountTypeAloneAsksNothing)
{
    struct Regime {
        const char* regime;
        const char* state;
        int decimals;
    };
    const Regime regimes[] = {{"INDIAN_GST", "TAMIL NADU", 2}, {"UAE_VAT", "DUBAI", 2}, {"OMAN_VAT", "MUSCAT", 3}};
    const char* desks[] = {"ServiceQuotationScreen", "ServiceDeliveryOrderScreen", "ServiceInvoiceScreen", "QuotationScreen",
                           "DeliveryOrderGeneralScreen", "BillingScreen"};
    // The desk's discount type: the drop-down that offers a percentage.
    const auto discountType = [](QWidget* screen) -> QComboBox* {
        for (auto* box : screen->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                if (box->itemData(i).toString().toUpper().startsWith("PERCENT") || box->itemText(i).toUpper().startsWith("PERCENT"))
                    return box;
        return nullptr;
    };
    for (const Regime& r : regimes) {
        setCompanyTax(r.regime, r.state, r.decimals);
        for (const char* id : desks) {
            SCOPED_TRACE(std::string(r.regime) + " " + id);
            QWidget* screen = open(id);
            ASSERT_NE(screen, nullptr);
            QComboBox* type = discountType(screen);
            ASSERT_NE(type, nullptr);
            for (int i : {1, 2, 0, 2}) {
                if (i >= type->count())
                    continue;
                type->setCurrentIndex(i);
                emit type->activated(i);
                EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), QString()) << type->itemText(i).toStdString();
            }
            AppNavigator::setRoot(new QLabel("dashboard"));
            QCoreApplication::processEvents();
        }
        // A figure typed under a type is an entry.
        auto* quotation = static_cast<ServiceQuotationScreen*>(open("ServiceQuotationScreen"));
        ASSERT_TRUE(quotation->state().document().setDiscountType("PERCENT"));
        ASSERT_TRUE(quotation->state().document().setDiscountPercentText("5"));
        EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "The typed details not saved will be lost.");
        ASSERT_TRUE(quotation->state().document().setDiscountPercentText("0.00"));
        EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), QString()) << "back to no discount";
        AppNavigator::setRoot(new QLabel("dashboard"));
        auto* desk = static_cast<CommercialDeskScreen*>(open("QuotationScreen"));
        ASSERT_TRUE(desk->state().setDiscountType("AMOUNT"));
        ASSERT_TRUE(desk->state().setDiscountAmountText("10"));
        EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "The typed details not saved will be lost.");
        AppNavigator::setRoot(new QLabel("dashboard"));
        QCoreApplication::processEvents();
    }
}

// The Service Invoice asks before ✕ whenever a field of its desk holds what a person typed, a rate with no
// description included; a field back as it was asks nothing.
TEST_F(LeaveGuardTest, AnyTypedFieldOfTheServiceDeskIsAskedAbout)
{
    auto* invoice = static_cast<ServiceInvoiceScreen*>(open("ServiceInvoiceScreen"));
    ServiceDocumentState& desk = invoice->state().document();
    EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), QString()) << "untouched";
    const struct {
        const char* field;
        bool (ServiceDocumentState::*set)(const QString&);
        const char* typed;
        const char* untouched;
    } fields[] = {{"rate", &ServiceDocumentState::setRateText, "75", ""},
                  {"quantity", &ServiceDocumentState::setQuantityText, "2", "1"},
                  {"remarks", &ServiceDocumentState::setRemarksText, "check brakes", ""}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        ASSERT_TRUE((desk.*f.set)(f.typed));
        EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), "The typed details not saved will be lost.");
        ASSERT_TRUE((desk.*f.set)(f.untouched));
        EXPECT_EQ(answering([] { LeaveGuard::mayQuit(); }), QString());
    }
}

// The setup wizard's "COMPANY LIST" asks once step 1 holds typed details, and not before.
TEST_F(LeaveGuardTest, TheSetupWizardAsksBeforeItsTypedDetailsGo)
{
    auto* wizard = new SetupScreen("NEW TRADERS", "new.db");
    AppNavigator::push(wizard);
    QCoreApplication::processEvents();
    QAbstractButton* companyList = wizard->findChild<QAbstractButton*>("companyList");
    ASSERT_NE(companyList, nullptr);
    wizard->state().setField(SetupScreenState::Field::Phone, "9988776655");
    EXPECT_THAT(answering([&] { companyList->click(); }).toStdString(), ::testing::HasSubstr("not saved will be lost"));
    EXPECT_EQ(AppNavigator::top(), wizard);
    wizard->state().setField(SetupScreenState::Field::Phone, QString());
    // What the wizard fills in itself is nothing typed: the openings rewritten for the three decimals of OMR, the
    // bank it offers dropped for a region outside India.
    wizard->state().selectCurrency("OMR");
    ASSERT_EQ(wizard->state().cashOpeningField, "0.000");
    for (const QVariantMap& region : wizard->state().regionMasters)
        if (region.value("tax_regime").toString() == "OMAN_VAT")
            wizard->state()._handleRegionCascadeUpdates(region.value("region_code").toString());
    EXPECT_TRUE(wizard->state().bankNameField.isEmpty());
    EXPECT_EQ(answering([&] { companyList->click(); }), QString()) << "as it opened: nothing to lose";
    EXPECT_EQ(AppNavigator::depth(), 1);
}

using MainWindowClose = AppFolderTest;

// Closing the main window, which the host owns, asks the screens of the view the module gave it; Enter on the
// question keeps the window and the entries, and a window without unsaved entries closes at once.
TEST_F(MainWindowClose, AsksTheScreensOfTheViewFirst)
{
    QMainWindow window;
    auto* view = new QuarvoApp;
    window.setCentralWidget(view);
    delete view->pages()->widget(0); // the start-up page, not needed here
    auto* page = new QLineEdit;
    AppNavigator::push(page);
    LeaveGuard::watch(page, [page] { return LeaveGuard::entries(0, !page->text().isEmpty()); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    page->setText("typed");
    bool closed = true;
    EXPECT_THAT(answering([&] { closed = window.close(); }).toStdString(), ::testing::HasSubstr("not saved will be lost"));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page->text(), "typed");

    page->clear();
    EXPECT_EQ(answering([&] { closed = window.close(); }), QString());
    EXPECT_TRUE(closed);
}


// The main window's ✕ while a modal dialog blocks it (Qt drops that request; the window system's message is read and
// answered): the dialog closes as Escape closes it, asking first when it holds entries, and then the window closes as
// its ✕ closes it. KEEP EDITING keeps both; a dialog that will not close is waited for.
TEST_F(MainWindowClose, ARequestWhileADialogBlocksTheWindowAsksOrCloses)
{
    struct Stubborn : QDialog {
        using QDialog::QDialog;
        void reject() override {} // busy: closes when its work is done
    };
    QMainWindow window;
    auto* view = new QuarvoApp;
    window.setCentralWidget(view);
    delete view->pages()->widget(0);
    AppNavigator::push(new QLabel("page"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A popup holding a typed entry.
    auto* panel = new QLineEdit;
    LeaveGuard::watch(panel, [panel] { return LeaveGuard::entries(0, !panel->text().isEmpty()); });
    auto* popup = new OverlayDialog(&window, panel, QSize(300, 200));
    popup->open();
    ASSERT_EQ(QApplication::activeModalWidget(), popup);
    panel->setText("typed");
    EXPECT_EQ(answering([&] { WindowClose::answer(&window); }), "The typed details not saved will be lost.");
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup->isVisible()) << "KEEP EDITING keeps the popup";
    EXPECT_TRUE(window.isVisible()) << "and the window";
    EXPECT_EQ(panel->text(), "typed");
    answering([&] { WindowClose::answer(&window); }, "DISCARD");
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(window.isVisible()) << "the window closes once the popup has gone";

    // A message without entries closes at once, and the window after it.
    window.show();
    QMessageBox message(QMessageBox::Information, "Saved", "Saved.", QMessageBox::Ok, &window);
    message.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &message);
    EXPECT_EQ(answering([&] { WindowClose::answer(&window); }), QString());
    QCoreApplication::processEvents();
    EXPECT_FALSE(message.isVisible());
    EXPECT_FALSE(window.isVisible());

    // A dialog that will not close yet: the window waits for it, then closes.
    window.show();
    Stubborn busy(&window);
    busy.open();
    WindowClose::answer(&window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(busy.isVisible());
    EXPECT_TRUE(window.isVisible());
    busy.done(QDialog::Accepted);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible()) << "closed once the busy dialog ended";
}

// A main window over the company's view, as the host shows it, with a desk on the page stack.
class MainWindowWithSheet : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        soap = addProduct("SOAP BAR", 100, 30, 42);
        view = new QuarvoApp;
        window.setCentralWidget(view);
        delete view->pages()->widget(0); // the start-up page, not needed here
        AppNavigator::setRoot(new QLabel("dashboard"));
        window.resize(1280, 800);
    }
    void TearDown() override
    {
        AppNavigator::setRoot(new QLabel("dashboard"));
        TradingCompanyTest::TearDown();
    }
    QVariantMap product() const
    {
        return {{"id", soap}, {"name", "SOAP BAR"}, {"selling_price", 42}, {"purchase_price", 30}, {"stock_quantity", 100}};
    }

    QMainWindow window;
    QuarvoApp* view = nullptr;
    qint64 soap = 0;
};

// A line sheet in the window holding a typed quantity is work of its desk: Escape in it and closing the main window
// ask the shared question; KEEP EDITING keeps the window, the sheet and the quantity; DISCARD closes the window.
TEST_F(MainWindowWithSheet, TheSheetsTypedQuantityIsAskedAboutOnEscapeAndOnClose)
{
    struct Case {
        const char* screen;
        std::function<QLineEdit*(QWidget* screen, const QVariantMap& product)> open; // opens the sheet; its quantity
    };
    const auto visibleQuantity = [](QWidget* root) -> QLineEdit* {
        for (auto* dialog : root->findChildren<LineEntryDialog*>())
            if (dialog->isVisible())
                return dialog->quantityField();
        for (auto* dialog : root->findChildren<PurchaseItemDialog*>())
            if (dialog->isVisible())
                return dialog->quantityField();
        for (auto* dialog : root->findChildren<IssueQuantityDialog*>())
            if (dialog->isVisible())
                return dialog->quantityField();
        return nullptr;
    };
    const auto fromSearch = [&](QWidget* screen, const QVariantMap&) {
        // Enter in the empty search opens the first product of the catalogue.
        QTest::keyClick(static_cast<PurchaseDeskScreen*>(screen)->searchField(), Qt::Key_Return);
        return visibleQuantity(screen->window());
    };
    const Case cases[] = {
        {"BillingScreen",
         [&](QWidget* screen, const QVariantMap& p) {
             static_cast<BillingScreen*>(screen)->_showQuantityAndPriceCaptureDialog(p);
             return visibleQuantity(screen->window());
         }},
        {"PurchaseScreen", fromSearch},
        {"PurchaseOrderScreen", fromSearch},
        {"MaterialIssueScreen",
         [&](QWidget* screen, const QVariantMap& p) {
             static_cast<MaterialIssueScreen*>(screen)->_showQuantityCaptureDialog(p);
             return visibleQuantity(screen->window());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* screen = ScreenRegistry::create(c.screen);
        ASSERT_NE(screen, nullptr);
        AppNavigator::push(screen);
        QCoreApplication::processEvents(); // the first show loads
        QLineEdit* quantity = c.open(screen, product());
        ASSERT_NE(quantity, nullptr);
        QPointer<QWidget> sheet = quantity->parentWidget();
        EXPECT_FALSE(sheet->isWindow());
        EXPECT_EQ(answering([&] { QTest::keyClick(quantity, Qt::Key_Escape); }), QString()) << "nothing typed yet";
        EXPECT_FALSE(sheet->isVisible());

        quantity = c.open(screen, product());
        ASSERT_NE(quantity, nullptr);
        sheet = quantity->parentWidget();
        quantity->selectAll();
        QTest::keyClicks(quantity, "7");
        EXPECT_EQ(answering([&] { QTest::keyClick(quantity, Qt::Key_Escape); }), "The typed details not saved will be lost.");
        ASSERT_TRUE(sheet && sheet->isVisible()) << "KEEP EDITING keeps the sheet";
        EXPECT_EQ(quantity->text(), "7");

        bool closed = true;
        EXPECT_EQ(answering([&] { closed = window.close(); }), "The typed details not saved will be lost.");
        EXPECT_FALSE(closed);
        EXPECT_TRUE(window.isVisible());
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_EQ(quantity->text(), "7");
        EXPECT_EQ(AppNavigator::top(), screen);

        answering([&] { closed = window.close(); }, QStringLiteral("DISCARD"));
        EXPECT_TRUE(closed);
        EXPECT_FALSE(window.isVisible());
        AppNavigator::setRoot(new QLabel("dashboard"));
        QCoreApplication::processEvents();
    }
}

// A request to close the main window while MAP BILLS blocks it over a new customer's opening balance, sent as the close
// event the window gets: the dialog's bills are asked about first, over the dialog, before anything of the form behind;
// KEEP EDITING keeps the window open, the dialog up and its bill.
TEST_F(MainWindowWithSheet, ACloseRequestAsksTheBlockingDialogFirstAndKeepsItsEntries)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* parties = static_cast<PartiesScreen*>(ScreenRegistry::create("PartiesScreen"));
    ASSERT_NE(parties, nullptr);
    AppNavigator::push(parties);
    QCoreApplication::processEvents();
    parties->state().setOpeningBalanceText("500");
    auto* mapBills = qobject_cast<QPushButton*>(buttonOf(parties, [](QAbstractButton* b) { return b->text() == "MAP BILLS"; }));
    ASSERT_NE(mapBills, nullptr);
    mapBills->click();
    QPointer<BillAllocationDialog> map = parties->findChild<BillAllocationDialog*>();
    ASSERT_TRUE(map && map->isVisible());
    ASSERT_EQ(QApplication::activeModalWidget(), map.data());
    QTest::keyClicks(map->billNoEdit(), "OB-1");
    QTest::keyClicks(map->amountEdit(), "200");
    map->addEntry();
    ASSERT_EQ(map->state().entries.size(), 1);

    QCloseEvent close;
    QPointer<QWidget> askedOver;
    EXPECT_EQ(answering([&] { QCoreApplication::sendEvent(&window, &close); }, QString(), &askedOver),
              "The typed details not saved will be lost.");
    EXPECT_EQ(askedOver.data(), map.data()) << "the dialog is asked first, over itself";
    EXPECT_FALSE(close.isAccepted());
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(map && map->isVisible()) << "KEEP EDITING keeps MAP BILLS";
    EXPECT_EQ(map->state().entries.size(), 1);
    EXPECT_EQ(map->state().entries.value(0).value("bill_no").toString(), "OB-1");
    EXPECT_EQ(AppNavigator::top(), parties);
    EXPECT_EQ(parties->state().openingBalanceField, "500");
    map->done(QDialog::Rejected);
}

} // namespace
