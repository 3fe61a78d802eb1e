/*
 * Collects the open company's figures from the database into one JSON object with a schema version
 * and a creation time. Each figure sits in a small object of its own under its section name.
 */
#include "services/owner_view_snapshot_builder.h"

#include "data/company_file/database_helper.h"

namespace {

QJsonObject one(const char* key, double value)
{
    return QJsonObject{{QLatin1String(key), value}};
}

} // namespace

QJsonObject OwnerViewSnapshotBuilder::build(const std::function<QDateTime()>& now) const
{
    // Read once, so the three daily figures belong to the same day even if midnight passes between
    // the queries. It is the local calendar day of the system clock; the now argument affects
    // generated_at alone.
    const QDate today = QDate::currentDate();
    const double sales = _database.getTodaySales(today);
    const double receipts = _database.getTodayReceipts(today);
    const double payments = _database.getTodayPayments(today);
    const double cash = _database.getCashBalance();
    const double bank = _database.getBankBalance();
    const double receivables = _database.getReceivables();
    const double payables = _database.getPayables();
    return QJsonObject{
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("sales"), one("today", sales)},
        {QStringLiteral("receipts"), one("today", receipts)},
        {QStringLiteral("payments"), one("today", payments)},
        {QStringLiteral("cash"), one("balance", cash)},
        {QStringLiteral("bank"), one("balance", bank)},
        {QStringLiteral("receivables"), one("total", receivables)},
        {QStringLiteral("payables"), one("total", payables)},
        {QStringLiteral("generated_at"), isoUtc(now())},
    };
}

// Converts before formatting, since the appended Z is plain text: 15:45:30.250 at UTC+05:30
// becomes 10:15:30.250Z.
QString OwnerViewSnapshotBuilder::isoUtc(const QDateTime& time)
{
    // QDateTime keeps milliseconds only, so the microsecond digits are never other than zero here.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}
