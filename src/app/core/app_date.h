#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The one display form of dates on screens and in printed documents: dd/MM/yyyy.
class AppDate {
public:
    AppDate() = delete;

    // A date-time or date value, or a stored ISO-8601 date or date-time text (T or a space before the
    // time), as dd/MM/yyyy; null gives "". Any other text throws AppException (not a date).
    static QString format(const QVariant& value);
    // The date of such a value; throws AppException for null or a text that is not an ISO-8601 date.
    static QDate parse(const QVariant& value);
    // The date of such a value as stored for a day, "yyyy-MM-dd"; a text that is no date stays as it is.
    static QString isoDay(const QVariant& value);
};

// Why a period cannot run from `from` to `to` ("The From date 05/05/2026 is after the To date 01/05/2026."), or
// nothing when it can.
std::optional<QString> periodRefusal(const QDate& from, const QDate& to);

// Local date-time as ISO-8601 text without a zone, with milliseconds.
QString isoDateTimeText(const QDateTime& value);
// Reads such a text (or any ISO-8601 date-time; microseconds are cut to milliseconds); nothing when it is not one.
std::optional<QDateTime> parseIsoDateTime(const QVariant& value);
