#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QKeyEvent;
class QWidget;

// Keeps a barcode scanner's codes for a scanning screen while one of its dialogs or questions holds the keyboard.
// A scanner types a code's characters and Return far faster than a person types; such a burst, typed into a window
// in front of the screen (a dialog, question or popup of the screen itself, or a panel or field of the screen handed
// to takeScansFrom), presses nothing there: its Return never reaches the control, the characters it typed into a field
// are taken back out (the field shows again what it showed before the code, a person's typing included), and the
// code goes to the screen. Keys typed at a person's pace reach the dialog as always. A code is any printable text:
// the Shift a scanner holds for capitals and signs (WB-24) does not break its burst. Windows that other parts of the
// program opened are left alone, and so are keys typed into the rest of the screen's own window. Keys that reach the
// screen's window in the instant after a modal dialog is shown and before it takes the keyboard are dropped by Qt
// itself, before any filter sees them; a scan typed then comes shortened, and is refused under the code that arrived.
// The guard listens to the whole application while its screen is shown, and to nothing while it is hidden.
// A screen that names its scan field (takeScansAt) also takes the scans typed on its own buttons, lists and other
// controls that are not text fields: the window's guard (WindowScanGuard) catches those and hands them here.
//
// The rule, as measured: a scanner sends its whole code at an even pace of 1 to 12 ms a key and may pause up to 60 ms
// before its Return; a busy machine may hold up a key of it now and then. A person's two keys are seldom under 50 ms
// apart, and never come at a scanner's pace from first to last. So the code ended by a Return is the run of characters
// before it, less the person's keys at its start (each followed by a pause of more than personGapMs), when at least
// half of its gaps come at a scanner's pace; a held-up key (up to heldUpMs) does not cut it. "12" and Return at 25 ms a
// key is a person's quantity; a part code at 2 ms a key is a scan.
class ScanBurstGuard : public QObject {
    Q_OBJECT
public:
    // When a code caught in a dialog goes to the screen.
    enum class Delivery {
        // Once no modal window is open any more (the dialog was answered), in the order the codes came.
        WhenDialogsClose,
        // At once, while the dialog is still open (the screen decides what becomes of the dialog).
        AtOnce,
    };
    // A scanner's keys come at most this far apart (measured: 1 to 12 ms).
    static constexpr int scannerGapMs = 20;
    // A person's key is followed by a longer pause than this (seldom by less).
    static constexpr int personGapMs = 50;
    // A scanner may pause this long before the Return that ends its code.
    static constexpr int returnGapMs = 60;
    // A key of a code may be held up this long; a longer pause ends whatever was typed before it.
    static constexpr int heldUpMs = 250;
    // Fewer characters before Return are a person's typing.
    static constexpr int minimumCodeLength = 2;

    using CodeHandler = std::function<void(const QString& code)>;
    ScanBurstGuard(QWidget* screen, Delivery delivery, CodeHandler onCode);
    ~ScanBurstGuard() override;

    // The time of a key in ms (a monotonic clock); tests set their own.
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }
    // Codes caught and not yet handed to the screen.
    const QStringList& pendingCodes() const { return _pending; }
    // A panel inside the screen's own window that a scan must not work (a choice with its own fields and buttons, a
    // dialog shown as a sheet in the window), or the screen's own scan field or search: a burst typed into it, or into
    // a window the panel opened, is taken out and goes to the screen, as one typed into a dialog of the screen (the
    // field shows again what it showed before the code). A panel destroyed is let go.
    void takeScansFrom(QWidget* panel);
    // The screen's own scan or search field, where its scans go: a burst typed into it is a scan (as with
    // takeScansFrom); one typed into a drop-down list of the screen goes on in it at once when it is a one-line field
    // (the list closes), so that its Return, however late, ends it there; and one the window's guard caught on a
    // button, list or other control of the screen comes here.
    void takeScansAt(QWidget* field);
    QWidget* scanField() const { return _scanField; }
    // A code caught on a control of the screen by the window's guard: the keyboard goes to the scan field and the
    // code to the screen, as one caught by this guard.
    void take(const QString& code);
    // The guard of the screen that `control` belongs to (a control of the screen, or of a window it opened), among
    // those that name a scan field; nullptr when none does.
    static ScanBurstGuard* takingScansFor(const QWidget* control);
    // Whether a key typed into `receiver` is this guard's while it listens.
    bool covers(QObject* receiver) const { return _listening && watches(receiver); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The controls whose keys the guard watches: by default those of windows in front of the screen and its panels.
    virtual bool watches(QObject* receiver) const;
    // A scan ended by a Return typed into `receiver` (its characters already taken back out): by default it goes to
    // the screen, at once or once the dialogs in front close.
    virtual void caught(const QString& code, QObject* receiver);
    // Whether a screen's own guard watches a key typed into `receiver`.
    static bool screenGuardCovers(QObject* receiver);

private:
    // A character typed, when, where, and what the control showed before it (its user property: a field's text, a
    // box's value).
    struct Key {
        QString text;
        qint64 at = 0;
        QPointer<QObject> control;
        QVariant before;
        bool restorable = false;
        QPersistentModelIndex current; // a list's current row before the key (a typed letter moves it)
    };
    bool keyPress(QObject* receiver, QKeyEvent* key);
    qint64 timeOf(const QKeyEvent* key) const;
    // The key at `now` goes on the keys typed so far at a scanner's pace (a Return may come a little later).
    bool burstGoesOn(qint64 now, bool enter) const;
    // Where the code ended by a Return lies among the keys typed, or -1 when they were a person's.
    qsizetype codeStart() const;
    // A burst typed into a drop-down list of the screen goes on in the scan field (see takeScansAt).
    void moveBurstToScanField(QObject* receiver);
    void forgetBurst();
    void deliverSoon();
    void deliverPending();
    void listen(bool on);

    QWidget* _screen;
    Delivery _delivery;
    CodeHandler _onCode;
    std::function<qint64()> _clock;
    // The characters typed since the last long pause, oldest first.
    QList<Key> _keys;
    QStringList _pending;
    QList<QPointer<QWidget>> _panels;
    QPointer<QWidget> _scanField;
    bool _listening = false;
    // The key press counted last, until its release: told apart from its passing on to the parents.
    const QEvent* _countedKey = nullptr;
    int _countedKeyCode = 0;
    quint64 _countedTimestamp = 0;
};
