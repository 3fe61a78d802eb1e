#include "presentation/framework/leave_guard.h"

#include <QObject>
#include <QWidget>

namespace {

class Guard : public QObject {
public:
    Guard(QWidget* screen, std::function<bool()> ask) : QObject(screen), ask(std::move(ask)) { setObjectName(name()); }
    static QString name() { return QStringLiteral("leaveGuard"); }
    std::function<bool()> ask;
};

// The guards under `root` (the class has no meta-object of its own: found by name, then by type).
QList<Guard*> guardsOf(QObject* root, Qt::FindChildOptions options)
{
    QList<Guard*> guards;
    for (QObject* child : root->findChildren<QObject*>(Guard::name(), options))
        if (auto* guard = dynamic_cast<Guard*>(child))
            guards << guard;
    return guards;
}

} // namespace

namespace LeaveGuard {

void set(QWidget* screen, std::function<bool()> mayLeave)
{
    for (Guard* old : guardsOf(screen, Qt::FindDirectChildrenOnly))
        delete old;
    new Guard(screen, std::move(mayLeave));
}

bool mayLeave(QWidget* root)
{
    if (!root)
        return true;
    for (Guard* guard : guardsOf(root, Qt::FindChildrenRecursively))
        if (guard->ask && !guard->ask())
            return false;
    return true;
}

} // namespace LeaveGuard
