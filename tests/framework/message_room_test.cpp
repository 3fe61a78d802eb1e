#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "presentation/accounting/multi_journal_voucher_screen.h"
#include "presentation/documents/document_totals_panel.h"
#include "presentation/purchasing/purchase_order_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/return_desk_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class MessageRoomTest : public TradingCompanyTest {};

// Where every shown widget of `screen` is, in the screen's coordinates.
QMap<const QWidget*, QRect> placesOf(const QWidget* screen)
{
    QMap<const QWidget*, QRect> places;
    for (const QWidget* w : screen->findChildren<QWidget*>())
        if (w->isVisible())
            places.insert(w, QRect(w->mapTo(screen, QPoint(0, 0)), w->size()));
    return places;
}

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
        if (auto* ownerView = qobject_cast<OwnerViewConfigScreen*>(screen.get())) {
            ASSERT_TRUE(QTest::qWaitFor([ownerView] { return !ownerView->state().loading; }, 2000));
        }
        settleLayouts();
        auto* bar = screen->findChild<MessageBar*>();
        ASSERT_NE(bar, nullptr);
        const QMap<const QWidget*, QRect> before = placesOf(screen.get());

        bar->showMessage(ToastType::error, "Please write a task description summary.");
        bar->showMessage(ToastType::success, "Line item successfully added to the list.");
        settleLayouts();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->shownLines(), QStringList({"Please write a task description summary.",
                                                  "Line item successfully added to the list."}));
        const QMap<const QWidget*, QRect> after = placesOf(screen.get());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (after.contains(it.key())) {
                EXPECT_EQ(after.value(it.key()), it.value())
                    << it.key()->metaObject()->className() << " " << it.key()->objectName().toStdString() << " moved";
            }
        }

        const QString third = QString("Unable to save the document: the disk is full. ").repeated(8);
        bar->showMessage(ToastType::warning, third);
        settleLayouts();
        EXPECT_EQ(placesOf(screen.get()).value(bar), after.value(bar));
        EXPECT_EQ(bar->shownLines().size(), MessageBar::keptLines);
        EXPECT_TRUE(bar->shownLines().constLast().endsWith(QChar(0x2026)));
        EXPECT_TRUE(bar->toolTip().endsWith(third));
    }
}

// A refusal, a tax row or a discount type coming or going moves nothing on the screen: no field, button, list or
// total changes its place or size (a label may take another width for its new text, never another row).
TEST_F(MessageRoomTest, WhatComesAndGoesOnADeskMovesNothing)
{
    addProduct("GEAR", 5, 100, 150, 18);
    const auto discountType = [](QWidget* screen, int index) {
        QComboBox* type = static_cast<CommercialDeskScreen*>(screen)->totals()->discountTypeBox();
        type->setCurrentIndex(index);
        emit type->activated(index);
    };
    const auto discountTypes = [&] {
        return QList<std::pair<const char*, std::function<void(QWidget*)>>>{
            {"Percentage", [&](QWidget* screen) { discountType(screen, 1); }},
            {"Amount", [&](QWidget* screen) { discountType(screen, 2); }},
            {"No Discount", [&](QWidget* screen) { discountType(screen, 0); }},
        };
    };
    const struct {
        const char* id;
        QList<std::pair<const char*, std::function<void(QWidget*)>>> changes; // each from where the screen stood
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
               ASSERT_TRUE(state._addItemToPurchaseCart(state.catalogue()->at(0), "2", "100"));
           }},
          {"the last line removed", [](QWidget* screen) { static_cast<PurchaseScreen*>(screen)->state().removeLine(0); }}}},
        {"PurchaseOrderScreen",
         {{"the first taxed line", [](QWidget* screen) {
               PurchaseOrderScreenState& state = static_cast<PurchaseOrderScreen*>(screen)->state();
               ASSERT_TRUE(state._addItemToOrderCart(state.catalogue()->at(0), "2", "100"));
           }},
          {"the last line removed", [](QWidget* screen) { static_cast<PurchaseOrderScreen*>(screen)->state().removeLine(0); }}}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> screen(ScreenRegistry::create(c.id));
        ASSERT_TRUE(screen) << c.id;
        screen->resize(1280, 720);
        screen->show();
        settleLayouts();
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
                EXPECT_TRUE(label ? was.top() == is.top() && was.height() == is.height() : was == is)
                    << it.key()->metaObject()->className() << " " << it.key()->objectName().toStdString() << " moved from ("
                    << was.x() << "," << was.y() << " " << was.width() << "x" << was.height() << ") to (" << is.x() << ","
                    << is.y() << " " << is.width() << "x" << is.height() << ")";
            }
        }
    }
}

} // namespace
