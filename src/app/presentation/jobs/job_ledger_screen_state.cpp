/*
 * Loads the job cards, keeps a searchable subset of them, and turns the selected card's postings
 * into rows, head subtotals and a signed total. Bootstrap comes first: it fills both job lists and
 * the currency, selects the first card and reads its ledger; selectJob later repeats only the
 * ledger read for another card. The statement figures are worked out from _rows on each call, so
 * they cannot drift from the rows. changed() tells a listener to read the state again, and failed
 * reads go to the user report instead of being thrown.
 */
#include "presentation/jobs/job_ledger_screen_state.h"

#include "core/company_currency.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/company_currency.h"
#include "core/number_text.h"

#include <QDebug>
#include <cmath>

JobLedgerScreenState::JobLedgerScreenState(QObject* parent) : QObject(parent) {}

QString JobLedgerScreenState::formatAmount(double value, const QString& symbol, int decimals)
{
    return CompanyCurrency{symbol, decimals, true}.bracketed(value);
}

// Heads are compared exactly, case included. With Labour 100 (+1), Material 40 (+1) and Labour 25
// (-1), the result is Labour 75 followed by Material 40, which agrees with total() at 115.
QList<JobLedgerHeadGroup> JobLedgerScreenState::groups() const
{
    QList<JobLedgerHeadGroup> groups;
    for (const JobLedgerRow& row : _rows) {
        const QString head = row.head.isEmpty() ? QStringLiteral("UNCATEGORIZED") : row.head;
        auto group = std::find_if(groups.begin(), groups.end(), [&head](const JobLedgerHeadGroup& g) { return g.head == head; });
        // The iterator returned by insert is the one to go on with, since growing the list
        // invalidates the earlier ones.
        if (group == groups.end())
            group = groups.insert(groups.end(), JobLedgerHeadGroup{head, {}, 0});
        group->rows << row;
        group->subtotal += row.signedAmount();
    }
    return groups;
}

double JobLedgerScreenState::total() const
{
    double sum = 0;
    for (const JobLedgerRow& row : _rows)
        sum += row.signedAmount();
    return sum;
}

void JobLedgerScreenState::_bootstrapLedgerScreen()
{
    _busy = true;
    emit changed();
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const QList<QVariantMap> jobs = sql::rows(database.database(), QStringLiteral("SELECT * FROM job_card ORDER BY job_no DESC"));
        const auto profile = database.getCompanyProfile();
        _jobs = _shown = jobs;
        _selected = jobs.isEmpty() ? std::nullopt : std::optional(jobs.first());
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
        _currencyRead = currency.read;
        // A failed ledger read is handled inside the call below, so it does not reach the catch
        // here and the job list and selection stay in place.
        if (_selected)
            _hydrateLedgerForJob(_selected->value(QStringLiteral("id")).toLongLong());
        else
            _rows.clear();
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Ledger Engine Bootstrap Failure: ") + reason;
        _jobs.clear();
        _shown.clear();
        _selected.reset();
        _rows.clear();
        userReport().error(QStringLiteral("Unable to load the job ledger.\n") + reason);
    }
    _busy = false;
    emit changed();
}

void JobLedgerScreenState::_hydrateLedgerForJob(qint64 jobId)
{
    try {
        // Rows are gathered aside and assigned only once the whole read has succeeded, so a
        // failure halfway never leaves a partial ledger on show.
        QList<JobLedgerRow> rows;
        for (const QVariantMap& row : JobQueries::getGroupedJobLedgerRecords(jobId)) {
            // A posting without an account sign counts as a charge: 40 with a null sign adds 40 to
            // its head.
            const QVariant sign = row.value(QStringLiteral("account_sign"));
            rows << JobLedgerRow{row.value(QStringLiteral("posting_date")).toString(), row.value(QStringLiteral("voucher_type")).toString(),
                                 row.value(QStringLiteral("job_head")).toString(), row.value(QStringLiteral("narration")).toString(),
                                 NumberText::lenient(row.value(QStringLiteral("amount"))), sign.isNull() ? 1 : sign.toInt()};
        }
        _rows = rows;
        _ledgerRead = true;
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Ledger Hydration Error: ") + reason;
        _rows.clear();
        _ledgerRead = false;
        userReport().error(QStringLiteral("Unable to read the ledger of this job card.\n") + reason);
    }
    emit changed();
}

// The search starts from the full _jobs list, not the last result, so shortening the text brings
// cards back. An empty text matches every card. The selection and its ledger are left alone.
void JobLedgerScreenState::_filterJobsSearchQueue(const QString& text)
{
    const QString needle = text.toLower();
    _shown.clear();
    for (const QVariantMap& job : _jobs)
        if (job.value(QStringLiteral("job_no")).toString().toLower().contains(needle) ||
            job.value(QStringLiteral("job_title")).toString().toLower().contains(needle))
            _shown << job;
    emit changed();
}

void JobLedgerScreenState::selectJob(const QVariantMap& job)
{
    _selected = job;
    emit changed();
    _hydrateLedgerForJob(job.value(QStringLiteral("id")).toLongLong());
}
