/*
 * Builds small widget pieces for screens, each handed to Qt's parent ownership so that callers
 * need not delete them.
 */
#include "presentation/widgets/screen_parts.h"

#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QVBoxLayout>

QWidget* busyPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QProgressBar(page);
    // Equal minimum and maximum of 0 switch the bar to its endless busy animation.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    return page;
}

void addScreenKey(QWidget* screen, const QKeySequence& keys, std::function<void()> action)
{
    auto* shortcut = new QShortcut(keys, screen);
    // The default context would let the key act anywhere in the window, so two screens in one
    // window could clash over it.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, screen, std::move(action));
}

QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(caption, box);
    label->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    label->setBuddy(field);
    layout->addWidget(label);
    // The layout moves the field under the box, which from then on owns it.
    layout->addWidget(field);
    return box;
}
