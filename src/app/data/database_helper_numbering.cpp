/*
 * Builds voucher numbers of the form prefix/year/counter from a voucher type's sequence row and
 * the profile's financial year. The preview and the taking of a number share one composer, so both
 * look alike; only taking one writes the raised counter back, through the caller's transaction.
 */
#include "data/database_helper.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "model/voucher_configuration_model.h"

namespace {

// `counter` is the value to store once the number is taken; `text` is already made from it.
struct NextNumber {
    QString text;
    qint64 counter = 0;
};

// Reads the type's sequence row and the profile's financial year, and composes the next number.
// `counterRequired`: taking a number needs a stored counter; the preview counts a missing one as 0.
NextNumber composeNextNumber(const QSqlDatabase& db, const QString& voucherType, bool counterRequired)
{
    const auto sequence = sql::row(db, QStringLiteral("SELECT prefix, last_counter, padding_length FROM voucher_sequences "
                                                      "WHERE voucher_type = ?"), {voucherType});
    if (!sequence)
        throw AppException(QStringLiteral("Voucher sequence not configured for ") + voucherType);
    const auto profile = sql::row(db, QStringLiteral("SELECT fy_start_date, fy_end_date FROM company_profile LIMIT 1"));
    if (!profile)
        throw AppException(QStringLiteral("Company profile not found."));

    const QVariant prefix = sequence->value(QStringLiteral("prefix"));
    const QVariant padding = sequence->value(QStringLiteral("padding_length"));
    const QVariant lastCounter = sequence->value(QStringLiteral("last_counter"));
    if (lastCounter.isNull() && counterRequired)
        throw AppException(QStringLiteral("Voucher sequence counter missing for ") + voucherType);

    const QString label = DatabaseHelper::voucherYearLabel(AppDate::parse(profile->value(QStringLiteral("fy_start_date"))),
                                                           AppDate::parse(profile->value(QStringLiteral("fy_end_date"))));
    NextNumber next;
    // A null counter converts to 0, so a preview without a stored counter shows number 1.
    next.counter = lastCounter.toLongLong() + 1;
    // Padding only widens: with length 4, 42 becomes "0042" while 12345 stays whole.
    const QString counterText = QString::number(next.counter)
                                    .rightJustified(padding.isNull() ? 4 : padding.toInt(), QLatin1Char('0'));
    // With no prefix, a year from April 2024 to March 2025 and a stored counter of 41, the text is
    // "DOC/24-25/0042".
    next.text = (prefix.isNull() ? QStringLiteral("DOC") : prefix.toString()) + QLatin1Char('/') + label
        + QLatin1Char('/') + counterText;
    return next;
}

} // namespace

QString DatabaseHelper::voucherYearLabel(const QDate& fyStart, const QDate& fyEnd)
{
    // A calendar year is named by its four digits, such as "2024"; other years join the last two
    // digits of both ends, such as "24-25".
    if (fyStart.month() == 1 && fyStart.day() == 1 && fyEnd.month() == 12 && fyEnd.day() == 31)
        return QString::number(fyStart.year());
    return QString::number(fyStart.year()).mid(2) + QLatin1Char('-') + QString::number(fyEnd.year()).mid(2);
}

QString DatabaseHelper::getNextVoucherNumberPlaceholder(const QString& voucherType)
{
    // Nothing is reserved: repeated calls give the same text until a number is taken.
    return composeNextNumber(database(), voucherType, false).text;
}

QString DatabaseHelper::getAndIncrementNextVoucherSerialNumber(Transaction& txn, const QString& voucherType)
{
    // Read and update both use the transaction's connection, so the number counts as used only
    // when the caller commits.
    const NextNumber next = composeNextNumber(txn.db(), voucherType, true);
    sql::exec(txn.db(), QStringLiteral("UPDATE voucher_sequences SET last_counter = ? WHERE voucher_type = ?"),
              {next.counter, voucherType});
    return next.text;
}

std::optional<VoucherConfigurationModel> DatabaseHelper::getVoucherConfiguration(const QString& voucherType)
{
    const auto row = sql::row(database(), QStringLiteral("SELECT * FROM voucher_sequences WHERE voucher_type = ? LIMIT 1"),
                              {voucherType});
    // An unconfigured type is an ordinary answer here, whereas composing a number for it throws.
    if (!row)
        return std::nullopt;
    return VoucherConfigurationModel::fromMap(*row);
}
