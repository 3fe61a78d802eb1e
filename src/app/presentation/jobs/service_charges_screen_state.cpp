/*
 * Keeps the data of a labour charge and takes it from loading through posting to printing. A load
 * fills the job list, the number preview and the document's decimals; picking a job card and
 * entering lines then make a charge that can be posted. Posting writes the lines, keeps a copy of
 * the voucher for printing, empties the desk and loads again. The busy flag brackets loading and
 * posting, and each change of it emits changed(), so whatever a listener needs must be set before
 * the flag is cleared. Database errors are caught here and turned into user reports.
 */
#include "presentation/jobs/service_charges_screen_state.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/printing/job_voucher_print_service.h"
#include "core/number_text.h"

#include <QDebug>

ServiceChargesScreenState::ServiceChargesScreenState(QObject* parent)
    : QObject(parent), _document(ServiceDocumentKind::Labour)
{
    _document.setJobCardText(jobPrompt);
    _document.setPostingDate(QDate::currentDate());
}

void ServiceChargesScreenState::setBusy(bool busy)
{
    _busy = busy;
    emit changed();
}

void ServiceChargesScreenState::_bootstrapServiceChargesEngine()
{
    setBusy(true);
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const auto profile = database.getCompanyProfile();
        const QList<QVariantMap> jobs = sql::rows(database.database(), QStringLiteral("SELECT * FROM job_card ORDER BY job_no DESC"));
        // The three reads finish before the document or the job list is touched, so a read that
        // throws cannot leave a mixture of old and new data.
        const QString preview = database.getNextVoucherNumberPlaceholder(QStringLiteral("LABOUR"));
        _document.applyCompanyProfile(profile);
        // Has to follow applyCompanyProfile(), since the zero is written with the decimals that
        // the profile brings: 0.00 for a company of two.
        _document.setRateText(NumberText::fixed(0, _document.decimalPlaces()));
        _jobList = jobs;
        _document.setNumberPreview(preview);
        _document.setLoadFailed(false);
    } catch (const std::exception& error) {
        // Nothing read is kept: no job card to charge, no number, and POST CHARGES off until a load succeeds.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("System Engine Bootstrap Error: ") + reason;
        _jobList.clear();
        _document.setNumberPreview(QString());
        // Marked before setBusy(false), whose changed() makes the screen decide whether saving is
        // on.
        _document.setLoadFailed(true);
        setBusy(false);
        userReport().error(QStringLiteral("Unable to load the labour charges screen.\n") + reason);
        return;
    }
    setBusy(false);
}

QList<QVariantMap> ServiceChargesScreenState::filterJobs(const QString& text) const
{
    // Both sides are lowered, so "ab" finds "AB-7". An empty text is contained in any string and
    // therefore lists all the jobs.
    const QString needle = text.toLower();
    QList<QVariantMap> shown;
    for (const QVariantMap& job : _jobList)
        if (job.value(QStringLiteral("job_no")).toString().toLower().contains(needle) ||
            job.value(QStringLiteral("job_title")).toString().toLower().contains(needle))
            shown << job;
    return shown;
}

void ServiceChargesScreenState::selectJob(const QVariantMap& job)
{
    _selectedJobNumber = job.value(QStringLiteral("job_no")).toString();
    // voucherModel() takes the title back out of this text by splitting at the bar, so the
    // separator has to stay the same in both places.
    _document.setJobCardText(*_selectedJobNumber + QStringLiteral(" | ") + job.value(QStringLiteral("job_title")).toString());
    emit changed();
}

bool ServiceChargesScreenState::_commitServiceVoucherTransaction()
{
    // A second request during a load or a posting is dropped without a report.
    if (_busy)
        return false;
    if (_document.loadFailed()) {
        userReport().error(QStringLiteral("The labour charges screen did not load, so nothing can be posted. Press NEW to load it again."));
        return false;
    }
    if (!_selectedJobNumber || _document.lines().isEmpty()) {
        userReport().error(QStringLiteral("Verification Interruption: Bind a Job Card Reference and ensure line elements are mapped."));
        return false;
    }
    setBusy(true);
    bool posted = false;
    try {
        const QString number = JobQueries::commitLabourChargeTransaction(
            _document.narration(), ServiceLine::rows(_document.lines()), *_selectedJobNumber, _document.postingDate());
        userReport().success(QStringLiteral("Labour Voucher %1 successfully written to ledgers!").arg(number));
        // PRINT prints this voucher, as posted, until new lines are entered or NEW is pressed.
        _posted = voucherModel();
        // The copy is taken while the lines and narration are still on the desk; after the
        // clearing below it would be empty. It starts as a preview, so the real number and the
        // posted status are put in by hand.
        _posted->voucherNumber = number;
        _posted->preview = false;
        _posted->remarks = JobQueries::labourNarration(_posted->remarks, *_selectedJobNumber); // as the posting stores it
        _document.setLines({});
        _document.setNarration(QString());
        posted = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Transaction Interruption: ") + AppUtils::errorText(error));
    }
    setBusy(false);
    // The load sets and clears busy itself, so it starts once the posting has released the flag.
    // If it fails, the result is still true, because the voucher is already posted.
    if (posted)
        _bootstrapServiceChargesEngine();
    return posted;
}

std::optional<JobVoucherModel> ServiceChargesScreenState::printModel() const
{
    // Lines on the desk come before the posted voucher, so one new line turns printing back to a
    // preview, and removing it brings the posted voucher back.
    if (_document.lines().isEmpty())
        return _posted;
    return voucherModel();
}

JobVoucherModel ServiceChargesScreenState::voucherModel() const
{
    JobVoucherModel voucher;
    voucher.voucherNumber = _document.numberPreview();
    voucher.type = JobVoucherType::labourCharge;
    voucher.jobNumber = _selectedJobNumber.value_or(QStringLiteral("PENDING"));
    // Takes what follows the last bar: "12 | Engine overhaul" gives "Engine overhaul".
    voucher.jobTitle = _document.jobCardText().section(QLatin1Char('|'), -1).trimmed();
    if (_selectedJobNumber)
        for (const QVariantMap& job : _jobList)
            if (job.value(QStringLiteral("job_no")).toString() == *_selectedJobNumber) {
                voucher.customerCode = job.value(QStringLiteral("customer_code")).toLongLong();
                break;
            }
    voucher.address = voucher.taxNumber = voucher.phone = QStringLiteral("PENDING");
    voucher.date = _document.postingDate().startOfDay();
    for (const ServiceLine& line : _document.lines()) {
        // The unit follows the cost head: exactly "LABOUR" counts in HRS, any other head in JOB.
        voucher.lines << JobVoucherLineItem{line.costHead, line.description,
                                            line.costHead == QLatin1String("LABOUR") ? QStringLiteral("HRS") : QStringLiteral("JOB"),
                                            line.quantity, line.rate, line.amount};
        voucher.totalAmount += line.amount;
    }
    voucher.remarks = _document.narration();
    voucher.preview = true;
    return voucher;
}

void ServiceChargesScreenState::_executePrintLogMapping(QWidget* context)
{
    if (const auto voucher = printModel())
        JobVoucherPrintService().executePrintJobWorkflow(context, *voucher);
    else
        userReport().error(QStringLiteral("Nothing to print: add labour lines, or post a voucher and print it then."));
}

void ServiceChargesScreenState::startNew()
{
    // Without this, printing the emptied desk would still give the voucher posted before. The
    // posting date is kept, and the load at the end emits changed() for all that is cleared here.
    _posted.reset();
    _document.setLines({});
    _selectedJobNumber.reset();
    _document.setJobCardText(jobPrompt);
    _document.setNarration(QString());
    _bootstrapServiceChargesEngine();
}
