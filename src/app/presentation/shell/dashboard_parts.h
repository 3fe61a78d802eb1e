#pragma once

#include "presentation/widgets/elided_label.h"

#include <QLabel>

// The small widgets the dashboard's parts share: plain and elided labels.
namespace DashboardParts {

QLabel* label(const QString& text, const QString& style, QWidget* parent = nullptr);

// A label of the given style over at most `lines` lines, cut with an ellipsis (whole in its tooltip) to its room.
ElidedLabel* elided(const QString& text, const QString& style, int lines = 1);

} // namespace DashboardParts
