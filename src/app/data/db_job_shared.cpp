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

QString textOf(const QVariant& value)
{
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

double numberOr(const QVariant& value, double fallback)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

void insertServiceLines(Transaction& txn, qint64 voucherId, const QList<QVariantMap>& lines)
{
    const auto required = [](const QVariant& value, const QVariant& stored) { return value.isNull() ? QVariant() : stored; };
    for (const QVariantMap& line : lines) {
        const QVariant amount = line.value(QStringLiteral("amount"));
        sql::insertRow(txn.db(),
                       QStringLiteral("INSERT INTO service_voucher_items (voucher_id, cost_head, description, quantity, rate, "
                                      "amount, remarks) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {voucherId, line.value(QStringLiteral("cost_head")), line.value(QStringLiteral("description")),
                        numberOr(line.value(QStringLiteral("quantity")), 0), numberOr(line.value(QStringLiteral("rate")), 0),
                        required(amount, numberOr(amount, 0)), textOf(line.value(QStringLiteral("remarks")))});
    }
}

} // namespace JobQueries::detail
