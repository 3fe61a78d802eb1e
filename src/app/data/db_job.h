#pragma once

#include <QList>
#include <QVariantMap>

// Reads of the job cards of the open company. Like every query group it works on DatabaseHelper's connection.
namespace JobQueries {

// Every job card (all columns), whatever its status: newest job_date first, then the highest id first.
QList<QVariantMap> getAllJobCards();

} // namespace JobQueries
