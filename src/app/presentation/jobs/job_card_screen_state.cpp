/*
 * Keeps the job card list and form as plain data and raises changed() to have a view redraw. A
 * load reads the cards, the customers and the next number together. Picking a card or starting a
 * new one fills the form and takes a snapshot of it, against which unsaved typing is measured. A
 * save checks the form, writes the record, empties the form and loads again, in that order.
 * newJobMode decides between insert and update, and whether a load may overwrite the shown number.
 */
#include "presentation/jobs/job_card_screen_state.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "presentation/framework/app_utils.h"
#include "presentation/widgets/account_pick_dialog.h"
#include "presentation/framework/leave_guard.h"

#include <QDebug>

// The date comes straight from the system clock, because a clock given through setClock() can only
// arrive after construction.
JobCardScreenState::JobCardScreenState(QObject* parent) : QObject(parent), jobDate(QDateTime::currentDateTime()) {}

const QStringList& JobCardScreenState::jobTypes()
{
    static const QStringList types = {"GENERAL", "SERVICE", "REPAIR", "WARRANTY", "FABRICATION", "CONSTRUCTION"};
    return types;
}

const QStringList& JobCardScreenState::statuses()
{
    static const QStringList values = {"OPEN", "WIP", "READY", "INVOICED", "CLOSED"};
    return values;
}

// Raises changed() twice: once with busy set, so that a view can show the wait, and once with the
// result, loaded or failed.
void JobCardScreenState::_bootstrapJobCardEngine()
{
    busy = true;
    emit changed();
    try {
        // All three reads go into locals first. If the second or third throws, the members have
        // not yet been touched, so lists from two different loads never mix.
        QList<QVariantMap> cards = JobQueries::getAllJobCards();
        QList<QVariantMap> accounts = JobQueries::getJobCardFormDependencies();
        const QString preview = DatabaseHelper::instance().getNextVoucherNumberPlaceholder(QStringLiteral("JOB_CARD"));
        jobCards = std::move(cards);
        customers = std::move(accounts);
        nextNumberPreview = preview;
        // In edit mode jobNumber belongs to the loaded card, so a reload must leave it alone.
        if (newJobMode)
            jobNumber = preview;
        loadFailed = false;
    } catch (const std::exception& e) {
        // Nothing read is kept: no job card, customer or number, and SAVE off until a load succeeds.
        const QString reason = AppUtils::errorText(e);
        qDebug().noquote() << "Job Engine Initialization failure:" << reason;
        loadFailed = true;
        jobCards.clear();
        customers.clear();
        nextNumberPreview.clear();
        if (newJobMode)
            jobNumber.clear();
        userReport().error(QStringLiteral("Unable to load the job cards.\n") + reason);
    }
    busy = false;
    emit changed();
}

// Compares the codes as text, so a number 12 and a text "12" match. The pointer refers into
// customers and goes stale as soon as a load replaces or clears that list; use it at once and do
// not keep it.
const QVariantMap* JobCardScreenState::customerOf(const QVariant& customerCode) const
{
    const QString code = customerCode.toString();
    for (const QVariantMap& account : customers)
        if (account.value(QStringLiteral("code")).toString() == code)
            return &account;
    return nullptr;
}

QString JobCardScreenState::customerNameOf(const QVariant& customerCode) const
{
    const QVariantMap* account = customerOf(customerCode);
    return account ? account->value(QStringLiteral("name")).toString() : QString();
}

QString JobCardScreenState::listCaption(const QVariantMap& jobCard) const
{
    const QVariant code = jobCard.value(QStringLiteral("customer_code"));
    const QVariantMap* account = customerOf(code);
    return jobCard.value(QStringLiteral("job_no")).toString()
        + (account ? QStringLiteral(" (%1)").arg(account->value(QStringLiteral("name")).toString())
                   : QStringLiteral(" (Code: %1)").arg(code.toString()));
}

QList<QVariantMap> JobCardScreenState::shownJobCards() const
{
    if (listSearch.isEmpty())
        return jobCards;
    QList<QVariantMap> shown;
    for (const QVariantMap& card : jobCards) {
        // A card whose customer is not loaded has an empty name here and can still be found by its
        // number, title or customer code.
        const QStringList haystack = {card.value(QStringLiteral("job_no")).toString(), card.value(QStringLiteral("job_title")).toString(),
                                      card.value(QStringLiteral("customer_code")).toString(),
                                      customerNameOf(card.value(QStringLiteral("customer_code")))};
        for (const QString& text : haystack)
            if (text.toLower().contains(listSearch)) {
                // Stops at the first hit, so a card that matches in both number and title is
                // listed once.
                shown << card;
                break;
            }
    }
    return shown;
}

void JobCardScreenState::setListSearch(const QString& text)
{
    // Normalised here once; shownJobCards() lower-cases only the card's side and relies on this.
    listSearch = text.toLower().trimmed();
    emit changed();
}

void JobCardScreenState::highlight(const QVariantMap& jobCard)
{
    highlightedId = jobCard.value(QStringLiteral("id")).toLongLong();
    emit changed();
}

// Fills every form field from the row, falling back where a column is empty or unreadable, and
// leaves edit mode on. The row is also kept in editedJob, from which a later update takes its id.
void JobCardScreenState::_drillDownToJobCardDetailsView(const QVariantMap& jobCard)
{
    const auto text = [&](const char* column) { return jobCard.value(QLatin1String(column)).toString(); };
    editedJob = jobCard;
    highlightedId = jobCard.value(QStringLiteral("id")).toLongLong();
    newJobMode = false;
    jobNumber = text("job_no");
    jobTitle = text("job_title");
    workSummary = text("work_description");
    contactPerson = text("contact_person");
    contactNumber = text("contact_number");
    referenceNo = text("reference_no");
    remarks = text("remarks");
    // A code that is not a whole number leaves customerCode empty, and the save then asks for a
    // customer instead of storing 0.
    bool codeOk = false;
    const int code = jobCard.value(QStringLiteral("customer_code")).toInt(&codeOk);
    customerCode = codeOk ? std::optional<int>(code) : std::nullopt;
    jobType = text("job_type").isEmpty() ? QStringLiteral("SERVICE") : text("job_type");
    status = text("status").isEmpty() ? QStringLiteral("OPEN") : text("status");
    // Only the first ten characters count: "2025-03-07T14:20:00" is read as 2025-03-07. Without a
    // readable date the card shows the present moment, while a missing completion date stays
    // unset.
    const QDate stored = QDate::fromString(text("job_date").left(10), Qt::ISODate);
    jobDate = stored.isValid() ? stored.startOfDay() : now();
    const QDate completion = QDate::fromString(text("expected_delivery_date").left(10), Qt::ISODate);
    completionDate = completion.isValid() ? std::optional<QDate>(completion) : std::nullopt;
    // The code stands in as the name until a loaded account with the same code replaces it.
    customerName = QStringLiteral("Account Code: ") + text("customer_code");
    for (const QVariantMap& account : customers)
        if (codeOk && account.value(QStringLiteral("code")).toInt() == code)
            customerName = account.value(QStringLiteral("name")).toString();
    // Must come after the last assignment above. Defaults such as "SERVICE" are then part of the
    // snapshot and do not count as something the user changed.
    _clean = entriesNow();
    emit changed();
}

// Takes the number from the last load without reading a new one; a load that follows in new-job
// mode refreshes it.
void JobCardScreenState::_activateNewJobCreationWorkspace()
{
    editedJob.reset();
    highlightedId.reset();
    newJobMode = true;
    jobNumber = nextNumberPreview;
    jobTitle.clear();
    workSummary.clear();
    contactPerson.clear();
    contactNumber.clear();
    referenceNo.clear();
    remarks.clear();
    customerCode.reset();
    customerName.clear();
    jobDate = now();
    completionDate.reset();
    jobType = QStringLiteral("SERVICE");
    status = QStringLiteral("OPEN");
    _clean = entriesNow();
    emit changed();
}

// The job number is left out, so a fresh preview arriving from a load does not make an untouched
// form look edited.
QStringList JobCardScreenState::entriesNow() const
{
    return {jobTitle, workSummary, contactPerson, contactNumber, referenceNo, remarks,
            customerCode ? QString::number(*customerCode) : QString(), jobType, status,
            completionDate ? completionDate->toString(Qt::ISODate) : QString()};
}

QString JobCardScreenState::unsavedEntries() const
{
    // Compares contents, not keystrokes: a field typed over and then restored counts as unchanged.
    return LeaveGuard::entries(0, entriesNow() != _clean);
}

QList<QVariantMap> JobCardScreenState::pickerCustomers(const QString& search) const
{
    return accountsByNameOrCode(customers, search);
}

void JobCardScreenState::selectCustomer(const QVariantMap& account)
{
    customerCode = account.value(QStringLiteral("code")).toInt();
    customerName = account.value(QStringLiteral("name")).toString();
    emit changed();
}

namespace {

// A form text as stored: trimmed, and the empty text (never null) when nothing was typed.
QString stored(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isNull() ? QStringLiteral("") : trimmed;
}

} // namespace

// Requires customerCode to be set, since it is dereferenced unchecked; _commitJobCardTransaction()
// tests it before calling.
QVariantMap JobCardScreenState::record() const
{
    const QString moment = now().toString(Qt::ISODateWithMs);
    return {{"job_no", stored(jobNumber)},
            {"job_title", stored(jobTitle)},
            {"job_date", jobDate.date().toString(Qt::ISODate)},
            {"customer_code", *customerCode},
            {"contact_person", stored(contactPerson)},
            {"contact_number", stored(contactNumber)},
            {"reference_no", stored(referenceNo)},
            {"job_type", jobType},
            {"work_description", stored(workSummary)},
            {"status", status},
            {"expected_delivery_date", completionDate ? QVariant(completionDate->toString(Qt::ISODate)) : QVariant()},
            {"remarks", stored(remarks)},
            {"modified_on", moment}};
}

namespace {

// Why a title cannot be stored whole, or nothing.
QString titleLengthRefusal(const QString& title)
{
    // Measures the trimmed title, as that is what gets stored: 100 characters followed by 5 spaces
    // pass, 101 characters do not.
    const qsizetype length = title.trimmed().size();
    return length > JobCardScreenState::titleMaxLength
               ? QStringLiteral("At most %1 characters (%2 typed).").arg(JobCardScreenState::titleMaxLength).arg(length)
               : QString();
}

} // namespace

// Does not raise changed(), so the caller has to read titleError back itself.
void JobCardScreenState::setJobTitle(const QString& text)
{
    jobTitle = text;
    titleError = titleLengthRefusal(text);
}

// Reports one problem at a time, the title before the customer. The result tells whether the write
// went through; a reload that fails afterwards does not turn it into false.
bool JobCardScreenState::_commitJobCardTransaction()
{
    if (saving || loadFailed)
        return false;
    titleError = jobTitle.trimmed().isEmpty() ? QStringLiteral("Operational objective required.") : titleLengthRefusal(jobTitle);
    if (!titleError.isEmpty()) {
        emit changed();
        return false;
    }
    if (!customerCode) {
        userReport().error(QStringLiteral("Please select the Customer to Continue"));
        emit changed();
        return false;
    }
    saving = busy = true;
    emit changed();
    QVariantMap row = record();
    bool saved = false;
    std::optional<qint64> createdId;
    try {
        if (newJobMode) {
            row.insert(QStringLiteral("created_by"), QStringLiteral("ADMIN"));
            // Copied from modified_on, so a new card carries the same moment in both columns.
            row.insert(QStringLiteral("created_on"), row.value(QStringLiteral("modified_on")));
            createdId = JobQueries::insertJobCard(row);
        } else {
            row.insert(QStringLiteral("id"), editedJob->value(QStringLiteral("id")));
            JobQueries::updateJobCard(row);
            userReport().success(QStringLiteral("Job Card %1 successfully Updated!").arg(row.value(QStringLiteral("job_no")).toString()));
        }
        // Reached only if the write did not throw. After a failure the form keeps its entries, and
        // the user can try again.
        saved = true;
    } catch (const std::exception& e) {
        userReport().error(QStringLiteral("Database Execution to Create JOB CARD Failed.. ") + AppUtils::errorText(e));
    }
    // The form is emptied first because that switches to new-job mode, in which the load then puts
    // the fresh number into it.
    if (saved) {
        _activateNewJobCreationWorkspace();
        _bootstrapJobCardEngine();
    }
    if (createdId) {
        // The insert numbers the card itself; name the number stored (the preview, unless the counter moved since).
        QString number = row.value(QStringLiteral("job_no")).toString();
        for (const QVariantMap& card : std::as_const(jobCards))
            if (card.value(QStringLiteral("id")).toLongLong() == *createdId)
                number = card.value(QStringLiteral("job_no")).toString();
        userReport().success(QStringLiteral("Job Card %1 successfully Created!").arg(number));
    }
    // The reload has already cleared busy; saving stays set until here, so a second save started
    // meanwhile is turned away at the top.
    saving = busy = false;
    emit changed();
    return saved;
}
