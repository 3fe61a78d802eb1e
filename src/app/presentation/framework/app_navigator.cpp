#include "presentation/framework/app_navigator.h"

#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/window_scan_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QTimer>

namespace {
QPointer<QStackedWidget>& stackRef()
{
    static QPointer<QStackedWidget> stack;
    return stack;
}

QHash<QWidget*, std::function<void()>>& returns()
{
    static QHash<QWidget*, std::function<void()>> callbacks;
    return callbacks;
}

// Where each covered page had the keyboard when a page went over it (the tile or button that opened that page). When
// the page on top goes, Qt hands the keyboard to the next control of the window before the page below is shown again,
// which may be any button of it (a side bar's menu button, where a scan's Return would fold the bar).
class CoveredFocus : public QObject {
public:
    explicit CoveredFocus(QWidget* page) : QObject(page) { setObjectName(name()); }
    static QString name() { return QStringLiteral("coveredFocus"); }
    QPointer<QWidget> had;
};

CoveredFocus* coveredFocus(QWidget* page)
{
    return dynamic_cast<CoveredFocus*>(page->findChild<QObject*>(CoveredFocus::name(), Qt::FindDirectChildrenOnly));
}

void noteCovered(QStackedWidget* stack)
{
    QWidget* below = stack->currentWidget();
    if (!below)
        return;
    CoveredFocus* note = coveredFocus(below);
    if (!note)
        note = new CoveredFocus(below);
    QWidget* now = QApplication::focusWidget();
    note->had = now && below->isAncestorOf(now) ? now : below->focusWidget();
}

// A page that has just come up takes the keyboard at the control it chose (on its construction or first show), else
// at its first field in the tab order (else its first control that does not leave), else on itself: the first keys
// typed are not lost on a title bar's button or nowhere.
void focusNewPage(QWidget* page)
{
    if (page->focusProxy()) {
        page->setFocus();
        return;
    }
    // A button holding the focus is where the stack left it for want of a choice; a field or list was chosen.
    if (QWidget* chosen = page->focusWidget();
        chosen && chosen != page && !qobject_cast<QAbstractButton*>(chosen) && chosen->isEnabled() && chosen->isVisibleTo(page)) {
        chosen->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (KeyFocus::toFirstField(page))
        return;
    QWidget* now = QApplication::focusWidget();
    if (!KeyFocus::toStart(page) && (!now || !page->isAncestorOf(now)))
        page->setFocus();
    // A page that loads after its first show (the load queued by that show) has its fields once the load is done.
    QTimer::singleShot(0, page, [page] {
        if (!KeyFocus::isField(page->focusWidget()))
            KeyFocus::toFirstField(page);
    });
}

// A page shown again takes the keyboard where it last had it (the stack puts it back) unless that was a leaving
// button, else where its work starts, else on itself.
void focusPageAgain(QWidget* page)
{
    CoveredFocus* note = coveredFocus(page);
    if (const QPointer<QWidget> had = note ? note->had : QPointer<QWidget>();
        had && had != page && page->isAncestorOf(had) && had->isVisible() && had->isEnabled() && !KeyFocus::isLeaving(had)) {
        had->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* now = QApplication::focusWidget();
    if (now && (now == page || page->isAncestorOf(now)) && !KeyFocus::isLeaving(now))
        return;
    if (QWidget* last = page->focusWidget();
        last && last != page && last->isVisible() && last->isEnabled() && !KeyFocus::isLeaving(last))
        last->setFocus(Qt::OtherFocusReason);
    else if (!KeyFocus::toStart(page))
        page->setFocus();
}
} // namespace

void AppNavigator::attach(QStackedWidget* stack)
{
    stackRef() = stack;
    if (stack && !stack->findChild<WindowScanGuard*>(QString(), Qt::FindDirectChildrenOnly))
        new WindowScanGuard(stack);
}

ScanBurstGuard* AppNavigator::scanGuard()
{
    QStackedWidget* s = stack();
    return s ? s->findChild<WindowScanGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QStackedWidget* AppNavigator::stack()
{
    return stackRef();
}

void AppNavigator::setRoot(QWidget* page)
{
    QStackedWidget* s = stack();
    if (!s)
        return;
    // Every page goes, and what was told on them with it: the company they were about is left.
    DesktopToast::clearAll();
    while (s->count() > 0) {
        QWidget* old = s->widget(s->count() - 1);
        s->removeWidget(old);
        returns().remove(old);
        old->deleteLater();
    }
    s->addWidget(page);
    s->setCurrentWidget(page);
}

void AppNavigator::push(QWidget* page, std::function<void()> onReturn)
{
    QStackedWidget* s = stack();
    if (!s)
        return;
    if (onReturn)
        returns().insert(page, std::move(onReturn));
    noteCovered(s);
    s->addWidget(page);
    s->setCurrentWidget(page);
    focusNewPage(page);
}

void AppNavigator::replace(QWidget* page)
{
    QStackedWidget* s = stack();
    if (!s)
        return;
    if (QWidget* current = top()) {
        s->removeWidget(current);
        returns().remove(current);
        current->deleteLater();
    }
    s->addWidget(page);
    s->setCurrentWidget(page);
    focusNewPage(page);
}

void AppNavigator::pop(QWidget* page)
{
    QStackedWidget* s = stack();
    if (!s || s->count() <= 1)
        return;
    QWidget* current = s->widget(s->count() - 1);
    if (page && page != current)
        return;
    if (!LeaveGuard::mayLeave(current))
        return;
    s->removeWidget(current);
    current->deleteLater();
    s->setCurrentIndex(s->count() - 1);
    if (QWidget* below = s->currentWidget())
        focusPageAgain(below);
    const auto callback = returns().take(current);
    if (callback)
        callback();
}

void AppNavigator::close(QWidget* screen)
{
    for (QWidget* w = screen; w; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->reject();
            return;
        }
    }
    pop(screen);
}

QWidget* AppNavigator::top()
{
    QStackedWidget* s = stack();
    return s && s->count() > 0 ? s->widget(s->count() - 1) : nullptr;
}

int AppNavigator::depth()
{
    QStackedWidget* s = stack();
    return s ? s->count() : 0;
}
