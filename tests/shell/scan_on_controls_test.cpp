#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_style.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/window_scan_guard.h"
#include "presentation/masters/stock_adjustment_screen.h"
#include "presentation/sales/fast_pos_billing_screen.h"
#include "presentation/shell/screen_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

class ScanOnControlsTest : public TradingCompanyTest {};

constexpr const char* kCode = "8901234567893";
constexpr const char* kProduct = "SOAP BAR";

// What a burst typed on one control did.
struct Outcome {
    QStringList pressed; // buttons clicked or switched, lists activated
    QStringList windows; // dialogs and windows that came up, by their texts
    bool changedControl = false; // the control shows another row or value
    int refusals = 0;    // toasts refusing the code by name
};

// All the texts a window shows.
QString textsOf(const QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    return texts.join(QLatin1Char(' ')).simplified();
}

int refusalsShown()
{
    int count = 0;
    for (const ToastView* toast : DesktopToast::shown())
        count += toast->message() == WindowScanGuard::refusal(QString::fromLatin1(kCode));
    return count;
}

// The dialogs shown as sheets inside a window (not windows of their own).
QList<QWidget*> sheetsShown()
{
    QList<QWidget*> sheets;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QDialog* dialog : top->findChildren<QDialog*>())
            if (!dialog->isWindow() && dialog->isVisible())
                sheets << dialog;
    return sheets;
}

QString nameOf(const QWidget* control)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text().isEmpty() ? button->toolTip() : button->text();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(control->metaObject()->className()), text.simplified());
}

// The keyboard on `control`, a scanner's burst with its Return on the guard's clock; every button of the program
// watched, and every window that comes up recorded and closed.
Outcome scanOn(QWidget* control, qint64& now)
{
    Outcome out;
    QObject watch;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
            QObject::connect(button, &QAbstractButton::clicked, &watch, [&out, button] { out.pressed << nameOf(button); });
            QObject::connect(button, &QAbstractButton::toggled, &watch, [&out, button] { out.pressed << nameOf(button) + " switched"; });
        }
        for (QAbstractItemView* list : top->findChildren<QAbstractItemView*>())
            QObject::connect(list, &QAbstractItemView::activated, &watch, [&out, list] { out.pressed << nameOf(list) + " activated"; });
    }
    QList<QWidget*> shownBefore = sheetsShown();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shownBefore << top;
    QWidget* modalBefore = QApplication::activeModalWidget();
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&out, modalBefore] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog != modalBefore) {
            out.windows << textsOf(dialog);
            dialog->done(QDialog::Rejected);
        }
    });
    closer.start();
    const auto* box = qobject_cast<QComboBox*>(control);
    const auto* list = qobject_cast<QAbstractItemView*>(control);
    for (ToastView* toast : DesktopToast::shown())
        delete toast;
    const int refusalsBefore = refusalsShown();

    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // (A list given the keyboard with no current row takes its first: what it shows then is what must stay.)
    const int boxIndex = box ? box->currentIndex() : -1;
    const QPersistentModelIndex listIndex = list ? list->currentIndex() : QModelIndex();
    const auto target = [control] { return QApplication::focusWidget() ? QApplication::focusWidget() : control; };
    for (const char* c = kCode; *c; ++c) {
        now += 3;
        QTest::keyClick(target(), *c);
    }
    now += 3;
    QTest::keyClick(target(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    closer.stop();
    // (The offscreen platform makes every window shown the active one, a toast too, which a real window system does
    // not: the control's window takes the keyboard back.)
    control->window()->activateWindow();
    QCoreApplication::processEvents();

    out.changedControl = (box && box->currentIndex() != boxIndex) || (list && list->currentIndex() != listIndex);
    out.refusals = refusalsShown() - refusalsBefore;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || shownBefore.contains(top) || qobject_cast<ToastView*>(top) || top->windowType() == Qt::Popup
            || top->windowType() == Qt::ToolTip)
            continue;
        out.windows << textsOf(top);
        top->close();
    }
    for (QWidget* sheet : sheetsShown()) {
        if (shownBefore.contains(sheet))
            continue;
        out.windows << textsOf(sheet);
        static_cast<QDialog*>(sheet)->done(QDialog::Rejected);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the sheets closed
    return out;
}

// The controls of `screen` the keyboard can rest on that are not text fields: its buttons, lists and drop-downs.
QList<QPointer<QWidget>> controlsOf(QWidget* screen)
{
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        const bool kind = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)
                          || (qobject_cast<QComboBox*>(w) && !static_cast<QComboBox*>(w)->isEditable());
        if (kind && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
            controls << w;
    }
    return controls;
}

// Every screen, with the keyboard on each of its buttons, lists and drop-downs in turn: a scanner's code and its
// Return press nothing, open nothing but the scanned product's own line, leave the screen and the control as they
// were, and the code is taken as a scan where the screen takes scans, else refused once by name.
TEST_F(ScanOnControlsTest, AScanOnAnyButtonOrListOfAnyScreenPressesNothing)
{
    addCustomer(100001, "ANIL KUMAR");
    const qint64 soap = addProduct(kProduct, 100, 30, 42);
    sql::exec(db(), "UPDATE products SET barcode = ? WHERE id = ?", {QString::fromLatin1(kCode), soap});
    // The quantity of the product in the counter's basket; a scan taken there adds one.
    const auto inBasket = [](QWidget* screen) -> double {
        double quantity = 0;
        if (auto* counter = qobject_cast<FastPosBillingScreen*>(screen))
            for (const DocumentLine& line : counter->state().lines())
                quantity += line.name == kProduct ? line.quantity : 0;
        return quantity;
    };
    // A stock count takes a scan into its lines: the product's line, with the keyboard in the lines.
    const auto counted = [soap](QWidget* screen) {
        auto* count = qobject_cast<StockAdjustmentScreen*>(screen);
        if (!count)
            return false;
        const QList<AdjustmentLine>& lines = count->state().lines();
        bool inLines = false;
        for (const QWidget* w = QApplication::focusWidget(); w && w != screen && !inLines; w = w->parentWidget())
            inLines = qobject_cast<const QAbstractItemView*>(w);
        return inLines && std::any_of(lines.cbegin(), lines.cend(), [soap](const AdjustmentLine& line) { return line.productId == soap; });
    };
    const QStringList scanning = {"FastPosBillingScreen", "PurchaseOrderScreen", "PurchaseScreen",   "BillingScreen",
                                  "BillingScreenAuto",    "StockAdjustmentScreen", "MaterialIssueScreen"};
    qint64 now = 1000;
    QStackedWidget stack;
    stack.resize(1280, 720);
    AppStyle::apply(&stack);
    AppNavigator::attach(&stack);
    AppNavigator::scanGuard()->setClock([&now] { return now; });
    AppNavigator::setRoot(new QWidget);
    stack.show();
    int tried = 0;
    for (const QString& id : ScreenRegistry::knownIds()) {
        if (!ScreenRegistry::available(id))
            continue;
        SCOPED_TRACE(id.toStdString());
        const bool takesScans = scanning.contains(id);
        const ScreenRegistry::Entry how = ScreenRegistry::entry(id);
        QWidget* screen = ScreenRegistry::create(id);
        const auto probe = [&](QWidget* shownIn) {
            for (const QPointer<QWidget>& control : controlsOf(screen)) {
                if (!control || !control->isVisible() || !control->isEnabled())
                    continue;
                SCOPED_TRACE(nameOf(control).toStdString());
                now += 1000;
                const double before = inBasket(screen);
                const Outcome out = scanOn(control, now);
                ++tried;
                EXPECT_EQ(out.pressed, QStringList());
                // (A stock count's lines are where its scans go: a scan puts the keyboard on the product's count.)
                if (!qobject_cast<StockAdjustmentScreen*>(screen)) {
                    EXPECT_FALSE(out.changedControl);
                }
                EXPECT_TRUE(shownIn->isVisible());
                if (how.popup) {
                    EXPECT_TRUE(screen->isVisible()) << "the popup closed";
                } else {
                    EXPECT_EQ(AppNavigator::top(), screen) << "the screen was left";
                }
                if (takesScans) {
                    EXPECT_EQ(out.refusals, 0);
                    const bool ownLine = out.windows.size() == 1 && out.windows.constFirst().contains(kProduct);
                    EXPECT_TRUE(ownLine || (out.windows.isEmpty() && (inBasket(screen) > before || counted(screen))))
                        << "not taken; windows: " << out.windows.join(" | ").toStdString();
                } else {
                    EXPECT_EQ(out.windows, QStringList());
                    EXPECT_EQ(out.refusals, 1);
                }
                if (!screen->isVisible())
                    return;
            }
        };
        if (how.popup) {
            auto* dialog = new OverlayDialog(&stack, screen, QSize(how.width, how.height));
            QTimer::singleShot(0, dialog, [&probe, dialog] {
                QCoreApplication::processEvents();
                probe(dialog);
                if (dialog->isVisible())
                    dialog->done(QDialog::Rejected);
            });
            dialog->exec();
            delete dialog;
        } else {
            AppNavigator::push(screen);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents(); // the first load, queued by the first show
            stack.activateWindow();
            QCoreApplication::processEvents();
            probe(&stack);
            AppNavigator::setRoot(new QWidget);
            QCoreApplication::processEvents();
        }
    }
    EXPECT_GT(tried, 100);
    AppNavigator::attach(nullptr);
}

} // namespace
