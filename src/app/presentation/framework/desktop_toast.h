#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QDialog;
class QFrame;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class ToastStrip;

// The kind of a toast; each has its own icon and colour.
enum class ToastType { success, error, warning, info };

// The card of one toast: icon and message, at the top right of the main window, above open dialogs; or, where the
// screen shows no free place for the card, a line in the main window's toast strip.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(QWidget* window, const QString& message, ToastType type);
    QString message() const { return _message; }
    ToastType type() const { return _type; }
    // The one-shot 3-second timer: it removes a toast, and makes an error's time to be read pass (an error stays
    // until the person acts after that). Tests fire it instead of waiting.
    QTimer* lifetime() const { return _lifetime; }
    // Places the card where it covers no control, no figure, no caption and no other toast of the windows shown: the
    // first such place down the right side of the window it belongs to (25 px from its edges), then down its left
    // side, then the highest one anywhere in the window. Where there is none, the toast goes into the window's toast
    // strip. A window without a strip takes a place that leaves its controls and figures free, then its fields
    // (then its buttons), and failing that the top right under the other toasts (the clicks go through the card).
    void place();
    // Where the toast is (global): the place of the card, its slide in done or not, or its line in the strip.
    QRect spot() const;
    // Whether the toast is a line of the window's toast strip rather than a card over the window.
    bool inStrip() const { return _strip != nullptr; }
    // The strip the toast is a line of, or nullptr.
    ToastStrip* strip() const { return _strip; }
    // Whether the toast still lies where it was placed, over the window where it was and on nothing that came since.
    bool stillFree() const;
    // Whether the pointer has been on the toast's line in the strip (read).
    bool readInStrip() const { return _hovered; }
    // Whether it tells a failure (see DesktopToast::markFailure): it stays until read.
    bool isFailure() const { return _failure; }
    // Whether it is a refusal (see DesktopToast::markRefusal) whose cause is mended.
    bool mended() const { return _holds && !_holds(); }

protected:
    bool event(QEvent* event) override;

private:
    // Whether the whole message fits in a line of `strip` beside the lines there.
    bool fitsInStrip(ToastStrip* strip) const;
    void setSpot(QPoint target, bool slide);
    void moveToStrip(ToastStrip* strip);

    QString _message;
    ToastType _type;
    QPointer<QWidget> _window;
    QPointer<QTimer> _lifetime;
    QPointer<QPropertyAnimation> _slide;
    QPointer<ToastStrip> _strip;
    QFrame* _card = nullptr;
    bool _read = false; // an error whose time to be read has passed
    bool _timeUp = false; // the lifetime has passed
    bool _hovered = false; // the pointer has been on its line in the strip
    QPointer<QWidget> _page; // the page of the main window whose message this is (a failure is no page's)
    quint64 _action = 0;     // the person's presses before it came
    QRect _spot;
    QRect _over; // the window's place (global) when the card was placed
    bool _bound = false;     // told by a page (which may be gone since)
    bool _failure = false;   // a load, save, post or print that did not happen: it stays until read
    std::function<bool()> _holds; // a refusal that goes once this says it no longer holds
    friend class DesktopToast;
    friend class ToastStrip;
};

// The band at the foot of the main window kept for toasts: where one goes, as a line with its icon and its whole text
// over two lines, when the screen shows no place for its card that leaves every caption free. It is there, empty or
// not, so that nothing on a screen moves when a toast comes or goes, and it takes the window's width, never asking
// for more, so that no message widens the window or takes it out of its state (maximized stays maximized). It shows
// its newest line over its whole width and, beside it, how many others it holds ("+N more"); a click there opens
// them all, the newest first and each whole, in a list that can be read and cleared. A line stays until it has been
// read: the pointer on it (it then goes at the end of its time, or as the pointer leaves it) or a click on it; an
// error then waits for the next action as on a card.
class ToastStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 44; // room for two lines of text
    explicit ToastStrip(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Its lines, the oldest first; only the newest is shown.
    QList<ToastView*> lines() const;
    // The button that tells how many lines are not shown, and opens the list.
    QPushButton* moreButton() const { return _more; }
    // Opens the list of every line (a sheet over the window) and returns it; nullptr when the strip is empty.
    QDialog* openList();
    // Shows the newest line and counts the others; called whenever a line comes or goes.
    void restack();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* _more = nullptr;
    QPointer<QDialog> _list;
};

// Shows toasts. A toast lies over no control and no figure (it takes the first free place, see ToastView::place),
// also when the screen under it changes while it is up (it moves off what came), lets clicks through to what is
// under it, and a click on it closes it. A new toast replaces the ones shown, except errors: an error stays until the person acts (a key or
// mouse press) after it has been up for its time to be read, and a toast that comes meanwhile is shown under it, so
// that no error is hidden before it is seen. Every message told by a page of the main window is that page's. A
// refusal (an error or a warning) goes when another page takes the page's place, when what it refused is mended (see
// markRefusal), or, once it has been up for its time, when the page tells a success after the person has acted again.
// A success or a note goes with its page too, once the person has acted since it was told. A failure (see
// markFailure) stays until it has been read, whatever page opens and whatever success follows. Replacing every page
// (leaving the company) takes every message away.
class DesktopToast {
public:
    static constexpr int lifetimeMs = 3000;
    // Shows `message` as a toast of `type` over the window of `context` (or the active window) and returns at once.
    static void show(QWidget* context, const QString& message, ToastType type);
    // The toast shown last, or nullptr.
    static ToastView* current();
    // Every toast on screen, the oldest first.
    static QList<ToastView*> shown();
    // Marks `widget` (an amount a person must read, as a total) as a place no toast covers; controls and labels
    // showing figures need no mark.
    static void keepInSight(QWidget* widget);
    // Marks `text` as naming a failure: the next error told with it in its message is a failure (see above). A
    // whole message, or the reason of a caught error (AppUtils::errorText marks every reason it gives).
    static void markFailure(const QString& text);
    // Marks `message` as a refusal that stands while `holds` is true: told next, it goes as soon as the person's
    // actions make `holds` false.
    static void markRefusal(const QString& message, std::function<bool()> holds);
    // Takes every message away, failures included: every page they were told on is gone.
    static void clearAll();
};

// Calls `then` at the first key or mouse press anywhere in the application once `armed` is true, then forgets it;
// nothing once `owner` is gone. What a message that stays "until the person acts" waits for.
void atNextAction(QObject* owner, std::function<bool()> armed, std::function<void()> then);
