#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

// A screen holding edits that are not stored yet asks before it is left. The screen sets its question here;
// closing its page (AppNavigator) or the popup that holds it (OverlayDialog: a click outside, Escape, a close
// button) asks it first and stays when the answer is no, and so does closing the main window or quitting (mayQuit).
namespace LeaveGuard {

// `mayLeave` answers true when the screen may go (no edits, or the user chose to drop them).
void set(QWidget* screen, std::function<bool()> mayLeave);
// The usual guard of a screen that holds entries: `unsaved` names what is not saved ("3 lines", see entries()), or
// is empty when nothing is. The question is askToDrop's; keeping the work is its default answer, so Enter on it
// keeps the entries.
void watch(QWidget* screen, std::function<QString()> unsaved);
// The guard of a line dialog: "the typed details" once any of `fields` differs from what it held when watched.
void watchFields(QWidget* dialog, const QList<QLineEdit*>& fields);
// The guard of a dialog whose entries are more than line edits (rows added, choices, notes): "the typed details" once
// `typed`, what the dialog holds as texts, differs from what it gave when watched.
void watchTyped(QWidget* dialog, std::function<QStringList()> typed);
// The question every screen asks before its entries go: "<What> not saved will be lost." (`unsaved` as entries()
// names it) with DISCARD and KEEP EDITING, the default. True on DISCARD; on KEEP EDITING the keyboard goes back to
// where work goes on in `screen` (KeyFocus::keepWorking), never to the button that asked.
bool askToDrop(QWidget* screen, const QString& unsaved);
// The same question for entries that are lost for more than not being saved: `lost` names them with what was not
// done ("the receipt of POS Invoice INV/26-27/0001 not printed"), and the question reads "<Lost> will be lost.".
bool askToLose(QWidget* screen, const QString& lost);
// A dialog that holds work of `screen` outside it (a sheet in the window, see openInWindow) until it finishes: its
// guards are asked with the screen's, before them, wherever the screen is asked (mayLeave, mayQuit). The link goes
// when the dialog finishes or is deleted.
void askWith(QWidget* screen, QDialog* dialog);
// Asks every guarded screen in `root` (root included), and the dialogs linked to them (askWith) first; true when all
// may go.
bool mayLeave(QWidget* root);
// Asked by an action of a screen that drops its entries in place (NEW, CLEAR FORM, DISCARD, Reset): the guard of
// the nearest guarded screen that holds `inside` (the screen or any widget in it); true when nothing is unsaved or
// the user chose to drop it.
bool mayDrop(QWidget* inside);
// Asked before the main window closes or the program quits: every page of the window's stack (the top one first),
// each with its dialogs (askWith).
bool mayQuit();

// What a screen's entries come to, for `watch`: "1 line", "3 lines", "3 lines and the typed details",
// "the typed details", or nothing.
QString entries(qsizetype lines, bool typedDetails);
// A document's discount as entries, for `watch`: each figure as the number it reads ("0", "0.00" and a blank are one;
// text that reads as no number stays as typed), and its type only while a figure is not 0, so that a discount type
// chosen with no discount typed loses nothing.
struct Discount {
    QString type;
    QString percent;
    QString amount;
    bool operator==(const Discount&) const = default;
};
Discount discount(const QString& type, const QString& percentText, const QString& amountText);

// What differs between the entries a screen holds `now` and those it held when it was filled, emptied or saved, for
// `watch`: changed lines counted as they stand, any other difference as "the typed details". `Snapshot` has a
// `lines` list and compares with ==.
template <typename Snapshot>
QString changes(Snapshot now, const Snapshot& clean)
{
    const bool linesChanged = !(now.lines == clean.lines);
    const qsizetype lines = linesChanged ? now.lines.size() : 0;
    now.lines = clean.lines;
    // Lines only removed count as a change of the details.
    return entries(lines, !(now == clean) || (linesChanged && lines == 0));
}

} // namespace LeaveGuard
