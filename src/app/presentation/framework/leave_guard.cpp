#include "presentation/framework/leave_guard.h"

#include <QObject>
#include <QWidget>

namespace {

class Guard : public QObject {
public:
    Guard(QWidget* screen, std::function<bool()> ask) : QObject(screen), ask(std::move(ask)) {}
    std::function<bool()> ask;
};

} // namespace

namespace LeaveGuard {

void set(QWidget* screen, std::function<bool()> mayLeave)
{
    for (Guard* old : screen->findChildren<Guard*>(Qt::FindDirectChildrenOnly))
        delete old;
    new Guard(screen, std::move(mayLeave));
}

bool mayLeave(QWidget* root)
{
    if (!root)
        return true;
    for (Guard* guard : root->findChildren<Guard*>())
        if (guard->ask && !guard->ask())
            return false;
    return true;
}

} // namespace LeaveGuard
