#include "presentation/framework/desktop_toast.h"

#include "presentation/framework/app_utils.h"
#include "presentation/widgets/icons.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>

namespace {

constexpr int kCardWidth = 320;
constexpr int kEdge = 25;         // distance of the card from the window's top and right edges
constexpr int kShadow = 0;        // room around the card (none: the window is the card, see ToastView)
constexpr int kIcon = 28;
constexpr int kPadX = 18;
constexpr int kPadY = 14;
constexpr int kGap = 12;
constexpr int kTextWidth = kCardWidth - 2 * kPadX - kIcon - kGap;
constexpr int kClearance = 4; // free room kept between a card and a control it leaves free
constexpr char kKeepInSight[] = "toastKeepsClear";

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

// Whether a person clicks, types into or reads `widget` so that no toast may lie over it: buttons of every kind,
// what a screen marks with DesktopToast::keepInSight (the amounts a person must read) and, with `fields`, fields.
bool keptInSight(const QWidget* widget, bool fields)
{
    if (widget->property(kKeepInSight).toBool() || qobject_cast<const QAbstractButton*>(widget)
        || qobject_cast<const QTabBar*>(widget))
        return true;
    if (!fields)
        return false;
    if (qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget))
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    return false;
}

// The places (global) no toast may cover: every button, marked amount and (with `fields`) field a person sees in
// the windows shown.
QList<QRect> placesKeptFree(bool fields)
{
    QList<QRect> places;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<ToastView*>(window))
            continue;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !keptInSight(widget, fields))
                continue;
            // Only the part that shows: a control scrolled out of a scroll area's view is not covered.
            QRect shown = widget->rect();
            for (const QWidget* up = widget; up && up != window; up = up->parentWidget()) {
                const QWidget* parent = up->parentWidget();
                if (!parent)
                    break;
                shown = shown.intersected(QRect(widget->mapFrom(parent, QPoint(0, 0)), parent->size()));
            }
            if (!shown.isEmpty())
                places << QRect(widget->mapToGlobal(shown.topLeft()), shown.size());
        }
    }
    return places;
}

} // namespace

void ToastView::place()
{
    QRect area;
    if (_window)
        area = QRect(_window->mapToGlobal(QPoint(0, 0)), _window->size());
    else if (const QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    QList<QRect> toastsShown;
    for (ToastView* other : DesktopToast::shown())
        if (other != this && !other->_spot.isNull())
            toastsShown << other->_spot.adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2);
    const auto freeOf = [](const QList<QRect>& taken, const QRect& card) {
        return std::none_of(taken.cbegin(), taken.cend(), [&card](const QRect& r) { return r.intersects(card); });
    };
    // The first place, down the right side of the window and then down its left side, where the card covers no
    // control, no marked amount and no other toast; on a window with no such place, one that leaves at least the
    // buttons and the amounts free.
    const int xs[] = {area.right() + 1 - kEdge - width(), area.left() + kEdge};
    for (const bool fields : {true, false}) {
        const QList<QRect> taken = placesKeptFree(fields) + toastsShown;
        for (int x : xs) {
            for (int y = area.top() + kEdge; y + height() <= area.bottom() + 1 - kEdge; y += 2) {
                const QRect card(QPoint(x, y), size());
                if (freeOf(taken, card.adjusted(-kClearance, -kClearance, kClearance, kClearance))) {
                    setSpot(card.topLeft());
                    return;
                }
            }
        }
    }
    // None: at the top right, under the toasts there; the clicks go through the card to what is under it.
    QRect card(QPoint(xs[0], area.top() + kEdge), size());
    while (!freeOf(toastsShown, card) && card.bottom() < area.bottom())
        card.moveTop(card.top() + 2);
    setSpot(card.topLeft());
}

void ToastView::setSpot(QPoint target)
{
    _spot = QRect(target, size());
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

// A press on a toast closes it; the press goes on to the control under the card (the card lets clicks through).
class PressCloses : public QObject {
public:
    explicit PressCloses(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        for (ToastView* toast : DesktopToast::shown())
            if (toast->isVisible() && toast->spot().contains(at))
                removeNow(toast);
        return false;
    }
};

} // namespace

void DesktopToast::keepInSight(QWidget* widget)
{
    widget->setProperty(kKeepInSight, true);
}

void DesktopToast::show(QWidget* context, const QString& message, ToastType type)
{
    // The toasts shown go, but an error stays until it is seen (the same error told again comes in its place); the
    // new toast takes the first free place beside those that stay.
    for (ToastView* shown : DesktopToast::shown())
        if (shown->type() != ToastType::error || shown->message() == message)
            removeNow(shown);
    static QPointer<PressCloses> pressCloses;
    if (!pressCloses)
        pressCloses = new PressCloses(qApp);
    QWidget* window = AppUtils::mainWindow(context);
    auto* toast = new ToastView(window, message, type);
    toasts() << toast;
    toast->place();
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
            moving->place();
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
