#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/accounting/closing_voucher_screen.h"
#include "presentation/masters/inventory_screen.h"
#include "presentation/jobs/service_charges_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_workspace_panel.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_style.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/framework/key_focus.h"
#include "presentation/shell/screen_registry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

class FirstFocusTest : public TradingCompanyTest {};

// The captions of the buttons that leave a screen, clear its entries, discard, reset or delete.
bool leavesOrClears(const QAbstractButton* button)
{
    static const QStringList captions = {"dashboard", "‹ dashboard", "back", "close", "reset", "discard modifications",
                                         "clear form", "new", "+ new", "new return", "record new expense", "new job card",
                                         "new issue", "delete [f7]", "wipe system data", "← company list", "back to dashboard"};
    const QString text = button->text().remove(QLatin1Char('&')).trimmed().toLower();
    const QString tip = button->toolTip().trimmed().toLower();
    return captions.contains(text) || (text.isEmpty() && (tip == "back" || tip == "close")) || text == QStringLiteral("✕");
}

bool isEntryField(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w);
}

// What a person can read of the widget the keyboard is on.
QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(nothing)");
    QString text;
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        text = line->placeholderText();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text().isEmpty() ? button->toolTip() : button->text();
    for (const QLabel* label : w->window()->findChildren<QLabel*>())
        if (label->buddy() == w)
            text += QStringLiteral(" [") + label->text() + QLatin1Char(']');
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

struct Opened {
    QString focus;     // what holds the keyboard
    bool onField;      // an entry field of the screen
    bool leaves;       // a button that leaves or clears
    QStringList defaults; // leaving buttons that are a default (Enter in a field of a dialog presses it)
    QStringList pressedByEnter; // leaving buttons Enter in the focused field pressed
};

// Looks at the keyboard in `screen` as it stands, then presses Enter where it is.
Opened look(QWidget* screen)
{
    Opened seen;
    QWidget* focus = QApplication::focusWidget();
    if (focus && !screen->isAncestorOf(focus) && focus != screen)
        focus = nullptr;
    seen.focus = describe(focus);
    seen.onField = focus && (isEntryField(focus) || KeyFocus::isField(focus)); // a date picker button counts
    auto* focusButton = qobject_cast<QAbstractButton*>(focus);
    seen.leaves = focusButton && leavesOrClears(focusButton);
    for (auto* button : screen->window()->findChildren<QPushButton*>())
        if (leavesOrClears(button) && (button->isDefault() || button->autoDefault()))
            seen.defaults << button->text();
    if (seen.onField) {
        for (auto* button : screen->window()->findChildren<QAbstractButton*>())
            if (leavesOrClears(button))
                QObject::connect(button, &QAbstractButton::clicked, screen,
                                 [&seen, button] { seen.pressedByEnter << describe(button); });
        // A window Enter opened (a picker, a form) is closed again.
        QWidget* modal = QApplication::activeModalWidget();
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [modal] {
            if (auto* opened = qobject_cast<QDialog*>(QApplication::activeModalWidget()); opened && opened != modal)
                opened->done(QDialog::Rejected);
        });
        closer.start(0);
        QTest::keyClick(focus, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    return seen;
}

// Every screen and popup of the dashboard opens with the keyboard on its first entry field (a screen without one on
// a control that does not leave), no button that leaves or clears is a default, and Enter there presses none of them.
TEST_F(FirstFocusTest, EveryScreenOpensOnItsFirstFieldAndEnterThereLeavesNothing)
{
    addCustomer(100001, "ANIL KUMAR");
    addProduct("SOAP BAR", 100, 30, 42);
    // The screens with no field to type in: their first control that does not leave.
    // (The VAT desk of an Indian company only says it does not apply.)
    const QStringList noField = {"FinancialCockpitScreen", "GlobalCustomerAgingScreen", "GccVatComplianceDeskScreen",
                                 "ReleaseHistoryView", "HelpCentreView"};
    // The field a screen opens on where its first field is not plain from the Tab order (not first in it, or a party
    // picked through a button).
    const QMap<QString, QString> opensOn = {{"PartiesScreen", "Party / Business Legal Name"},
                                            {"CashReceiptScreen", "Select a Customer Account"}};
    QStackedWidget stack;
    stack.resize(1280, 720);
    AppStyle::apply(&stack);
    AppNavigator::attach(&stack);
    AppNavigator::setRoot(new QWidget);
    stack.show();
    stack.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    for (const QString& id : ScreenRegistry::knownIds()) {
        if (!ScreenRegistry::available(id))
            continue;
        SCOPED_TRACE(id.toStdString());
        // The offscreen platform does not hand activation back to the window when a popup closes.
        stack.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
        const ScreenRegistry::Entry how = ScreenRegistry::entry(id);
        QWidget* screen = ScreenRegistry::create(id);
        Opened seen;
        if (how.popup) {
            auto* dialog = new OverlayDialog(&stack, screen, QSize(how.width, how.height));
            QTimer::singleShot(0, dialog, [&seen, screen, dialog] {
                QCoreApplication::processEvents();
                seen = look(screen);
                if (dialog->isVisible())
                    dialog->done(QDialog::Rejected);
            });
            dialog->exec();
            delete dialog;
        } else {
            AppNavigator::push(screen);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents(); // the first load, queued by the first show
            // Offscreen, a toast the load showed takes the activation.
            stack.windowHandle()->requestActivate();
            QCoreApplication::processEvents();
            seen = look(screen);
            EXPECT_EQ(AppNavigator::top(), screen) << "Enter in " << seen.focus.toStdString() << " left the screen";
            AppNavigator::setRoot(new QWidget);
        }
        if (!noField.contains(id)) {
            EXPECT_TRUE(seen.onField) << "opens on " << seen.focus.toStdString();
        }
        EXPECT_FALSE(seen.leaves) << "opens on " << seen.focus.toStdString();
        if (opensOn.contains(id)) {
            EXPECT_TRUE(seen.focus.contains(opensOn.value(id))) << "opens on " << seen.focus.toStdString();
        }
        EXPECT_EQ(seen.defaults, QStringList());
        EXPECT_EQ(seen.pressedByEnter, QStringList());
    }
    AppNavigator::attach(nullptr);
}

// After a screen's action the keyboard rests where the work goes on, also when the window waits to be active again
// after a question: never on a button that leaves, never on a check box Space would switch, and not on the action's
// button when the next entry is typed elsewhere.
TEST_F(FirstFocusTest, AfterTheMainActionTheKeyboardIsWhereTheWorkGoesOn)
{
    addCustomer(100001, "ANIL KUMAR");
    const qint64 soap = addProduct("SOAP BAR", 100, 30, 42);
    sell({cartLine(soap, "SOAP BAR", 2, 42, 18)}, "CASH", std::nullopt); // a sale for the closing journal to close
    sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                   {"customer_code", 100001}, {"status", "OPEN"}});
    // Presses a button as a person does with the keyboard: Tab to it, then Enter.
    const auto press = [](QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // A line typed on a service desk, then ADD LINE ITEMS (or ADD LABOUR CHARGES).
    const auto addServiceLine = [press](QWidget* screen, const QString& description) -> QWidget* {
        auto* desk = screen->findChild<ServiceEntryDeskPanel*>();
        if (!desk)
            return nullptr;
        desk->descriptionField()->setFocus();
        QTest::keyClicks(desk->descriptionField(), description);
        desk->rateField()->setFocus();
        QCoreApplication::processEvents(); // the field selects its text on focus: what is typed replaces it
        QTest::keyClicks(desk->rateField(), "150");
        press(desk->commitButton());
        return desk->descriptionField();
    };
    const struct {
        const char* what;
        const char* screen;
        std::function<QWidget*(QWidget*)> act; // does the action, returns where the keyboard is to rest
    } cases[] = {
        {"purchase SAVE refused for the cash balance", "PurchaseScreen",
         [this, press](QWidget* w) -> QWidget* {
             auto* purchase = static_cast<PurchaseScreen*>(w);
             PurchaseScreenState& state = purchase->state();
             EXPECT_TRUE(state._addItemToPurchaseCart(state.catalogue()->at(0), "500", "100"));
             state.setReferenceNumber("SB-9");
             press(purchase->saveButton());
             EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'PURCHASE'").toInt(), 0);
             return purchase->searchField(); // where the next scan goes
         }},
        {"SAVE PRODUCT", "InventoryScreen",
         [this, press](QWidget* w) -> QWidget* {
             auto* products = static_cast<InventoryScreen*>(w);
             using F = InventoryScreenState;
             const std::pair<F::Field, const char*> typed[] = {{F::ProductName, "Gear Oil"}, {F::ItemCode, "GO-1"}, {F::HsnCode, "2710"},
                                                               {F::SellingPrice, "50"},      {F::CostRate, "30"},  {F::StockQty, "0"}};
             for (const auto& [field, text] : typed)
                 products->state().setField(field, text);
             press(products->saveButton());
             EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM products WHERE item_code = 'GO-1'").toInt(), 1) << "not saved";
             return products->fieldEdit(F::ProductName);
         }},
        {"UPDATE PRODUCT", "InventoryScreen",
         [this, press, soap](QWidget* w) -> QWidget* {
             auto* products = static_cast<InventoryScreen*>(w);
             products->state().editProduct(soap);
             products->state().setField(InventoryScreenState::ItemCode, "SB-1");
             products->state().setField(InventoryScreenState::HsnCode, "3401");
             products->state().setField(InventoryScreenState::SellingPrice, "45");
             press(products->saveButton());
             EXPECT_EQ(sql::scalar(db(), "SELECT selling_price FROM products WHERE id = ?", {soap}).toDouble(), 45) << "not updated";
             return products->fieldEdit(InventoryScreenState::ProductName);
         }},
        {"SAVE RECEIPT", "CashReceiptScreen",
         [this, press](QWidget* w) -> QWidget* {
             auto* receipt = static_cast<CashVoucherScreen*>(w);
             CashVoucherScreenState& state = receipt->state();
             state.chooseParty(state.partyAccounts().value(0));
             state.setAmountText("75");
             state._addNewBlankManualBillRow();
             state.setSplit(0, "75");
             state.setManualBillNo(0, "OLD-12");
             press(receipt->saveButton());
             EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'RECEIPT'").toInt(), 1) << "not saved";
             return receipt->partyButton();
         }},
        {"ADD LINE ITEMS", "ServiceQuotationScreen", [addServiceLine](QWidget* w) { return addServiceLine(w, "Oil change"); }},
        {"ADD LINE ITEMS refused: no description", "ServiceQuotationScreen",
         [addServiceLine](QWidget* w) { return addServiceLine(w, QString()); }},
        {"ADD LINE ITEMS", "ServiceDeliveryOrderScreen", [addServiceLine](QWidget* w) { return addServiceLine(w, "Oil change"); }},
        {"POST CHARGES", "ServiceChargesScreen",
         [this, press, addServiceLine](QWidget* w) -> QWidget* {
             auto* charges = static_cast<ServiceChargesScreen*>(w);
             charges->state().selectJob(charges->state().jobList().value(0));
             addServiceLine(w, "Fitter");
             press(w->findChild<ServiceWorkspacePanel*>()->saveButton());
             EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM job_ledger").toInt(), 1) << "not posted";
             return w->findChild<ServiceEntryDeskPanel*>()->descriptionField();
         }},
        // Last: the closing closes the books up to today.
        {"POST CLOSING JV, confirmed", "ClosingVoucherScreen",
         [press](QWidget* w) -> QWidget* {
             auto* closing = static_cast<ClosingVoucherScreen*>(w);
             closing->retrieveButton()->click();
             answering([&] { press(closing->postButton()); }, QStringLiteral("CONFIRM && POST")); // as the box shows "&"
             EXPECT_FALSE(closing->postButton()->isEnabled()) << "not posted";
             return closing->dateField();
         }},
    };
    QStackedWidget stack;
    stack.resize(1280, 720);
    AppStyle::apply(&stack);
    AppNavigator::attach(&stack);
    AppNavigator::setRoot(new QWidget);
    stack.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ": " + c.what);
        stack.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
        QWidget* screen = ScreenRegistry::create(c.screen);
        AppNavigator::push(screen);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        stack.windowHandle()->requestActivate();
        QCoreApplication::processEvents();
        QWidget* expected = c.act(screen);
        QCoreApplication::processEvents();
        // The window's keyboard: where it goes when the window is active again.
        QWidget* now = stack.focusWidget();
        EXPECT_EQ(now, expected) << "rests on " << describe(now).toStdString();
        EXPECT_FALSE(KeyFocus::isLeaving(now)) << describe(now).toStdString();
        EXPECT_FALSE(qobject_cast<QCheckBox*>(now)) << describe(now).toStdString();
        AppNavigator::setRoot(new QWidget);
        QCoreApplication::processEvents();
    }
    AppNavigator::attach(nullptr);
}

} // namespace
