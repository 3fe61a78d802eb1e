#include "support/widget_helpers.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/documents/return_desk_widgets.h"

#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lets deferred deletions run, so that a removed toast is really gone.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Counts the mouse presses that reach the widgets it watches.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

} // namespace

TEST(Toast, EachKindShowsItsMessageOverTheMainWindow)
{
    ShownWindow shown;
    const std::pair<void (*)(QWidget*, const QString&), ToastType> kinds[] = {
        {&AppUtils::toastSuccess, ToastType::success},
        {&AppUtils::toastError, ToastType::error},
        {&AppUtils::toastWarning, ToastType::warning},
        {&AppUtils::toastInfo, ToastType::info},
    };
    for (const auto& [toast, type] : kinds) {
        toast(&shown.window, "Saved");
        ToastView* view = DesktopToast::current();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->type(), type);
        EXPECT_EQ(view->message(), "Saved");
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->parentWidget(), &shown.window);
    }
    fireTimer(DesktopToast::current()->lifetime());
    settle();
}

TEST(Toast, ANewToastReplacesTheShownOneAndEachLivesItsOwnLifetime)
{
    ShownWindow shown;
    AppUtils::toastInfo(&shown.window, "first");
    QPointer<ToastView> first = DesktopToast::current();
    QPointer<QTimer> firstTimer = first->lifetime();
    ASSERT_TRUE(firstTimer);
    EXPECT_TRUE(firstTimer->isActive());
    EXPECT_EQ(firstTimer->interval(), 3000);

    AppUtils::toastSuccess(&shown.window, "second");
    QPointer<ToastView> second = DesktopToast::current();
    EXPECT_NE(first, second);
    EXPECT_TRUE(!first || first->isHidden()); // removed at once, without waiting for its timer
    settle();
    EXPECT_FALSE(first);

    // The first toast's timer fires later and leaves the newer toast alone.
    fireTimer(firstTimer);
    settle();
    ASSERT_TRUE(second);
    EXPECT_EQ(DesktopToast::current(), second.data());
    EXPECT_TRUE(second->isVisible());

    fireTimer(second->lifetime());
    settle();
    EXPECT_EQ(DesktopToast::current(), nullptr);
    EXPECT_FALSE(second);
}

// An error stays past the toasts' 3 s until the person acts after it; what comes meanwhile is shown under it, never
// in its place.
TEST(Toast, AnErrorStaysUntilThePersonActsAndIsNeverReplacedUnseen)
{
    ShownWindow shown;
    AppUtils::toastError(&shown.window, "Unable to load sales report: no such table: inventory_vouchers");
    QPointer<ToastView> error = DesktopToast::current();
    ASSERT_TRUE(error);
    QTest::keyClick(&shown.window, Qt::Key_A); // a key while it is being read does not take it away
    fireTimer(error->lifetime());
    settle();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible()) << "outlives the 3 s of the other toasts";

    AppUtils::toastSuccess(&shown.window, "Receipt saved");
    QPointer<ToastView> success = DesktopToast::current();
    ASSERT_TRUE(success);
    settle();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible()) << "a new toast does not hide an error not yet seen";
    EXPECT_EQ(DesktopToast::shown(), QList<ToastView*>({error.data(), success.data()}));
    EXPECT_GE(success->y(), error->y() + error->height()) << "shown under it";
    fireTimer(success->lifetime());
    settle();
    EXPECT_FALSE(success);
    ASSERT_TRUE(error);

    // A second error comes under the first; the person's next key takes both away once they have been read.
    AppUtils::toastError(&shown.window, "Unable to print the purchase bill.");
    QPointer<ToastView> second = DesktopToast::current();
    EXPECT_EQ(DesktopToast::shown().size(), 2);
    fireTimer(second->lifetime());
    QTest::mouseClick(&shown.window, Qt::LeftButton);
    settle();
    EXPECT_FALSE(error);
    EXPECT_FALSE(second);
    EXPECT_EQ(DesktopToast::current(), nullptr);
}

TEST(Toast, LongMessagesWrapInsideTheCardAndAnEmptyOneShowsTheIconAlone)
{
    ShownWindow shown;
    AppUtils::toastWarning(&shown.window, QString("A rather long message that cannot fit on one line ").repeated(4));
    ToastView* longToast = DesktopToast::current();
    auto* text = longToast->findChild<QLabel*>("toastMessage");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->wordWrap());
    EXPECT_GT(text->height(), 3 * text->fontMetrics().height());
    EXPECT_LE(longToast->width(), 320 + 2 * 14);

    AppUtils::toastSuccess(&shown.window, "");
    EXPECT_TRUE(DesktopToast::current()->findChild<QLabel*>("toastMessage")->isHidden());
    fireTimer(DesktopToast::current()->lifetime());
    settle();
}

TEST(Toast, TheCardLeavesTheButtonsOfATitleBarFree)
{
    ShownWindow shown;
    // A preview's title bar: buttons along the top right, where a toast comes in.
    QList<QWidget*> buttons;
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(&shown.window);
        button->setGeometry(1200 - 8 - 44 * (i + 1), 8, 40, 40);
        button->show();
        buttons << button;
    }
    AppUtils::toastSuccess(&shown.window, "Journal saved");
    ToastView* view = DesktopToast::current();
    ASSERT_NE(view, nullptr);
    QPoint end;
    for (const auto* animation : view->findChildren<QPropertyAnimation*>())
        if (animation->propertyName() == "pos")
            end = animation->endValue().toPoint();
    const auto* card = view->findChild<QFrame*>("toastCard");
    ASSERT_NE(card, nullptr);
    const QRect shownCard(end + card->geometry().topLeft(), card->size());
    for (const QWidget* button : buttons)
        EXPECT_FALSE(shownCard.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    EXPECT_LT(shownCard.top() - shown.window.mapToGlobal(QPoint(0, 0)).y(), 100); // just below the bar, not far down
    fireTimer(view->lifetime());
    settle();
}

// Toasts stacked over a window whose right side is full of what a person clicks, types into or reads: a title bar's
// save and print, an amount field, a total kept in sight. None of them is covered by any card, however many pile
// up, and a click on a card closes it (the click itself goes on to the window).
TEST(Toast, StackedToastsCoverNoControlAndAClickOnOneClosesIt)
{
    ShownWindow shown;
    QList<QWidget*> kept;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(&shown.window);
        button->setGeometry(1200 - 8 - 44 * (i + 1), 8, 40, 40);
        kept << button;
    }
    auto* amount = new QLineEdit(&shown.window);
    amount->setGeometry(760, 120, 420, 34);
    auto* total = new QLabel("₹ 1,77,000.00", &shown.window);
    total->setGeometry(760, 200, 420, 120);
    DesktopToast::keepInSight(total);
    auto* pay = new QToolButton(&shown.window);
    pay->setGeometry(760, 340, 420, 44);
    kept << amount << total << pay;
    for (QWidget* w : kept)
        w->show();

    AppUtils::toastError(&shown.window, QString("Insufficient stock for GEAR: 2 in hand, 3 in the basket. ").repeated(3));
    for (int i = 1; i <= 6; ++i)
        AppUtils::toastError(&shown.window, QString("Barcode not found: \"%1\"").arg(8900 + i));
    const QList<ToastView*> toasts = DesktopToast::shown();
    ASSERT_EQ(toasts.size(), 7);
    const QRect window(shown.window.mapToGlobal(QPoint(0, 0)), shown.window.size());
    for (ToastView* toast : toasts) {
        EXPECT_TRUE(window.contains(toast->spot())) << toast->message().toStdString();
        for (const QWidget* w : kept)
            EXPECT_FALSE(toast->spot().intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                << toast->message().toStdString() << " covers the " << w->metaObject()->className();
        for (ToastView* other : toasts)
            EXPECT_TRUE(other == toast || !other->spot().intersects(toast->spot())) << "toasts do not lie over each other";
    }

    // A click on the third card closes it, at once; the others stay.
    QPointer<ToastView> clicked = toasts.at(2);
    PressCounter under;
    shown.window.installEventFilter(&under);
    QTest::mouseClick(&shown.window, Qt::LeftButton, {}, shown.window.mapFromGlobal(clicked->spot().center()));
    settle();
    EXPECT_FALSE(clicked);
    EXPECT_EQ(under.presses, 1) << "the press goes on to the window under the card";
    EXPECT_EQ(DesktopToast::shown().size(), 6);
    for (ToastView* toast : DesktopToast::shown()) {
        fireTimer(toast->lifetime());
        toast->deleteLater();
    }
    settle();
}

TEST(Toast, AFolderPathWrapsInsideTheCard)
{
    ShownWindow shown;
    AppUtils::toastError(&shown.window, "Backup failed: Could not create the backup folder "
                                        "/home/accounts/Documents/Backups_Read_Only/Quarvo_Backup_2026-12-16_09-30-00");
    auto* text = DesktopToast::current()->findChild<QLabel*>("toastMessage");
    ASSERT_NE(text, nullptr);
    QTextDocument laidOut;
    laidOut.setDefaultFont(text->font());
    laidOut.setDocumentMargin(0);
    laidOut.setHtml(text->text());
    laidOut.setTextWidth(text->width());
    EXPECT_LE(laidOut.idealWidth(), text->width()) << "no word of the message runs past the card's edge";
    EXPECT_GE(text->height(), int(laidOut.size().height()));
    fireTimer(DesktopToast::current()->lifetime());
    settle();
}

// A screen's message bar: an error stays past its time until the person acts, and a message that comes meanwhile is
// added under it rather than put in its place; other messages go after their time.
TEST(MessageBarTest, AnErrorStaysUntilThePersonActsAndAMessageMeanwhileGoesUnderIt)
{
    ShownWindow shown;
    auto* bar = new MessageBar(&shown.window);
    bar->showMessage(ToastType::info, "Syncing Owner View...");
    fireTimer(bar->timer());
    EXPECT_EQ(bar->shownText(), "");

    bar->showMessage(ToastType::error, "Unable to synchronize Owner View: disk I/O error");
    QTest::keyClick(&shown.window, Qt::Key_A); // before its time: read on
    fireTimer(bar->timer());
    EXPECT_EQ(bar->shownText(), "Unable to synchronize Owner View: disk I/O error");
    bar->showMessage(ToastType::success, "Owner View synchronized successfully.");
    EXPECT_EQ(bar->shownText(), "Unable to synchronize Owner View: disk I/O error\nOwner View synchronized successfully.");
    fireTimer(bar->timer());
    EXPECT_FALSE(bar->shownText().isEmpty());
    QTest::keyClick(&shown.window, Qt::Key_A);
    EXPECT_EQ(bar->shownText(), "");

    // Once it is gone, a message takes the bar as before.
    bar->showMessage(ToastType::success, "Saved.");
    EXPECT_EQ(bar->shownText(), "Saved.");
    fireTimer(bar->timer());
    EXPECT_EQ(bar->shownText(), "");
}

namespace {

// The lines a rich text is laid out in at `width` in `font`, as a person reads them.
QStringList laidOutLines(const QString& html, const QFont& font, int width)
{
    QTextDocument laidOut;
    laidOut.setDefaultFont(font);
    laidOut.setDocumentMargin(0);
    laidOut.setHtml(html);
    laidOut.setTextWidth(width);
    laidOut.size(); // lays the text out
    QStringList lines;
    for (QTextBlock block = laidOut.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B)).remove(QChar(0x2060));
        }
    }
    return lines;
}

// A window whose screen is full of captions (no figure, no control), over the main window's toast strip.
struct CaptionedWindow {
    ShownWindow shown;
    QList<QLabel*> captions;
    ToastStrip* strip = nullptr;
    CaptionedWindow()
    {
        auto* layout = new QVBoxLayout(&shown.window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* screen = new QWidget;
        auto* grid = new QGridLayout(screen);
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 6; ++column) {
                auto* caption = new QLabel(column % 2 ? "GRAND TOTAL BILL VALUE:" : "CGST (Inward Central Split):");
                grid->addWidget(caption, row, column);
                captions << caption;
            }
        layout->addWidget(screen, 1);
        layout->addWidget(strip = new ToastStrip);
        shown.window.resize(1280, 720);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
};

} // namespace

// A screen with no place free of captions: the toast goes to the strip, whole (two lines), and covers no caption.
// A line of the strip stays past its time until the pointer has been on it (it goes as the pointer leaves) or it is
// clicked; an error there waits to be read before a key takes it away.
TEST(ToastStrip, ACaptionStaysFreeAndALineOfTheStripStaysWholeUntilItIsRead)
{
    CaptionedWindow screen;
    const QString message = "Purchase PUR/26-27/0001 saved. 3 selling prices were set to the new cost plus the "
                            "product's markup: GEAR ₹ 1,77,000.00, BELT ₹ 35.00 and CHAIN ₹ 420.00. Review them in Products.";
    AppUtils::toastSuccess(&screen.shown.window, message);
    QPointer<ToastView> line = DesktopToast::current();
    ASSERT_TRUE(line);
    settle();
    EXPECT_TRUE(line->inStrip());
    for (const QLabel* caption : screen.captions)
        ASSERT_FALSE(line->spot().intersects(QRect(caption->mapToGlobal(QPoint(0, 0)), caption->size())))
            << "covers the caption " << caption->text().toStdString();
    const auto* text = line->findChild<ElidedLabel*>("toastLineText");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isCut()) << "the whole text shows where it stands, not only in a tooltip";
    EXPECT_LE(line->geometry().bottom(), screen.strip->rect().bottom());

    // Its time passes unread: it stays. The pointer on it reads it; it goes as the pointer leaves.
    fireTimer(line->lifetime());
    settle();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), line->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(line, &enter);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->readInStrip());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(line, &leave);
    settle();
    EXPECT_FALSE(line);

    // An error in the strip: keys do not take it away while it has not been read; a click on it does.
    AppUtils::toastError(&screen.shown.window, "Unable to save the purchase bill.\nReason: database is locked");
    QPointer<ToastView> error = DesktopToast::current();
    ASSERT_TRUE(error && error->inStrip());
    fireTimer(error->lifetime());
    QTest::keyClick(&screen.shown.window, Qt::Key_A);
    settle();
    ASSERT_TRUE(error);
    QTest::mouseClick(screen.strip, Qt::LeftButton, {}, screen.strip->mapFromGlobal(error->spot().center()));
    settle();
    EXPECT_FALSE(error);
}

// A card wraps its message between words, never between a currency and its figure nor inside a voucher number,
// wherever the end of the line falls.
TEST(Toast, ACardNeverBreaksAnAmountFromItsCurrencyNorAVoucherNumber)
{
    ShownWindow shown;
    for (int lead = 0; lead < 36; ++lead) {
        const QString message = QString("x").repeated(lead) + " Insufficient balance in Cash-in-Hand. Available: ₹ 1,000.00 "
                                                               "| Required: AED 1,050.000 for PUR/26-27/0001 and RO 40.000";
        AppUtils::toastWarning(&shown.window, message);
        auto* text = DesktopToast::current()->findChild<QLabel*>("toastMessage");
        ASSERT_NE(text, nullptr);
        const QStringList lines = laidOutLines(text->text(), text->font(), text->width());
        const QString all = lines.join('|');
        for (const QString& line : lines) {
            const QString end = line.trimmed();
            EXPECT_FALSE(end.endsWith("₹") || end.endsWith("AED") || end.endsWith("RO")) << lead << ": " << all.toStdString();
        }
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& l) { return l.contains("PUR/26-27/0001"); }))
            << lead << ": " << all.toStdString();
    }
    fireTimer(DesktopToast::current()->lifetime());
    settle();
}
