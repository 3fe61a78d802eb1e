/*
 * Checks how a window laid over the main window opens, closes and hands back its result. A small
 * helper opens one through the window manager and records how often the closing callback ran and
 * with what value. The tests then close it from its own content, by the close box, by a click
 * outside the frame and by Escape, and compare the record. The last test squeezes the frame into a
 * small main window and checks where a toast asked for from inside ends up.
 */
#include "support/widget_helpers.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/desktop/desktop_title_bar.h"
#include "presentation/framework/desktop/desktop_window.h"
#include "presentation/framework/desktop/desktop_window_manager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Opens a window over `shown` whose content closes it with "picked" when its button is clicked.
struct OpenedWindow {
    // Guarded, so it turns null if the window is deleted, instead of pointing at freed memory.
    QPointer<DesktopWindow> window;
    QPushButton* button = nullptr;
    // Counted, not just flagged, so a callback that runs twice for one close fails the test.
    int calls = 0;
    // Tells three cases apart: empty when the callback has not run, an invalid QVariant when the
    // window closed without a result, and a valid one when the content gave a value.
    std::optional<QVariant> result;

    // Both lambdas keep this object's address, so it must stay where it was built and live as long
    // as the window can still call back. The tests hold it as a local and never copy it.
    OpenedWindow(QWidget* context, const QString& title, int width = 900, int height = 550)
    {
        auto* content = new QWidget;
        button = new QPushButton("Pick", content);
        // The content passes only its own button. The manager has to find the window to close from
        // that widget.
        QObject::connect(button, &QPushButton::clicked, button, [this] { DesktopWindowManager::close(button, "picked"); });
        window = DesktopWindowManager::show(context, title, content, width, height, [this](const QVariant& value) {
            ++calls;
            result = value;
        });
    }
};

} // namespace

TEST(DesktopWindow, TheContentClosesItWithItsValue)
{
    ShownWindow shown;
    OpenedWindow opened(&shown.window, "Historical Sales Invoices");
    ASSERT_TRUE(opened.window);
    EXPECT_TRUE(opened.window->isVisible());
    EXPECT_TRUE(opened.window->isModal());
    EXPECT_EQ(opened.window->titleBar()->title(), "Historical Sales Invoices");
    EXPECT_EQ(opened.window->panelSize(), QSize(900, 550));
    // The window itself covers the whole main window in screen coordinates, while the 900 by 550
    // panel is just the frame drawn within it. That is why a click near the corner can count as a
    // click outside.
    EXPECT_EQ(opened.window->geometry(), QRect(shown.window.mapToGlobal(QPoint(0, 0)), shown.window.size()));
    opened.button->click();
    EXPECT_EQ(opened.calls, 1);
    EXPECT_EQ(opened.result, QVariant("picked"));
    EXPECT_FALSE(opened.window->isVisible());
}

TEST(DesktopWindow, CloseBoxClickOutsideAndEscapeCloseWithoutAResult)
{
    ShownWindow shown;
    const std::function<void(DesktopWindow*)> closers[] = {
        [](DesktopWindow* w) { w->titleBar()->closeBox()->click(); },
        [](DesktopWindow* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); },
        [](DesktopWindow* w) { QTest::keyClick(w, Qt::Key_Escape); },
    };
    // Each way of closing gets a newly opened window, so the count starts from zero every time.
    for (const auto& close : closers) {
        OpenedWindow opened(&shown.window, "Import Delivery Order(s) to Sales Invoice", 1050, 620);
        // A click inside the frame does nothing.
        QTest::mouseClick(opened.window, Qt::LeftButton, {}, opened.window->panel()->geometry().center());
        EXPECT_EQ(opened.calls, 0);
        close(opened.window);
        EXPECT_EQ(opened.calls, 1);
        // The callback must have run, yet with an invalid value. Checking the optional first keeps
        // the next line from reading an empty one.
        ASSERT_TRUE(opened.result);
        EXPECT_FALSE(opened.result->isValid());
    }
}

TEST(DesktopWindow, FrameIsLimitedToTheWindowAndAToastStaysOnTheMainWindow)
{
    ShownWindow shown;
    // Smaller than the 1100 by 620 asked for below, so the frame has to shrink in both directions.
    shown.window.resize(700, 400);
    OpenedWindow opened(&shown.window, QString("A very long title ").repeated(20), 1100, 620);
    const QRect frame = opened.window->panel()->geometry();
    EXPECT_TRUE(opened.window->rect().contains(frame));
    // Strictly less, so some of the main window's width is left beside the frame.
    EXPECT_LT(frame.width(), 700);
    // The close box stays on the bar however long the title is.
    const QRect box = opened.window->titleBar()->closeBox()->geometry();
    EXPECT_LE(box.right(), opened.window->titleBar()->width());
    EXPECT_EQ(box.width(), 42);

    // A toast asked for from inside the window belongs to the main window, drawn as its own top-level window.
    AppUtils::toastInfo(opened.button, "shown above the window");
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->parentWidget(), &shown.window);
    EXPECT_TRUE(DesktopToast::current()->isWindow());
    fireTimer(DesktopToast::current()->lifetime());
    opened.window->reject();
}
