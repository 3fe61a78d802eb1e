#pragma once

class QAbstractButton;
class QDialog;
class QLineEdit;
class QWidget;

// Where the keyboard goes when the program, not the person, puts it somewhere: on the field where work starts or
// goes on, never on a button that leaves, clears, discards, resets or deletes (Enter presses the focused button).
namespace KeyFocus {

// A control a person types or picks a value in: an editable line, a drop-down, a spin box, a text box, or a control
// marked as an entry.
bool isField(const QWidget* widget);
// Marks a button that enters a value (a date or period picker) as a field: a screen may start on it.
void entry(QWidget* control);
// The first field under `root` at which Tab stops, in Tab order; nullptr when it has none.
QWidget* firstField(QWidget* root);
// Puts the keyboard on the first field under `root`; false (the focus left alone) when it has none.
bool toFirstField(QWidget* root);
// Puts the keyboard where work starts under `root`: its first field, else its first Tab stop that is not a leaving
// button; false (the focus left alone) when it has neither.
bool toStart(QWidget* root);

// A button that leaves, clears, discards, resets or deletes. It is no dialog's default, so Enter in a field never
// presses it, and a click on it leaves the keyboard where it was; Tab still stops at it.
void leaving(QAbstractButton* button);
bool isLeaving(const QWidget* widget);

// From the first call on, the field a person last had the keyboard in is remembered (see keepWorking).
void followFields();
// The field of `screen` where its work goes on when the person has not been in one yet (a job card's title), in place
// of its first field.
void setWorkField(QWidget* screen, QWidget* field);
// The person chose to go on with the entries of `screen` (KEEP EDITING): unless the keyboard already rests on a field
// of it, it goes back to the field of it the person last worked in, else to its work field, else to its start.
void keepWorking(QWidget* screen);
// After an action of `screen` (a print, a posting, an import): when the keyboard was left on a leaving button, on a
// control turned off or hidden, or outside the screen, it goes to where work starts in the screen (toStart); else it
// stays.
void offLeaving(QWidget* screen);

// The field of `screen` where a scan or a search is typed (a desk's search): where the keyboard goes back after each
// step of the screen (afterStep).
void setScanField(QWidget* screen, QLineEdit* field);
// After a step that opens, imports, picks or refuses (an import, OPEN, a pick, a refused save), taken in `from` (the
// screen, or a widget of a screen that has a scan field): the keyboard goes back to the scan field of the nearest
// screen that has one, what it holds selected so that the next scan replaces it; on a screen without one, off a
// leaving, turned-off or hidden control (offLeaving(from)). When the step left a dialog open, the same comes once
// that dialog, and any it led to, has closed and events have run (the click or key that closed it is done with then).
void afterStep(QWidget* from);
// `button` of `screen` is a step: after its own action (connected before this call) comes afterStep(screen), so that
// neither the button nor the list or dialog the action used keeps the keyboard for the next scan's Return.
void step(QAbstractButton* button, QWidget* screen);
// From the first call on, an open dialog keeps the keyboard: a window it blocks that is brought to the front (a click
// on the main window behind it) hands the keyboard straight back to the dialog, where Escape and Enter still work.
void dialogsKeepKeyboard();

// A dialog being shown that chose no focus of its own, or a leaving button, opens on its first field.
void settleDialog(QDialog* dialog);
// `left` lost the keyboard: when that was because it was turned off or hidden (a button busy with its action) and Qt
// passed the keyboard on to a leaving button or to one Space would switch (a check box), it goes back to `left` once
// that is usable again, else to the first field of the window (once events run).
void focusLeft(QWidget* left);

} // namespace KeyFocus
