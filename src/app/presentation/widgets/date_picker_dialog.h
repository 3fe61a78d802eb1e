#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QCalendarWidget;

// A calendar in a modal dialog, open at the current day (held within first..last): the arrow keys move, Enter, a
// double click or OK accept the selected day; Escape or CANCEL close it with nothing. Digits typed into it do
// nothing (a date is typed into its date field).
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(QWidget* parent, const QString& title, const QDate& current, const QDate& first, const QDate& last);

    QDate selectedDate() const;

private:
    QCalendarWidget* _calendar;
};

// Opens a date picker over `parent` and returns at once; `onPicked` gets the day chosen (Enter, a double click or
// OK), nothing on Escape or CANCEL.
void pickDate(QWidget* parent, const QDate& current, const QDate& first, const QDate& last,
              std::function<void(const QDate&)> onPicked);
