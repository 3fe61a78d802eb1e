// Every line dialog refuses a quantity or price that is not a number above 0, or that the postings would refuse,
// under the field it is about, stays open with what was typed, and takes nothing into its document.
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/key_focus.h"
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/jobs/material_issue_screen_state.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/purchasing/purchase_order_screen_state.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/quotations/item_capture_dialog.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/service_billing/service_line_edit_dialog.h"
#include "presentation/widgets/field_message.h"
#include "presentation/sales/invoice_line_dialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <memory>

namespace {

// A line dialog as the table drives it: its fields, the messages under them, its confirm and the lines of its
// document.
struct LineDialog {
    QDialog* dialog = nullptr;
    QLineEdit* quantity = nullptr;
    QLineEdit* price = nullptr; // none: the dialog has no price
    // Each message belongs to the field of the same name, so priceMessage is null whenever price
    // is null.
    FieldMessage* quantityMessage = nullptr;
    FieldMessage* priceMessage = nullptr;
    // Calls the dialog's own confirming method directly, so the table does not depend on button
    // captions.
    std::function<void()> confirm;
    // Gives a number that must stay the same when a line is refused. For most dialogs it is the
    // line count, but two entries encode a quantity in it because they edit an existing line.
    std::function<int()> lines;
};

class LineDialogRefusal : public TradingCompanyTest {
protected:
    QList<QPair<ToastType, QString>> reports;
    // The lambda holds this and appends to reports, so the list is declared first: it is then
    // built before the report that writes to it and destroyed after it.
    FunctionReport report{[this](ToastType type, const QString& message) { reports.append({type, message}); }};
};

TEST_F(LineDialogRefusal, EveryLineDialogSaysUnderTheFieldWhyAQuantityOrPriceIsRefused)
{
    // The product is added before the screen states load, so that it is in their catalogues as the
    // first row. The whole database row is fetched as well, because the issue and quotation
    // dialogs take a row instead of a catalogue entry.
    const qint64 gear = addProduct("GEAR", 5, 10, 20);
    const QVariantMap gearRow = sql::row(db(), "SELECT * FROM products WHERE id = ?", {gear}).value();
    ShownWindow shown;

    BillingScreenState invoice;
    invoice.setUserReport(&report);
    invoice._loadBillingScreenData();
    PurchaseOrderScreenState order;
    order.setUserReport(&report);
    order._loadPurchaseOrderDependencies();
    MaterialIssueScreenState issue;
    issue.setUserReport(&report);
    QuotationScreenState quotation;
    quotation.setUserReport(&report);
    quotation._loadMasterAndHistoryData();
    // The service dialog edits a line handed to it and has no screen state behind it here. The
    // variable edited plays the document's part and is written only when the dialog is accepted.
    ServiceLine serviceLine;
    serviceLine.description = "Overhaul";
    serviceLine.quantity = 2;
    serviceLine.rate = 12.5;
    ServiceLine edited;

    const struct {
        const char* name;
        // Builds a new dialog on each call, so text and messages from one typed case cannot reach
        // the next. The lambdas refer to the states above, which outlive the dialogs made in the
        // loop.
        std::function<LineDialog()> open;
    } dialogs[] = {
        {"sales: add to cart",
         [&] {
             auto* dialog = new QuantityAndPriceDialog(&shown.window, invoice, invoice.catalogue()->row(0));
             return LineDialog{dialog, dialog->quantityField(), dialog->priceField(), dialog->quantityMessage(), dialog->priceMessage(),
                               [dialog] { dialog->addToCart(); }, [&] { return int(invoice.lines().size()); }};
         }},
        {"sales: change a cart line",
         [&] {
             invoice._handleManualClearAndNewSession();
             invoice._commitItemToCartTray(invoice.catalogue()->row(0), -1, 1, QString(), 20);
             auto* dialog = new CartItemModificationDialog(&shown.window, invoice, 0);
             return LineDialog{dialog, dialog->quantityField(), dialog->priceField(), dialog->quantityMessage(), dialog->priceMessage(),
                               [dialog] { dialog->updateLine(); },
                               [&] { return int(invoice.lines().size()) * 1000 + int(invoice.lines().value(0).quantity); }};
         }},
        {"purchase order: add an item",
         [&] {
             // The dialog hands the typed texts to the callback and gets back the order state's
             // answer, so the order decides whether the item is taken.
             auto* dialog = new PurchaseItemDialog(&shown.window, {"Ordered Quantity (Units)", "Estimated Rate Per Unit", "ADD TO ORDER", {}, {}, {}},
                                                   order.catalogue()->at(0), order.currency(),
                                                   [&](const CatalogueProduct& item, const QString& quantity, const QString& rate) {
                                                       return order._addItemToOrderCart(item, quantity, rate);
                                                   });
             return LineDialog{dialog, dialog->quantityField(), dialog->costField(), dialog->quantityMessage(), dialog->priceMessage(),
                               [dialog] { dialog->confirm(); }, [&] { return int(order.lines().size()); }};
         }},
        {"material issue: quantity to issue",
         [&] {
             auto* dialog = new IssueQuantityDialog(issue, gearRow, &shown.window);
             return LineDialog{dialog, dialog->quantityField(), nullptr, dialog->quantityMessage(), nullptr,
                               [dialog] { dialog->addToTray(); }, [&] { return int(issue.tray().size()); }};
         }},
        {"quotation: item capture",
         [&] {
             auto* dialog = new ItemCaptureDialog(&shown.window, quotation, gearRow);
             return LineDialog{dialog, dialog->quantityField(), dialog->rateField(), dialog->quantityMessage(), dialog->priceMessage(),
                               [dialog] { dialog->addToCart(); }, [&] { return int(quotation.lines().size()); }};
         }},
        {"service invoice: edit a line",
         [&] {
             auto* dialog = new ServiceLineEditDialog(&shown.window, serviceLine, CompanyCurrency{"₹", 2, true}, &report);
             // The line is copied out on accepted, which is how a caller of this dialog receives
             // it. With the dialog as context object, the connection ends when the dialog is
             // destroyed.
             QObject::connect(dialog, &QDialog::accepted, dialog, [&edited, dialog] { edited = dialog->line(); });
             return LineDialog{dialog, dialog->quantityField(), dialog->rateField(), dialog->quantityMessage(), dialog->priceMessage(),
                               [dialog] { dialog->confirm(); }, [&] { return int(edited.quantity); }};
         }},
    };
    const struct {
        const char* quantity;
        const char* price;
        // Tells which field must carry the message. The other field of the row holds an acceptable
        // value, so a message under it would be wrong.
        bool priceAtFault;
    } typed[] = {
        {"-5", "20", false}, {"0", "20", false}, {"abc", "20", false},
        {"1", "-1", true},   {"1", "0", true},   {"1", "x", true},
        // Beyond what the postings hold: a barcode scanned as a quantity, a price finer than a screen shows it, a
        // price no company's figures hold.
        {"8901000000028", "20", false}, {"1", "99.9996", true}, {"1", "10000000000000", true},
    };
    for (const auto& d : dialogs) {
        for (const auto& t : typed) {
            SCOPED_TRACE(std::string(d.name) + ": " + t.quantity + " at " + t.price);
            const LineDialog line = d.open();
            // A dialog without a price cannot show a price fault, so the row is skipped. It is
            // deleted by hand here because the owning pointer is created only below.
            if (t.priceAtFault && !line.price) {
                delete line.dialog;
                continue;
            }
            std::unique_ptr<QDialog> owner(line.dialog);
            // The unique_ptr owns the dialog from here. Left on, this attribute would let a
            // closing dialog delete itself, and the pointer would then delete it a second time.
            line.dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            line.dialog->show();
            // Compares addresses to find the first row of the table, so the tab order is checked
            // once for each dialog and not again for each typed value.
            if (&t == &typed[0]) {
                // Tab from the last field reaches the button that takes the line, never CANCEL or REMOVE ITEM.
                const QList<QWidget*> stops = tabStops(line.dialog);
                // Ends as the index of the last field among the tab stops, so the stop after it is
                // the one Tab reaches next. If that index lies past the end, value() returns null
                // and the ASSERT reports it.
                qsizetype last = -1;
                for (qsizetype i = 0; i < stops.size(); ++i)
                    if (KeyFocus::isField(stops[i]))
                        last = i;
                auto* next = qobject_cast<QAbstractButton*>(stops.value(last + 1));
                ASSERT_NE(next, nullptr);
                EXPECT_FALSE(KeyFocus::isLeaving(next)) << next->text().toStdString();
                EXPECT_THAT(next->text().toStdString(), ::testing::Not(::testing::AnyOf("CANCEL", "REMOVE ITEM")));
            }
            // Read after open(), because opening the cart line dialog resets the cart, and before
            // confirm(), which must not change it.
            const int before = line.lines();
            line.quantity->setText(QString::fromLatin1(t.quantity));
            if (line.price)
                line.price->setText(QString::fromLatin1(t.price));
            // Where the fields and buttons stand: a message coming under a field moves none of them.
            const auto places = [&line] {
                // Positions are mapped to the dialog, so widgets nested in different containers
                // share one frame. The size is recorded too, which means a field that shrinks to
                // make room for its message counts as moved.
                QList<QRect> at;
                for (QWidget* widget : line.dialog->findChildren<QWidget*>())
                    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPushButton*>(widget))
                        at << QRect(widget->mapTo(line.dialog, QPoint(0, 0)), widget->size());
                return at;
            };
            // Pending layout work is finished before the first measurement and again after
            // confirm(). Without that both lists could hold the old geometry, and a shift caused
            // by the message would go unnoticed.
            QCoreApplication::processEvents();
            const QList<QRect> placed = places();
            line.confirm();
            QCoreApplication::processEvents();
            EXPECT_EQ(places(), placed);
            EXPECT_NE(line.dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(line.dialog->isVisible());
            EXPECT_EQ(line.lines(), before);
            // The faulty field's message must speak and the other must stay silent. For the issue
            // dialog quiet is null, as it has no price message, hence the check below.
            FieldMessage* said = t.priceAtFault ? line.priceMessage : line.quantityMessage;
            FieldMessage* quiet = t.priceAtFault ? line.quantityMessage : line.priceMessage;
            EXPECT_FALSE(said->fullText().isEmpty());
            EXPECT_TRUE(said->isVisible());
            if (quiet) {
                EXPECT_TRUE(quiet->fullText().isEmpty()) << quiet->fullText().toStdString();
            }
            EXPECT_EQ(line.quantity->text(), QString::fromLatin1(t.quantity)); // what was typed stays

            // Correcting the value takes the refusal away as it is typed.
            QLineEdit* refused = t.priceAtFault ? line.price : line.quantity;
            // Selecting the text first makes the typed 2 replace it, and 2 is acceptable as a
            // quantity and as a price. Key clicks are used because they count as user edits, which
            // setText() does not signal through textEdited.
            refused->selectAll();
            QTest::keyClicks(refused, "2");
            EXPECT_FALSE(said->isVisible()) << "still shown after the value was corrected: " << said->fullText().toStdString();
        }
    }
}

// Escape in a line dialog asks before what was typed in it goes, and Enter on the question (KEEP EDITING) keeps the
// dialog with the typed quantity; a dialog left as it opened closes without a question.
TEST_F(LineDialogRefusal, EscapeAsksBeforeWhatWasTypedInALineDialogGoes)
{
    const qint64 gear = addProduct("GEAR", 5, 10, 20);
    const QVariantMap gearRow = sql::row(db(), "SELECT * FROM products WHERE id = ?", {gear}).value();
    ShownWindow shown;
    BillingScreenState invoice;
    invoice.setUserReport(&report);
    invoice._loadBillingScreenData();
    // Gives the cart line dialog a line to open on. The closing checks rely on this being one line
    // of quantity 1.
    invoice._commitItemToCartTray(invoice.catalogue()->row(0), -1, 1, QString(), 20);
    QuotationScreenState quotation;
    quotation.setUserReport(&report);
    quotation._loadMasterAndHistoryData();
    PurchaseOrderScreenState order;
    order.setUserReport(&report);
    order._loadPurchaseOrderDependencies();
    MaterialIssueScreenState issue;
    issue.setUserReport(&report);
    using Opened = std::pair<QDialog*, QLineEdit*>; // the dialog and its quantity
    const struct {
        const char* name;
        std::function<Opened()> open;
    } dialogs[] = {
        {"sales: add to cart",
         [&] {
             auto* dialog = new QuantityAndPriceDialog(&shown.window, invoice, invoice.catalogue()->row(0));
             return Opened(dialog, dialog->quantityField());
         }},
        {"sales: change a cart line",
         [&] {
             auto* dialog = new CartItemModificationDialog(&shown.window, invoice, 0);
             return Opened(dialog, dialog->quantityField());
         }},
        {"quotation: item capture",
         [&] {
             auto* dialog = new ItemCaptureDialog(&shown.window, quotation, gearRow);
             return Opened(dialog, dialog->quantityField());
         }},
        {"purchase order: add an item",
         [&] {
             auto* dialog = new PurchaseItemDialog(&shown.window, {"Ordered Quantity (Units)", "Estimated Rate Per Unit", "ADD TO ORDER", {}, {}, {}},
                                                   order.catalogue()->at(0), order.currency(),
                                                   [&](const CatalogueProduct& item, const QString& quantity, const QString& rate) {
                                                       return order._addItemToOrderCart(item, quantity, rate);
                                                   });
             return Opened(dialog, dialog->quantityField());
         }},
        {"material issue: quantity to issue",
         [&] {
             auto* dialog = new IssueQuantityDialog(issue, gearRow, &shown.window);
             return Opened(dialog, dialog->quantityField());
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        // The untouched dialog comes first and the typed one second, each newly opened, so the
        // only difference between them is what was typed.
        for (const bool typed : {false, true}) {
            const auto [dialog, quantity] = d.open();
            std::unique_ptr<QDialog> owner(dialog);
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            dialog->show();
            QCoreApplication::processEvents();
            if (!typed) {
                // An empty answer means that no question came up: Escape on an untouched dialog
                // closes it at once.
                EXPECT_EQ(answering([quantity] { QTest::keyClick(quantity, Qt::Key_Escape); }), QString());
                EXPECT_FALSE(dialog->isVisible());
                continue;
            }
            // Focus and selection make the key click land in the field and replace its starting
            // quantity, so the text afterwards is exactly 3.
            quantity->setFocus();
            quantity->selectAll();
            QTest::keyClicks(quantity, "3");
            // No button is named, so the question is answered by its default, which keeps the
            // dialog open and the typed 3 in place.
            EXPECT_EQ(answering([quantity] { QTest::keyClick(quantity, Qt::Key_Escape); }), "The typed details not saved will be lost.");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(quantity->text(), "3");
            answering([dialog] { dialog->reject(); }, QStringLiteral("DISCARD")); // CANCEL and the close button
            EXPECT_FALSE(dialog->isVisible());
        }
    }
    // Each dialog was opened and abandoned twice, so the documents must be as they began. The cart
    // line still has quantity 1, which shows that the typed 3 never reached it.
    EXPECT_EQ(invoice.lines().size(), 1);
    EXPECT_EQ(invoice.lines().value(0).quantity, 1);
    EXPECT_TRUE(quotation.lines().isEmpty());
    EXPECT_TRUE(order.lines().isEmpty());
    EXPECT_TRUE(issue.tray().isEmpty());
}

// Material Issue says what is wrong with a quantity in the sales line dialog's words, not only that it is invalid.
TEST_F(LineDialogRefusal, MaterialIssueSaysWhatIsWrongWithAQuantityAsTheSalesLineDialogDoes)
{
    const qint64 gear = addProduct("GEAR", 5, 10, 20);
    const QVariantMap gearRow = sql::row(db(), "SELECT * FROM products WHERE id = ?", {gear}).value();
    ShownWindow shown;
    BillingScreenState invoice;
    invoice.setUserReport(&report);
    invoice._loadBillingScreenData();
    MaterialIssueScreenState issue;
    issue.setUserReport(&report);
    // A number that is too small and an empty field share one message, while text that is no
    // number is quoted back. The cases therefore separate a wrong value from an unreadable one.
    const struct {
        const char* typed;
        const char* said;
    } cases[] = {
        {"-2", "Please enter a valid quantity greater than 0"},
        {"0", "Please enter a valid quantity greater than 0"},
        {"", "Please enter a valid quantity greater than 0"},
        {"abc", "Quantity \"abc\" is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // This dialog lives on the stack and is destroyed at the end of each pass, before its
        // parent window, so the parent has nothing left to delete.
        IssueQuantityDialog issued(issue, gearRow, &shown.window);
        issued.quantityField()->setText(QString::fromLatin1(c.typed));
        issued.addToTray();
        EXPECT_EQ(issued.quantityMessage()->fullText(), QString::fromUtf8(c.said));
        auto* sold = new QuantityAndPriceDialog(&shown.window, invoice, invoice.catalogue()->row(0));
        std::unique_ptr<QDialog> owner(sold);
        sold->setAttribute(Qt::WA_DeleteOnClose, false);
        sold->quantityField()->setText(QString::fromLatin1(c.typed));
        sold->addToCart();
        // The two dialogs are compared with each other as well as with the table, so a change of
        // wording in just one of them fails here.
        EXPECT_EQ(sold->quantityMessage()->fullText(), issued.quantityMessage()->fullText());
    }
    EXPECT_TRUE(issue.tray().isEmpty());
}

// The sales line dialog shows an item's whole name, wrapped at words: "… 500 ML" and "… 1000 ML" stay apart.
TEST_F(LineDialogRefusal, TheSalesLineDialogShowsTheWholeItemName)
{
    const QString name = "PREMIUM GRADE SYNTHETIC ENGINE OIL FOR HEAVY COMMERCIAL VEHICLES 1000 ML";
    addProduct(name, 5, 10, 20);
    ShownWindow shown;
    BillingScreenState invoice;
    invoice.setUserReport(&report);
    invoice._loadBillingScreenData();
    QuantityAndPriceDialog dialog(&shown.window, invoice, invoice.catalogue()->row(0));
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.show();
    QCoreApplication::processEvents();
    const QLabel* title = nullptr;
    // The label is found by its complete text, so a name that had been shortened in the label
    // would not match. The title would then stay null and the ASSERT below would stop the test.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == "Item: " + name)
            title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->wordWrap());
    // heightForWidth() gives the height the wrapped text needs at the label's present width, so a
    // smaller label would cut lines off. The dialog was shown and its events processed first
    // because the width is not settled before layout.
    EXPECT_GE(title->height(), title->heightForWidth(title->width())) << "every line of the name shows";
    EXPECT_EQ(title->toolTip(), name);
}

} // namespace

namespace {

// A line whose total with its tax, or whose document's grand total with it, would pass what the company's figures
// hold is refused under the price, naming that figure; the largest line they hold is taken, and the desk's grand
// total is the exact figure its posting stores.
TEST_F(LineDialogRefusal, ALineWhoseTaxedTotalOrGrandTotalPassesTheBoundIsRefusedNamingIt)
{
    // Stock the sales desk can sell today: a receipt dated before it, as a product row alone holds none on a day.
    for (const qint64 product : {addProduct("GEAR", 5, 10, 20), addProduct("PUMP", 5, 10, 20)}) {
        // The id returned for the receipt links the item row below to it. That row brings in 5
        // units of the product, enough for the single unit each sales case asks for.
        const qint64 receipt = sql::insert(db(), "inventory_vouchers", {{"voucher_type", "PURCHASE"}, {"voucher_date", "2026-04-02T09:00:00.000"},
                                                                        {"total_amount", 0.0}, {"payment_mode", "CASH"},
                                                                        {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
        sql::insert(db(), "inventory_voucher_items", {{"voucher_id", receipt}, {"product_id", product}, {"item_name", "x"},
                                                      {"quantity", 5.0}, {"rate", 0.0}, {"stock_multiplier", 1}});
    }
    ShownWindow shown;
    BillingScreenState invoice;
    invoice.setUserReport(&report);
    invoice._loadBillingScreenData();
    QuotationScreenState quotation;
    quotation.setUserReport(&report);
    quotation._loadMasterAndHistoryData();
    // 8,901,000,000,028 plus 18 % tax of 1,602,180,000,005.04 makes this figure, so the line
    // breaks the bound by itself, before the grand total matters.
    const QString lineBeyond = "Line total ₹ 10503180000033.04 is more than the company's figures can hold.";
    // One paisa above the largest total: 9,999,999,999,999.99 already on the desk plus 0.01, whose
    // own 18 % tax rounds to nothing.
    const QString grandBeyond = "Grand total ₹ 10000000000000.00 is more than the company's figures can hold.";
    // 8,474,576,271,186.43 with 18 % tax is 9,999,999,999,999.99, the last total held at two decimals; a paisa more
    // on another line passes it.
    const struct {
        const char* price;
        int product;
        // Empty when the line must be taken. The rows depend on their order: the first is refused
        // and leaves the desk empty, the second fills it to the limit, and the third is refused
        // only because the second is still there.
        const QString said;
    } typed[] = {{"8901000000028", 0, lineBeyond}, {"8474576271186.43", 0, QString()}, {"0.01", 1, grandBeyond}};

    const struct {
        const char* desk;
        std::function<std::pair<QDialog*, LineDialog>(int product)> open;
        // Formats the total through the desk's own money(), so the text compared is the one the
        // desk would show.
        std::function<QString()> grandTotal;
    } desks[] = {
        {"sales: add to cart",
         [&](int product) {
             auto* dialog = new QuantityAndPriceDialog(&shown.window, invoice, invoice.catalogue()->row(product));
             return std::pair<QDialog*, LineDialog>(
                 dialog, LineDialog{dialog, dialog->quantityField(), dialog->priceField(), dialog->quantityMessage(),
                                    dialog->priceMessage(), [dialog] { dialog->addToCart(); }, [&] { return int(invoice.lines().size()); }});
         },
         [&] { return invoice.money(invoice.totals().value("grand_total").toDouble()); }},
        {"quotation: item capture",
         [&](int product) {
             auto* dialog = new ItemCaptureDialog(&shown.window, quotation, quotation.catalogue()->row(product));
             return std::pair<QDialog*, LineDialog>(
                 dialog, LineDialog{dialog, dialog->quantityField(), dialog->rateField(), dialog->quantityMessage(),
                                    dialog->priceMessage(), [dialog] { dialog->addToCart(); }, [&] { return int(quotation.lines().size()); }});
         },
         [&] { return quotation.money(quotation.totals().value("grand_total").toDouble()); }},
    };
    for (const auto& d : desks) {
        for (const auto& t : typed) {
            SCOPED_TRACE(std::string(d.desk) + " at " + t.price);
            // The dialog is new for each row but the desk's state is shared, which lets the
            // accepted line carry over to the next row.
            auto [owned, line] = d.open(t.product);
            std::unique_ptr<QDialog> owner(owned);
            owned->setAttribute(Qt::WA_DeleteOnClose, false);
            owned->show();
            const int before = line.lines();
            line.quantity->setText("1");
            line.price->setText(QString::fromLatin1(t.price));
            line.confirm();
            QCoreApplication::processEvents();
            EXPECT_EQ(line.priceMessage->fullText(), t.said);
            // An accepted line raises the count by one and a refused line leaves it alone, so a
            // message shown for a line that was taken anyway would still fail.
            EXPECT_EQ(line.lines(), before + (t.said.isEmpty() ? 1 : 0));
        }
        // Only the second row's line remains at this point. Near ten trillion a double moves in
        // steps of about 0.002, so the two decimals can still be compared exactly.
        EXPECT_EQ(d.grandTotal(), "₹ 9999999999999.99");
    }

    // The purchase order, taxed or not, holds its grand total alike and says so under the rate.
    PurchaseOrderScreenState order;
    order.setUserReport(&report);
    order._loadPurchaseOrderDependencies();
    const auto add = [&](int product, const char* rate) {
        // Beside the callback that adds the item, this dialog gets one returning the order's last
        // line problem. That is how the order's reason, and not just its refusal, reaches the
        // message under the rate.
        auto* dialog = new PurchaseItemDialog(&shown.window, {"Ordered Quantity (Units)", "Estimated Rate Per Unit", "ADD TO ORDER", {}, {}, {}},
                                              order.catalogue()->at(product), order.currency(),
                                              [&](const CatalogueProduct& item, const QString& quantity, const QString& cost) {
                                                  return order._addItemToOrderCart(item, quantity, cost);
                                              },
                                              [&] { return order.lastLineProblem(); });
        // Keeps an accepted dialog alive after confirm(), so the caller can still read its message
        // through the pointer returned below.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->quantityField()->setText("1");
        dialog->costField()->setText(QString::fromLatin1(rate));
        dialog->confirm();
        return std::unique_ptr<PurchaseItemDialog>(dialog);
    };
    // Taxed, the order of 6,000,000,000,000 and 4,000,000,000,000 at 18 % would total 11,800,000,000,000.00; without
    // tax 10,000,000,000,000.00: either passes what the figures hold, and the message names the total the desk
    // would show.
    ASSERT_TRUE(order.taxApplies());
    // With tax this line comes to 7,080,000,000,000.00 and fits. The next would be
    // 4,720,000,000,000.00, which also fits alone, so its refusal comes from the grand total of
    // the two.
    EXPECT_TRUE(add(0, "6000000000000")->priceMessage()->fullText().isEmpty());
    EXPECT_EQ(add(1, "4000000000000")->priceMessage()->fullText(),
              "Estimated Rate Per Unit: Grand total ₹ 11800000000000.00 is more than the company's figures can hold.");
    EXPECT_EQ(order.lines().size(), 1);
    // Without tax the kept line counts as 6,000,000,000,000.00. Adding 4,000,000,000,000 lands one
    // paisa above the limit and is refused, while 3,999,999,999,999.99 reaches the limit exactly
    // and is taken.
    order.setTaxApplies(false);
    EXPECT_EQ(add(1, "4000000000000")->priceMessage()->fullText(), "Estimated Rate Per Unit: " + grandBeyond);
    EXPECT_TRUE(add(1, "3999999999999.99")->priceMessage()->fullText().isEmpty());
    EXPECT_EQ(order.lines().size(), 2);
    EXPECT_EQ(order.money(order.purchaseFigures().grandTotal), "₹ 9999999999999.99");
}

} // namespace
