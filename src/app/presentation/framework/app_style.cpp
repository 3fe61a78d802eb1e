#include "presentation/framework/app_style.h"

#include "presentation/framework/click_through.h"
#include "presentation/framework/key_focus.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>

namespace {

constexpr int kRing = 2;   // the ring's width
constexpr int kOffset = 1; // the gap between the control and the ring

QPointer<FocusRing>& ring()
{
    static QPointer<FocusRing> shown;
    return shown;
}

// The kinds of widget a person works with (the ring marks these, not the pages and panels around them).
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QTabBar*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget);
}

// Enter and Return on a focused push or tool button click it. (The same filter keeps the keyboard off leaving
// buttons where the program would put it: a dialog opening, a busy button turned off; see KeyFocus.) A button of a dialog that is its default answers
// Enter itself; any other button, in a dialog or on a page, is pressed here. The filter also claims the key ahead
// of a shortcut on Enter, so that the button the person is on wins.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                KeyFocus::settleDialog(dialog);
            return false;
        }
        if (type == QEvent::FocusOut) {
            if (watched->isWidgetType())
                KeyFocus::focusLeft(static_cast<QWidget*>(watched));
            return false;
        }
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) || !button->hasFocus()
            || !button->isEnabled())
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void AppStyle::installButtonKeys()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new EnterPressesButtons(qApp));
    KeyFocus::dialogsKeepKeyboard();
}

QString AppStyle::sheet()
{
    // A list or table whose items have a style of their own would draw a picked row's text white on white:
    // the picked row is light blue with dark text everywhere.
    return QStringLiteral("FocusRing { color: #f59e0b; }"
                          "QAbstractItemView::item:selected { background: #dbeafe; color: #0f172a; }");
}

void AppStyle::apply(QWidget* mainWindow)
{
    mainWindow->setStyleSheet(sheet());
    FocusRing::install();
    installButtonKeys();
    ClickThrough::install();
}

FocusRing::FocusRing()
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The shared sheet reaches the ring wherever it is put, its own window or not.
    setStyleSheet(AppStyle::sheet());
    hide();
}

void FocusRing::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The ring lives beside the control it marks, so it goes when that control's parent goes; the next change of
    // focus makes a new one.
    const auto follow = [](QWidget* now) {
        if (!ring())
            ring() = new FocusRing;
        ring()->follow(now);
    };
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [follow](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

QWidget* FocusRing::target()
{
    return ring() && ring()->isVisible() ? ring()->_target.data() : nullptr;
}

void FocusRing::follow(QWidget* widget)
{
    // A drop-down's or spin box's own text field stands for the control around it.
    if (widget && widget->parentWidget()
        && (qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget())))
        widget = widget->parentWidget();
    if (widget && !isControl(widget))
        widget = nullptr; // a page or panel that holds the keyboard itself gets no ring around it
    if (_target == widget)
        return place();
    if (_target)
        _target->removeEventFilter(this);
    _target = widget;
    if (!widget || widget->isWindow() || !widget->parentWidget()) {
        hide();
        return;
    }
    widget->installEventFilter(this);
    place();
}

void FocusRing::place()
{
    if (!_target || !_target->isVisible()) {
        hide();
        return;
    }
    QWidget* parent = _target->parentWidget();
    if (parentWidget() != parent)
        setParent(parent);
    const int grow = kRing + kOffset;
    // Outside the control where its parent has room, over the control's edge where it has not: four sides always.
    setGeometry(_target->geometry().adjusted(-grow, -grow, grow, grow).intersected(parent->rect()));
    show();
    raise();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place();
            break;
        case QEvent::Destroy:
            hide();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText), kRing);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal half = kRing / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
}
