/*
 * Reads the two ends of the financial year from a profile row and words the refusal when that
 * fails. An empty `unread` is the only mark of success, so each failure must leave a reason there.
 */
#include "core/financial_year.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/company_tax_place.h"

namespace {

// Reads one end of the year into `date`; why it cannot be read, or nothing.
QString readEnd(const QVariantMap& profile, const char* key, const char* which, QDate& date)
{
    const QVariant value = profile.value(QLatin1String(key));
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return QStringLiteral("the company profile holds no %1 of the financial year.").arg(QLatin1String(which));
    try {
        // A text that is no date throws; `date` then stays invalid, and the check below turns that
        // into a reason.
        date = AppDate::parse(value);
    } catch (const AppException&) {
    }
    if (!date.isValid())
        return QStringLiteral("the %1 of the financial year \"%2\" is not a date.").arg(QLatin1String(which), value.toString());
    return {};
}

} // namespace

FinancialYear FinancialYear::of(const std::optional<QVariantMap>& profile)
{
    FinancialYear year;
    if (!profile) {
        year.unread = QStringLiteral("the company profile is missing.");
        return year;
    }
    year.unread = readEnd(*profile, "fy_start_date", "start", year.start);
    // The end is read only after a good start, so the first reason is not overwritten.
    if (year.read())
        year.unread = readEnd(*profile, "fy_end_date", "end", year.end);
    // With a good start and an unreadable end, the start is cleared too: no half-read year gets
    // out.
    if (!year.read())
        year.start = year.end = QDate();
    return year;
}

FinancialYear FinancialYear::failed(const QString& reason)
{
    FinancialYear year;
    year.unread = reason;
    // Keeps the restore-or-repair advice out of refusal(), since the profile itself was not read.
    year.stored = false;
    return year;
}

QString FinancialYear::refusal() const
{
    if (read())
        return {};
    QString text = QStringLiteral("The financial year could not be read: %1\n\nEvery voucher is numbered in its financial "
                                  "year, so none can be posted until the year can be read.")
                       .arg(unread);
    if (stored)
        text += QLatin1Char(' ') + setUpChoiceRepairStep();
    return text;
}
