#include "presentation/framework/key_focus.h"


#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QVariant>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {
constexpr char kLeaving[] = "quarvoLeaving";
constexpr char kEntry[] = "quarvoEntry";
}

namespace KeyFocus {

void entry(QWidget* control)
{
    control->setProperty(kEntry, true);
}

bool isField(const QWidget* widget)
{
    if (widget && widget->property(kEntry).toBool())
        return true;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly() || (line->parentWidget() && qobject_cast<QComboBox*>(line->parentWidget()));
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

namespace {

// The first widget under `root` at which Tab stops and that `wanted` takes.
template <typename Wanted>
QWidget* firstStop(QWidget* root, Wanted wanted)
{
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(root)
            && !w->focusProxy() && wanted(w))
            return w;
    return nullptr;
}

bool focus(QWidget* widget)
{
    if (widget)
        widget->setFocus(Qt::TabFocusReason);
    return widget;
}

} // namespace

QWidget* firstField(QWidget* root)
{
    return firstStop(root, isField);
}

bool toFirstField(QWidget* root)
{
    return focus(firstField(root));
}

bool toStart(QWidget* root)
{
    return toFirstField(root) || focus(firstStop(root, [](const QWidget* w) { return !isLeaving(w); }));
}

void leaving(QAbstractButton* button)
{
    button->setProperty(kLeaving, true);
    if ((button->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        button->setFocusPolicy(Qt::TabFocus);
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
}

bool isLeaving(const QWidget* widget)
{
    return widget && widget->property(kLeaving).toBool();
}

void settleDialog(QDialog* dialog)
{
    const auto settle = [dialog] {
        QWidget* focus = dialog->focusWidget();
        if (!focus || focus == dialog || isLeaving(focus))
            toStart(dialog);
    };
    settle();
    // A dialog whose screen loads once it is made (the load queued then) has its fields after that load.
    QTimer::singleShot(0, dialog, settle);
}

namespace {
QPointer<QWidget> lastField;
constexpr char kWorkField[] = "quarvoWorkField";

// Inside `screen`, shown and taking the keyboard.
bool usableIn(const QWidget* screen, const QWidget* w)
{
    return w && screen->isAncestorOf(w) && w->isEnabled() && w->isVisible();
}
} // namespace

void followFields()
{
    static const bool following = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (isField(now))
                lastField = now;
        });
        return true;
    }();
    Q_UNUSED(following);
}

void setWorkField(QWidget* screen, QWidget* field)
{
    screen->setProperty(kWorkField, QVariant::fromValue(static_cast<QObject*>(field)));
}

void keepWorking(QWidget* screen)
{
    if (!screen)
        return;
    if (QWidget* now = screen->window()->focusWidget(); usableIn(screen, now) && isField(now))
        return;
    auto* work = qobject_cast<QWidget*>(screen->property(kWorkField).value<QObject*>());
    for (QWidget* field : {lastField.data(), work}) {
        if (usableIn(screen, field) && isField(field)) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    toStart(screen);
}

void offLeaving(QWidget* screen)
{
    if (!screen)
        return;
    QWidget* now = screen->window()->focusWidget();
    if (usableIn(screen, now) && !isLeaving(now))
        return;
    toStart(screen);
}

namespace {
constexpr char kScanField[] = "quarvoScanField";

// The nearest screen from `from` up that has a scan field, and that field; else nothing.
std::pair<QWidget*, QLineEdit*> scanScreenOf(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* field = qobject_cast<QLineEdit*>(w->property(kScanField).value<QObject*>()))
            return {w, field};
    return {nullptr, nullptr};
}

// The keyboard back where the next scan belongs in the screen of `from` (see afterStep), now.
void backToWork(QWidget* from)
{
    const auto [screen, field] = scanScreenOf(from);
    if (!screen) {
        offLeaving(from);
        return;
    }
    if (!field->isEnabled() || !field->isVisible())
        return; // the screen is busy or gone: it puts the keyboard back itself when it comes back
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// A dialog that holds the keyboard inside the window (a sheet): what it is about keeps the keyboard.
bool inSheet(const QWidget* focus)
{
    for (const QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QDialog*>(w))
            return true;
    return false;
}

// Once the modal dialog now open (if any) closes, and every one it led to, the keyboard goes back to work in `from`.
void afterDialogs(const QPointer<QWidget>& from)
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!from || !dialog || dialog == from->window())
        return;
    QObject::connect(
        dialog, &QDialog::finished, from,
        [from] {
            QTimer::singleShot(0, from, [from] {
                if (!from || (QApplication::activeModalWidget() && QApplication::activeModalWidget() != from->window())) {
                    afterDialogs(from);
                    return;
                }
                if (inSheet(QApplication::focusWidget()))
                    return;
                backToWork(from);
            });
        },
        Qt::SingleShotConnection);
}
} // namespace

void setScanField(QWidget* screen, QLineEdit* field)
{
    screen->setProperty(kScanField, QVariant::fromValue(static_cast<QObject*>(field)));
}

void afterStep(QWidget* from)
{
    if (!from)
        return;
    // Now (a window under a dialog still open takes this as the field it gives the keyboard when it comes back), and
    // again once the dialogs the step opened have closed. A sheet the step opened in the window keeps the keyboard.
    if (!inSheet(QApplication::focusWidget()))
        backToWork(from);
    afterDialogs(from);
}

void step(QAbstractButton* button, QWidget* screen)
{
    QPointer<QWidget> alive(screen);
    QObject::connect(button, &QAbstractButton::clicked, screen, [alive] { afterStep(alive); });
}

void dialogsKeepKeyboard()
{
    static const bool keeping = [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!now || !modal || !modal->isVisible() || modal->windowHandle() == now)
                return;
            QWidget* front = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->windowHandle() == now)
                    front = window;
            // A pop-up or a window of the dialog's own (a list it opened) is no window the dialog blocks.
            if (!front || front->windowType() == Qt::Popup || front->windowType() == Qt::ToolTip)
                return;
            for (QWidget* w = front; w; w = w->parentWidget())
                if (w == modal)
                    return;
            // The window brought to the front is one the dialog blocks: any, or a window it was opened over.
            bool blocked = modal->windowModality() == Qt::ApplicationModal;
            for (QWidget* over = modal->parentWidget(); over && !blocked; over = over->parentWidget())
                blocked = over->window() == front;
            if (!blocked)
                return;
            QTimer::singleShot(0, modal, [dialog = QPointer<QWidget>(modal)] {
                if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                    return;
                dialog->raise();
                dialog->activateWindow();
            });
        });
        return true;
    }();
    Q_UNUSED(keeping);
}

namespace {
// Where Qt may pass the keyboard on and the program must not leave it: a button that leaves, or a check box, radio
// button or toggle that Space would switch.
bool mayNotRest(const QWidget* widget)
{
    if (isLeaving(widget))
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && button->isCheckable();
}
} // namespace

void focusLeft(QWidget* left)
{
    if (left->isEnabled() && left->isVisible())
        return; // the person moved on
    QWidget* window = left->window();
    QPointer<QWidget> busy(left);
    QTimer::singleShot(0, window, [window, busy] {
        QWidget* now = QApplication::focusWidget();
        if (!mayNotRest(now) || now->window() != window)
            return;
        // The control was only busy with its action (a save refused, say) and takes the keyboard back.
        if (busy && busy->window() == window && busy->isEnabled() && busy->isVisible() && !isLeaving(busy))
            busy->setFocus(Qt::OtherFocusReason);
        else
            toFirstField(window);
    });
}

} // namespace KeyFocus
