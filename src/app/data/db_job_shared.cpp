/*
 * Finds the job card a posting belongs to and writes a voucher's service lines, turning loosely
 * typed map values into checked numbers. The database helpers work on the caller's Transaction,
 * which they neither commit nor roll back, and throw AppException on bad input.
 */
#include "data/db_job_shared.h"

#include "core/app_exception.h"
#include "data/sql.h"

#include <cmath>

namespace JobQueries::detail {

JobCard jobCardByNumber(Transaction& txn, const QString& jobNumber)
{
    const auto row = sql::row(txn.db(), QStringLiteral("SELECT id, customer_code FROM job_card WHERE job_no = ?"), {jobNumber});
    if (!row)
        throw AppException(QStringLiteral("Target Job Card '%1' could not be found in records.").arg(jobNumber));
    return {row->value(QStringLiteral("id")).toLongLong(), row->value(QStringLiteral("customer_code")).toLongLong()};
}

// A null QString would be stored as SQL NULL, so it is replaced by an empty, non-null one.
QString textOf(const QVariant& value)
{
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

double serviceFigure(const QVariantMap& line, const char* key, int lineNumber, double missing)
{
    const QVariant value = line.value(QLatin1String(key));
    if (value.isNull())
        return missing;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw AppException(QStringLiteral("Invalid %1 on line %2 (%3): \"%4\".")
                               .arg(QLatin1String(key))
                               .arg(lineNumber)
                               .arg(line.value(QStringLiteral("description")).toString(), value.toString()));
    return number;
}

void insertServiceLines(Transaction& txn, qint64 voucherId, const QList<QVariantMap>& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        const QVariant amount = line.value(QStringLiteral("amount"));
        sql::insertRow(txn.db(),
                       QStringLiteral("INSERT INTO service_voucher_items (voucher_id, cost_head, description, quantity, rate, "
                                      "amount, remarks) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {voucherId, line.value(QStringLiteral("cost_head")), line.value(QStringLiteral("description")),
                        serviceFigure(line, "quantity", i + 1, 0), serviceFigure(line, "rate", i + 1, 0),
                        amount.isNull() ? QVariant() : QVariant(serviceFigure(line, "amount", i + 1, 0)),
                        textOf(line.value(QStringLiteral("remarks")))});
    }
}

} // namespace JobQueries::detail
