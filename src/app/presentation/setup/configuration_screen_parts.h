#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The pieces the configuration screen and its dialogs are built from.
namespace ConfigurationParts {

inline const QColor kSlate{0x47, 0x55, 0x69};
inline const QString kRed = QStringLiteral("#dc2626");

QLabel* sectionHeading(const QString& text, QWidget* parent);
QLabel* note(const QString& text, QWidget* parent);
QFrame* line(QFrame::Shape shape, QWidget* parent);
QString redButtonStyle();
// A switch with its caption and an explaining line under it.
QCheckBox* switchBox(const QString& caption, const QString& explanation, QVBoxLayout* into, QWidget* parent);
// A dialog with a heading (icon and text in a colour), a body and its buttons on the right; a click outside it
// does not close it.
QVBoxLayout* dialogFrame(QDialog* dialog, char16_t icon, const QString& colour, const QString& title);
// A field the user cannot change: greyed, with a lock and a tooltip that says why.
void markReadOnly(QLineEdit* edit, const QString& why);

} // namespace ConfigurationParts
