#include "desk_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/invoice_desk_pane.h"
#include "presentation/widgets/field_message.h"
#include "presentation/sales/invoice_line_dialogs.h"
#include "support/widget_helpers.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QLineEdit>
#include <QTest>

namespace {

class BillingScreenTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        setProfile({{"tax_enabled", 1}});
        receive(addProduct("Brake Pad", 100, 150, {{"tax_percent", 12.0}}), 10, "2026-01-02T09:00:00.000");
        receive(addProduct("Oil Filter", 50, 80, {{"tax_percent", 18.0}}), 10, "2026-01-02T09:00:00.000");
        screen = new BillingScreen(&shown.window);
        screen->resize(1200, 800);
        screen->show();
        shown.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        QCoreApplication::processEvents(); // the load that the first showing starts
        ASSERT_FALSE(screen->state().isLoading());
        // The tests type at a person's pace unless they scan.
        screen->findChild<ScanBurstGuard*>()->setClock([at = qint64(0)]() mutable { return at += 200; });
    }
    // The widget that has the keyboard. The offscreen platform does not activate a dialog window when it opens,
    // nor the window below it when it closes, so the test does what the window system would.
    QWidget* keyboard()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = modal ? modal : &shown.window;
        if (!window->isActiveWindow())
            QApplication::setActiveWindow(window);
        return QApplication::focusWidget();
    }
    void type(const QString& text) { QTest::keyClicks(keyboard(), text); }
    void press(Qt::Key key) { QTest::keyClick(keyboard(), key); }
    // The quantity dialog, shown as a sheet inside the desk's window.
    QuantityAndPriceDialog* dialog()
    {
        for (auto* open : shown.window.findChildren<QuantityAndPriceDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    }

    ShownWindow shown;
    BillingScreen* screen = nullptr;
};

// A selling price stored with more decimals than prices are kept (a file from before that rule) is never billed as some
// other figure: the product is refused when it is picked from the catalogue or named by its code, the refusal naming it
// and the product form; no line dialog opens.
TEST_F(BillingScreenTest, AProductWhosePriceIsStoredFinerThanKeptIsRefusedWhenPickedOrScanned)
{
    receive(addProduct("Seal Kit", 50, 99.9996, {{"item_code", "SK-1"}}), 10, "2026-01-02T09:00:00.000");
    screen->state()._loadBillingScreenData();
    const QString refusal = QStringLiteral("\"Seal Kit\" not taken: its selling price is stored as ₹ 99.9996, with more than 3 "
                                           "decimals. Correct it in the product form (PRODUCTS / ITEMS).");
    for (const char* typed : {"seal", "SK-1"}) { // a part of its name, then its code in full
        SCOPED_TRACE(typed);
        screen->searchField()->clear();
        screen->searchField()->setFocus();
        type(typed);
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog(), nullptr);
        QStringList told;
        for (const ToastView* toast : DesktopToast::shown())
            told << toast->message();
        EXPECT_TRUE(told.contains(refusal)) << told.join(" | ").toStdString();
    }
    EXPECT_TRUE(screen->state().lines().isEmpty());
}

} // namespace

TEST_F(BillingScreenTest, CashierEntersAndTotalsAnInvoiceWithTheKeyboard)
{
    ASSERT_EQ(keyboard(), screen->searchField());
    type("brake");
    press(Qt::Key_Return);
    ASSERT_NE(dialog(), nullptr);
    ASSERT_EQ(keyboard(), dialog()->quantityField());
    type("3"); // replaces the proposed 1
    press(Qt::Key_Return);
    ASSERT_EQ(screen->state().lines().size(), 1);

    // Back in the search field: the next item, with a refused quantity first.
    ASSERT_EQ(keyboard(), screen->searchField());
    type("oil");
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_NE(dialog(), nullptr);
    type("abc");
    press(Qt::Key_Return);
    EXPECT_EQ(dialog()->quantityMessage()->fullText(), "Quantity \"abc\" is not a number."); // under the field
    EXPECT_EQ(screen->state().lines().size(), 1);
    dialog()->quantityField()->selectAll();
    type("2");
    press(Qt::Key_Tab); // the price field, its text selected
    type("75");
    press(Qt::Key_Return);
    ASSERT_EQ(screen->state().lines().size(), 2);

    // Tab through the invoice pane to the discount: Amount, 30.
    InvoiceDeskPane* pane = screen->pane();
    for (int i = 0; i < 20 && keyboard() != pane->discountTypeBox(); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(keyboard(), pane->discountTypeBox());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(screen->state().discountType(), "AMOUNT");
    press(Qt::Key_Tab);
    type("30");

    // 3 × 150 at 12 % and 2 × 75 at 18 %, 30 off spread 22.50 / 7.50: CGST and SGST of 427.50 at 6 % (25.65 each)
    // and of 142.50 at 9 % (12.825, 12.83 each as a calculator rounds).
    EXPECT_EQ(pane->totalsText().toStdString(), "Sub-Total Excl. Tax: ₹ 600.00\nDiscount: - ₹ 30.00\nTaxable Value: ₹ 570.00\n"
                                                "Tax Component Split (INDIAN_GST): ₹ 76.96\nGRAND TOTAL: ₹ 646.96");

    // Enter on a cart line edits it; Delete removes it.
    pane->cartView()->setFocus();
    press(Qt::Key_Delete);
    EXPECT_EQ(screen->state().lines().size(), 1);
}

TEST_F(BillingScreenTest, CustomerIsPickedWithTheKeyboardAndDecidesTheSettlementChips)
{
    addCustomer(100001, "SRI MURUGAN STORES");
    addCustomer(100002, "ALPHA AGENCIES");
    screen->pane()->newButton()->click(); // the picker offers the customers of the last load
    InvoiceDeskPane* pane = screen->pane();
    pane->customerButton()->setFocus();
    press(Qt::Key_Space);
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    type("murugan");
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(screen->state().selectedPartyCode(), 100001);
    EXPECT_EQ(screen->state().paymentMode(), "CREDIT");
    EXPECT_EQ(pane->customerButton()->text(), "SRI MURUGAN STORES");
    EXPECT_TRUE(pane->chip("CREDIT")->isChecked());
    EXPECT_FALSE(pane->chip("CASH")->isEnabled());
    EXPECT_FALSE(pane->chip("UPI")->isEnabled());
}

TEST_F(BillingScreenTest, AnAmpersandInTheCustomersNameIsShownNotTakenAsAMnemonic)
{
    addCustomer(100001, "CHENNAI LIGHTS & FANS");
    screen->pane()->newButton()->click();
    InvoiceDeskPane* pane = screen->pane();
    pane->customerButton()->setFocus();
    press(Qt::Key_Space);
    type("chennai");
    press(Qt::Key_Return);
    ASSERT_EQ(screen->state().selectedPartyCode(), 100001);
    const QString label = pane->customerButton()->text();
    EXPECT_EQ(label, "CHENNAI LIGHTS && FANS") << "shown as \"CHENNAI LIGHTS & FANS\"";
    EXPECT_TRUE(QKeySequence::mnemonic(label).isEmpty()) << "no Alt+F to the button";
}

TEST_F(BillingScreenTest, ACatalogueKeystrokeRedrawsNeitherTheCartNorTheTotals)
{
    screen->state()._commitItemToCartTray(screen->state().catalogue()->row(0), -1, 1, {}, 150);
    QSignalSpy cartResets(screen->pane()->cartView()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy catalogueResets(screen->catalogueView()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&screen->state(), &InvoiceDeskState::changed);
    screen->searchField()->setFocus();
    type("oil");
    EXPECT_EQ(cartResets.count(), 0);
    EXPECT_GE(catalogueResets.count(), 1);
    for (const QList<QVariant>& change : changes)
        EXPECT_EQ(change[0].value<DocumentDeskCore::Changes>(), DocumentDeskCore::Catalogue);
}

TEST_F(BillingScreenTest, DiscountCurrencyAndPercentStayBesideTheFieldWhileTyping)
{
    InvoiceDeskPane* pane = screen->pane();
    const struct {
        const char* type;
        bool prefix, suffix;
    } cases[] = {{"AMOUNT", true, false}, {"PERCENT", false, true}, {"NONE", false, false}};
    // Switching the type moves and resizes the field not at all.
    std::optional<QRect> placed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        screen->state().setDiscountType(c.type);
        pane->discountField()->setFocus();
        QTest::keyClicks(pane->discountField(), "12");
        EXPECT_EQ(pane->discountField()->text(), "12");
        EXPECT_EQ(pane->discountPrefix()->isVisible(), c.prefix);
        EXPECT_EQ(pane->discountSuffix()->isVisible(), c.suffix);
        EXPECT_TRUE(pane->discountField()->placeholderText().isEmpty());
        QCoreApplication::processEvents();
        const QRect at(pane->discountField()->mapTo(pane, QPoint(0, 0)), pane->discountField()->size());
        EXPECT_EQ(at, placed.value_or(at));
        placed = at;
    }
    EXPECT_EQ(pane->discountPrefix()->text(), "₹");
    EXPECT_EQ(pane->discountSuffix()->text(), "%");
}

// The discount row of the totals is there before a discount is typed (a dash), so the first digit typed moves neither
// the field being typed in nor the totals.
TEST_F(BillingScreenTest, TheFirstDigitOfADiscountMovesNothing)
{
    type("brake");
    press(Qt::Key_Return);
    ASSERT_NE(dialog(), nullptr);
    press(Qt::Key_Return);
    ASSERT_EQ(screen->state().lines().size(), 1);
    InvoiceDeskPane* pane = screen->pane();
    screen->state().setDiscountType("AMOUNT");
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->totalsText().contains("Discount: —"));
    const auto at = [pane](QWidget* widget) { return QRect(widget->mapTo(pane, QPoint(0, 0)), widget->size()); };
    const QRect field = at(pane->discountField());
    const QRect save = at(pane->saveButton());
    pane->discountField()->setFocus();
    QTest::keyClicks(pane->discountField(), "5");
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->totalsText().contains("Discount: - ₹ 5.00"));
    EXPECT_EQ(at(pane->discountField()), field);
    EXPECT_EQ(at(pane->saveButton()), save);
    QTest::keyClick(pane->discountField(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(at(pane->discountField()), field);
}

// A scan in the search opens the item's quantity dialog, as a sheet in the desk's window (no window of its own to
// take the keyboard while it appears). A second scan before that dialog is answered, typed into Quantity at once, is
// not taken as a quantity: the open line is taken as it stands and the second code becomes the next line (its own
// dialog), whatever its characters. After each line the search is empty, with the focus, for the next scan.
TEST_F(BillingScreenTest, ASecondScanWhileTheQuantityDialogIsOpenBecomesTheNextLine)
{
    sql::exec(db(), "UPDATE products SET barcode = '8901000000011', item_code = 'WB-24' WHERE name = 'Brake Pad'");
    sql::exec(db(), "UPDATE products SET barcode = '8901000000028', item_code = 'BF-DOT4' WHERE name = 'Oil Filter'");
    screen->state()._loadBillingScreenData();
    auto* guard = screen->findChild<ScanBurstGuard*>();
    ASSERT_NE(guard, nullptr);
    qint64 now = 1000;
    guard->setClock([&now] { return now; });
    // Each key to whatever holds the keyboard as it comes, 5 ms apart; capitals with Shift, as a scanner types them.
    const auto scan = [&](const QString& code) {
        for (const QChar c : code) {
            now += 5;
            QTest::keyClick(keyboard(), c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += 5;
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();

    struct Case {
        const char* what;
        QString first;
        QString second;
    };
    const QList<Case> cases = {
        {"digit codes", "8901000000011", "8901000000028"},
        {"part codes typed with Shift", "WB-24", "BF-DOT4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->state()._handleManualClearAndNewSession(); // the next invoice (NEW, without its question)
        ASSERT_TRUE(screen->state().lines().isEmpty());
        ASSERT_EQ(keyboard(), screen->searchField());

        scan(c.first);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_FALSE(dialog()->isWindow());
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore); // no window of its own
        EXPECT_EQ(dialog()->windowTitle(), "Item: Brake Pad");
        EXPECT_EQ(keyboard(), dialog()->quantityField()); // at once
        scan(c.second);
        ASSERT_EQ(screen->state().lines().size(), 1);
        EXPECT_EQ(screen->state().lines().at(0).name, "Brake Pad");
        EXPECT_EQ(screen->state().lines().at(0).quantity, 1);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->windowTitle(), "Item: Oil Filter");
        EXPECT_EQ(dialog()->quantityField()->text(), "1");
        now += 300;
        press(Qt::Key_Return); // the person's Enter takes the second line
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog(), nullptr);
        ASSERT_EQ(screen->state().lines().size(), 2);
        EXPECT_EQ(screen->state().lines().at(1).name, "Oil Filter");
        EXPECT_EQ(screen->searchField()->text(), "");
        EXPECT_EQ(keyboard(), screen->searchField());
    }

    // A code of no product, scanned over an open dialog: the open line is taken, the code refused by name, and
    // nothing of it stays in the search.
    scan("8901000000011");
    ASSERT_NE(dialog(), nullptr);
    scan("4000000000000");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screen->state().lines().at(0).quantity, 2);
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message(), "Barcode not found: \"4000000000000\"");
    EXPECT_EQ(screen->searchField()->text(), "");
    // The same code scanned into the search itself.
    scan("4000000000001");
    EXPECT_EQ(DesktopToast::current()->message(), "Barcode not found: \"4000000000001\"");
    EXPECT_EQ(screen->searchField()->text(), "");
    EXPECT_EQ(keyboard(), screen->searchField());
}

// A price held with three decimals in a two-decimal company reads as held wherever the rate shows: the catalogue,
// the line dialog and the cart; the line's amount and the totals keep the company's decimals, so the line reads
// "₹ 99.995 × 2 = ₹ 199.99".
TEST_F(BillingScreenTest, APriceHeldWithMoreDecimalsReadsAsHeldAndTheLineAddsUp)
{
    receive(addProduct("Seal Kit", 50, 99.995), 10, "2026-01-02T09:00:00.000");
    screen->state()._loadBillingScreenData();
    type("seal");
    const QAbstractItemModel* catalogue = screen->catalogueView()->model();
    ASSERT_EQ(catalogue->rowCount(), 1);
    EXPECT_EQ(catalogue->headerData(1, Qt::Horizontal).toString(), "PRICE");
    EXPECT_EQ(catalogue->index(0, 1).data().toString(), "₹ 99.995");
    press(Qt::Key_Return);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->priceField()->text(), "99.995");
    type("2");
    press(Qt::Key_Return);
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_DOUBLE_EQ(screen->state().lines().first().price, 99.995);

    const QAbstractItemModel* cart = screen->pane()->cartView()->model();
    EXPECT_EQ(cart->index(0, InvoiceCartModel::priceColumn).data().toString(), "₹ 99.995");
    EXPECT_EQ(cart->index(0, InvoiceCartModel::totalColumn).data().toString(), "₹ 199.99");
    EXPECT_TRUE(screen->pane()->totalsText().startsWith("Sub-Total Excl. Tax: ₹ 199.99\n"));
}

// A scan names a product by its exact code only (barcode or item code, any case): OF-TY01 is the genuine filter, not
// the aftermarket OF-TY01A listed first; a part of two codes (MCB) is refused by name and leaves the search empty. A
// code typed in full with Enter names its product too, while a person's Enter on a part of a name opens the first
// product listed, as before. Text a person left in the search does not join a scan, and Escape empties the search.
TEST_F(BillingScreenTest, AScanNamesOnlyTheProductOfItsExactCode)
{
    for (const auto& [name, code, price] : {std::tuple("Oil Filter Aftermarket", "OF-TY01A", 21.60), std::tuple("Oil Filter Genuine", "OF-TY01", 36.0),
                                            std::tuple("MCB 16A", "MCB-16", 120.0), std::tuple("MCB 32A", "MCB-32", 140.0)})
        receive(addProduct(name, price / 2, price, {{"item_code", code}}), 10, "2026-01-02T09:00:00.000");
    screen->state()._loadBillingScreenData();
    qint64 now = 1000;
    screen->findChild<ScanBurstGuard*>()->setClock([&now] { return now; });
    const auto keys = [&](const QString& text, int gapMs) {
        for (const QChar c : text) {
            now += gapMs;
            QTest::keyClick(keyboard(), c.toLatin1(), c.isUpper() || c == '-' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += gapMs;
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    struct Case {
        const char* what;
        QString leftInSearch; // typed by a person before, without Enter
        QString keys;
        int gapMs; // 3: a scanner; 300: a person
        QString opened; // the dialog's title; none: refused
        QString search; // what the search shows after
    };
    const QList<Case> cases = {
        {"OF-TY01 scanned", {}, "OF-TY01", 3, "Item: Oil Filter Genuine", "OF-TY01"},
        {"of-ty01 typed in full", {}, "of-ty01", 300, "Item: Oil Filter Genuine", "of-ty01"},
        {"MCB scanned: a part of two codes", {}, "MCB", 3, {}, {}},
        {"MCB typed: the first listed", {}, "MCB", 300, "Item: MCB 16A", "MCB"},
        {"a scan over text a person left", "bra", "OF-TY01", 3, "Item: Oil Filter Genuine", "OF-TY01"},
    };
    const auto refusals = [] {
        QStringList said;
        for (const ToastView* toast : DesktopToast::shown())
            if (toast->message().startsWith("Barcode not found"))
                said << toast->message();
        return said;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList refusedBefore = refusals();
        screen->searchField()->clear();
        screen->searchField()->setFocus();
        for (const QChar ch : c.leftInSearch) {
            now += 300;
            QTest::keyClick(keyboard(), ch.toLatin1());
        }
        now += 400;
        keys(c.keys, c.gapMs);
        EXPECT_EQ(dialog() ? dialog()->windowTitle() : QString(), c.opened);
        EXPECT_EQ(screen->searchField()->text(), c.search);
        EXPECT_EQ(refusals(), refusedBefore + (c.opened.isEmpty() ? QStringList{"Barcode not found: \"MCB\""} : QStringList{}));
        if (dialog())
            dialog()->reject();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(screen->state().lines().isEmpty());

    screen->searchField()->setFocus();
    QTest::keyClicks(keyboard(), "oil");
    press(Qt::Key_Escape);
    EXPECT_EQ(screen->searchField()->text(), "");
    EXPECT_EQ(keyboard(), screen->searchField());
}
