#pragma once

#include <QDate>
#include <QString>
#include <algorithm>
#include <functional>

// The filing period of a tax return desk: whole calendar days from..to, the current month up to today when the
// desk opens. Only the days count, never a time of day.
struct TaxReturnPeriod {
    QDate from = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QDate to = QDate::currentDate();

    // "01/12/2026 - 13/12/2026", as the workbooks and PDFs write it.
    QString text() const { return from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + to.toString(QStringLiteral("dd/MM/yyyy")); }
    // "01 Dec 2026 - 13 Dec 2026", as the desks show it (English month names whatever the locale).
    QString displayText() const { return display(from) + QStringLiteral(" - ") + display(to); }
    // "20261201_20261213", the period part of a file name.
    QString fileStamp() const { return from.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + to.toString(QStringLiteral("yyyyMMdd")); }
    // The days a range picker offers: from 1 January 2020 (or the period's start, when earlier) to a year past
    // today (or the period's end, when later), so the picker never ends before today or the data.
    QDate firstSelectable() const { return std::min(QDate(2020, 1, 1), from); }
    QDate lastSelectable() const { return std::max(QDate::currentDate().addYears(1), to); }

    static QString display(const QDate& day)
    {
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        return QStringLiteral("%1 %2 %3").arg(day.day(), 2, 10, QLatin1Char('0')).arg(QLatin1String(months[day.month() - 1])).arg(day.year());
    }
};

// Asks where to save a workbook: given the suggested file name, the chosen path, or empty when the user cancels.
using WorkbookSaveDialog = std::function<QString(const QString& suggestedName)>;
