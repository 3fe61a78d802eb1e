/*
 * Checks and writes service lines and looks up job cards, for code that already holds a
 * Transaction. A job number becomes the card's id and customer, and the line maps are read as
 * numbers whose sum callers compare with a document's totals. Nothing here commits: a refusal is
 * an exception that leaves through the caller's transaction.
 */
#include "data/postings/db_job_shared.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"
#include "core/number_text.h"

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
    // Qt binds a null QString as SQL NULL but an empty one as empty text, so the two are told
    // apart here before the value reaches a text column.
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
    if (!ok)
        throw AppException(QStringLiteral("Invalid %1 on line %2 (%3): \"%4\".")
                               .arg(QLatin1String(key))
                               .arg(lineNumber)
                               .arg(line.value(QStringLiteral("description")).toString(), value.toString()));
    return number;
}

double requireServiceLines(Transaction& txn, const QList<QVariantMap>& lines)
{
    double total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        const QString description = line.value(QStringLiteral("description")).toString();
        const double quantity = serviceFigure(line, "quantity", i + 1, 0);
        const double rate = serviceFigure(line, "rate", i + 1, 0);
        Posting::requireTypedLine(txn, i + 1, description, quantity, rate);
        const double amount = serviceFigure(line, "amount", i + 1, 0);
        const auto named = [&] { return QStringLiteral("Line %1 (%2)").arg(i + 1).arg(description); };
        // Missing figures count as 0 up to here. With 2 decimals, quantity 2 at rate 150.50 needs
        // the amount 301.00; 300.00 is refused.
        Posting::requireHeldFigure(txn, amount, FigureBound::Kind::amount, QStringLiteral("the amount"), named, false);
        // A line's amount is its quantity × rate, as the screens work it out; a lump sum is one unit at that rate.
        if (!Money::same(amount, quantity * rate, Posting::decimals(txn))) {
            const CompanyCurrency money = Posting::currency(txn);
            throw AppException(QStringLiteral("%1: the amount %2 is not the quantity %3 × the rate %4, %5.")
                                   .arg(named(), money.amount(amount), NumberText::quantity(quantity), money.cost(rate),
                                        money.amount(quantity * rate)));
        }
        total += amount;
    }
    return total;
}

void insertServiceLines(Transaction& txn, qint64 voucherId, const QList<QVariantMap>& lines)
{
    // The check runs here even when the caller has already made it, so a bad line throws before
    // the first insert.
    requireServiceLines(txn, lines);
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        // A missing amount passes the check as 0 when quantity × rate is 0, so it is bound as NULL
        // here to let the table refuse the line instead of storing 0.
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
