#pragma once

#include <QList>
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
// in front of the screen (a dialog, question or popup of the screen itself, or a panel of the screen handed to
// takeScansFrom), presses nothing there: its Return never reaches the control, the characters it typed into a field
// are taken back out (the field shows again what it showed before), and the code goes to the screen. Keys typed at
// a person's pace reach the dialog as always. A code is any printable text: the Shift a scanner holds for capitals
// and signs (WB-24) does not break its burst. Windows that other parts of the program opened are left alone, and
// so are keys typed into the rest of the screen's own window. Keys that reach the screen's window in the instant
// after a modal dialog is shown and before it takes the keyboard are dropped by Qt itself, before any filter sees
// them; a scan typed then comes shortened, and is refused under the code that arrived.
// The guard listens to the whole application while its screen is shown, and to nothing while it is hidden.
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
    // The keys of one burst come at most this far apart (a scanner: a few ms; a person: rarely under 80 ms).
    static constexpr int burstGapMs = 50;
    // A scanner may pause a little longer before the Return that ends its code.
    static constexpr int returnGapMs = 60;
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
    // dialog shown as a sheet in the window): a burst typed into it, or into a window the panel opened, is taken out
    // and goes to the screen, as one typed into a dialog of the screen. A panel destroyed is let go.
    void takeScansFrom(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a control showed before the burst typed into it (its user property: a field's text, a box's value).
    struct Before {
        QPointer<QObject> control;
        QVariant value;
    };
    // A key event meant for a window in front of the screen.
    bool inFrontOfScreen(QObject* receiver) const;
    bool keyPress(QObject* receiver, QKeyEvent* key);
    qint64 timeOf(const QKeyEvent* key) const;
    // The key at `now` belongs to the burst typed so far (a Return may come a little later than a character).
    bool burstGoesOn(qint64 now, bool enter) const;
    void forgetBurst();
    void deliverSoon();
    void deliverPending();
    void listen(bool on);

    QWidget* _screen;
    Delivery _delivery;
    CodeHandler _onCode;
    std::function<qint64()> _clock;
    // The burst typed so far: its characters, the time of the last one, the controls' values before it.
    QString _burst;
    qint64 _lastKeyAt = 0;
    QList<Before> _before;
    QStringList _pending;
    QList<QPointer<QWidget>> _panels;
    bool _listening = false;
    // The key press seen last and where, until its release: told apart from its passing on to the parents.
    const QEvent* _seenKey = nullptr;
    QPointer<QWidget> _seenReceiver;
};
