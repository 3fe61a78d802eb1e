#pragma once

#include <QKeySequence>
#include <QWidget>
#include <functional>

// Small parts every screen uses.

// A page that shows only a running progress bar, for a screen's body while it loads.
QWidget* busyPage(QWidget* parent);

// A key of the screen: it acts while the keyboard focus lies anywhere inside the screen.
void addScreenKey(QWidget* screen, const QKeySequence& keys, std::function<void()> action);

// A field with its caption above it (the caption is the field's buddy).
QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent);
