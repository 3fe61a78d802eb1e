/*
 * Takes a date by typing or from a calendar and reports it once it is valid. Enter, leaving the
 * field and a calendar choice all end in commit(), which parses the text, stores the date through
 * setDate() and emits dateEntered only when the date differs from the one held. Text that fails to
 * parse stays in the field with a message below it, and _date keeps its last value. setDate()
 * called from outside emits nothing.
 */
#include "presentation/widgets/date_field.h"

#include "core/app_date.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

DateField::DateField(const QString& calendarTitle, QWidget* parent)
    : QWidget(parent), _calendarTitle(calendarTitle), _edit(new QLineEdit(this)), _message(new FieldMessage(this, 2))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    _edit->setPlaceholderText(QStringLiteral("dd/MM/yyyy"));
    _edit->setToolTip(QStringLiteral("Type the date as dd/MM/yyyy, or press F4 for the calendar"));
    QAction* calendar = _edit->addAction(Icons::icon(Icons::dateRange, QColor(0x47, 0x55, 0x69)), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar (F4)"));
    connect(calendar, &QAction::triggered, this, &DateField::openCalendar);
    _edit->installEventFilter(this);
    // editingFinished also comes when the focus leaves untouched text. The modified flag limits
    // the commit to typed text, and setDate() clears it, so text already taken is not committed
    // twice. After a failed commit the flag remains and the text is checked again.
    connect(_edit, &QLineEdit::editingFinished, this, [this] {
        if (!_readOnly && _edit->isModified())
            commit();
    });
    // A message goes as soon as the text is a date again.
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // This only clears the message; the date held does not change until commit().
        if (!_message->isHidden() && parse(text))
            showMessage(QString());
    });
    layout->addWidget(_edit);
    layout->addWidget(_message);
    setFocusProxy(_edit);
}

// Day comes first, and "/", "." and "-" are accepted with spaces around them: "5-3-2024" and " 05
// / 03 / 2024" both give 5 March 2024. A year needs four digits, so "5/3/24" is refused. `problem`
// may be null and is written only on failure.
std::optional<QDate> DateField::parse(const QString& text, QString* problem)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    const auto fail = [problem](const QString& why) -> std::optional<QDate> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // The text refused stands in the field above: the message says only why, so that it reads whole under a narrow
    // field.
    if (!match.hasMatch())
        return fail(text.trimmed().isEmpty() ? QStringLiteral("Enter the date as dd/MM/yyyy.")
                                             : QStringLiteral("Not a date: type it as dd/MM/yyyy."));
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int year = match.captured(3).toInt();
    // The month is checked before the day because the day message below needs a real month to
    // count its days.
    if (month < 1 || month > 12)
        return fail(QStringLiteral("Not a date: there is no month %1.").arg(month));
    const QDate date(year, month, day);
    // For 31/04/2024 the first of the month supplies the message: "April 2024 has 30 days."
    if (!date.isValid()) {
        const QDate first(year, month, 1);
        return fail(QStringLiteral("Not a date: %1 has %2 days.")
                        .arg(QLocale(QLocale::English).toString(first, QStringLiteral("MMMM yyyy")))
                        .arg(first.daysInMonth()));
    }
    // Both limits are themselves allowed.
    if (date < firstDate() || date > lastDate())
        return fail(QStringLiteral("Dates run from %1 to %2.").arg(AppDate::format(firstDate()), AppDate::format(lastDate())));
    return date;
}

// An invalid date empties the field, which is the way to clear it. Any message goes as well, since
// it belonged to the text replaced here.
void DateField::setDate(const QDate& date)
{
    _date = date;
    _edit->setText(date.isValid() ? AppDate::format(date) : QString());
    _edit->setModified(false);
    showMessage(QString());
}

void DateField::setReadOnly(bool readOnly)
{
    _readOnly = readOnly;
    _edit->setReadOnly(readOnly);
    // A read-only edit still lets its actions be clicked, so the calendar icon is disabled
    // separately.
    for (QAction* action : _edit->actions())
        action->setEnabled(!readOnly);
}

QString DateField::message() const
{
    // A hidden message counts as none, whatever text its label holds.
    return _message->isHidden() ? QString() : _message->fullText();
}

void DateField::showMessage(const QString& message)
{
    _message->showMessage(message);
}

bool DateField::commit()
{
    QString problem;
    const std::optional<QDate> typed = parse(_edit->text(), &problem);
    if (!typed) {
        showMessage(problem);
        return false;
    }
    // Compared before setDate(), which overwrites _date. The signal follows the store, so a
    // listener finds the new date already in place.
    const bool changed = *typed != _date;
    setDate(*typed);
    if (changed)
        emit dateEntered(*typed);
    return true;
}

void DateField::openCalendar()
{
    if (_readOnly)
        return;
    // The calendar opens at the date typed when it is one, else at the date held.
    const QDate shown = parse(_edit->text()).value_or(_date.isValid() ? _date : QDate::currentDate());
    // exec() blocks until the calendar closes; cancelling leaves both text and date untouched.
    DatePickerDialog dialog(this, _calendarTitle, shown, firstDate(), lastDate());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Text set from code does not count as modified, so the editingFinished handler would pass
    // over it; commit() is therefore called directly. Choosing the date already held emits
    // nothing.
    _edit->setText(AppDate::format(dialog.selectedDate()));
    commit();
    _edit->setFocus();
}

// Sees the edit's keys before the edit does. F4 and Alt+Down open the calendar and go no further.
// Enter is swallowed only when the commit fails, which keeps it from reaching a dialog's default
// button; after a good commit it passes on, and the cleared modified flag stops a second commit.
bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _edit && event->type() == QEvent::KeyPress && !_readOnly) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            openCalendar();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter takes the text; a date that is no date keeps the focus here with its message.
            if (!commit())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
