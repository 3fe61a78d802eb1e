#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// A calendar in a modal dialog: Enter, a double click or OK accept the selected day; Escape or CANCEL close it
// with nothing.
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(QWidget* parent, const QString& title, const QDate& current, const QDate& first, const QDate& last);

    QDate selectedDate() const;

private:
    QCalendarWidget* _calendar;
};
