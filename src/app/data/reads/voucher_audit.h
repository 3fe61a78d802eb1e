#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Reads of the journal of every posting for the voucher audit explorer. It writes nothing.
namespace VoucherAudit {

struct Header {
    qint64 id = 0;
    QVariant voucherNumber; // null when the posting stored none
    QString voucherDate;
    QVariant voucherType;
    QVariant narration;
};

struct Line {
    int accountCode = 0;
    QString accountName;
    std::optional<double> amount; // nothing when the stored amount cannot be read (shown as "—")
    int accountSign = 1; // above 0 a debit, else a credit
    double quantity = 0;
    bool debit() const { return accountSign > 0; }
};

// The number of headers whose voucher number contains the search (case ignored; an empty search passes all,
// a header without a number passes only that).
int countHeaders(const QString& search);

// Up to `limit` of those headers, newest (highest id) first, after the header `beforeId` when given.
QList<Header> headers(const QString& search, std::optional<qint64> beforeId, int limit);

// The lines of a header whose account is in the chart, in the order posted.
QList<Line> lines(qint64 headerId);

} // namespace VoucherAudit
