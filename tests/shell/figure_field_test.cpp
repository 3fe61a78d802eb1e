#include "purchasing/purchase_fixture.h"

#include "core/number_text.h"
#include "presentation/accounting/journal_dialogs.h"
#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_style.h"
#include "presentation/masters/inventory_screen.h"
#include "presentation/purchasing/purchase_return_screen.h"
#include "presentation/sales/sales_return_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/field_message.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QWindow>


namespace {

class FigureFieldTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        addCustomer(100001, "ANIL KUMAR");
        soap = addProduct("SOAP BAR", 100, 30, 42);
    }
    qint64 soap = 0;
};

// What a person reads beside a field: its caption, else its placeholder, else its name.
QString caption(const QLineEdit* field)
{
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() && (label->buddy() == field || label->buddy()->isAncestorOf(field)))
            return label->text();
    return field->placeholderText().isEmpty() ? field->objectName() : field->placeholderText();
}

// Typed key by key where the keyboard is, as a person types (a table's first key opens the cell's editor).
void typeAtFocus(const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QCoreApplication::processEvents();
    }
}

// The fields under `root` a person can type in that show a figure now: the figure they were given.
QList<QLineEdit*> shownFigures(QWidget* root)
{
    QList<QLineEdit*> found;
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly() && NumberText::read(field->text()))
            found << field;
    return found;
}

void clickCentre(QLineEdit* field)
{
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QCoreApplication::processEvents();
}

// Clicked into as a person does (once to enter it, once more while it has the keyboard), "50" typed: the field reads
// 50, whatever it showed and wherever the click put the caret.
void expectTypedReplacesGiven(QLineEdit* field, int clicks)
{
    const QString given = field->text();
    ASSERT_TRUE(NumberText::read(given)) << caption(field).toStdString() << " shows no figure: \"" << given.toStdString() << '"';
    for (int i = 0; i < clicks; ++i)
        clickCentre(field);
    ASSERT_TRUE(field->hasFocus()) << caption(field).toStdString();
    QTest::keyClicks(field, QStringLiteral("50"));
    EXPECT_EQ(field->text().toStdString(), "50") << caption(field).toStdString() << " showed \"" << given.toStdString() << '"';
}

class Desk {
public:
    Desk()
    {
        stack.resize(1280, 720);
        AppStyle::apply(&stack);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QWidget);
        stack.show();
    }
    ~Desk() { AppNavigator::attach(nullptr); }
    QWidget* open(const QString& id)
    {
        stack.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&stack));
        QWidget* screen = ScreenRegistry::create(id);
        AppNavigator::push(screen);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(); // the first load, queued by the first show
        stack.windowHandle()->requestActivate(); // offscreen, a toast the load showed takes the activation
        QCoreApplication::processEvents();
        return screen;
    }
    void close() { AppNavigator::setRoot(new QWidget); }
    QStackedWidget stack;
};

// Every figure a page shows when it opens takes what is typed in its place, entered by a click and clicked again
// while it has the keyboard: no "9520.00" for 952 typed before a shown "0.00", no "18.012" for 12 typed after "18.0".
TEST_F(FigureFieldTest, EveryShownFigureTakesWhatIsTypedWhereverItIsClicked)
{
    Desk desk;
    // Fields that show digits but hold no figure.
    const QStringList notFigures = {QStringLiteral("Contact Phone Number")};
    QStringList seen;
    for (const QString& id : ScreenRegistry::knownIds()) {
        if (!ScreenRegistry::available(id) || ScreenRegistry::entry(id).popup)
            continue;
        SCOPED_TRACE(id.toStdString());
        QWidget* screen = desk.open(id);
        for (QLineEdit* field : shownFigures(screen)) {
            if (notFigures.contains(caption(field)))
                continue;
            seen << id + QLatin1Char(':') + caption(field);
            const QString given = field->text();
            for (int clicks : {1, 2}) {
                field->setText(given); // the given figure back, as the program puts it
                field->clearFocus();
                QCoreApplication::processEvents();
                SCOPED_TRACE(clicks);
                expectTypedReplacesGiven(field, clicks);
            }
        }
        desk.close();
    }
    // The walk reaches the figures the pages open with.
    for (const char* expected : {"CashReceiptScreen:", "CashPaymentScreen:", "JournalVoucherScreen:", "InventoryScreen:",
                                 "ServiceInvoiceScreen:", "ConfigurationScreen:"})
        EXPECT_TRUE(seen.filter(QString::fromLatin1(expected)).size() > 0) << expected << " in " << seen.join(", ").toStdString();
}

// A pick that hands the keyboard to an amount leaves its "0.00" selected; a click into it then keeps it selected, so
// 50 typed is 50, not 500.00.
TEST_F(FigureFieldTest, AnAmountClickedAfterThePickThatHandedItTheKeyboardTakesWhatIsTyped)
{
    Desk desk;
    auto* screen = static_cast<MultiJournalVoucherScreen*>(desk.open("MultiJournalVoucherScreen"));
    const auto pick = [&](const char* search) {
        screen->accountField()->setFocus();
        QTest::keyClick(screen->accountField(), Qt::Key_Return);
        auto* picker = screen->findChild<JournalAccountPickerDialog*>();
        ASSERT_NE(picker, nullptr);
        QTest::keyClicks(picker->searchField(), search);
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        desk.stack.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&desk.stack));
        ASSERT_EQ(QApplication::focusWidget(), screen->amountEdit());
    };
    // A first line: the amount of the next one shows 0.00.
    pick("cash");
    QTest::keyClicks(screen->amountEdit(), "300");
    screen->lineNarrationEdit()->setFocus();
    QTest::keyClick(screen->lineNarrationEdit(), Qt::Key_Return);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 1);
    pick("bank");
    EXPECT_EQ(screen->amountEdit()->selectedText().toStdString(), "0.00");
    expectTypedReplacesGiven(screen->amountEdit(), 1);
    desk.close();
}

// The product form takes a tax percent from 0 to 100, as the product import does; beyond, the figure typed is refused
// under the field and nothing is saved.
TEST_F(FigureFieldTest, TheProductFormRefusesATaxPercentBeyond0To100UnderTheField)
{
    using F = InventoryScreenState;
    Desk desk;
    auto* products = static_cast<InventoryScreen*>(desk.open("InventoryScreen"));
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {{"150", "\"150\" is above the largest accepted, 100 %"}, {"-1", "\"-1\" is below the smallest accepted, 0 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        products->state().setField(F::ProductName, "Gear Oil");
        products->state().setField(F::ItemCode, "GO-1");
        products->state().setField(F::HsnCode, "2710");
        QLineEdit* tax = products->fieldEdit(F::TaxPercent);
        tax->clearFocus();
        clickCentre(tax);
        QTest::keyClicks(tax, QString::fromLatin1(c.typed));
        ASSERT_EQ(tax->text(), QString::fromLatin1(c.typed));
        products->saveButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM products WHERE item_code = 'GO-1'").toInt(), 0) << "saved";
        // The field's cell: its caption, the field, then the line under it that tells a refusal.
        const QList<QLabel*> labels = tax->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(static_cast<const FieldMessage*>(labels.last())->fullText().toStdString(), c.refusal);
    }
    desk.close();
}

// A return quantity typed with a sign or a letter is refused under the lines, naming the product and what was typed,
// never taken as another figure ("-2" as 2, "1O" as 10).
TEST_F(FigureFieldTest, AReturnQuantityThatIsNoFigureIsRefusedUnderTheLinesNamingTheProduct)
{
    const qint64 gear = addProduct("GEAR", 0, 50, 70, 18);
    InventoryQueries::executePurchaseAndAddStock(bill({line(gear, "GEAR", 3, 100, 18)}, "CREDIT", localSupplier, std::nullopt));
    sell({cartLine(gear, "GEAR", 1, 100, 18)}, "CREDIT", 100001);
    const struct {
        const char* screen;
        const char* party;
    } desks[] = {{"SalesReturnScreen", "ANIL"}, {"PurchaseReturnScreen", "CHENNAI"}};
    for (const auto& d : desks) {
        for (const char* typed : {"-2", "2-", "1O"}) {
            SCOPED_TRACE(std::string(d.screen) + " " + typed);
            Desk desk;
            QWidget* screen = desk.open(d.screen);
            auto* accounts = screen->findChildren<QListWidget*>().at(0);
            auto* documents = screen->findChildren<QListWidget*>().at(1);
            auto* lines = screen->findChild<QTableWidget*>();
            if (auto* sales = qobject_cast<SalesReturnScreen*>(screen))
                sales->state().setAccountSearchText(d.party);
            else
                static_cast<PurchaseReturnScreen*>(screen)->state().setAccountSearchText(d.party);
            ASSERT_EQ(accounts->count(), 1);
            accounts->setFocus();
            accounts->setCurrentRow(0);
            QTest::keyClick(accounts, Qt::Key_Return);
            ASSERT_EQ(documents->count(), 1);
            documents->setCurrentRow(0);
            QTest::keyClick(documents, Qt::Key_Return);
            ASSERT_EQ(lines->rowCount(), 1);
            lines->setFocus();
            lines->setCurrentCell(0, 2);
            typeAtFocus(QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor commits
            QCoreApplication::processEvents(); // the quantity is applied once it has closed
            EXPECT_EQ(lines->item(0, 2)->text(), "0");
            const auto* message = screen->findChild<FieldMessage*>(QStringLiteral("quantityRefusal"));
            ASSERT_NE(message, nullptr);
            const QString refusal = message->fullText();
            EXPECT_TRUE(refusal.contains("GEAR")) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(typed))) << refusal.toStdString();
            desk.close();
        }
    }
}

} // namespace
