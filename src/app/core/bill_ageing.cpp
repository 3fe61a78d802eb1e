#include "core/bill_ageing.h"

#include "core/money.h"

namespace BillAgeing {

QDate billDay(QStringView stored)
{
    if (stored.size() > 10 && stored[10] != QLatin1Char('T') && stored[10] != QLatin1Char(' '))
        return {};
    return QDate::fromString(stored.left(10), Qt::ISODate);
}

Thresholds Thresholds::at(const QDateTime& now)
{
    // Midnight of a day is less than n whole days before now exactly when the day lies after the date of the
    // moment n days before now.
    constexpr qint64 msPerDay = 86'400'000;
    const auto before = [&now](int days) { return now.addMSecs(-days * msPerDay).date(); };
    return {before(31), before(61), before(91)};
}

Bucket Thresholds::of(const QDate& day) const
{
    if (!day.isValid())
        return Bucket::over90;
    if (day > upTo30)
        return Bucket::upTo30;
    if (day > upTo60)
        return Bucket::upTo60;
    return day > upTo90 ? Bucket::upTo90 : Bucket::over90;
}

Bucket bucket(const QString& billDay, const QDateTime& now)
{
    return Thresholds::at(now).of(BillAgeing::billDay(billDay));
}

void Buckets::add(Bucket bucket, double amount)
{
    _minor[int(bucket)] += Money::minor(amount, _decimals);
}

void Buckets::add(const Buckets& other)
{
    for (int i = 0; i < 4; ++i)
        _minor[i] += other._minor[i];
}

double Buckets::amount(Bucket bucket) const
{
    return Money::fromMinor(_minor[int(bucket)], _decimals);
}

double Buckets::total() const
{
    return Money::fromMinor(_minor[0] + _minor[1] + _minor[2] + _minor[3], _decimals);
}

} // namespace BillAgeing
