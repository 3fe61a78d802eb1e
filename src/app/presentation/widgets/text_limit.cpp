#include "presentation/widgets/text_limit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QToolTip>

namespace {

class StartWhenLeft : public QObject {
public:
    explicit StartWhenLeft(QLineEdit* field) : QObject(field), _field(field) { field->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Leaving for another window or a popup keeps the place: the person comes back to it. A field losing the
        // focus as it is destroyed is no line edit any more (the cast says so) and has no place to keep.
        if (event->type() == QEvent::FocusOut && watched == _field && qobject_cast<QLineEdit*>(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                _field->setCursorPosition(0);
        }
        return false;
    }

private:
    QLineEdit* _field;
};

void say(QWidget* field, int limit)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), TextLimit::message(limit), field);
}

// Says so when a key that types would go past the limit of a one-line field (the field itself drops the key).
class LimitWatch : public QObject {
public:
    LimitWatch(QLineEdit* field, int limit) : QObject(field), _field(field), _limit(limit) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _field && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            if (!typed.isEmpty() && typed.at(0).isPrint() && !_field->hasSelectedText() && _field->text().size() >= _limit)
                say(_field, _limit);
        }
        return false;
    }

private:
    QLineEdit* _field;
    int _limit;
};

} // namespace

namespace TextLimit {

QString message(int limit)
{
    return QStringLiteral("At most %1 characters.").arg(limit);
}

void showStartWhenLeft(QLineEdit* field)
{
    new StartWhenLeft(field);
}

void apply(QLineEdit* field, int limit)
{
    field->setMaxLength(limit);
    new LimitWatch(field, limit);
    // A paste cut at the limit.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, limit](const QString& text) {
        if (text.size() >= limit)
            say(field, limit);
    });
}

void apply(QPlainTextEdit* field, int limit)
{
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, limit] {
        const QString text = field->toPlainText();
        if (text.size() <= limit)
            return;
        QTextCursor cursor = field->textCursor();
        const int at = qMin(cursor.position(), limit);
        field->setPlainText(text.left(limit));
        cursor = field->textCursor();
        cursor.setPosition(at);
        field->setTextCursor(cursor);
        say(field, limit);
    });
}

} // namespace TextLimit
