#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <optional>

class FieldMessage;
class QLineEdit;

// A date field of a voucher form: the date typed in the display form (dd/MM/yyyy; "/", "." or "-" between the parts,
// one-digit days and months taken), or picked in the calendar (F4, Alt+Down or the calendar icon), which opens at the
// field's date. Enter or leaving the field takes what was typed; a text that is no date (31/02/2026) keeps the date
// held and shows why on the two lines kept under the field, until the text is put right or another date is picked.
class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString& calendarTitle, QWidget* parent = nullptr);

    // Every date a voucher can take.
    static QDate firstDate() { return QDate(1900, 1, 1); }
    static QDate lastDate() { return QDate(2999, 12, 31); }
    // The date a text names, or nothing with the reason in `problem`.
    static std::optional<QDate> parse(const QString& text, QString* problem = nullptr);

    QDate date() const { return _date; }
    // Shows the date (dd/MM/yyyy) and drops any message; emits nothing.
    void setDate(const QDate& date);
    void setReadOnly(bool readOnly);
    QLineEdit* edit() const { return _edit; }
    // The message under the field: why the text typed is no date (empty when there is none).
    QString message() const;

    // Takes the text typed: a date becomes the field's date (dateEntered when it differs); anything else shows the
    // message and keeps the date. Returns whether the text was a date.
    bool commit();
    // The calendar over the field, at the field's date; a day picked is taken as if typed.
    void openCalendar();

signals:
    void dateEntered(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMessage(const QString& message);

    QString _calendarTitle;
    QDate _date;
    QLineEdit* _edit;
    FieldMessage* _message;
    bool _readOnly = false;
};
