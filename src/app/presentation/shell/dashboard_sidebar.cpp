/*
 * Builds the dashboard's sidebar once and restyles it afterwards from _state. _buildSidebarRail
 * creates every button through _buildSidebarItem, which keeps the caption and icon character as
 * dynamic properties rather than setting the button text. applySidebar reads those properties back
 * to produce the visible text, icon colours and width, so it has to run after the rail is built
 * and again whenever the selection or the expanded flag changes. _sidebarButtons holds all the
 * buttons, while _sidebarItems holds only those that select a category.
 */
#include "presentation/shell/dashboard_screen.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/shell/dashboard_parts.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "services/service_endpoints.h"

#include <QCoreApplication>
#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

// The dashboard's sidebar: the launcher categories, What's New, Help and Exit; wide with captions or narrow.

using namespace DashboardParts;

namespace {

constexpr int kSidebarWide = 240;
// The left inset of a button is 20 px in both styles, so 44 px of the narrow width remain for the
// 20 px icon.
constexpr int kSidebarNarrow = 64;

} // namespace

// An empty category makes an action button whose click the caller connects; a non-empty one makes
// a selector that applySidebar restyles. The icon string must hold at least one character, as only
// its first is drawn.
QToolButton* DashboardScreen::_buildSidebarItem(const QString& category, const QString& icon, const QString& text)
{
    auto* item = new QToolButton;
    item->setProperty("glyph", icon);
    item->setProperty("label", text);
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setIconSize(QSize(20, 20));
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->setFixedHeight(48);
    item->setCursor(Qt::PointingHandCursor);
    item->setFocusPolicy(Qt::StrongFocus);
    if (!category.isEmpty()) {
        // The click only changes _state; the highlight follows when applySidebar next runs.
        connect(item, &QToolButton::clicked, this, [this, category] { _state->selectCategory(category); });
        _sidebarItems.append({category, item});
    } else {
        // Action buttons get their look here because the styling loop in applySidebar skips them.
        // The 20 px padding equals the category style's 4 px border plus 16 px padding, which
        // lines the icons up.
        item->setStyleSheet(QStringLiteral("QToolButton { color: #cbd5e1; background: transparent; border: none; "
                                           "text-align: left; padding-left: 20px; } QToolButton:disabled { color: #475569; } "
                                           "QToolButton:focus { background: #334155; }"));
        item->setIcon(Icons::icon(icon.at(0).unicode(), QColor(QStringLiteral("#cbd5e1"))));
    }
    _sidebarButtons.append(item);
    return item;
}

QToolButton* DashboardScreen::_buildSidebarExitItem()
{
    QToolButton* exit = _buildSidebarItem(QString(), Icons::text(Icons::powerSettings), QStringLiteral("Exit Application"));
    // Only the normal text colour matches the replaced string, so the disabled and focus rules
    // stay. The icon is made anew because its colour is fixed when it is created.
    exit->setStyleSheet(exit->styleSheet().replace(QStringLiteral("#cbd5e1"), QStringLiteral("#f87171")));
    exit->setIcon(Icons::icon(Icons::powerSettings, QColor(QStringLiteral("#f87171"))));
    // Quitting asks first where a screen still holds unsaved entries.
    connect(exit, &QToolButton::clicked, this, [] {
        if (LeaveGuard::mayQuit())
            QCoreApplication::exit(0);
    });
    return exit;
}

QWidget* DashboardScreen::_buildSidebarRail()
{
    _sidebar = new QFrame;
    _sidebar->setObjectName(QStringLiteral("dashboardSidebar"));
    _sidebar->setStyleSheet(QStringLiteral("#dashboardSidebar { background: #1e293b; }"));
    auto* column = new QVBoxLayout(_sidebar);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);
    // The first string is the key compared in _getLaunchersForCategory, the last only the caption:
    // "INVENTORY" selects while "INVENTORY CONTROL" shows.
    const struct { const char* category; char16_t icon; const char* label; } items[] = {
        {"MASTERS", Icons::category, "MASTERS"},
        {"INVENTORY", Icons::inventory, "INVENTORY CONTROL"},
        {"FINANCE", Icons::accountBalanceWallet, "FINANCE"},
        {"SERVICES", Icons::engineering, "JOB / SERVICE"},
        {"REPORTS", Icons::assessment, "REPORTS"},
    };
    for (const auto& i : items)
        column->addWidget(_buildSidebarItem(QString::fromLatin1(i.category), Icons::text(i.icon), QString::fromUtf8(i.label)));
    column->addStretch();
    QToolButton* news = _buildSidebarItem(QString(), Icons::text(Icons::newReleases), QStringLiteral("What's New"));
    // A build without an update server has no news to announce: no badge.
    if (ServiceEndpoints::hasUpdateServer())
        news->setProperty("badge", QStringLiteral("NEW"));
    connect(news, &QToolButton::clicked, this, [this] { _openPopupScreen(QStringLiteral("ReleaseHistoryView")); });
    // Without a registered screen the button stays visible but greyed out.
    news->setEnabled(ScreenRegistry::available(QStringLiteral("ReleaseHistoryView")));
    QToolButton* help = _buildSidebarItem(QString(), Icons::text(Icons::helpOutline), QStringLiteral("Help"));
    connect(help, &QToolButton::clicked, this, [this] { _openPopupScreen(QStringLiteral("HelpCentreView")); });
    help->setEnabled(ScreenRegistry::available(QStringLiteral("HelpCentreView")));
    column->addWidget(news);
    column->addWidget(help);
    column->addWidget(_buildSidebarExitItem());
    _sidebar->setFixedWidth(kSidebarWide);
    return _sidebar;
}

void DashboardScreen::applySidebar(bool animate)
{
    const bool expanded = _state->sidebarExpanded;
    _menuButton->setText(Icons::text(expanded ? Icons::menuOpen : Icons::menu));
    for (QToolButton* item : std::as_const(_sidebarButtons)) {
        QString text;
        // Expanded, the news button reads "  What's New   [NEW]"; narrow, the text is empty and
        // the tooltip carries the caption.
        if (expanded) {
            text = QStringLiteral("  ") + item->property("label").toString();
            const QString badge = item->property("badge").toString();
            if (!badge.isEmpty())
                text += QStringLiteral("   [") + badge + QLatin1Char(']');
        }
        item->setText(text);
        item->setToolButtonStyle(expanded ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        item->setToolTip(item->property("label").toString());
    }
    for (const auto& [category, item] : std::as_const(_sidebarItems)) {
        const bool selected = category == _state->selectedCategory;
        item->setIcon(Icons::icon(item->property("glyph").toString().at(0).unicode(),
                                  QColor(selected ? QStringLiteral("white") : QStringLiteral("#cbd5e1"))));
        // The 4 px left border is present but transparent on unselected buttons, so selecting one
        // does not shift its content.
        item->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-left: 4px solid %3; "
                                           "text-align: left; padding-left: 16px; font-weight: %4; } "
                                           "QToolButton:focus { background: #475569; }")
                                .arg(selected ? QStringLiteral("white") : QStringLiteral("#cbd5e1"),
                                     selected ? QStringLiteral("#334155") : QStringLiteral("transparent"),
                                     selected ? QStringLiteral("#38bdf8") : QStringLiteral("transparent"),
                                     selected ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
    const int target = expanded ? kSidebarWide : kSidebarNarrow;
    // A hidden sidebar jumps straight to its width, as nobody would see it slide.
    if (_sidebar->width() == target || !animate || !isVisible()) {
        _sidebar->setFixedWidth(target);
        return;
    }
    auto* animation = new QVariantAnimation(_sidebar);
    animation->setDuration(200);
    // Starts from the current width, so collapsing runs from 240 to 64 and the layout follows each
    // step.
    animation->setStartValue(_sidebar->width());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, _sidebar, [this](const QVariant& v) { _sidebar->setFixedWidth(v.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
