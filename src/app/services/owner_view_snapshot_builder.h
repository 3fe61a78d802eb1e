#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <functional>

class DatabaseHelper;

// The day's figures of the open company as the owner-view service receives them.
class OwnerViewSnapshotBuilder {
public:
    explicit OwnerViewSnapshotBuilder(DatabaseHelper& database) : _database(database) {}
    // The snapshot: today's sales, receipts and payments, the cash and bank balances, receivables and payables,
    // and the time it was built. `now` is the clock (tests fix it).
    QJsonObject build(const std::function<QDateTime()>& now = &QDateTime::currentDateTimeUtc) const;

    // A UTC time as ISO-8601 text with milliseconds, and microseconds when there are any: 2026-03-07T10:15:30.250Z.
    static QString isoUtc(const QDateTime& time);

private:
    DatabaseHelper& _database;
};
