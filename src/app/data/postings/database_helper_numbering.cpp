#include "data/company_file/database_helper.h"

#include "core/app_exception.h"
#include "core/stored_figure.h"
#include "core/financial_year.h"
#include "core/voucher_number.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "model/voucher_configuration_model.h"

namespace {

struct NextNumber {
    QString text;
    qint64 counter = 0;
    QVariant decimalPlaces; // the profile's, read with the number
};

const QString kNoProfile = QStringLiteral("Company profile not found.");

QString yearLabelOf(const QVariant& fyStart, const QVariant& fyEnd)
{
    // Every posting takes a number: the label of the year last read is kept with the texts it was made from, so
    // the dates are parsed again only when the profile's year changes.
    struct Label {
        QString start, end, label;
    };
    thread_local std::optional<Label> last;
    const bool texts = fyStart.typeId() == QMetaType::QString && fyEnd.typeId() == QMetaType::QString;
    if (texts && last && last->start == fyStart.toString() && last->end == fyEnd.toString())
        return last->label;
    // A year that cannot be read numbers nothing: the refusal says why and what mends it.
    const FinancialYear year =
        FinancialYear::of(QVariantMap{{QStringLiteral("fy_start_date"), fyStart}, {QStringLiteral("fy_end_date"), fyEnd}});
    if (!year.read())
        throw AppException(year.refusal());
    const QString label = VoucherNumber::yearLabel(year.start, year.end);
    if (texts)
        last = Label{fyStart.toString(), fyEnd.toString(), label};
    return label;
}

QString yearLabelOf(const QSqlDatabase& db)
{
    const auto profile = sql::row(db, QStringLiteral("SELECT fy_start_date, fy_end_date FROM company_profile LIMIT 1"));
    if (!profile)
        throw AppException(kNoProfile);
    return yearLabelOf(profile->value(QStringLiteral("fy_start_date")), profile->value(QStringLiteral("fy_end_date")));
}

// Reads the type's sequence row and the profile's financial year and decimals (in one statement: every posting
// takes a number; the profile is found by its row id, with no table built for it), and composes the next number.
// `counterRequired`: taking a number needs a stored counter; the preview counts a missing one as 0.
NextNumber composeNextNumber(const QSqlDatabase& db, const QString& voucherType, bool counterRequired)
{
    const auto sequence = sql::row(db, QStringLiteral("SELECT s.prefix, s.last_counter, s.padding_length, "
                                                      "p.fy_start_date, p.fy_end_date, p.decimal_places, p.rowid AS found "
                                                      "FROM voucher_sequences s LEFT JOIN company_profile p ON p.rowid = "
                                                      "(SELECT rowid FROM company_profile ORDER BY rowid LIMIT 1) "
                                                      "WHERE s.voucher_type = ?"),
                                   {voucherType});
    if (!sequence)
        throw AppException(QStringLiteral("Voucher sequence not configured for ") + voucherType);
    if (sequence->value(QStringLiteral("found")).isNull())
        throw AppException(kNoProfile);
    const QString label = yearLabelOf(sequence->value(QStringLiteral("fy_start_date")), sequence->value(QStringLiteral("fy_end_date")));

    const QVariant prefix = sequence->value(QStringLiteral("prefix"));
    const QVariant padding = sequence->value(QStringLiteral("padding_length"));
    const QVariant lastCounter = sequence->value(QStringLiteral("last_counter"));
    if (lastCounter.isNull() && counterRequired)
        throw AppException(QStringLiteral("Voucher sequence counter missing for ") + voucherType);

    NextNumber next;
    next.decimalPlaces = sequence->value(QStringLiteral("decimal_places"));
    next.counter = lastCounter.toLongLong() + 1;
    next.text = VoucherNumber::compose(prefix.isNull() ? QString() : prefix.toString(), label,
                                       padding.isNull() ? 4 : padding.toInt(), next.counter);
    return next;
}

} // namespace

QString DatabaseHelper::voucherYearLabel(const QDate& fyStart, const QDate& fyEnd)
{
    return VoucherNumber::yearLabel(fyStart, fyEnd);
}

QString DatabaseHelper::getNextVoucherNumberPlaceholder(const QString& voucherType)
{
    return composeNextNumber(database(), voucherType, false).text;
}

QString DatabaseHelper::composeVoucherNumber(const QString& prefix, int paddingLength, qint64 nextCounter)
{
    return VoucherNumber::compose(prefix, yearLabelOf(database()), paddingLength, nextCounter);
}

bool DatabaseHelper::voucherNumberInUse(const QSqlDatabase& db, const QString& voucherNumber)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM inventory_vouchers WHERE voucher_number = ?) "
                                      "OR EXISTS (SELECT 1 FROM document_vouchers WHERE voucher_number = ?) "
                                      "OR EXISTS (SELECT 1 FROM voucher_headers WHERE voucher_number = ?) "
                                      "OR EXISTS (SELECT 1 FROM job_card WHERE job_no = ?)"),
                       {voucherNumber, voucherNumber, voucherNumber, voucherNumber})
        .toBool();
}

QString DatabaseHelper::getAndIncrementNextVoucherSerialNumber(Transaction& txn, const QString& voucherType)
{
    const NextNumber next = composeNextNumber(txn.db(), voucherType, true);
    // The decimals came with the number, as companyDecimals reads them: a posting that takes its number first
    // reads no more for them.
    if (!txn.moneyDecimals)
        txn.moneyDecimals = StoredFigure::requiredDecimals(next.decimalPlaces);
    if (voucherNumberInUse(txn.db(), next.text))
        throw AppException(QStringLiteral("The number %1 is already used by a stored document. Set the next counter of "
                                          "this document type above the last number used (Voucher Configuration).")
                               .arg(next.text));
    sql::exec(txn.db(), QStringLiteral("UPDATE voucher_sequences SET last_counter = ? WHERE voucher_type = ?"),
              {next.counter, voucherType});
    return next.text;
}

std::optional<VoucherConfigurationModel> DatabaseHelper::getVoucherConfiguration(const QString& voucherType)
{
    const auto row = sql::row(database(), QStringLiteral("SELECT * FROM voucher_sequences WHERE voucher_type = ? LIMIT 1"),
                              {voucherType});
    if (!row)
        return std::nullopt;
    return VoucherConfigurationModel::fromMap(*row);
}
