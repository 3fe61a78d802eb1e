#include "presentation/framework/window_sheet.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/framework/scan_burst_guard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// Room kept between the sheet and the window's edges.
constexpr int kMargin = 12;

bool tabStop(const QWidget* w, const QWidget* within)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(within)
           && !w->focusProxy();
}

// The first (or last) Tab stop inside `dialog`, in its Tab order.
QWidget* edgeStop(QDialog* dialog, bool first)
{
    QWidget* found = nullptr;
    QWidget* w = dialog->nextInFocusChain();
    for (int guard = 0; w && w != dialog && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        if (!dialog->isAncestorOf(w) || !tabStop(w, dialog))
            continue;
        found = w;
        if (first)
            break;
    }
    return found;
}

// The shade over the window beneath a sheet: it takes every click meant for the window, keeps the sheet centred,
// keeps the focus and the keys inside the sheet, and goes when the sheet hides or is destroyed.
class SheetBackdrop : public QWidget {
public:
    SheetBackdrop(QDialog* dialog, QWidget* screen) : QWidget(screen->window()), _dialog(dialog), _window(screen->window()), _screen(screen)
    {
        setObjectName(QStringLiteral("windowSheetBackdrop"));
        setAttribute(Qt::WA_NoMousePropagation);
        setFocusPolicy(Qt::NoFocus);
        _window->installEventFilter(this);
        _dialog->installEventFilter(this);
        _screen->installEventFilter(this);
        // The sheet belongs to its screen as a dialog window of the screen would: it goes with the screen.
        connect(_screen, &QObject::destroyed, _dialog, [dialog = _dialog] {
            if (dialog) {
                dialog->hide();
                dialog->deleteLater();
            }
        });
        qApp->installEventFilter(this); // the focus moving out of the sheet
        connect(_dialog, &QObject::destroyed, this, &SheetBackdrop::leave);
        for (QPushButton* button : _dialog->findChildren<QPushButton*>())
            if (button->isDefault() && !_mainDefault)
                _mainDefault = button;
        fit();
    }
    ~SheetBackdrop() override
    {
        qApp->removeEventFilter(this);
    }

    void fit()
    {
        setGeometry(_window->rect());
        if (!_dialog)
            return;
        const QRect room = _window->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
        QSize size = _dialog->size().boundedTo(room.size()).expandedTo(_dialog->minimumSize());
        QRect placed(QPoint(), size);
        placed.moveCenter(_window->rect().center());
        _dialog->setGeometry(placed);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _screen && event->type() == QEvent::Hide && !event->spontaneous() && _screen != _window) {
            // The screen left the window (another page took its place): its sheet does not stay over that page.
            if (_dialog)
                _dialog->hide();
        } else if (watched == _window && event->type() == QEvent::Resize) {
            fit();
        } else if (watched == _dialog && (event->type() == QEvent::Hide || event->type() == QEvent::Resize)) {
            if (event->type() == QEvent::Hide)
                leave();
            else
                update();
        } else if (event->type() == QEvent::FocusIn && _dialog && _dialog->isVisible()) {
            keepFocusInside(watched, static_cast<QFocusEvent*>(event)->reason());
            followDefault(watched);
        } else if (event->type() == QEvent::ShortcutOverride && watched == _window && _dialog && _dialog->isVisible()) {
            // A key typed in the sheet reached the window: no shortcut of the window fires under the sheet, the key
            // goes to the sheet's control as a key.
            event->accept();
            return true;
        } else if (event->type() == QEvent::KeyPress && watched == _window && _dialog && _dialog->isVisible()) {
            return true; // a key the sheet did not use does not work the window beneath it
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 90));
        if (_dialog && _dialog->isVisible()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0x45, 0x5a, 0x64), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(_dialog->geometry()).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
        }
    }

    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    void keepFocusInside(QObject* watched, Qt::FocusReason reason)
    {
        if (!watched->isWidgetType())
            return;
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() != _window || _dialog->isAncestorOf(w) || w == _dialog)
            return;
        if (QWidget* back = edgeStop(_dialog, reason != Qt::BacktabFocusReason))
            back->setFocus(reason);
        else
            _dialog->setFocus(reason);
    }

    // Which button Enter presses, as in a dialog window: the focused button where it presses on Enter, else the
    // dialog's own default button. (A dialog keeps this only for buttons in its own window; in a sheet it is kept
    // here.)
    void followDefault(QObject* watched)
    {
        if (!watched->isWidgetType() || !_dialog->isAncestorOf(static_cast<QWidget*>(watched)))
            return;
        auto* focused = qobject_cast<QPushButton*>(watched);
        QPushButton* answers = focused && focused->autoDefault() ? focused : _mainDefault.data();
        for (QPushButton* button : _dialog->findChildren<QPushButton*>())
            if (button != answers)
                button->setDefault(false);
        if (answers)
            answers->setDefault(true);
    }

    void leave()
    {
        if (_gone)
            return;
        _gone = true;
        qApp->removeEventFilter(this);
        if (_window)
            _window->removeEventFilter(this);
        if (_dialog)
            _dialog->removeEventFilter(this);
        if (_screen)
            _screen->removeEventFilter(this);
        hide();
        // The focus goes back to where it was in the window; whoever answers the dialog may move it on.
        if (_before && _before->isVisible() && _before->isEnabled())
            _before->setFocus(Qt::OtherFocusReason);
        deleteLater();
    }

public:
    QPointer<QWidget> _before;

private:
    QPointer<QDialog> _dialog;
    QPointer<QWidget> _window;
    QPointer<QWidget> _screen;
    QPointer<QPushButton> _mainDefault;
    bool _gone = false;
};

} // namespace

void openInWindow(QDialog* dialog, QWidget* screen)
{
    QWidget* window = screen->window();
    // The field the dialog gave the focus while it was built.
    QPointer<QWidget> first = dialog->focusWidget();
    if (first && (first == dialog || !dialog->isAncestorOf(first)))
        first = nullptr;
    QPointer<QWidget> before = window->focusWidget();

    if (dialog->parentWidget() != window || dialog->isWindow()) {
        const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
        dialog->setParent(window, Qt::Widget);
        dialog->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    }
    // As a window the dialog is painted by the window system; as a sheet it paints its own ground.
    dialog->setAutoFillBackground(true);
    dialog->setAttribute(Qt::WA_ShowModal, false); // a child widget blocks nothing itself: the backdrop does
    if (ScanBurstGuard* guard = screen->findChild<ScanBurstGuard*>(QString(), Qt::FindDirectChildrenOnly))
        guard->takeScansFrom(dialog);
    // What is typed in the sheet is the screen's work until the sheet finishes: leaving the screen or closing the
    // window asks the sheet's guard too.
    LeaveGuard::askWith(screen, dialog);

    auto* backdrop = new SheetBackdrop(dialog, screen);
    backdrop->_before = before;
    dialog->adjustSize();
    backdrop->fit();
    backdrop->show();
    backdrop->raise();
    dialog->show();
    dialog->raise();
    if (!first)
        first = edgeStop(dialog, true);
    (first ? first.data() : static_cast<QWidget*>(dialog))->setFocus(Qt::OtherFocusReason);
}
