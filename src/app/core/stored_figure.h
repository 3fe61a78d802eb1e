#pragma once

#include "core/number_text.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>

// Figures read back from the company file (a reopened, imported or printed document), through the strict reader
// NumberText::stored. A figure that must be read and cannot be is refused naming where it stands; nothing is made
// up for it (no 0, 1 or default) and nothing is written back.
namespace StoredFigure {

// The figure as stored; one that is not stored or cannot be read throws AppException
// "<where>: the stored <what> <value> cannot be read." (<value> quoted, "(none)" when nothing is stored).
double required(const QVariant& value, const QString& where, const QString& what);
// The refusal `required` throws, as text, for a screen that says it rather than throws.
QString refusal(const QVariant& value, const QString& where, const QString& what);
// The money decimals a company profile stores (`decimal_places`): a whole number from 0 to 6. Any other value (none,
// text, out of range) throws AppException naming the company profile: nothing is posted at decimals the company may
// not keep.
int requiredDecimals(const QVariant& decimalPlaces);
// A stored yes/no flag: 1 is yes, 0 no; nothing for anything else (shown as "—", never taken as either).
std::optional<bool> flag(const QVariant& value);
// A stored figure a list or screen only shows: as `write` writes it when it can be read, else "—" (never 0).
template <typename Write>
QString shown(const QVariant& value, Write&& write)
{
    const std::optional<double> read = NumberText::stored(value);
    return read ? write(*read) : QStringLiteral("\u2014");
}
// A stored amount with the currency symbol ("₹ 1062.00"), or "—".
QString money(const QString& symbol, const QVariant& value, int decimals);
// What a report, preview or list says once when it shows a figure it could not read as "—".
QString shownUnread();
// Where a document's line stands: "Line 2 (BOLT) of Quotation QT/26-27/0001".
QString line(int place, const QString& name, const QString& document);

// The figures of one stored row, each refused (required) naming `where`.
class Row {
public:
    Row(const QVariantMap& row, QString where) : _row(row), _where(std::move(where)) {}
    // The figure under `key`, named `what` in a refusal.
    double operator()(const char* key, const QString& what) const;
    // The figure under `key` for a screen that only shows it: nothing when it cannot be read (shown as "—").
    std::optional<double> shown(const char* key) const;
    const QString& where() const { return _where; }

private:
    QVariantMap _row;
    QString _where;
};

} // namespace StoredFigure
