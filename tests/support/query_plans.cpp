#include "support/query_plans.h"

#include "data/company_file/direct_sqlite.h"

#include <QRegularExpression>

QueryPlanRecorder::QueryPlanRecorder(QSqlDatabase db) : _db(std::move(db))
{
    if (sqlite3* handle = directHandle(_db)) {
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &QueryPlanRecorder::trace, this);
        _recording = true;
    }
}

QueryPlanRecorder::~QueryPlanRecorder()
{
    if (sqlite3* handle = _recording ? directHandle(_db) : nullptr)
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

int QueryPlanRecorder::trace(unsigned, void* context, void* statement, void*)
{
    auto* self = static_cast<QueryPlanRecorder*>(context);
    const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).simplified();
    const bool reads = text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                    || text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
    if (reads && !self->_statements.contains(text))
        self->_statements << text;
    return 0;
}

QStringList QueryPlanRecorder::ledgerScans() const
{
    // "SCAN voucher_lines" reads every row, and so does "SCAN voucher_lines USING INDEX ...", through an index in its
    // order. A covering index walked whole ("USING COVERING INDEX") is a total over every row (the trial balance, the
    // ageing) read from the index alone, and a page read ("... LIMIT ?") stops once its page is full.
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)( USING INDEX \\w+)?$"));
    // A ledger table of the statement and the name it goes by there (its alias, or a keyword that follows it).
    static const QRegularExpression ledgerTable(QStringLiteral(
        "\\b(?:FROM|JOIN) (voucher_lines|voucher_headers|inventory_vouchers|inventory_voucher_items|party_outstanding_ledger"
        "|job_ledger)\\b(?: AS)?(?: (\\w+))?"));
    static const QRegularExpression page(QStringLiteral("\\bLIMIT [:?]\\w*$"));
    QStringList found;
    sqlite3* handle = directHandle(_db);
    for (const QString& statement : _statements) {
        if (page.match(statement).hasMatch())
            continue;
        QStringList ledgerNames;
        for (auto it = ledgerTable.globalMatch(statement); it.hasNext();) {
            const auto match = it.next();
            ledgerNames << match.captured(1) << match.captured(2);
        }
        // Explained through SQLite itself: its parameters stay unbound, which changes no plan.
        DirectStatement plan(handle, QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
        while (plan.step()) {
            const QString detail = plan.text(3);
            if (const auto match = scan.match(detail); match.hasMatch() && ledgerNames.contains(match.captured(1)))
                found << detail + QStringLiteral(" in ") + statement;
        }
    }
    return found;
}
