#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

// The look every window shares: the style sheet set on the main window and the focus ring.
namespace AppStyle {

// The shared style sheet. It also gives the focus ring its colour ("FocusRing { color: ... }").
QString sheet();
// Sets the shared style sheet on `mainWindow`, starts the focus ring, the button keys and the click-through guard
// (ClickThrough), once per application.
void apply(QWidget* mainWindow);
// Enter and Return press the push or tool button that has the keyboard focus, as Space does, in every window
// (a second call does nothing); a dialog that opens without a focus of its own opens on its first field, and an open
// dialog keeps the keyboard when a window it blocks is clicked (KeyFocus::dialogsKeepKeyboard).
void installButtonKeys();

} // namespace AppStyle

// A ring drawn around whichever control has the keyboard, in every window, whatever that control's own style
// sheet draws: one look for line edits, buttons, drop-downs, tables and lists alike. It sits above the control
// as a sibling, lets the mouse through, and follows the control as it moves, resizes, hides or loses focus.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    // Starts following the application's focus; a second call does nothing.
    static void install();
    // The control the ring is drawn around now (nullptr when none is), for tests.
    static QWidget* target();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRing();
    void follow(QWidget* widget);
    void place();

    QPointer<QWidget> _target;
};
