#include "presentation/framework/app_navigator.h"

#include "presentation/framework/leave_guard.h"

#include <QDialog>
#include <QHash>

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
}

void AppNavigator::attach(QStackedWidget* stack)
{
    stackRef() = stack;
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
    s->addWidget(page);
    s->setCurrentWidget(page);
    page->setFocus();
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
    page->setFocus();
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
        below->setFocus();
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
