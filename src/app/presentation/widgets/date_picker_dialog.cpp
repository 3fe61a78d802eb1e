#include "presentation/widgets/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

DatePickerDialog::DatePickerDialog(QWidget* parent, const QString& title, const QDate& current, const QDate& first,
                                   const QDate& last)
    : QDialog(parent), _calendar(new QCalendarWidget(this))
{
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Digits typed into the calendar would open its own little editor, which takes an impossible date as the
    // first date of the range: days are typed into the date fields, and the calendar moves by the arrow keys.
    _calendar->setDateEditEnabled(false);
    _calendar->setDateRange(first, last);
    _calendar->setSelectedDate(std::clamp(current.isValid() ? current : QDate::currentDate(), first, last));
    layout->addWidget(_calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("CANCEL"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    _calendar->setFocus();
}

QDate DatePickerDialog::selectedDate() const
{
    return _calendar->selectedDate();
}

void pickDate(QWidget* parent, const QDate& current, const QDate& first, const QDate& last,
              std::function<void(const QDate&)> onPicked)
{
    auto* dialog = new DatePickerDialog(parent, QString(), current, first, last);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onPicked = std::move(onPicked)] { onPicked(dialog->selectedDate()); });
    dialog->open();
}
