/*
 * Makes the dashboard's labels with text and style set in one call; without a parent, the caller
 * must place them.
 */
#include "presentation/shell/dashboard_parts.h"

namespace DashboardParts {

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    return l;
}

ElidedLabel* elided(const QString& text, const QString& style, int lines)
{
    auto* l = new ElidedLabel(text, nullptr, lines);
    l->setStyleSheet(style);
    return l;
}

} // namespace DashboardParts
