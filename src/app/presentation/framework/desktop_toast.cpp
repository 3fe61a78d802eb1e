#include "presentation/framework/desktop_toast.h"

#include "presentation/framework/app_utils.h"
#include "presentation/widgets/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

constexpr int kCardWidth = 320;
constexpr int kEdge = 25;         // distance of the card from the window's top and right edges
constexpr int kShadow = 0;        // room around the card (none: the window is the card, see ToastView)
constexpr int kIcon = 28;
constexpr int kPadX = 18;
constexpr int kPadY = 14;
constexpr int kGap = 12;
constexpr int kTextWidth = kCardWidth - 2 * kPadX - kIcon - kGap;

// The toasts on screen, the oldest first.
QList<QPointer<ToastView>>& toasts()
{
    static QList<QPointer<ToastView>> shown;
    return shown;
}

QColor colourOf(ToastType type)
{
    switch (type) {
    case ToastType::success: return QColor(0x4C, 0xAF, 0x50);
    case ToastType::error: return QColor(0xF4, 0x43, 0x36);
    case ToastType::warning: return QColor(0xFF, 0x98, 0x00);
    case ToastType::info: break;
    }
    return QColor(0x21, 0x96, 0xF3);
}

// The kind's icon: a check, cross or "i" in a circle outline, or a warning triangle.
QPixmap iconOf(ToastType type)
{
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(kIcon, kIcon) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colourOf(type), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const QRectF box(2.5, 2.5, kIcon - 5, kIcon - 5);
    switch (type) {
    case ToastType::success:
        p.drawEllipse(box);
        p.drawPolyline(QPolygonF({{8.5, 14.5}, {12.5, 18.5}, {19.5, 10.0}}));
        break;
    case ToastType::error:
        p.drawEllipse(box);
        p.drawLine(QPointF(10, 10), QPointF(18, 18));
        p.drawLine(QPointF(18, 10), QPointF(10, 18));
        break;
    case ToastType::warning: {
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(type));
        QPainterPath triangle;
        triangle.moveTo(14, 2.5);
        triangle.lineTo(26.5, 25);
        triangle.lineTo(1.5, 25);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        p.drawPoint(QPointF(14, 21.5));
        break;
    }
    case ToastType::info:
        p.drawEllipse(box);
        p.drawLine(QPointF(14, 12.5), QPointF(14, 19.5));
        p.drawPoint(QPointF(14, 8.5));
        break;
    }
    return pixmap;
}

void removeNow(ToastView* toast)
{
    toasts().removeAll(toast);
    toast->hide();
    toast->deleteLater();
}

// Watches the application's input for the first key or mouse press once armed.
class NextActionWatch : public QObject {
public:
    NextActionWatch(QObject* owner, std::function<bool()> armed, std::function<void()> then)
        : QObject(owner), _armed(std::move(armed)), _then(std::move(then))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (_done || (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress) || !_armed())
            return false;
        _done = true;
        qApp->removeEventFilter(this);
        deleteLater();
        _then();
        return false; // the press goes on to do what it does
    }

private:
    std::function<bool()> _armed;
    std::function<void()> _then;
    bool _done = false;
};

} // namespace

void atNextAction(QObject* owner, std::function<bool()> armed, std::function<void()> then)
{
    new NextActionWatch(owner, std::move(armed), std::move(then));
}

ToastView::ToastView(QWidget* window, const QString& message, ToastType type)
    : QWidget(window, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                          | Qt::WindowDoesNotAcceptFocus),
      _message(message), _type(type), _window(window)
{
    setObjectName(QStringLiteral("DesktopToast"));
    // The window is the card itself, opaque, its corners cut by a mask: a translucent window (for a soft shadow)
    // is drawn black where no compositing window manager blends it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("toastCard"));
    card->setStyleSheet(QStringLiteral("#toastCard { background: white; border: 1px solid #cbd5e1; border-radius: 10px; }"));
    card->setFixedWidth(kCardWidth);

    auto* icon = new QLabel;
    icon->setPixmap(iconOf(type));
    icon->setFixedSize(kIcon, kIcon);
    auto* text = new QLabel(Icons::messageHtml(message, 16));
    text->setObjectName(QStringLiteral("toastMessage"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #333333; font-size: 14px; font-weight: 500;"));
    text->setFixedWidth(kTextWidth);
    text->ensurePolished(); // the height follows the style sheet's font, not the default one
    if (message.isEmpty())
        text->hide();
    else
        text->setFixedHeight(text->heightForWidth(kTextWidth));

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    row->setSpacing(kGap);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    row->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    outer->addWidget(card);
    adjustSize();
    QBitmap corners(size());
    corners.fill(Qt::color0);
    QPainter painter(&corners);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(rect(), 10, 10);
    painter.end();
    setMask(corners);
}

namespace {

// Where a toast of `size` put at `target` (global) goes so as to leave the window's buttons free.
QPoint clearOfButtons(const QWidget* window, QPoint target, QSize size)
{
    // The card goes down past every button of the window it would cover (a title bar's or toolbar's), so that
    // none of them is hidden while it shows; when that would take it past the window's bottom it stays on top.
    QList<QRect> buttons;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() == window && button->isVisible())
            buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    }
    const QRect windowFrame(window->mapToGlobal(QPoint(0, 0)), window->size());
    QRect card(target + QPoint(kShadow, kShadow), size - QSize(2 * kShadow, 2 * kShadow));
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& button : buttons) {
            if (button.intersects(card)) {
                card.moveTop(button.bottom() + 1 + kGap);
                moved = true;
            }
        }
        if (card.bottom() > windowFrame.bottom())
            return target;
    }
    return card.topLeft() - QPoint(kShadow, kShadow);
}

} // namespace

void ToastView::place(int below)
{
    QPoint topRight(0, 0);
    if (_window) {
        const QRect frame(_window->mapToGlobal(QPoint(0, 0)), _window->size());
        topRight = QPoint(frame.right() + 1, frame.top());
    } else if (const QScreen* screen = QApplication::primaryScreen()) {
        topRight = screen->availableGeometry().topRight() + QPoint(1, 0);
    }
    QPoint target(topRight.x() - kEdge - kCardWidth - kShadow, topRight.y() + kEdge - kShadow + below);
    if (_window)
        target = clearOfButtons(_window, target, size());
    // Slides in from one card width to the right while fading in.
    auto* group = new QParallelAnimationGroup(this);
    auto* slide = new QPropertyAnimation(this, "pos", group);
    slide->setDuration(250);
    slide->setStartValue(target + QPoint(kCardWidth, 0));
    slide->setEndValue(target);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // The offscreen platform (tests) has no window opacity.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        auto* fade = new QPropertyAnimation(this, "windowOpacity", group);
        fade->setDuration(250);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        setWindowOpacity(0.0);
    }
    move(slide->startValue().toPoint());
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

namespace {

// How far below the top a new toast over `window` goes: under the toasts that stay there.
int heightTaken(const QWidget* window, const ToastView* except)
{
    int below = 0;
    for (ToastView* stays : DesktopToast::shown())
        if (window && stays != except && stays->parentWidget() == window)
            below = qMax(below, stays->y() + stays->height() + kGap - (window->mapToGlobal(QPoint(0, 0)).y() + kEdge));
    return below;
}

} // namespace

void DesktopToast::show(QWidget* context, const QString& message, ToastType type)
{
    // The toasts shown go, but an error stays until it is seen (the same error told again comes in its place); the
    // new toast comes under those that stay.
    for (ToastView* shown : DesktopToast::shown())
        if (shown->type() != ToastType::error || shown->message() == message)
            removeNow(shown);
    QWidget* window = AppUtils::mainWindow(context);
    auto* toast = new ToastView(window, message, type);
    toasts() << toast;
    toast->place(heightTaken(window, toast));
    toast->show();
    // A screen that reports while it is being made is not in the main window yet: the toast moves over the window
    // the screen is in once the event loop turns.
    if (context && window && !window->isVisible()) {
        QPointer<ToastView> moving(toast);
        QPointer<QWidget> from(context);
        QTimer::singleShot(0, toast, [moving, from] {
            QWidget* now = from ? AppUtils::mainWindow(from) : nullptr;
            if (!moving || !now || now == moving->_window || !now->isVisible())
                return;
            moving->setParent(now, moving->windowFlags());
            moving->_window = now;
            moving->place(heightTaken(now, moving));
            moving->show();
        });
    }
    // Never cancelled: a timer whose toast was removed finds it gone from the list and leaves the others alone.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(lifetimeMs);
    toast->_lifetime = timer;
    QPointer<ToastView> entry(toast);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, entry] {
        if (entry && toasts().contains(entry)) {
            if (entry->type() == ToastType::error)
                entry->_read = true;
            else
                removeNow(entry);
        }
        timer->deleteLater();
    });
    timer->start();
    if (type == ToastType::error)
        atNextAction(toast, [entry] { return entry && entry->_read; }, [entry] {
            if (entry && toasts().contains(entry))
                removeNow(entry);
        });
}

ToastView* DesktopToast::current()
{
    const QList<ToastView*> all = shown();
    return all.isEmpty() ? nullptr : all.last();
}

QList<ToastView*> DesktopToast::shown()
{
    toasts().removeIf([](const QPointer<ToastView>& toast) { return toast.isNull(); });
    QList<ToastView*> all;
    for (const QPointer<ToastView>& toast : toasts())
        all << toast.data();
    return all;
}
