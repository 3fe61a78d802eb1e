#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// One database transaction: begins when made, commits on commit(), and rolls back when it goes out of
// scope without a commit (an exception unwinding through a posting undoes every row it wrote).
// Operations that can run inside a posting take the transaction and issue their statements on db().
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    const QSqlDatabase& db() const { return _db; }

    // The company's money decimals as the posting steps read them (Posting::decimals), once per transaction.
    std::optional<int> moneyDecimals;
    // The day (yyyy-MM-dd) this transaction last found open for posting (Posting::requireOpenDate), so that the
    // document row and the journal of one voucher read the closed books once. A closing journal written in the
    // transaction clears it.
    QString openDay;

private:
    QSqlDatabase _db;
    bool _open = false;
};
