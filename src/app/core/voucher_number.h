#pragma once

#include <QDate>
#include <QString>

// The one rule of every voucher number: prefix, "/", year label, "/", counter padded with zeros, as in
// INV/26-27/0001. Entry screens show it as the number the next document gets, the configuration previews it, and
// the posting stores it.
namespace VoucherNumber {

// "2026" for a 1 January - 31 December year, else "26-27" (the start and end years without their first two digits).
QString yearLabel(const QDate& fyStart, const QDate& fyEnd);

// The number: "DOC" for an empty prefix; the counter in decimal padded on the left with "0" to the padding (a
// padding of 0 or below, or a counter that is longer, is written in full, never cut).
QString compose(const QString& prefix, const QString& yearLabel, int paddingLength, qint64 counter);

} // namespace VoucherNumber
