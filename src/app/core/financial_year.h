#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

// The company's financial year as its profile holds it (`fy_start_date`, `fy_end_date`): the one reading of it for
// the voucher numbers, the voucher screens and the year-end closing. Every voucher number carries the year's label,
// so while the year cannot be read no voucher is numbered, and none is posted.
struct FinancialYear {
    QDate start;
    QDate end;
    // Why the year cannot be read ("the company profile holds no start of the financial year."); empty when it can.
    QString unread;
    // The profile was read and lacks the year (a profile set up without it can only be restored or repaired); false
    // when the profile itself could not be read.
    bool stored = true;

    bool read() const { return unread.isEmpty(); }

    // The year of a profile row: both dates must be stored and read as dates.
    static FinancialYear of(const std::optional<QVariantMap>& profile);
    // A year that could not be read because the profile could not be read, for that reason.
    static FinancialYear failed(const QString& reason);

    // The title of what a person is told while the year cannot be read.
    static QString refusalTitle() { return QStringLiteral("Financial Year Not Read"); }
    // What the person is told: why the year cannot be read, what that stops, and (for a profile that lacks it) what
    // mends it.
    QString refusal() const;
};
