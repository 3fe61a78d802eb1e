#include "purchasing/purchase_fixture.h"
#include "presentation/widgets/field_message.h"
#include "support/widget_helpers.h"

#include "presentation/documents/catalogue_list_model.h"
#include "core/number_text.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/documents/document_history.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/widgets/field_message.h"
#include "presentation/purchasing/purchase_order_screen.h"
#include "presentation/purchasing/purchase_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

class PurchaseScreenTest : public PurchaseCompanyTest {};

TEST_F(PurchaseScreenTest, ShowsTheBillAndSavesItOnce)
{
    const qint64 gear = addProduct("GEAR", 3, 50, 70, 18);
    ShownWindow shown;
    auto* screen = new PurchaseScreen(&shown.window);
    screen->resize(1200, 760);
    screen->show();
    QCoreApplication::processEvents(); // the load the first showing starts
    ASSERT_FALSE(screen->state().isLoading());
    EXPECT_TRUE(screen->taxSwitch()->isVisibleTo(screen));
    EXPECT_EQ(screen->catalogueView()->model()->rowCount(), 1);
    EXPECT_FALSE(screen->modeButton("CREDIT")->isEnabled());

    screen->state()._addItemToPurchaseCart(screen->state().catalogue()->at(0), "2", "100");
    EXPECT_EQ(screen->cartView()->model()->rowCount(), 1);
    QCoreApplication::processEvents();
    for (const int column : {int(PurchaseCartModel::rateColumn), int(PurchaseCartModel::totalColumn)}) {
        const QString cell = screen->cartView()->model()->index(0, column).data().toString();
        EXPECT_GT(screen->cartView()->columnWidth(column), screen->cartView()->fontMetrics().horizontalAdvance(cell))
            << "the currency on the line of its figure: " << cell.toStdString();
    }
    EXPECT_EQ(screen->totalsText(), QStringLiteral("Sub-Total Inward Value: ₹ 200.00\nCGST (Inward Central Split): ₹ 18.00\n"
                                                   "SGST (Inward State Split): ₹ 18.00\nIGST (Inward Interstate Total): ₹ 0.00\n"
                                                   "GRAND TOTAL BILL VALUE: ₹ 236.00"));
    // The minus control, and the tax switch off: no sub-total or tax rows.
    QTest::mouseClick(screen->cartView()->viewport(), Qt::LeftButton, {},
                      screen->cartView()->visualRect(screen->cartView()->model()->index(0, PurchaseCartModel::minusColumn)).center());
    EXPECT_DOUBLE_EQ(screen->state().lines().at(0).quantity, 1);
    screen->taxSwitch()->setChecked(false);
    EXPECT_EQ(screen->totalsText(), QStringLiteral("GRAND TOTAL BILL VALUE: ₹ 100.00"));
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("billPanel"));

    QTest::keyClicks(screen->supplierBillField(), "SB-5");
    screen->saveButton()->click();
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_FALSE(screen->taxSwitch()->isEnabled());
    screen->saveButton()->click();
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);
    EXPECT_DOUBLE_EQ(productRow(gear)["stock_quantity"].toDouble(), 4);
    // The catalogue shows the stock the bill brought in, without waiting for NEW.
    auto* listed = qobject_cast<CatalogueListModel*>(screen->catalogueView()->model());
    ASSERT_TRUE(listed);
    EXPECT_DOUBLE_EQ(listed->product(0)->stockQuantity, 4);
    // And the cost the bill stored: 3 at 50 and 1 at 100 average 62.50.
    EXPECT_DOUBLE_EQ(productRow(gear)["purchase_price"].toDouble(), 62.5);
    EXPECT_EQ(listed->product(0)->purchasePrice, std::optional<double>(62.5));

    // A print that fails says why.
    ASSERT_TRUE(db().transaction());
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'PURCHASE_BILL'");
    screen->print();
    db().rollback();
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message().toStdString(), "Unable to print the purchase bill.\nVoucher configuration not found for PURCHASE BILL");
}

} // namespace

namespace {

// The add-item dialog refuses a quantity of 0 with the reason under its fields and stays open; a good one then adds
// the line and closes it.
TEST_F(PurchaseScreenTest, ItemDialogSaysWhyItRefusesAQuantity)
{
    addProduct("GEAR", 3, 50, 70, 18);
    ShownWindow shown;
    PurchaseOrderScreenState state;
    QStringList reports;
    FunctionReport report{[&](ToastType, const QString& message) { reports << message; }};
    state.setUserReport(&report);
    state._loadPurchaseOrderDependencies();
    ASSERT_EQ(state.catalogue()->size(), 1);
    PurchaseItemDialog dialog(&shown.window, {"Ordered Quantity (Units)", "Estimated Rate Per Unit", "ADD TO ORDER", {}, {}, {}},
                              state.catalogue()->at(0), state.currency(), [&](const CatalogueProduct& item, const QString& qty, const QString& rate) {
                                  return state._addItemToOrderCart(item, qty, rate);
                              });
    dialog.show();
    EXPECT_EQ(dialog.costField()->text(), "50.00"); // the cost with the company's decimals
    for (const char* quantity : {"0", "-3"}) {
        dialog.quantityField()->setText(quantity);
        dialog.confirm();
        EXPECT_TRUE(dialog.isVisible()) << quantity;
        EXPECT_TRUE(dialog.quantityMessage()->isVisible()) << quantity;
        EXPECT_EQ(dialog.quantityMessage()->fullText(), "Ordered Quantity (Units) must be more than 0.") << quantity;
        EXPECT_TRUE(reports.isEmpty()) << quantity << ": told once, under the field, not as a toast too";
    }
    EXPECT_TRUE(state.lines().isEmpty());
    dialog.quantityField()->setText("2");
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(state.lines().size(), 1);
    EXPECT_DOUBLE_EQ(state.lines().at(0).quantity, 2);
}

TEST_F(PurchaseScreenTest, OrderScreenSavesOnceAndListsOrdersWithTheirConversion)
{
    const qint64 gear = addProduct("GEAR", 3, 50, 70, 18);
    ShownWindow shown;
    auto* screen = new PurchaseOrderScreen(&shown.window);
    screen->resize(1200, 760);
    screen->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(screen->state().isLoading());
    EXPECT_EQ(screen->catalogueView()->model()->headerData(0, Qt::Horizontal).toString(), "ITEM / CODE");
    PurchaseOrderScreenState& state = screen->state();
    state._addItemToOrderCart(state.catalogue()->at(0), "2", "100");
    EXPECT_EQ(screen->totalsText(), QStringLiteral("Sub-Total Estimate: ₹ 200.00\nCGST (Central Tax Split): ₹ 18.00\n"
                                                   "SGST (State Tax Split): ₹ 18.00\nIGST (Interstate Total): ₹ 0.00\n"
                                                   "ESTIMATED ORDER VALUE: ₹ 236.00"));
    screen->taxSwitch()->setChecked(false);
    EXPECT_EQ(screen->totalsText(), QStringLiteral("Sub-Total Estimate: ₹ 200.00\nESTIMATED ORDER VALUE: ₹ 200.00"));
    state.chooseSupplier(state.supplierRow(localSupplier).value());
    EXPECT_EQ(screen->supplierCard()->text().trimmed(), "CHENNAI WHOLESALE [Supplier]");
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("orderPanel"));
    screen->saveButton()->click();
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    screen->saveButton()->click();
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM document_vouchers").toInt(), 1);
    EXPECT_EQ(sql::scalar(db(), "SELECT is_non_tax FROM document_vouchers").toInt(), 1);
    EXPECT_DOUBLE_EQ(productRow(gear)["stock_quantity"].toDouble(), 3); // an order moves no stock

    // The history rows tell whether a bill took the order over.
    DocumentHistoryOptions options;
    options.taxCaption = "Taxation";
    options.conversionStatus = true;
    options.noPartyName = "Supplier";
    const DocumentHistoryTile tile(options, "AED", 3);
    const QVariantMap open{{"voucher_number", "PO/1"}, {"is_non_tax", 1}, {"total_amount", 1234.5}, {"posted", 0}};
    EXPECT_EQ(tile.cellText(open, 0), "PO/1  NOT POSTED");
    EXPECT_EQ(tile.cellText(open, 1), "Supplier");
    EXPECT_EQ(tile.cellText(open, 2), "NO TAX");
    EXPECT_EQ(tile.cellText(open, 3), "AED 1234.500");
    QVariantMap converted = open;
    converted.insert({{"posted", "1"}, {"posted_document_number", " PUR/26-27/0004 "}, {"is_non_tax", 0}});
    EXPECT_EQ(tile.cellText(converted, 0), "PO/1  POSTED → PUR/26-27/0004");
    EXPECT_EQ(tile.cellText(converted, 2), "TAXED");
    converted.insert("is_non_tax", QVariant()); // a flag that is not stored is neither
    EXPECT_EQ(tile.cellText(converted, 2), "—");
    converted.remove("posted_document_number");
    EXPECT_EQ(tile.cellText(converted, 0), "PO/1  POSTED");
}

} // namespace

namespace {

// The buying desks as a person with a barcode scanner works them: each key goes to whatever holds the keyboard as
// it comes, a scanner's 5 ms apart, a person's 200 ms.
class PurchaseScanTest : public PurchaseCompanyTest {
protected:
    struct Step {
        // newDocument: a click on NEW, its question (if any) answered DISCARD; save: a click on SAVE.
        enum Kind { scan, type, enter, escape, newDocument, save } kind;
        QString text;
    };

    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        const qint64 soap = addProduct("SOAP BAR", 3, 47.2, 60, 18);
        const qint64 paste = addProduct("TOOTH PASTE", 5, 30, 40, 18);
        sql::exec(db(), "UPDATE products SET barcode = '8901000000011' WHERE id = ?", {soap});
        sql::exec(db(), "UPDATE products SET barcode = '8901000000028' WHERE id = ?", {paste});
    }

    // The widget that has the keyboard: the item dialog is a sheet inside the desk's window. The offscreen platform
    // does not activate the window again after a toast or a question, so the test does what the window system would.
    QWidget* keyboard()
    {
        if (QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &shown->window;
            !window->isActiveWindow())
            QApplication::setActiveWindow(window);
        return QApplication::focusWidget();
    }

    // The desk's button captioned `text`.
    QPushButton* button(QWidget* screen, const QString& text)
    {
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    void run(const Step& step, QWidget* screen = nullptr)
    {
        if (step.kind == Step::newDocument || step.kind == Step::save) {
            QPushButton* b = button(screen, step.kind == Step::save ? step.text : QStringLiteral("NEW"));
            ASSERT_NE(b, nullptr);
            answering([b] { QTest::mouseClick(b, Qt::LeftButton); }, QStringLiteral("DISCARD"));
            QCoreApplication::processEvents();
            return;
        }
        const int gap = step.kind == Step::scan ? 5 : 200;
        now += 300; // a step begins after a pause
        for (const QChar c : step.text) {
            now += gap;
            QTest::keyClick(keyboard(), c.toLatin1());
        }
        if (step.kind != Step::type) {
            now += gap;
            QTest::keyClick(keyboard(), step.kind == Step::escape ? Qt::Key_Escape : Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }

    // The item dialog up in the desk's window.
    PurchaseItemDialog* dialog()
    {
        for (PurchaseItemDialog* open : shown->window.findChildren<PurchaseItemDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    }

    std::unique_ptr<ShownWindow> shown;
    qint64 now = 1000;
};

} // namespace

// A code scanned into the search opens its item dialog; a second code scanned over that dialog changes none of its
// fields and its Return confirms nothing there: the open line is taken as it stands and the code becomes the next
// line, the search empty again. A line that cannot be taken keeps its dialog, which names the code it did not take.
// A quantity no shop could mean (a code typed at a person's pace) is refused under the field.
TEST_F(PurchaseScanTest, ScansOverTheItemDialogBecomeLinesAndNoCodeBecomesAQuantity)
{
    const QString soap = "8901000000011", paste = "8901000000028";
    struct Case {
        const char* what;
        bool order; // the purchase-order desk, else the purchase desk
        QList<Step> steps;
        QStringList lines;    // "name × quantity" in the cart afterwards
        QString dialog;       // the item dialog left open, if any: its title, quantity and messages
        QString quantity;
        QString quantityMessage;
        QString scanMessage;
        QString toast;
    };
    const QList<Case> cases = {
        {"bill: two scans, then Enter", false, {{Step::scan, soap}, {Step::scan, paste}, {Step::enter, {}}},
         {"SOAP BAR × 1", "TOOTH PASTE × 1"}, {}, {}, {}, {}, {}},
        {"order: two scans, then Enter", true, {{Step::scan, soap}, {Step::scan, paste}, {Step::enter, {}}},
         {"SOAP BAR × 1", "TOOTH PASTE × 1"}, {}, {}, {}, {}, {}},
        {"bill: the typed quantity goes with the line", false, {{Step::scan, soap}, {Step::type, "4"}, {Step::scan, paste}},
         {"SOAP BAR × 4"}, "Item: TOOTH PASTE", "1", {}, {}, {}},
        {"bill: a line that cannot be taken keeps its dialog", false,
         {{Step::scan, soap}, {Step::type, "abc"}, {Step::scan, paste}}, {}, "Item: SOAP BAR", "abc",
         "Incoming Quantity (Units) must be a number.", "Scan \"8901000000028\" not taken: finish the open line first.", {}},
        {"order: a line that cannot be taken keeps its dialog", true,
         {{Step::scan, soap}, {Step::type, "0"}, {Step::scan, paste}}, {}, "Item: SOAP BAR", "0",
         "Ordered Quantity (Units) must be more than 0.", "Scan \"8901000000028\" not taken: finish the open line first.", {}},
        {"bill: a code typed into Quantity", false, {{Step::scan, soap}, {Step::type, paste}, {Step::enter, {}}}, {},
         "Item: SOAP BAR", paste, "Quantity 8901000000028 is far too large.", {}, {}},
        {"order: a code typed into Quantity", true, {{Step::scan, soap}, {Step::type, paste}, {Step::enter, {}}}, {},
         "Item: SOAP BAR", paste, "Quantity 8901000000028 is far too large.", {}, {}},
        {"order: the item dialog cancelled, the next scan", true, {{Step::scan, soap}, {Step::escape, {}}, {Step::scan, paste}},
         {}, "Item: TOOTH PASTE", "1", {}, {}, {}},
        {"bill: an unknown code over the dialog", false, {{Step::scan, soap}, {Step::scan, "4000000000000"}},
         {"SOAP BAR × 1"}, {}, {}, {}, {}, "Barcode not found: \"4000000000000\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown = std::make_unique<ShownWindow>();
        PurchaseDeskScreen* screen = nullptr;
        const DocumentDeskCore* desk = nullptr;
        if (c.order) {
            auto* orders = new PurchaseOrderScreen(&shown->window);
            desk = &orders->state();
            screen = orders;
        } else {
            auto* bills = new PurchaseScreen(&shown->window);
            desk = &bills->state();
            screen = bills;
        }
        screen->resize(1200, 760);
        screen->show();
        shown->window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown->window));
        QCoreApplication::processEvents(); // the load the first showing starts
        ASSERT_EQ(keyboard(), screen->searchField());
        auto* guard = screen->findChild<ScanBurstGuard*>();
        ASSERT_NE(guard, nullptr);
        guard->setClock([this] { return now; });

        for (const Step& step : c.steps)
            run(step);

        QStringList lines;
        for (const DocumentLine& line : desk->lines())
            lines << line.name + " × " + NumberText::quantity(line.quantity);
        EXPECT_EQ(lines, c.lines);
        if (c.dialog.isEmpty()) {
            EXPECT_EQ(dialog(), nullptr);
            EXPECT_EQ(screen->searchField()->text(), "");
        } else {
            ASSERT_NE(dialog(), nullptr);
            EXPECT_FALSE(dialog()->isWindow()); // a sheet in the desk's window: it takes no keys from it
            EXPECT_EQ(dialog()->windowTitle(), c.dialog);
            EXPECT_EQ(dialog()->quantityField()->text(), c.quantity);
            EXPECT_EQ(dialog()->quantityMessage()->isVisible() ? dialog()->quantityMessage()->fullText() : QString(), c.quantityMessage);
            EXPECT_EQ(dialog()->scanMessage()->isVisible() ? dialog()->scanMessage()->fullText() : QString(), c.scanMessage);
            answering([this] { dialog()->reject(); }, QStringLiteral("DISCARD")); // asked when something was typed
            EXPECT_EQ(dialog(), nullptr);
        }
        // A refusal under the quantity is not told again as a toast.
        EXPECT_EQ(DesktopToast::current() ? DesktopToast::current()->message() : QString(), c.toast);
        shown.reset();
        QCoreApplication::processEvents();
    }
}

// A scan names a product by its exact code only, at both buying desks: OF-TY01 is billed, not OF-TY01A listed first;
// a code of no product, or a part of two codes, is refused naming it and leaves the search empty, and the next scan
// is a line of its own. After NEW (its question answered DISCARD), after SAVE and after a refused SAVE the keyboard
// is in the search, so the next scan is taken there and its Return never presses NEW.
TEST_F(PurchaseScanTest, AScanNamesOnlyItsExactCodeAndTheKeyboardStaysInTheSearch)
{
    for (const auto& [name, code] : {std::pair("OIL FILTER AFTERMARKET", "OF-TY01A"), std::pair("OIL FILTER GENUINE", "OF-TY01")})
        sql::exec(db(), "UPDATE products SET item_code = ? WHERE id = ?", {code, addProduct(name, 2, 20, 36, 5)});
    const QString soap = "8901000000011", paste = "8901000000028";
    struct Case {
        const char* what;
        QList<Step> steps;
        QStringList lines;   // "name × quantity" in the cart afterwards
        QStringList refused; // the codes refused, in order
    };
    const QList<Case> cases = {
        {"an unknown code, then a known one", {{Step::scan, "4000000000008"}, {Step::scan, soap}, {Step::enter, {}}},
         {"SOAP BAR × 1"}, {"4000000000008"}},
        {"OF-TY01 beside OF-TY01A", {{Step::scan, "OF-TY01"}, {Step::enter, {}}}, {"OIL FILTER GENUINE × 1"}, {}},
        {"OF-TY01 typed in full", {{Step::type, "of-ty01"}, {Step::enter, {}}, {Step::enter, {}}}, {"OIL FILTER GENUINE × 1"}, {}},
        {"a part of two codes, then a code", {{Step::scan, "OF-TY"}, {Step::scan, paste}, {Step::enter, {}}},
         {"TOOTH PASTE × 1"}, {"OF-TY"}},
        {"NEW, then a scan", {{Step::newDocument, {}}, {Step::scan, soap}, {Step::enter, {}}}, {"SOAP BAR × 1"}, {}},
        {"NEW dropping a line, then a scan",
         {{Step::scan, soap}, {Step::enter, {}}, {Step::newDocument, {}}, {Step::scan, paste}, {Step::enter, {}}},
         {"TOOTH PASTE × 1"}, {}},
        {"SAVE refused, then a scan", {{Step::save, {}}, {Step::scan, soap}, {Step::enter, {}}}, {"SOAP BAR × 1"}, {}},
    };
    for (const bool order : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(order ? "order: " : "bill: ") + c.what);
            shown = std::make_unique<ShownWindow>();
            PurchaseDeskScreen* screen = nullptr;
            const DocumentDeskCore* desk = nullptr;
            if (order) {
                auto* orders = new PurchaseOrderScreen(&shown->window);
                desk = &orders->state();
                screen = orders;
            } else {
                auto* bills = new PurchaseScreen(&shown->window);
                desk = &bills->state();
                screen = bills;
            }
            screen->resize(1200, 760);
            screen->show();
            shown->window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&shown->window));
            QCoreApplication::processEvents(); // the load the first showing starts
            screen->findChild<ScanBurstGuard*>()->setClock([this] { return now; });
            const QString save = order ? "SAVE PURCHASE ORDER" : "SAVE";

            QStringList refused;
            for (Step step : c.steps) {
                if (step.kind == Step::save)
                    step.text = save;
                run(step, screen);
                ASSERT_FALSE(HasFatalFailure());
                if (const ToastView* toast = DesktopToast::current(); toast && toast->message().startsWith("Barcode not found")
                                                                       && !refused.contains(toast->message().section('"', 1, 1)))
                    refused << toast->message().section('"', 1, 1);
                if (step.kind != Step::type && !dialog()) {
                    EXPECT_EQ(keyboard(), screen->searchField()) << "after step " << int(step.kind);
                    EXPECT_EQ(screen->searchField()->text(), "");
                }
            }
            QStringList lines;
            for (const DocumentLine& line : desk->lines())
                lines << line.name + " × " + NumberText::quantity(line.quantity);
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(refused, c.refused);
            shown.reset();
            QCoreApplication::processEvents();
        }
    }
}
