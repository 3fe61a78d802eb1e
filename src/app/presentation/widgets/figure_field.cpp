#include "presentation/widgets/figure_field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace FigureField {

namespace {

const char* const figureProperty = "figureField";

// Follows what the person typed in the field, and selects its whole text where the field says.
class WholeSelection : public QObject {
public:
    explicit WholeSelection(QLineEdit* field) : QObject(field), _field(field)
    {
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
            _typed = text;
            _hasTyped = true;
            ++_edits;
        });
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // A window or popup handing the keyboard back (a pick closing) selects only a figure the person has not
            // typed: what they were typing stays as they left it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                selectSoon([this] { return showsGiven(); });
            else
                selectSoon([] { return true; });
            break;
        }
        case QEvent::MouseButtonRelease:
            // The click put the caret (or, inside a selection, dropped it); once it is done the figure the field was
            // given is selected again.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && _field->hasFocus() && showsGiven())
                selectSoon([this] { return showsGiven(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The text is not what the person last typed: the figure the field was given, or a figure put in since.
    bool showsGiven() const { return !_hasTyped || _field->text() != _typed; }

    // Once events run (after the click that brought the keyboard has placed the caret), unless the person has typed
    // meanwhile or the keyboard has gone.
    template <typename Still>
    void selectSoon(Still still)
    {
        QTimer::singleShot(0, this, [this, edits = _edits, still] {
            if (_edits == edits && _field->hasFocus() && still())
                _field->selectAll();
        });
    }

    QLineEdit* _field;
    QString _typed;
    bool _hasTyped = false;
    quint64 _edits = 0;
};

} // namespace

void mark(QLineEdit* field)
{
    if (!field || isFigure(field))
        return;
    field->setProperty(figureProperty, true);
    if (!(field->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly)))
        field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    new WholeSelection(field);
}

bool isFigure(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) && widget->property(figureProperty).toBool();
}

} // namespace FigureField
