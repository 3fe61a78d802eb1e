#include "presentation/framework/desktop_toast.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/window_sheet.h"
#include "presentation/widgets/clamped_text_delegate.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/icons.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QDialog>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>
#include <optional>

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
// A line of the toast strip: its text over at most two lines, beside a 20-px icon.
constexpr int kStripLines = 2;
constexpr int kStripIcon = 20;
constexpr int kLinePadLeft = 8;
constexpr int kLinePadRight = 10;
constexpr int kLineGap = 8;
constexpr int kStripPad = 8; // the strip's own margin at each side, and the room between its lines
constexpr int kStripUnread = 2; // unread lines the strip keeps at most besides its errors
constexpr int kListWidth = 620; // the list of the strip's lines

// A message as one line of the strip or of its list, as it reads: its blanks and line breaks single spaces. The
// strip's label and the list keep voucher numbers and figures whole as they lay it out (clampedLines).
QString lineText(const QString& message)
{
    return message.simplified();
}

QFont stripFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

// A row of the strip's list: its text drawn whole over the lines it takes, at the height the row was given for them.
class ListRowDelegate : public ClampedTextDelegate {
public:
    explicit ListRowDelegate(QObject* parent) : ClampedTextDelegate(allLines, parent) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize given = index.data(Qt::SizeHintRole).toSize();
        return given.isValid() ? given : ClampedTextDelegate::sizeHint(option, index);
    }
};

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
    if (ToastStrip* strip = toast->strip())
        strip->restack();
}

// Takes a toast off the list at once and off the screen once the event loop turns: a press that takes a toast away
// reaches the control under the pointer before anything on the screen changes.
void removeSoon(ToastView* toast)
{
    toasts().removeAll(toast);
    QTimer::singleShot(0, qApp, [gone = QPointer<ToastView>(toast), strip = QPointer<ToastStrip>(toast->strip())] {
        delete gone.data();
        if (strip)
            strip->restack();
    });
}

// The key and mouse presses of the person so far (counted once toasts are shown).
quint64& presses()
{
    static quint64 count = 0;
    return count;
}

// Texts marked as naming a failure, the newest last; each marks the next error told with it, and the oldest give way.
constexpr int kMarksKept = 16;
QStringList& failureMarks()
{
    static QStringList marks;
    return marks;
}

// Whether `message` names a marked failure; the mark it names is used up.
bool takeFailureMark(const QString& message)
{
    QStringList& marks = failureMarks();
    for (qsizetype i = marks.size() - 1; i >= 0; --i)
        if (message.contains(marks.at(i))) {
            marks.removeAt(i);
            return true;
        }
    return false;
}

// Refusals marked with what makes them stand, the newest last.
QList<std::pair<QString, std::function<bool()>>>& refusalMarks()
{
    static QList<std::pair<QString, std::function<bool()>>> marks;
    return marks;
}

std::function<bool()> takeRefusalMark(const QString& message)
{
    auto& marks = refusalMarks();
    for (qsizetype i = marks.size() - 1; i >= 0; --i)
        if (marks.at(i).first == message)
            return marks.takeAt(i).second;
    return {};
}

// The text of the button beside the strip's newest line: how many lines are not shown, or, where the newest is cut,
// where to read it whole.
QString moreText(int others)
{
    return others > 0 ? QStringLiteral("+%1 more").arg(others) : QStringLiteral("Read whole");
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

    auto* card = _card = new QFrame;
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

ToastStrip::ToastStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toastStrip"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toastStrip { background: #f1f5f9; border-top: 1px solid #e2e8f0; }"));
    // Two lines of its text, whatever the font's line spacing, with the lines' frames and the strip's margins.
    setFixedHeight(std::max(stripHeight, kStripLines * QFontMetrics(stripFont()).lineSpacing() + 10));
    // The window's width, whatever it holds: its lines never ask the window for more.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kStripPad, 3, kStripPad, 3);
    row->setSpacing(kStripPad);
    _more = new QPushButton(this);
    _more->setObjectName(QStringLiteral("toastStripMore"));
    _more->setFocusPolicy(Qt::NoFocus); // a scanner's Return never presses it
    _more->setAutoDefault(false);
    _more->setFont(stripFont());
    _more->setCursor(Qt::PointingHandCursor);
    _more->setStyleSheet(QStringLiteral("#toastStripMore { background: white; color: #1d4ed8; border: 1px solid #cbd5e1; "
                                        "border-radius: 6px; padding: 0 8px; font-weight: 600; }"));
    const QFontMetrics metrics(_more->font());
    _more->setFixedSize(std::max(metrics.horizontalAdvance(moreText(999)), metrics.horizontalAdvance(moreText(0))) + 24,
                        height() - 12);
    QSizePolicy keep = _more->sizePolicy();
    keep.setRetainSizeWhenHidden(true); // the newest line keeps its width when the count comes or goes
    _more->setSizePolicy(keep);
    _more->hide();
    row->addStretch();
    row->addWidget(_more, 0, Qt::AlignVCenter);
    connect(_more, &QPushButton::clicked, this, [this] { openList(); });
}

QSize ToastStrip::sizeHint() const
{
    return {0, height()};
}

QSize ToastStrip::minimumSizeHint() const
{
    return {0, height()};
}

QList<ToastView*> ToastStrip::lines() const
{
    QList<ToastView*> mine;
    for (ToastView* toast : DesktopToast::shown())
        if (toast->strip() == this)
            mine << toast;
    return mine;
}

void ToastStrip::restack()
{
    const QList<ToastView*> all = lines();
    for (ToastView* line : all)
        line->setVisible(line == all.last());
    const bool cut = !all.isEmpty() && !all.last()->fitsInStrip(this);
    _more->setText(moreText(int(all.size()) - 1));
    _more->setVisible(all.size() > 1 || cut);
    layout()->activate();
}

void ToastStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    restack(); // a narrower strip may cut its newest line
}

QDialog* ToastStrip::openList()
{
    const QList<ToastView*> all = lines();
    if (all.isEmpty())
        return nullptr;
    if (_list)
        return _list;
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("toastStripList"));
    dialog->setWindowTitle(QStringLiteral("Messages"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("toastStripListRows"));
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // the rows' width does not change with their number
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // each row wraps within the list's width
    list->setIconSize(QSize(kStripIcon, kStripIcon));
    list->setSpacing(2);
    list->setStyleSheet(QStringLiteral("QListWidget { font-size: 13px; color: #333333; }"));
    list->ensurePolished();
    // Each row as high as its whole text wrapped at the row's width (the icon, the spacing and the frames aside).
    const int textWidth = kListWidth - 48 - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - kStripIcon - 24;
    const QFontMetrics metrics(list->font());
    // Each row whole, wrapped where a message may break (never inside a voucher number or between a currency and its
    // figure), at the height its lines take.
    list->setItemDelegate(new ListRowDelegate(list));
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const QString text = lineText((*it)->message());
        auto* row = new QListWidgetItem(QIcon(iconOf((*it)->type())), text, list);
        const int lines = int(clampedLines(text, list->font(), textWidth, ClampedTextDelegate::allLines).size());
        row->setSizeHint(QSize(textWidth, std::max(kStripIcon, lines * metrics.lineSpacing()) + 10));
    }
    auto* clear = new QPushButton(QStringLiteral("Clear All"), dialog);
    clear->setObjectName(QStringLiteral("toastStripClear"));
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    for (QPushButton* button : {clear, close}) {
        button->setAutoDefault(false); // Enter in the list presses neither
        button->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(list, 1);
    column->addLayout(buttons);
    QObject::connect(clear, &QPushButton::clicked, dialog, [this, dialog] {
        for (ToastView* line : lines())
            removeNow(line);
        restack();
        dialog->accept();
    });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    int rowsHeight = 0;
    for (int i = 0; i < list->count(); ++i)
        rowsHeight += list->item(i)->sizeHint().height() + 2 * list->spacing();
    const int most = window() ? window()->height() * 3 / 4 : 600;
    // Its size as a floor: the sheet is sized to its contents as it opens, and a list asks for little.
    dialog->setMinimumSize(kListWidth, std::clamp(rowsHeight + 90, 200, std::max(200, most)));
    list->setFocus();
    _list = dialog;
    openInWindow(dialog, this);
    return dialog;
}

namespace {

bool holdsADigit(const QString& text)
{
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|&[#\\w]+;"));
    const QString plain = Qt::mightBeRichText(text) ? QString(text).remove(markup) : text;
    return std::any_of(plain.cbegin(), plain.cend(), [](QChar c) { return c.isDigit(); });
}

// How much a toast leaves free: where it can, every control and every label (a hint or a caption too); else every
// control and figure; on a window with no toast strip and no such place, the buttons, fields and marked amounts,
// then the buttons and marked amounts alone.
enum class Keep { labels, everything, fields, buttons };

// Whether a person clicks, types into or reads `widget` so that no toast may lie over it: buttons of every kind,
// fields and boxes, lists, tables and documents, scroll bars and tabs, what shows a figure (a label with a digit in
// its text), what a screen marks with DesktopToast::keepInSight and what shows a pointing hand to be clicked.
bool keptInSight(const QWidget* widget, Keep keep = Keep::everything)
{
    if (widget->property(kKeepInSight).toBool() || qobject_cast<const QAbstractButton*>(widget)
        || qobject_cast<const QTabBar*>(widget))
        return true;
    if (keep == Keep::buttons)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QComboBox*>(widget))
        return true;
    if (keep == Keep::fields)
        return false;
    if (qobject_cast<const QAbstractSlider*>(widget))
        return true;
    // A scroll area holding a form counts by what it holds; any other (a table, a list, a text, a document) whole.
    if (qobject_cast<const QAbstractScrollArea*>(widget))
        return !qobject_cast<const QScrollArea*>(widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return keep == Keep::labels ? !label->text().isEmpty() || !label->pixmap().isNull() : holdsADigit(label->text());
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

bool partOfAToast(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const ToastView*>(w) || qobject_cast<const ToastStrip*>(w))
            return true;
    return false;
}

// Windows whose controls a toast leaves free: every window shown but the toasts and tooltips.
bool countedWindow(const QWidget* window)
{
    return window->isVisible() && !partOfAToast(window) && window->windowType() != Qt::ToolTip;
}

// The places (global) no toast may cover: every control and figure a person sees in the windows shown, each by the
// part of it that shows (a control scrolled out of a scroll area's view is not covered).
QList<QRect> placesKeptFree(Keep keep = Keep::everything)
{
    QList<QRect> places;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!countedWindow(window))
            continue;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->isWindow() || !widget->isVisible() || !keptInSight(widget, keep) || partOfAToast(widget))
                continue;
            QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            for (const QWidget* up = widget; !up->isWindow() && !shown.isEmpty();) {
                up = up->parentWidget();
                shown &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
            }
            if (!shown.isEmpty())
                places << shown;
        }
    }
    return places;
}

QRect globalRect(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

ToastStrip* stripOf(QWidget* window)
{
    if (!window)
        return nullptr;
    ToastStrip* strip = window->findChild<ToastStrip*>();
    return strip && strip->isVisible() ? strip : nullptr;
}

// The first y from `top` down at which `card` (moved to x) keeps `clearance` from every rect taken, or none.
std::optional<int> firstFreeY(QRect card, int x, int top, int bottom, const QList<QRect>& taken, int clearance)
{
    card.moveLeft(x);
    card.moveTop(top);
    while (card.bottom() <= bottom) {
        const QRect around = card.adjusted(-clearance, -clearance, clearance, clearance);
        const auto hit = std::find_if(taken.cbegin(), taken.cend(), [&around](const QRect& r) { return r.intersects(around); });
        if (hit == taken.cend())
            return card.top();
        card.moveTop(std::max(card.top() + 1, hit->bottom() + 1 + clearance));
    }
    return std::nullopt;
}

} // namespace

QRect ToastView::spot() const
{
    return _strip ? globalRect(this) : _spot;
}

void ToastView::place()
{
    if (_strip)
        return; // a line of the strip stays there until it goes
    QRect area;
    if (_window)
        area = globalRect(_window);
    else if (const QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    ToastStrip* strip = stripOf(_window);
    if (strip)
        area.setBottom(std::min(area.bottom(), strip->mapToGlobal(QPoint(0, 0)).y() - 1));
    // A window moved as a whole takes its cards with it; each stays where it is on the window while that is free.
    bool followed = false;
    if (_window) {
        const QRect now = globalRect(_window);
        for (ToastView* toast : DesktopToast::shown()) {
            if (toast->_strip || toast->_spot.isNull() || toast->_window != _window || toast->_over.size() != now.size()
                || toast->_over.topLeft() == now.topLeft())
                continue;
            toast->_spot.translate(now.topLeft() - toast->_over.topLeft());
            toast->_over = now;
            if (toast->_slide)
                toast->_slide->group()->stop();
            toast->move(toast->_spot.topLeft());
            followed |= toast == this;
        }
    }
    QList<QRect> toastsShown;
    for (ToastView* other : DesktopToast::shown())
        if (other != this && !other->_strip && !other->_spot.isNull())
            toastsShown << other->_spot.adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2);
    if (followed && stillFree()
        && std::none_of(toastsShown.cbegin(), toastsShown.cend(), [this](const QRect& r) { return r.intersects(_spot); }))
        return;
    const QRect card(QPoint(0, 0), size());
    const int top = area.top() + kEdge;
    const int bottom = area.bottom() - kEdge;
    const int right = area.right() + 1 - kEdge - width();
    const int left = area.left() + kEdge;
    const bool firstPlacing = _spot.isNull();
    // Down the right side, then down the left side, then the highest free place anywhere (the rightmost of equals).
    const auto freePlace = [&](const QList<QRect>& taken) -> std::optional<QPoint> {
        for (int x : {right, left})
            if (const auto y = firstFreeY(card, x, top, bottom, taken, kClearance))
                return QPoint(x, *y);
        std::optional<QPoint> best;
        for (int x = right; x >= left; x -= 8) {
            const auto y = firstFreeY(card, x, top, bottom, taken, kClearance);
            if (y && (!best || *y < best->y()))
                best = QPoint(x, *y);
        }
        return best;
    };
    // A caption or a hint is covered only where the strip has no room for the whole text either.
    if (const auto at = freePlace(placesKeptFree(Keep::labels) + toastsShown)) {
        setSpot(*at, firstPlacing);
        return;
    }
    // No card over a caption where the strip is there: it shows the newest line whole and holds the others.
    if (strip) {
        moveToStrip(strip);
        return;
    }
    for (const Keep keep : {Keep::everything, Keep::fields, Keep::buttons}) {
        if (const auto at = freePlace(placesKeptFree(keep) + toastsShown)) {
            setSpot(*at, firstPlacing);
            return;
        }
    }
    // None, and no strip: at the top right, under the toasts there; the clicks go through the card.
    QRect fallback(QPoint(right, top), size());
    const auto free = [&toastsShown](const QRect& r) {
        return std::none_of(toastsShown.cbegin(), toastsShown.cend(), [&r](const QRect& t) { return t.intersects(r); });
    };
    while (!free(fallback) && fallback.bottom() < area.bottom())
        fallback.moveTop(fallback.top() + 2);
    setSpot(fallback.topLeft(), firstPlacing);
}

bool ToastView::stillFree() const
{
    if (_strip)
        return true;
    if (!_window || globalRect(_window) != _over)
        return false;
    // Over a window with a strip a card leaves the captions free too (see place).
    const QList<QRect> taken = placesKeptFree(stripOf(_window) ? Keep::labels : Keep::everything);
    return std::none_of(taken.cbegin(), taken.cend(), [this](const QRect& r) { return r.intersects(_spot); });
}

void ToastView::setSpot(QPoint target, bool slide)
{
    _spot = QRect(target, size());
    _over = _window ? globalRect(_window) : QRect();
    if (_slide)
        _slide->group()->stop();
    // Slides in from the right, as far as the way is free (at most one card width), while fading in; a card moved
    // off what came under it goes there at once.
    int from = 0;
    if (slide) {
        const QList<QRect> taken = placesKeptFree();
        for (from = kCardWidth; from > 0; from -= 16) {
            const QRect way = _spot.adjusted(0, 0, from, 0);
            if (std::none_of(taken.cbegin(), taken.cend(), [&way](const QRect& r) { return r.intersects(way); }))
                break;
        }
    }
    auto* group = new QParallelAnimationGroup(this);
    auto* move = new QPropertyAnimation(this, "pos", group);
    move->setDuration(slide ? 250 : 0);
    move->setStartValue(target + QPoint(from, 0));
    move->setEndValue(target);
    move->setEasingCurve(QEasingCurve::OutCubic);
    _slide = move;
    // The offscreen platform (tests) has no window opacity.
    if (slide && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        auto* fade = new QPropertyAnimation(this, "windowOpacity", group);
        fade->setDuration(250);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        setWindowOpacity(0.0);
    }
    this->move(move->startValue().toPoint());
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastView::moveToStrip(ToastStrip* strip)
{
    if (_slide)
        _slide->group()->stop();
    const bool wasShown = isVisible();
    _strip = strip;
    _spot = QRect();
    clearMask();
    setWindowOpacity(1.0);
    setParent(strip, Qt::Widget);
    setAttribute(Qt::WA_TransparentForMouseEvents, false); // nothing lies under it: the pointer shows the whole text
    _card->hide();
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("toastLine"));
    line->setStyleSheet(QStringLiteral("#toastLine { background: white; border: 1px solid #cbd5e1; border-radius: 6px; }"));
    auto* icon = new QLabel(line);
    icon->setPixmap(iconOf(_type));
    icon->setScaledContents(true);
    icon->setFixedSize(kStripIcon, kStripIcon);
    auto* text = new ElidedLabel(lineText(_message), line, kStripLines);
    text->setObjectName(QStringLiteral("toastLineText"));
    text->setFont(stripFont());
    text->setStyleSheet(QStringLiteral("color: #333333;"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(kLinePadLeft, 1, kLinePadRight, 1);
    row->setSpacing(kLineGap);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    layout()->addWidget(line);
    // Whatever its text, the line takes the strip's width beside the count and asks for no more.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row0 = static_cast<QHBoxLayout*>(strip->layout());
    row0->insertWidget(0, this, 1);
    // Its first show comes from DesktopToast::show; the strip shows only its newest line.
    setVisible(wasShown);
    QObject::connect(this, &QObject::destroyed, strip, [guard = QPointer<ToastStrip>(strip)] {
        if (guard)
            QTimer::singleShot(0, guard, [guard] {
                if (guard)
                    guard->restack();
            });
    });
    strip->restack();
}

bool ToastView::fitsInStrip(ToastStrip* strip) const
{
    // The line takes the strip's width but for the count beside it.
    const int line = strip->width() - 3 * kStripPad - strip->moreButton()->width();
    const int textWidth = line - kLinePadLeft - kStripIcon - kLineGap - kLinePadRight - 2;
    if (textWidth < 80)
        return false;
    bool cut = false;
    clampedLines(lineText(_message), stripFont(), textWidth, kStripLines, &cut);
    return !cut;
}

bool ToastView::event(QEvent* event)
{
    // The pointer on a line of the strip reads it; a line read whose time is up goes as the pointer leaves it.
    if (_strip && event->type() == QEvent::Enter)
        _hovered = true;
    if (_strip && event->type() == QEvent::Leave && _timeUp && _type != ToastType::error)
        removeSoon(this);
    return QWidget::event(event);
}

namespace {

// Takes away the refusals whose cause the person has mended.
void dropMended()
{
    for (ToastView* toast : DesktopToast::shown())
        if (toast->mended())
            removeNow(toast);
}

// Looks once the event loop turns, when the press has done what it does.
void dropMendedSoon()
{
    static bool due = false;
    if (due)
        return;
    due = true;
    QTimer::singleShot(0, qApp, [] {
        due = false;
        dropMended();
    });
}

// A press on a toast closes it; the press goes on to the control under the card (the card lets clicks through).
class PressCloses : public QObject {
public:
    explicit PressCloses(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++presses();
            dropMendedSoon();
        }
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        ++presses();
        dropMendedSoon();
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        for (ToastView* toast : DesktopToast::shown())
            if (toast->isVisible() && toast->spot().contains(at))
                removeSoon(toast);
        return false;
    }
};

// Moves the cards off what comes under them while they are up: a page switched, a dialog or sheet shown, a window
// resized or moved. Looked at once the event loop turns, after the change is laid out.
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutRequest:
            break;
        default:
            return false;
        }
        if (_due || toasts().isEmpty() || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<const QWidget*>(watched);
        if (partOfAToast(widget) || widget->window()->windowType() == Qt::ToolTip)
            return false;
        _due = true;
        QTimer::singleShot(0, this, [this] {
            _due = false;
            dropMended();
            for (ToastView* toast : DesktopToast::shown())
                if (!toast->stillFree())
                    toast->place();
        });
        return false;
    }

private:
    bool _due = false;
};

// Whether `toast` refuses what the person asked for (an error or a warning that is no failure).
bool refusal(const ToastView* toast)
{
    return !toast->isFailure() && (toast->type() == ToastType::error || toast->type() == ToastType::warning);
}

// The page of the main window's page stack that `context` is on, or a dialog of, or nullptr.
QWidget* pageOf(QWidget* context)
{
    const QStackedWidget* stack = AppNavigator::stack();
    if (!stack)
        return nullptr;
    for (QWidget* widget = context; widget; widget = widget->parentWidget())
        if (widget->parentWidget() == stack)
            return widget;
    return nullptr;
}

} // namespace

void DesktopToast::keepInSight(QWidget* widget)
{
    widget->setProperty(kKeepInSight, true);
}

void DesktopToast::show(QWidget* context, const QString& message, ToastType type)
{
    // The toasts shown go, but an error stays until it is seen (the same error told again comes in its place); the
    // new toast takes the first free place beside those that stay.
    // A line of the strip not read yet stays too, while the strip keeps few such lines (the oldest gives way).
    // A success of a page takes away the page's refusals that have been up for their time and were told before the
    // person's last action: what they refused is mended.
    // A failure is not a refusal: no success takes it away.
    QWidget* page = pageOf(context);
    const bool failure = type == ToastType::error && takeFailureMark(message);
    std::function<bool()> holds = takeRefusalMark(message);
    QList<ToastView*> unread;
    for (ToastView* shown : DesktopToast::shown()) {
        if (shown->message() == message)
            removeNow(shown);
        else if (type == ToastType::success && page && shown->_bound && shown->_page == page && refusal(shown)
                 && shown->_timeUp && shown->_action < presses())
            removeNow(shown);
        else if (shown->type() != ToastType::error && shown->inStrip() && !shown->_hovered)
            unread << shown;
        else if (shown->type() != ToastType::error)
            removeNow(shown);
    }
    while (unread.size() >= kStripUnread)
        removeNow(unread.takeFirst());
    static QPointer<PressCloses> pressCloses;
    if (!pressCloses)
        pressCloses = new PressCloses(qApp);
    static QPointer<ScreenWatch> screenWatch;
    if (!screenWatch)
        screenWatch = new ScreenWatch(qApp);
    // A page's refusals go when another page takes its place (left, or closed); its other messages too, but for one
    // told in the step that opened the new page, which is the new page's. Its failures stay.
    if (QStackedWidget* stack = AppNavigator::stack(); stack && !stack->property("toastsFollowPages").toBool()) {
        stack->setProperty("toastsFollowPages", true);
        QObject::connect(stack, &QStackedWidget::currentChanged, stack, [stack] {
            for (ToastView* shown : DesktopToast::shown()) {
                if (!shown->_bound || shown->_page == stack->currentWidget())
                    continue;
                if (refusal(shown) || shown->_action < presses())
                    removeNow(shown);
                else
                    shown->_page = stack->currentWidget();
            }
        });
    }
    QWidget* window = AppUtils::mainWindow(context);
    auto* toast = new ToastView(window, message, type);
    toast->_action = presses();
    toast->_failure = failure;
    toast->_holds = std::move(holds);
    if (page && !failure) {
        toast->_page = page;
        toast->_bound = true;
    }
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
            entry->_timeUp = true;
            if (entry->type() == ToastType::error)
                entry->_read = true;
            else if (!entry->inStrip() || (entry->_hovered && !entry->underMouse()))
                removeNow(entry); // a line of the strip stays until the pointer has been on it, and while it is
        }
        timer->deleteLater();
    });
    timer->start();
    if (type == ToastType::error)
        atNextAction(toast, [entry] { return entry && entry->_read && (!entry->inStrip() || entry->_hovered); }, [entry] {
            if (!entry || !toasts().contains(entry))
                return;
            // A failure's card going by is no sign it was read: the failure is listed in the window's strip, where
            // it stays until the pointer has been on it (and the person acts after).
            ToastStrip* strip = entry->_failure && !entry->inStrip() ? stripOf(entry->_window) : nullptr;
            if (!strip) {
                removeSoon(entry);
                return;
            }
            QTimer::singleShot(0, entry, [entry, to = QPointer<ToastStrip>(strip)] {
                if (!entry || !to || !toasts().contains(entry))
                    return;
                entry->moveToStrip(to);
                atNextAction(entry, [entry] { return entry && entry->_hovered; }, [entry] {
                    if (entry && toasts().contains(entry))
                        removeSoon(entry);
                });
            });
        });
}

void DesktopToast::markFailure(const QString& text)
{
    if (text.trimmed().size() < 3) // too short to name one failure
        return;
    QStringList& marks = failureMarks();
    marks.removeAll(text);
    marks << text;
    while (marks.size() > kMarksKept)
        marks.removeFirst();
}

void DesktopToast::markRefusal(const QString& message, std::function<bool()> holds)
{
    auto& marks = refusalMarks();
    marks.removeIf([&message](const auto& mark) { return mark.first == message; });
    marks.append({message, std::move(holds)});
    while (marks.size() > kMarksKept)
        marks.removeFirst();
}

void DesktopToast::clearAll()
{
    for (ToastView* toast : shown())
        removeNow(toast);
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
