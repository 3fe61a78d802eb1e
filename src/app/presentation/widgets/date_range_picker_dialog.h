#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

// Two calendars in a modal dialog, the first and the last day of a range: OK (or Enter) accepts while the first
// day is not after the last; Escape or CANCEL close it with nothing.
class DateRangePickerDialog : public QDialog {
    Q_OBJECT
public:
    DateRangePickerDialog(QWidget* parent, const QString& title, const QDate& from, const QDate& to, const QDate& first,
                          const QDate& last);

    QDate fromDate() const;
    QDate toDate() const;

private:
    QCalendarWidget* _from;
    QCalendarWidget* _to;
    QPushButton* _ok = nullptr;
};
