#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/return_desk_widgets.h"

#include <QTest>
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

} // namespace
