#pragma once

#include <QColor>
#include <QString>

class QDialog;
class QHBoxLayout;

// What the journal's dialogs share: their colours, the add mark, the title strip and the words of a side.
namespace JournalDialogParts {

// An icon of the icon font that only these dialogs draw.
constexpr char16_t kAddIcon = 0xe145;

inline const QColor kGreen(0x16, 0xa3, 0x4a);
inline const QColor kRed(0xdc, 0x26, 0x26);
inline const QColor kGrey(0x64, 0x74, 0x8b);

// A dialog's title strip: an icon, the title (and a line under it), and a close button.
QHBoxLayout* titleStrip(QDialog* dialog, char16_t icon, const QString& title, const QString& subtitle = {});

// "DEBIT" for the debit side (sign 1), "CREDIT" for the other.
QString sideWord(int sign);

// The style of bold text in a colour.
QString colour(const QColor& c);

} // namespace JournalDialogParts
