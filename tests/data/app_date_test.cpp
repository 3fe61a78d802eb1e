/*
 * Pins the day/month/year text that AppDate::format gives for stored text, QDate and QDateTime
 * values, and the text it refuses with an AppException.
 */
#include "core/app_date.h"
#include "core/app_exception.h"

#include <gtest/gtest.h>

TEST(AppDateFormat, ShowsStoredAndHeldDatesAsDayMonthYear)
{
    // The time of day is dropped whatever the form: 2026-04-05 14:30:00 becomes 05/04/2026.
    const struct { QVariant value; const char* shown; } cases[] = {
        {QVariant(), ""},
        {QStringLiteral("2026-04-05"), "05/04/2026"},
        {QStringLiteral("2026-04-05T14:30:00.000"), "05/04/2026"},
        {QStringLiteral("2026-04-05 14:30:00"), "05/04/2026"},
        {QStringLiteral("2026-04-05T14:30:00.123456"), "05/04/2026"},
        {QDateTime(QDate(2027, 1, 1), QTime(9, 0)), "01/01/2027"},
        {QDate(2026, 12, 31), "31/12/2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppDate::format(c.value), c.shown) << c.value.toString().toStdString();
}

TEST(AppDateFormat, TextThatIsNotADateFails)
{
    // 2026-02-30 has the stored form but names no real day.
    for (const char* text : {"", "Voucher Date", "2026-02-30", "05/04/2026"})
        EXPECT_THROW(AppDate::format(QString::fromLatin1(text)), AppException) << text;
}
