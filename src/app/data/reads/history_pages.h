#pragma once

#include "data/company_file/database_helper.h"

#include <QDate>
#include <QList>
#include <QVariantMap>
#include <utility>

// The history windows' reads: a saved-document search (HistoryQuery) within a period, a page at a time, its count,
// and the days a history spans.
namespace HistoryPages {

// Beyond the query: the days of the period, both included (an invalid day leaves that end open), and with `jobs`
// inventory documents with their job card's job_no and job_title, the job number searched along with number and
// party.
struct Scope {
    QDate from;
    QDate to;
    bool jobs = false;
};

// The documents the query finds within the scope, newest first, the page after `page.after`.
QList<QVariantMap> read(const HistoryQuery& query, const Scope& scope, const HistoryPage& page);
// How many documents the query finds within the scope.
int count(const HistoryQuery& query, const Scope& scope);
// The first and the last day of the documents of the query's type (only the open ones with openOnly; its text and
// any period aside); invalid days when there are none.
std::pair<QDate, QDate> span(const HistoryQuery& query, bool jobs = false);

} // namespace HistoryPages
