// Owner-view settings and the figures of the owner's daily snapshot (DatabaseHelper).
#include "data/company_file/database_helper.h"

#include "data/secrets/secret_protection.h"
#include "data/company_file/sql.h"
#include "data/reads/tax_return_figures.h"

namespace {

// Local time with milliseconds and no zone offset.
QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

// The stored dates of a day, the texts that start with its "yyyy-MM-dd", as a range the date index serves:
// from that text up to, not including, the same text with its last digit one higher.
QVariantList dayRange(const QDate& day)
{
    // The day must be valid: an invalid one gives an empty text, which has no last digit to raise.
    const QString first = day.toString(QStringLiteral("yyyy-MM-dd"));
    QString beyond = first;
    // For 2024-03-09 the last character becomes ":", the one after "9". "2024-03-0:" still sorts
    // after "2024-03-09T23:59" and before "2024-03-10", so no carry into the tens is needed.
    beyond.back() = QChar(beyond.back().unicode() + 1);
    return {first, beyond};
}

// A missing or NULL result counts as 0.
double realOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toDouble() : 0.0;
}

} // namespace

// Returns the single settings row (id 1) with its two secrets already unsealed, so the map holds
// them in plain text. Nothing is returned until saveOwnerViewConfig has created the row. Reading
// can also write, when a secret is sealed anew.
std::optional<QVariantMap> DatabaseHelper::getOwnerViewConfig()
{
    auto row = sql::row(database(), QStringLiteral("SELECT * FROM owner_view_config WHERE id = 1"));
    if (!row)
        return std::nullopt;
    for (const char* column : {"password", "device_token"}) {
        const QString key = QString::fromLatin1(column);
        // A NULL stays NULL, as device_token is from saveOwnerViewConfig until a token is stored.
        if (row->value(key).isNull())
            continue;
        const QString stored = row->value(key).toString();
        // An empty result is never written back below, so a stored value that yields nothing keeps
        // its sealed text.
        const QString plain = SecretProtection::unprotect(stored);
        row->insert(key, plain);
        // A value sealed in the earlier form is sealed anew the first time it is read.
        if (SecretProtection::isOutdated(stored) && !plain.isEmpty())
            sql::exec(database(), QStringLiteral("UPDATE owner_view_config SET %1 = ? WHERE id = 1").arg(key),
                      {SecretProtection::protect(plain)});
    }
    return row;
}

// Replaces the whole row, so an existing registration is dropped: the token and last sync become
// NULL, registered returns to 0 and created_at starts over. To change settings and keep these, use
// updateOwnerViewConfig.
void DatabaseHelper::saveOwnerViewConfig(const QString& deviceHash, bool enabled, const QString& mobileNumber,
                                         const QString& password)
{
    // Taken once, so that created_at and updated_at are equal in a new row.
    const QString stamp = now();
    sql::exec(database(),
              QStringLiteral("INSERT OR REPLACE INTO owner_view_config (id, enabled, mobile_number, password, device_hash, "
                             "device_token, registered, last_sync, created_at, updated_at) "
                             "VALUES (1, ?, ?, ?, ?, NULL, 0, NULL, ?, ?)"),
              {enabled ? 1 : 0, mobileNumber, SecretProtection::protect(password), deviceHash, stamp, stamp});
}

void DatabaseHelper::updateOwnerViewConfig(const QString& deviceHash, bool enabled, const QString& mobileNumber,
                                           const QString& password)
{
    // Leaves device_token, registered, last_sync and created_at as they are. Without a row 1 it
    // changes nothing and creates none.
    sql::exec(database(),
              QStringLiteral("UPDATE owner_view_config SET updated_at = ?, enabled = ?, mobile_number = ?, password = ?, "
                             "device_hash = ? WHERE id = 1"),
              {now(), enabled ? 1 : 0, mobileNumber, SecretProtection::protect(password), deviceHash});
}

void DatabaseHelper::updateOwnerViewLastSync(const QString& timestamp)
{
    sql::exec(database(), QStringLiteral("UPDATE owner_view_config SET last_sync = ?, updated_at = ? WHERE id = 1"),
              {timestamp, now()});
}

// Stores the token sealed, as getOwnerViewConfig expects, and marks the device registered in the
// same statement, so the two cannot disagree. The row must already exist.
void DatabaseHelper::updateOwnerViewDeviceToken(const QString& token)
{
    sql::exec(database(),
              QStringLiteral("UPDATE owner_view_config SET device_token = ?, registered = 1, updated_at = ? WHERE id = 1"),
              {SecretProtection::protect(token), now()});
}

double DatabaseHelper::getTodaySales(const QDate& day)
{
    // The sales figures' own definition: sales and service invoices less credit notes.
    return SalesFigures::total(database(), day, day);
}

namespace {

// Adds up only the lines with account_sign 1: a voucher with 500 on such a line and 500 on a line
// of another sign counts as 500, not 1000. A day without vouchers gives 0. The binds follow the
// order of the marks: type, start of the day, end of the day.
double debitsOfVouchersOn(const QSqlDatabase& db, const QString& voucherType, const QDate& day)
{
    return realOf(sql::scalar(db,
                              QStringLiteral("SELECT COALESCE(SUM(l.amount), 0) FROM voucher_lines l "
                                             "JOIN voucher_headers h ON h.id = l.header_id "
                                             "WHERE h.voucher_type = ? AND h.voucher_date >= ? AND h.voucher_date < ? AND l.account_sign = 1"),
                              QVariantList{voucherType} + dayRange(day)));
}

} // namespace

double DatabaseHelper::getTodayReceipts(const QDate& day)
{
    return debitsOfVouchersOn(database(), QStringLiteral("RECEIPT"), day);
}

double DatabaseHelper::getTodayPayments(const QDate& day)
{
    return debitsOfVouchersOn(database(), QStringLiteral("PAYMENT"), day);
}

// Writes one "?" per type, so two types give IN (?,?) and the types themselves travel as bound
// values. Balances are summed as stored, with their sign, and without a date: unlike the day's
// receipts and payments, they are the current figures.
double DatabaseHelper::sumAccountBalances(const QStringList& accountTypes)
{
    QStringList marks;
    QVariantList binds;
    for (const QString& type : accountTypes) {
        marks << QStringLiteral("?");
        binds << type;
    }
    return realOf(sql::scalar(database(),
                              QStringLiteral("SELECT COALESCE(SUM(current_balance), 0) FROM chart_of_accounts "
                                             "WHERE account_type IN (%1)").arg(marks.join(QLatin1Char(','))),
                              binds));
}

double DatabaseHelper::getCashBalance()
{
    return sumAccountBalances({QStringLiteral("CASH")});
}

double DatabaseHelper::getBankBalance()
{
    return sumAccountBalances({QStringLiteral("BANK")});
}

double DatabaseHelper::getReceivables()
{
    return sumAccountBalances({QStringLiteral("CUSTOMER")});
}

// The sign is whatever current_balance holds for suppliers; nothing is turned round here.
double DatabaseHelper::getPayables()
{
    return sumAccountBalances({QStringLiteral("SUPPLIER")});
}
