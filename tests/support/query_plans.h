#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Records every statement the program prepares on a connection while it lives, and checks their query plans: a
// statement that reads a ledger table (journal headers and lines, stock documents and their items, the bill-wise
// party ledger, the job ledger) by a full scan instead of through an index grows with every year of data.
class QueryPlanRecorder {
public:
    explicit QueryPlanRecorder(QSqlDatabase db);
    ~QueryPlanRecorder();
    QueryPlanRecorder(const QueryPlanRecorder&) = delete;
    QueryPlanRecorder& operator=(const QueryPlanRecorder&) = delete;

    // False when the connection's SQLite cannot be traced (a Qt driver with a SQLite of its own).
    bool isRecording() const { return _recording; }
    // The distinct SELECT statements recorded so far.
    QStringList statements() const { return _statements; }
    // "<plan line> in <statement>" for every full scan of a ledger table in the plans of the recorded statements.
    QStringList ledgerScans() const;

private:
    static int trace(unsigned type, void* context, void* statement, void* text);

    QSqlDatabase _db;
    QStringList _statements;
    bool _recording = false;
};
