#pragma once

#include <QList>
#include <QString>

class FieldMessage;
class OverlayDialog;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The pieces the company manager builds its dialogs from: the buttons, the white panel and the overlay around it.
namespace CompanyManagerParts {

inline const QString kCompleted = QStringLiteral("COMPLETED");
inline const QString kNameRequired = QStringLiteral("Enter the company name.");
inline const QString kPrimary = QStringLiteral(
    "QPushButton { background: #1e5aa8; color: white; border: none; border-radius: 6px; padding: 8px 16px; }"
    "QPushButton:focus { background: #174a8c; }");
inline const QString kDanger = QStringLiteral(
    "QPushButton { background: #d32f2f; color: white; border: none; border-radius: 6px; padding: 8px 16px; }");

// A button that is never the default one (Enter belongs to the field it is typed in).
QPushButton* button(const QString& text, const QString& style = QString());
// The white panel of a dialog: title, body and the buttons at the bottom right.
QFrame* dialogPanel(const QString& title, QWidget* body, const QList<QPushButton*>& buttons);
// The panel in an overlay over `context`, `width` wide and as high as it needs.
OverlayDialog* dialogOf(QWidget* context, QFrame* panel, int width, bool dismissible, const QString& name);
QLabel* wrapped(const QString& text, const QString& style = QStringLiteral("color: #4b5563;"));
// A question (its label named `textName`) left by "Cancel", which rejects, or confirmed by a red `action` button,
// which accepts, in an overlay over `context` as dialogOf makes it.
struct Confirmation {
    OverlayDialog* dialog;
    QPushButton* cancel;
};
Confirmation confirmation(QWidget* context, const QString& title, const QString& question, const QString& textName,
                          const QString& action, int width, const QString& name);
// The red line under a dialog's field that says why it was refused, over `lines` lines; hidden until then, its room
// kept.
FieldMessage* fieldMessage(int lines = 1);

} // namespace CompanyManagerParts
