/*
 * Loads the job card list in one SELECT, with id settling the order within a date.
 */
#include "data/db_job.h"

#include "data/database_helper.h"
#include "data/sql.h"

namespace JobQueries {

QList<QVariantMap> getAllJobCards()
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT * FROM job_card ORDER BY job_date DESC, id DESC"));
}

} // namespace JobQueries
