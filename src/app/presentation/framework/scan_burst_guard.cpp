#include "presentation/framework/scan_burst_guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// A character a code is made of: printable, typed with no modifier but Shift (a scanner's letters) or the keypad. A
// key pressed again in the millisecond it was released is reported as repeated by the window system: a doubled digit
// of a scan ("00") may come so, and is a character of the code all the same.
bool codeCharacter(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = key->text();
    return modifiers == Qt::NoModifier && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

// Shift, Control, Alt and the like pressed alone: a scanner holds Shift for a capital or a sign, inside its burst.
bool modifierOnly(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A control of a dialog, in a window of its own or shown as a sheet.
bool insideDialog(const QObject* control)
{
    for (const QObject* o = control; o; o = o->parent())
        if (qobject_cast<const QDialog*>(o))
            return true;
    return false;
}

// The drop-down list of a box the key was typed into, or nullptr.
QComboBox* dropDownOf(const QObject* receiver)
{
    if (!receiver->isWidgetType())
        return nullptr;
    const QWidget* window = static_cast<const QWidget*>(receiver)->window();
    return window->windowType() == Qt::Popup ? qobject_cast<QComboBox*>(window->parentWidget()) : nullptr;
}

// Every guard alive, the window's included.
QList<ScanBurstGuard*>& guards()
{
    static QList<ScanBurstGuard*> all;
    return all;
}

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

ScanBurstGuard::ScanBurstGuard(QWidget* screen, Delivery delivery, CodeHandler onCode)
    : QObject(screen), _screen(screen), _delivery(delivery), _onCode(std::move(onCode))
{
    _screen->installEventFilter(this);
    listen(_screen->isVisible());
    guards().append(this);
}

ScanBurstGuard::~ScanBurstGuard()
{
    guards().removeOne(this);
    listen(false);
}

ScanBurstGuard* ScanBurstGuard::takingScansFor(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget())
        for (ScanBurstGuard* guard : std::as_const(guards()))
            if (guard->_screen == w && guard->_scanField && guard->_onCode)
                return guard;
    return nullptr;
}

bool ScanBurstGuard::screenGuardCovers(QObject* receiver)
{
    const QList<ScanBurstGuard*> all = guards();
    return std::any_of(all.cbegin(), all.cend(), [receiver](const ScanBurstGuard* guard) { return guard->_onCode && guard->covers(receiver); });
}

void ScanBurstGuard::listen(bool on)
{
    if (on == _listening)
        return;
    _listening = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    forgetBurst();
}

bool ScanBurstGuard::watches(QObject* receiver) const
{
    if (!receiver->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    if (window == _screen->window()) {
        // A panel of the screen that takes no scan.
        const QWidget* control = static_cast<QWidget*>(receiver);
        return std::any_of(_panels.cbegin(), _panels.cend(),
                           [control](const QPointer<QWidget>& panel) { return panel && (panel == control || panel->isAncestorOf(control)); });
    }
    // A dialog, question or popup of the screen, of one of its dialogs or of one of its panels; never a window that
    // another part of the program opened.
    for (QWidget* w = window; w; w = w->parentWidget())
        if (w == _screen || _panels.contains(w))
            return true;
    return false;
}

bool ScanBurstGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _screen) {
        if (event->type() == QEvent::Show) {
            listen(true);
            deliverSoon();
        } else if (event->type() == QEvent::Hide) {
            listen(false);
        }
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Once a burst has begun, its further characters and the Return that ends it are keys for the guard, never
        // a dialog's shortcut (a first key may still be a person's shortcut).
        auto* key = static_cast<QKeyEvent*>(event);
        if ((codeCharacter(key) || isEnter(key)) && watches(watched) && burstGoesOn(timeOf(key), isEnter(key))) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        // A key a control let pass comes again for each of its parents, and a screen may hand it on to its scan field:
        // it is counted once. (Two keys held down at once may come in the same event object: their keys differ.)
        auto* key = static_cast<QKeyEvent*>(event);
        if (event == _countedKey && key->key() == _countedKeyCode && key->timestamp() == _countedTimestamp)
            return false;
        if (!watches(watched)) {
            // A scanner types its whole code where the keyboard rests: a key typed into another control ends what was
            // counted (the keys a person typed into a list's cell, say, and the Return that follows them is the
            // person's). Every key passes the window first, which is no control.
            if (watched->isWidgetType() && !modifierOnly(key))
                forgetBurst();
            return false;
        }
        _countedKey = event;
        _countedKeyCode = key->key();
        _countedTimestamp = key->timestamp();
        return keyPress(watched, key);
    }
    case QEvent::KeyRelease:
        _countedKey = nullptr;
        return false;
    case QEvent::Hide:
        // A dialog closed: the codes it held back may go now.
        if (!_pending.isEmpty() && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            deliverSoon();
        return false;
    case QEvent::WindowUnblocked:
        if (!_pending.isEmpty())
            deliverSoon();
        return false;
    default:
        return false;
    }
}

qint64 ScanBurstGuard::timeOf(const QKeyEvent* key) const
{
    // The time the key was typed: the window system's when it gives one.
    return _clock ? _clock() : key->timestamp() != 0 ? qint64(key->timestamp()) : monotonicMs();
}

bool ScanBurstGuard::burstGoesOn(qint64 now, bool enter) const
{
    return !_keys.isEmpty() && now - _keys.constLast().at <= (enter ? returnGapMs : scannerGapMs);
}

qsizetype ScanBurstGuard::codeStart() const
{
    const qsizetype count = _keys.size();
    // The person's keys at the start: each followed by a pause.
    qsizetype start = 0;
    while (start + 1 < count && _keys.at(start + 1).at - _keys.at(start).at > personGapMs)
        ++start;
    if (count - start < minimumCodeLength)
        return -1;
    // A scanner's pace from first to last: at least half of the gaps (a held-up key is one of the others).
    qsizetype quick = 0;
    for (qsizetype i = start + 1; i < count; ++i)
        quick += _keys.at(i).at - _keys.at(i - 1).at <= scannerGapMs;
    return 2 * quick >= count - start - 1 ? start : -1;
}

void ScanBurstGuard::takeScansAt(QWidget* field)
{
    takeScansFrom(field);
    _scanField = field;
}

void ScanBurstGuard::take(const QString& code)
{
    if (_scanField && _scanField->isVisible() && _scanField->isEnabled())
        _scanField->setFocus(Qt::OtherFocusReason);
    _pending.append(code);
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        deliverPending();
    else
        deliverSoon();
}

void ScanBurstGuard::takeScansFrom(QWidget* panel)
{
    if (_panels.contains(panel))
        return;
    _panels.append(panel);
    // A panel destroyed is let go at once (its address may be given to another widget).
    connect(panel, &QObject::destroyed, this, [this](QObject* gone) {
        _panels.removeIf([gone](const QPointer<QWidget>& p) { return p.isNull() || p.data() == gone; });
    });
}

bool ScanBurstGuard::keyPress(QObject* receiver, QKeyEvent* key)
{
    if (modifierOnly(key))
        return false; // the Shift of a capital: the burst goes on
    const qint64 now = timeOf(key);
    if (!_keys.isEmpty() && now - _keys.constLast().at > (isEnter(key) ? returnGapMs : heldUpMs))
        forgetBurst(); // a long pause: what came before is no part of what comes now
    if (codeCharacter(key)) {
        // The key goes where it was typed; what the control showed before is kept, to be put back for a scan.
        Key typed{key->text(), now, receiver, {}, false, {}};
        if (const QMetaProperty value = receiver->metaObject()->userProperty(); value.isReadable() && value.isWritable()) {
            typed.before = value.read(receiver);
            typed.restorable = true;
        }
        if (const auto* list = qobject_cast<const QAbstractItemView*>(receiver))
            typed.current = list->currentIndex();
        _keys.append(typed);
        if (_keys.size() > 256)
            _keys.removeFirst();
        // Keys at a scanner's pace in a drop-down list: a scan, which goes on in the scan field.
        if (qobject_cast<QLineEdit*>(_scanField.data()) && dropDownOf(receiver) && _keys.size() >= minimumCodeLength) {
            const Key& before = _keys.at(_keys.size() - minimumCodeLength);
            if (before.control == receiver && now - before.at <= (minimumCodeLength - 1) * scannerGapMs) {
                moveBurstToScanField(receiver);
                return true;
            }
        }
        return false;
    }
    const qsizetype start = isEnter(key) && !_keys.isEmpty() ? codeStart() : -1;
    if (start < 0) {
        forgetBurst();
        return false;
    }
    // A scan: its characters come out of the controls they went into, and its Return presses nothing.
    QString code;
    QList<QObject*> restored;
    for (qsizetype i = start; i < _keys.size(); ++i) {
        const Key& typed = _keys.at(i);
        code += typed.text;
        if (typed.control && !restored.contains(typed.control.data())) {
            restored << typed.control.data();
            if (typed.restorable)
                typed.control->metaObject()->userProperty().write(typed.control, typed.before);
            if (auto* list = qobject_cast<QAbstractItemView*>(typed.control.data()))
                list->setCurrentIndex(typed.current);
        }
    }
    forgetBurst();
    // A list that drops down closes: the scan picked nothing in it.
    if (QComboBox* box = dropDownOf(receiver))
        box->hidePopup();
    caught(code, receiver);
    return true;
}

void ScanBurstGuard::caught(const QString& code, QObject* receiver)
{
    _pending.append(code);
    // Typed into the screen's own field, the code is taken at once, before any key that follows it (an F2 right after
    // a scan finds its line in the basket); typed into a dialog, once the dialog's key handling is over.
    if (!insideDialog(receiver) && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        deliverPending();
    else
        deliverSoon();
}

void ScanBurstGuard::moveBurstToScanField(QObject* receiver)
{
    // The list shows again the row it showed before the burst and closes; the characters typed into it go into the
    // scan field, as if typed there, and so do the rest of the code and its Return.
    QComboBox* box = dropDownOf(receiver);
    const QWidget* list = box->view()->window();
    auto* field = qobject_cast<QLineEdit*>(_scanField.data());
    const QString before = field->text();
    // The person's keys before the burst (a pause after them) are no part of it.
    qsizetype first = _keys.size() - 1;
    while (first > 0 && _keys.at(first).at - _keys.at(first - 1).at <= personGapMs)
        --first;
    _keys.remove(0, first);
    QString moved;
    bool listRestored = false;
    for (Key& typed : _keys) {
        if (!typed.control || !typed.control->isWidgetType() || static_cast<QWidget*>(typed.control.data())->window() != list)
            continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(typed.control.data()); view && !listRestored) {
            view->setCurrentIndex(typed.current);
            listRestored = true;
        }
        moved += typed.text;
        typed.control = _scanField;
        typed.before = before;
        typed.restorable = true;
    }
    box->hidePopup();
    field->setFocus(Qt::PopupFocusReason);
    field->insert(moved);
}

void ScanBurstGuard::forgetBurst()
{
    _keys.clear();
}

void ScanBurstGuard::deliverSoon()
{
    if (!_pending.isEmpty())
        QTimer::singleShot(0, this, &ScanBurstGuard::deliverPending);
}

void ScanBurstGuard::deliverPending()
{
    if (_pending.isEmpty() || !_screen->isVisible())
        return;
    // Tried again when the window in front closes.
    if (_delivery == Delivery::WhenDialogsClose && (QApplication::activeModalWidget() || QApplication::activePopupWidget()))
        return;
    const QStringList codes = std::exchange(_pending, {});
    const QPointer<ScanBurstGuard> alive(this);
    for (const QString& code : codes) {
        if (!alive)
            return;
        _onCode(code);
    }
}
