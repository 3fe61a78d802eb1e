#pragma once

#include <QDateTime>
#include <QString>

// How old a party's open bill is and the four ageing buckets of the outstanding statement and the ageing report.
namespace BillAgeing {

enum class Bucket { upTo30, upTo60, upTo90, over90 };

// The day of a stored bill date: a day "yyyy-MM-dd", or a date-time that starts with one and goes on with "T" or
// a space. Invalid for anything else.
QDate billDay(QStringView stored);

// The bucket of a bill dated `billDay` (yyyy-MM-dd; empty or unreadable when the stored date is no date) at
// `now`: its age is the whole 24-hour periods from local midnight of that day, cut toward zero. Up to 30 days
// (also a bill dated later than now), 31 to 60, 61 to 90, over 90; a bill without a readable date is over 90.
Bucket bucket(const QString& billDay, const QDateTime& now);

// The same rule as the last day of each older bucket: a bill is in the bucket up to 30 days when its day is
// after `upTo30`, else up to 60 when after `upTo60`, else up to 90 when after `upTo90`, else over 90. A query
// can compare yyyy-MM-dd texts against them.
struct Thresholds {
    QDate upTo30;
    QDate upTo60;
    QDate upTo90;
    static Thresholds at(const QDateTime& now);
    Bucket of(const QDate& day) const;
};

// The signed open amounts of a party's bills by bucket, added in minor units so that bills that cancel out
// leave exactly 0.
class Buckets {
public:
    explicit Buckets(int decimals = 2) : _decimals(decimals) {}

    void add(Bucket bucket, double amount);
    void add(const Buckets& other);

    double amount(Bucket bucket) const;
    double age30() const { return amount(Bucket::upTo30); }
    double age60() const { return amount(Bucket::upTo60); }
    double age90() const { return amount(Bucket::upTo90); }
    double ageAbove90() const { return amount(Bucket::over90); }
    double total() const;

private:
    int _decimals;
    qint64 _minor[4] = {0, 0, 0, 0};
};

} // namespace BillAgeing
