/*
 * Keeps a yes-or-no question on a screen as a named child object, so code about to close or clear
 * that screen finds it through the object tree and no separate registry is needed. The watch
 * functions wrap a description of unsaved work into such a question and store it through set.
 * Leaving collects guards downwards from a root, linked dialogs first, while dropping entries in
 * place looks upwards for the nearest guard. Either way the first refusal ends the asking.
 */
#include "presentation/framework/leave_guard.h"

#include "core/number_text.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/screen_parts.h"

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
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

// Ties a dialog to the screen whose work it holds (a child of that screen, see askWith); it lets go of the dialog once
// that finishes.
class DialogLink : public QObject {
public:
    DialogLink(QWidget* screen, QDialog* dialog) : QObject(screen), dialog(dialog)
    {
        setObjectName(name());
        // The pointer is cleared at once because deleteLater takes effect only back in the event
        // loop; until then linksOf must already pass over this link.
        connect(dialog, &QDialog::finished, this, [this] {
            this->dialog = nullptr;
            deleteLater();
        });
    }
    static QString name() { return QStringLiteral("leaveGuardDialog"); }
    QPointer<QDialog> dialog;
};

// A dialog destroyed without finishing leaves its link behind with a null QPointer, so such links
// are dropped here and callers can use link->dialog directly.
QList<DialogLink*> linksOf(QObject* root, Qt::FindChildOptions options)
{
    QList<DialogLink*> links;
    for (QObject* child : root->findChildren<QObject*>(DialogLink::name(), options))
        if (auto* link = dynamic_cast<DialogLink*>(child); link && link->dialog)
            links << link;
    return links;
}

// The guards of `root` and of the screens in it, those of the dialogs linked to them first (a dialog over a dialog
// before that one), each once.
void collectGuards(QWidget* root, QList<Guard*>& guards, int depth = 0)
{
    // The depth limit ends the recursion when dialogs and screens are linked in a circle.
    if (depth < 8)
        for (DialogLink* link : linksOf(root, Qt::FindChildrenRecursively))
            collectGuards(link->dialog, guards, depth + 1);
    for (Guard* guard : guardsOf(root, Qt::FindChildrenRecursively)) {
        // A dialog already closed (its entries answered for, its deletion pending) asks nothing more.
        if (auto* dialog = qobject_cast<QDialog*>(guard->parent()); dialog && !dialog->isVisible())
            continue;
        // A dialog that is also a child of root is reached twice, by its link and by the recursive
        // search. The first find keeps its place, so the dialog still comes before its screen.
        if (!guards.contains(guard))
            guards << guard;
    }
}

bool askAll(const QList<Guard*>& guards)
{
    for (Guard* guard : guards)
        if (guard->ask && !guard->ask())
            return false;
    return true;
}

} // namespace

namespace LeaveGuard {

void set(QWidget* screen, std::function<bool()> mayLeave)
{
    KeyFocus::followFields();
    // A new question replaces the old one, while guards of screens nested deeper stay. An empty
    // function counts as a yes in askAll, yet its guard still ends the upward walk in mayDrop.
    for (Guard* old : guardsOf(screen, Qt::FindDirectChildrenOnly))
        delete old;
    new Guard(screen, std::move(mayLeave));
}

bool askToDrop(QWidget* screen, const QString& unsaved)
{
    return askToLose(screen, (unsaved.isEmpty() ? entries(0, true) : unsaved) + QStringLiteral(" not saved"));
}

bool askToLose(QWidget* screen, const QString& lost)
{
    // lost must hold at least one character, since the first is read and raised: "the typed
    // details not saved" starts with "The", and a leading digit stays as it is.
    QString what = lost;
    what[0] = what.at(0).toUpper();
    if (askYesOr(screen, QStringLiteral("Unsaved Entries"), QStringLiteral("%1 will be lost.").arg(what),
                 QStringLiteral("DISCARD"), QStringLiteral("KEEP EDITING")))
        return true;
    KeyFocus::keepWorking(screen);
    return false;
}

void watch(QWidget* screen, std::function<QString()> unsaved)
{
    set(screen, [screen, unsaved = std::move(unsaved)] {
        const QString what = unsaved();
        return what.isEmpty() || askToDrop(screen, what);
    });
}

void watchFields(QWidget* dialog, const QList<QLineEdit*>& fields)
{
    watchTyped(dialog, [fields] {
        QStringList texts;
        for (const QLineEdit* field : fields)
            texts << field->text();
        return texts;
    });
}

void watchTyped(QWidget* dialog, std::function<QStringList()> typed)
{
    // Read before typed is moved into the lambda below. Only the two lists are compared later, so
    // typing a value and then restoring it asks nothing.
    QStringList opened = typed();
    watch(dialog, [typed = std::move(typed), opened = std::move(opened)] { return entries(0, typed() != opened); });
}

void askWith(QWidget* screen, QDialog* dialog)
{
    for (DialogLink* link : linksOf(screen, Qt::FindDirectChildrenOnly))
        if (link->dialog == dialog)
            return;
    new DialogLink(screen, dialog);
}

bool mayLeave(QWidget* root)
{
    if (!root)
        return true;
    QList<Guard*> guards;
    collectGuards(root, guards);
    return askAll(guards);
}

bool mayDrop(QWidget* inside)
{
    // The walk stops at the first widget with a guard of its own; guards further out and linked
    // dialogs are not asked.
    for (QWidget* w = inside; w; w = w->parentWidget())
        if (const QList<Guard*> guards = guardsOf(w, Qt::FindDirectChildrenOnly); !guards.isEmpty())
            return askAll(guards);
    return true;
}

bool mayQuit()
{
    QStackedWidget* stack = AppNavigator::stack();
    // Without a stack the loop starts at -1 and quitting is allowed.
    for (int page = stack ? stack->count() - 1 : -1; page >= 0; --page)
        if (!mayLeave(stack->widget(page)))
            return false;
    return true;
}

Discount discount(const QString& type, const QString& percentText, const QString& amountText)
{
    const auto figure = [](const QString& text) -> std::pair<QString, bool> {
        const std::optional<double> value = NumberText::read(text, 0.0);
        if (!value)
            return {text, true};
        // Seventeen significant digits keep different doubles apart, while "5" and "5.00" both
        // become "5".
        return {*value == 0 ? QStringLiteral("0") : QString::number(*value, 'g', 17), *value != 0};
    };
    const auto [percent, percentGiven] = figure(percentText);
    const auto [amount, amountGiven] = figure(amountText);
    return {percentGiven || amountGiven ? type : QString(), percent, amount};
}

QString entries(qsizetype lines, bool typedDetails)
{
    const QString counted = lines == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(lines);
    if (lines > 0)
        return typedDetails ? counted + QStringLiteral(" and the typed details") : counted;
    return typedDetails ? QStringLiteral("the typed details") : QString();
}

} // namespace LeaveGuard
