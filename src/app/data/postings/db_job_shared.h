#pragma once

#include "data/company_file/transaction.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the job postings and the service documents share: the job a voucher is tied to and the service lines.
namespace JobQueries::detail {

struct JobCard {
    qint64 id = 0;
    qint64 customerCode = 0;
};

// The job card of that number; fails naming it when there is none.
JobCard jobCardByNumber(Transaction& txn, const QString& jobNumber);

// A text column's value: never null (an absent value is the empty text).
QString textOf(const QVariant& value);

// A figure of a service line (`quantity`, `rate`, `amount`) as a finite number; `missing` when the line has none.
// Anything else refuses the posting: "Invalid <key> on line <n> (<description>): "<value>"".
double serviceFigure(const QVariantMap& line, const char* key, int lineNumber, double missing);

// Refuses, naming the line, a service line whose quantity or rate is not a number, below zero, finer or larger than
// the company's figures hold (Posting::requireTypedLine), or whose amount is not a number, below zero, beyond them or
// not its quantity × rate in the company's minor units (naming both). Returns the sum of the amounts.
double requireServiceLines(Transaction& txn, const QList<QVariantMap>& lines);

// Writes a document's service lines in order, refused as requireServiceLines refuses. Cost head, description and amount are stored as given (missing ones
// are refused by the table); a figure that is no number refuses the posting, a missing remark is the empty text.
void insertServiceLines(Transaction& txn, qint64 voucherId, const QList<QVariantMap>& lines);

} // namespace JobQueries::detail
