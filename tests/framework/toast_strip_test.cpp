#include "support/widget_helpers.h"

#include "core/app_exception.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/widgets/elided_label.h"

#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

void clearToasts()
{
    for (ToastView* toast : DesktopToast::shown())
        delete toast;
    settle();
}

// A main window as the program holds it: its pages over the toast strip. The page shown is one caption over the
// whole of it, so that no card has a place and every toast goes to the strip.
struct MainWindow {
    QWidget window;
    QStackedWidget* pages = new QStackedWidget;
    ToastStrip* strip = new ToastStrip;
    MainWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(pages, 1);
        layout->addWidget(strip);
        AppNavigator::attach(pages);
        AppNavigator::setRoot(captioned("SETTLEMENT MODE"));
    }
    ~MainWindow()
    {
        clearToasts();
        AppNavigator::attach(nullptr);
    }
    static QWidget* captioned(const char* caption)
    {
        auto* page = new QLabel(QString::fromLatin1(caption));
        page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        page->setMinimumSize(200, 200);
        return page;
    }
};

} // namespace

// Forty errors no one has read yet, told where no card has a place: the window keeps its width and stays maximized;
// the strip shows the newest whole with the count of the others, and a click on the count lists all forty, each
// whole, the newest first; Clear All empties the strip.
TEST(ToastStrip, FortyUnreadErrorsKeepTheWindowAndAreCountedListedAndCleared)
{
    MainWindow main;
    main.window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    settle();
    const int width = main.window.width();
    ASSERT_TRUE(main.window.isMaximized());

    QStringList told;
    for (int i = 1; i <= 40; ++i) {
        told << (i % 2 ? QStringLiteral("Barcode not found: \"550000000%1\"").arg(i, 4, 10, QLatin1Char('0'))
                       : QStringLiteral("POS Transaction error: Line %1 (ATTA CHAKKI FRESH 10 KG) has no stock left.").arg(i));
        AppUtils::toastError(main.pages->currentWidget(), told.last());
        settle();
    }
    EXPECT_EQ(main.window.width(), width) << "the messages widened the window";
    EXPECT_TRUE(main.window.isMaximized());
    EXPECT_LE(main.strip->width(), main.window.width());

    const QList<ToastView*> lines = main.strip->lines();
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(DesktopToast::shown().size(), 40) << "no card over the caption";
    for (ToastView* line : lines)
        EXPECT_EQ(line->isVisible(), line == lines.last()) << line->message().toStdString();
    const auto* newest = lines.last()->findChild<ElidedLabel*>("toastLineText");
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->fullText(), told.last());
    EXPECT_FALSE(newest->isCut()) << "cut to \"" << newest->text().toStdString() << "\"";
    EXPECT_TRUE(lines.last()->geometry().right() < main.strip->moreButton()->geometry().left());
    ASSERT_TRUE(main.strip->moreButton()->isVisible());
    EXPECT_EQ(main.strip->moreButton()->text(), "+39 more");

    QTest::mouseClick(main.strip->moreButton(), Qt::LeftButton);
    settle();
    auto* list = main.window.findChild<QDialog*>("toastStripList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    auto* rows = list->findChild<QListWidget*>("toastStripListRows");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->count(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(rows->item(i)->text(), told.at(39 - i)) << "row " << i;
        EXPECT_GE(rows->visualItemRect(rows->item(i)).height(), rows->fontMetrics().height());
    }
    EXPECT_EQ(DesktopToast::shown().size(), 40) << "reading the list clears nothing";

    auto* clear = list->findChild<QPushButton*>("toastStripClear");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isDefault() || clear->autoDefault()) << "Enter in the list does not clear it";
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_TRUE(DesktopToast::shown().isEmpty());
    EXPECT_TRUE(main.strip->lines().isEmpty());
    EXPECT_FALSE(main.strip->moreButton()->isVisible());
    EXPECT_FALSE(main.window.findChild<QDialog*>("toastStripList"));
    EXPECT_EQ(main.window.width(), width);
    EXPECT_TRUE(main.window.isMaximized());
}

// A refusal is its page's: it goes when another page takes the page's place, and when the page tells a success after
// the person has acted again; a success told in the same step as the refusal, or by another page, leaves it.
TEST(ToastStrip, ARefusalGoesWhenItsPageIsLeftOrWhatItRefusedIsMended)
{
    MainWindow main;
    main.window.resize(1280, 720);
    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    QWidget* counter = main.pages->currentWidget();

    // Left: another page is pushed over it.
    AppUtils::toastError(counter, "Barcode not found: \"7700001\"");
    QPointer<ToastView> refusal = DesktopToast::current();
    ASSERT_TRUE(refusal && refusal->inStrip());
    AppNavigator::push(MainWindow::captioned("VALID UNTIL"));
    settle();
    EXPECT_FALSE(refusal) << "left behind with its page";

    // Mended: the page's success after the person's next key takes it away once it has been up for its time; one told
    // in the same step, one before its time, or another page's does not.
    QWidget* quotation = AppNavigator::top();
    AppUtils::toastError(quotation, "Select a customer before saving.");
    refusal = DesktopToast::current();
    fireTimer(refusal->lifetime());
    AppUtils::toastSuccess(quotation, "Quotation saved successfully.");
    settle();
    ASSERT_TRUE(refusal) << "a success of the same step hides no refusal";
    QTest::keyClick(&main.window, Qt::Key_F2);
    AppUtils::toastSuccess(counter, "POS Invoice INV/26-27/0004 completed!"); // another page's
    settle();
    ASSERT_TRUE(refusal);
    AppUtils::toastError(quotation, "Valid Until is before the quotation date.");
    QPointer<ToastView> unseen = DesktopToast::current();
    QTest::keyClick(&main.window, Qt::Key_F2);
    AppUtils::toastSuccess(quotation, "Quotation saved successfully.");
    settle();
    EXPECT_FALSE(refusal) << "mended by the save that followed";
    EXPECT_TRUE(unseen) << "not up for its time yet";

    // Closed: its page popped.
    AppUtils::toastWarning(quotation, "Valid Until cannot be before the quotation date.");
    refusal = DesktopToast::current();
    ASSERT_TRUE(refusal);
    AppNavigator::pop();
    settle();
    EXPECT_FALSE(refusal);
}

// A failure (told with the reason of what went wrong) stays until it has been read: neither a later success of its
// page after the person's next key, nor another page opening over it, nor its time takes it away; read (the pointer
// on its line) and followed by a key, it goes.
TEST(ToastStrip, AFailureStaysThroughSuccessesAndPagesUntilItIsRead)
{
    MainWindow main;
    main.window.resize(1280, 720);
    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    QWidget* counter = main.pages->currentWidget();

    const QString reason = AppUtils::errorText(AppException(QStringLiteral("Paper out")));
    AppUtils::toastError(counter, QStringLiteral("POS Invoice INV/26-27/0007: sale saved, receipt failed: ") + reason);
    QPointer<ToastView> failure = DesktopToast::current();
    ASSERT_TRUE(failure && failure->inStrip());
    fireTimer(failure->lifetime());
    QTest::keyClick(&main.window, Qt::Key_F2);
    AppUtils::toastSuccess(counter, "POS Invoice INV/26-27/0008 completed!");
    settle();
    ASSERT_TRUE(failure) << "taken away by the next sale's success";

    AppNavigator::push(MainWindow::captioned("PDF PREVIEW"));
    settle();
    ASSERT_TRUE(failure) << "taken away by the page that opened";
    EXPECT_TRUE(main.strip->lines().contains(failure.data()));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(failure, &enter);
    QTest::keyClick(&main.window, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(failure) << "read and followed by a key";
}

// Each message is its page's and its company's: a success goes when the person leaves its page (but for one told in
// the step that opened the new page), and replacing every page, as leaving the company does, takes every message
// away, failures included.
TEST(ToastStrip, MessagesGoWithTheirPageAndTheirCompany)
{
    MainWindow main;
    main.window.resize(1280, 720);
    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    QWidget* counter = main.pages->currentWidget();

    AppUtils::toastSuccess(counter, "POS Invoice INV/26-27/0160 completed!");
    QPointer<ToastView> completed = DesktopToast::current();
    ASSERT_TRUE(completed && completed->inStrip());
    QTest::keyClick(&main.window, Qt::Key_F5);
    AppNavigator::push(MainWindow::captioned("SALES INVOICE"));
    settle();
    EXPECT_FALSE(completed) << "outlived its page";

    QWidget* desk = AppNavigator::top();
    AppUtils::toastSuccess(desk, "PDF Saved successfully!");
    QPointer<ToastView> saved = DesktopToast::current();
    AppNavigator::push(MainWindow::captioned("PDF PREVIEW")); // in the same step
    settle();
    ASSERT_TRUE(saved) << "told in the step that opened the page";

    AppUtils::toastError(AppNavigator::top(), QStringLiteral("The invoice could not be saved as a PDF: ")
                                                  + AppUtils::errorText(AppException(QStringLiteral("disk full"))));
    QPointer<ToastView> failure = DesktopToast::current();
    ASSERT_TRUE(failure);
    AppNavigator::setRoot(MainWindow::captioned("COMPANY LIST"));
    settle();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(failure);
    EXPECT_TRUE(DesktopToast::shown().isEmpty());
    EXPECT_TRUE(main.strip->lines().isEmpty());
}
