#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QSize;
class QVBoxLayout;

// What the journal's dialogs share: their colours, the add mark, the title strip and the words of a side.
namespace JournalDialogParts {

// An icon of the icon font that only these dialogs draw.
constexpr char16_t kAddIcon = 0xe145;

inline const QColor kGreen(0x16, 0xa3, 0x4a);
inline const QColor kRed(0xdc, 0x26, 0x26);
inline const QColor kGrey(0x64, 0x74, 0x8b);

// Makes `dialog` modal, of the given size and window title, and returns its layout with the title strip at the top: an
// icon, the title (and a line under it), and a close button.
QVBoxLayout* titledDialog(QDialog* dialog, const QSize& size, char16_t icon, const QString& title, const QString& subtitle = {});

// Enter anywhere in the dialog runs `apply` (which refuses, saying why, while there is nothing to apply), unless a
// button holding the focus takes it as its own press.
void applyOnEnter(QDialog* dialog, std::function<void()> apply);

// The style of a dialog's main action: dark and bold.
QString darkButtonStyle();

// CANCEL (the dialog closes, rejected) and then the dialog's main action, in dark, added to `row`; returns the action.
QPushButton* addCancelAndAction(QDialog* dialog, QHBoxLayout* row, const QString& action);

// "DEBIT" for the debit side (sign 1), "CREDIT" for the other.
QString sideWord(int sign);

// The style of bold text in a colour.
QString colour(const QColor& c);

} // namespace JournalDialogParts
