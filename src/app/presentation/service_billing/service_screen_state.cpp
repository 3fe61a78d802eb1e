/*
 * Carries what the service screens have in common: loading company data, taking a stored document
 * onto the desk, gathering the fields for a save, reading the history and printing. The figures
 * live in _document, and the reference fields, customers and jobs beside it. A screen loads the
 * company first, because the outcome is remembered in the load-failed flag and _yearRefusal, which
 * refuseAfterFailedLoad() checks before a save. Failures are caught and reported here, except in
 * the helpers that read or gather figures, which throw to the caller. ServiceJobScreenState adds
 * the job card and its customer.
 */
#include "presentation/service_billing/service_screen_state.h"

#include "core/app_date.h"
#include "core/financial_year.h"
#include "data/company_file/database_helper.h"
#include "data/reads/history_pages.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "services/service_invoice_print_service.h"
#include "presentation/service_billing/service_job_card_picker.h"

#include <QDebug>
#include <QPointer>

namespace {

// Used inside error messages; every kind other than the two named reads as a service invoice.
QString screenName(ServiceDocumentKind kind)
{
    switch (kind) {
    case ServiceDocumentKind::Quotation:
        return QStringLiteral("service quotation");
    case ServiceDocumentKind::DeliveryOrder:
        return QStringLiteral("service delivery order");
    default:
        return QStringLiteral("service invoice");
    }
}

} // namespace

ServiceScreenState::ServiceScreenState(ServiceDocumentKind kind, QString voucherType, QObject* parent)
    : QObject(parent), _document(kind), _voucherType(std::move(voucherType))
{
}

// Emits changed() even when the flag keeps its value, so a final setLoading(false) also makes the
// screen show what was taken in the meantime.
void ServiceScreenState::setLoading(bool loading)
{
    _loading = loading;
    emit changed();
}

QString ServiceScreenState::refDocDateText() const
{
    return _refDocDate ? AppDate::format(*_refDocDate) : QString();
}

// Sends no changed(), as the typed text is already in the field.
void ServiceScreenState::setRefDocNumber(const QString& text)
{
    _refDocNumber = text;
}

void ServiceScreenState::setRefDocDate(const QDate& day)
{
    // An invalid date leaves the earlier choice in place.
    if (!day.isValid())
        return;
    _refDocDate = day;
    emit changed();
}

void ServiceScreenState::takeStoredRefDocDate(const QVariant& value)
{
    // Cleared first, so the date of the document shown before cannot stay when this one has none
    // or an unreadable one. An unreadable date is reported but does not refuse the document.
    _refDocDate.reset();
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty())
        return;
    try {
        _refDocDate = AppDate::parse(text);
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("The reference date of this document could not be read: ") + AppUtils::errorText(error));
    }
}

void ServiceScreenState::takeStoredPostingDate(const QVariant& value)
{
    try {
        _document.setPostingDate(AppDate::parse(value));
    } catch (const std::exception& error) {
        // Leaving the old value would show another document's date as this one's, so the date is
        // emptied instead.
        _document.clearPostingDate();
        userReport().error(QStringLiteral("The date of this document could not be read: ") + AppUtils::errorText(error));
    }
}

// Works in two halves: everything that can throw over a figure comes first, and only then are the
// setters called. The party, the tax flag and the stored totals are left to the calling screen, as
// is the changed() signal.
void ServiceScreenState::takeStoredDocument(qint64 id, const QVariantMap& header, const QList<QVariantMap>& lines)
{
    const auto text = [&header](const char* key) {
        const QVariant value = header.value(QLatin1String(key));
        return value.isNull() ? QString() : value.toString();
    };
    // Every stored figure is read before the desk takes any of it: one that cannot be read refuses the document
    // whole, naming it, and the desk keeps what it held.
    const QString named = serviceDocumentNamed(_document.kind(), text("voucher_number"));
    const auto figure = [&](const char* key, const QString& what) { return StoredFigure::required(header.value(QLatin1String(key)), named, what); };
    const double discountPercent = figure("discount_percent", QStringLiteral("discount percent"));
    const double discountAmount = figure("discount_amount", QStringLiteral("discount"));
    const QList<ServiceLine> serviceLines = ServiceLine::fromRows(lines, named);
    // Called for its checks alone and the result is dropped: an unreadable tax or total has to
    // throw before the first setter below. The subtotal of 0 does not matter for that.
    storedTotals(header, 0);

    const QString discountType = text("discount_type");
    // The lambda turns NULL into an empty string, so NULL is tested separately: it becomes
    // PERCENT, while an empty stored text stays empty.
    _document.setDiscountType(header.value(QStringLiteral("discount_type")).isNull() ? QStringLiteral("PERCENT") : discountType);
    _document.setDiscountPercentText(NumberText::real(discountPercent));
    _document.setDiscountAmountText(_document.currency().figure(discountAmount));
    _document.setLines(serviceLines);

    const QString number = text("voucher_number");
    _document.setSaved(id, number);
    // Replaces the preview of the next free number, which would otherwise remain from the last
    // load.
    _document.setNumberPreview(number);
    // Both date readers catch their own errors, so a bad date cannot stop the document halfway.
    takeStoredPostingDate(header.value(QStringLiteral("voucher_date")));
    _document.setNarration(text("narration"));
    _refDocNumber = text("ref_doc_number");
    takeStoredRefDocDate(header.value(QStringLiteral("ref_doc_date")));
}

// Reads the stored figures and derives only the taxable amount and the tax sum. With a subtotal of
// 1000, a discount of 100 and CGST and SGST of 81 each, the taxable amount is 900 and the tax 162.
// The grand total is read, not added up, so it stays exactly as stored. Throws when a figure
// cannot be read.
ServiceTotals ServiceScreenState::storedTotals(const QVariantMap& header, double subtotal) const
{
    const QString named = serviceDocumentNamed(_document.kind(), header.value(QStringLiteral("voucher_number")).toString());
    const auto figure = [&](const char* key, const char* what) {
        return StoredFigure::required(header.value(QLatin1String(key)), named, QLatin1String(what));
    };
    ServiceTotals totals;
    totals.subtotal = subtotal;
    totals.discount = figure("discount_amount", "discount");
    totals.discountPercent = figure("discount_percent", "discount percent");
    // A discount larger than the subtotal gives 0, not a negative taxable amount.
    totals.taxableAmount = std::max(0.0, subtotal - totals.discount);
    totals.cgst = figure("cgst_total", "CGST total");
    totals.sgst = figure("sgst_total", "SGST total");
    totals.igst = figure("igst_total", "IGST total");
    totals.vat = figure("vat_total", "VAT total");
    totals.totalTax = totals.cgst + totals.sgst + totals.igst + totals.vat;
    totals.grandTotal = figure("total_amount", "total");
    return totals;
}

// Fills the fields common to the service documents; the caller adds its own, such as the
// quotation's contacts and validity. Throws before anything is written, so call it inside the try
// of the save.
JobQueries::ServiceDocumentFields ServiceScreenState::documentFields(int partyCode, const ServiceTotals& totals) const
{
    _document.companyTaxPlace(); // refused with the reason when the company's tax cannot be read
    JobQueries::ServiceDocumentFields fields;
    fields.partyCode = partyCode;
    // The date is the chosen one, but the time is that of the save.
    fields.voucherDate = QDateTime(_document.postingDate(), QTime::currentTime());
    fields.lines = ServiceLine::rows(_document.lines());
    fields.discountType = _document.discountType();
    fields.discountPercent = totals.discountPercent;
    fields.discountAmount = totals.discount;
    fields.tax = {totals.cgst, totals.sgst, totals.igst, totals.vat};
    // The rate the document charges: the company's, or a reopened document's own while its stored figures stand (its
    // stored tax on its taxable value, so that a document taxed at an earlier rate is saved again as it stands).
    const bool stored = _document.storedTotals() && totals.taxableAmount > 0 && totals.totalTax > 0;
    // A stored tax of 162 on a taxable 900 gives 18 percent. The condition above requires a
    // taxable amount over 0, which also rules out a division by zero.
    fields.taxPercent = stored ? totals.totalTax / totals.taxableAmount * 100 : _document.taxRate();
    fields.grandTotal = totals.grandTotal;
    fields.refDocNumber = _refDocNumber.trimmed();
    // Stored in ISO form, such as 2025-03-05, or as an empty string when no date was picked.
    fields.refDocDate = _refDocDate ? _refDocDate->toString(Qt::ISODate) : QString();
    fields.narration = _document.narration();
    return fields;
}

// Sends no changed(); the caller emits it once its own fields are cleared too.
void ServiceScreenState::clearReferences()
{
    _refDocNumber.clear();
    _refDocDate.reset();
}

// Reads the profile, jobs, customers and number into locals first and hands them over afterwards,
// so a failed read does not leave a mix of old and new data. `withJobs` also decides whether the
// job list is touched at all, and `keepNumber` leaves the number on display alone.
void ServiceScreenState::loadCompany(bool withJobs, bool keepNumber)
{
    setLoading(true);
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const auto profile = database.getCompanyProfile();
        const QList<QVariantMap> jobs =
            withJobs ? sql::rows(database.database(), QStringLiteral("SELECT * FROM job_card ORDER BY job_no DESC")) : QList<QVariantMap>();
        const QList<QVariantMap> customers =
            sql::rows(database.database(), QStringLiteral("SELECT * FROM chart_of_accounts WHERE account_type = ? ORDER BY name ASC"),
                      {QStringLiteral("CUSTOMER")});
        // Without a readable financial year the screen opens with what it read and no number; SAVE is refused.
        QString preview;
        const FinancialYear year = FinancialYear::of(profile);
        // Only an existing profile with an unreadable year is refused; without a profile the
        // number is still asked for.
        if (profile && !year.read())
            _yearRefusal = year.refusal();
        else {
            _yearRefusal.clear();
            preview = database.getNextVoucherNumberPlaceholder(_voucherType);
        }
        _document.applyCompanyProfile(profile);
        // Follows the profile, so that zero is written with the company's decimal places, for
        // example 0.00 with two.
        _document.setRateText(NumberText::fixed(0, _document.decimalPlaces()));
        if (withJobs)
            _jobList = jobs;
        _customers = customers;
        _document.setCustomers(customers);
        if (!keepNumber)
            _document.setNumberPreview(preview);
        // Set last, so a throw from any step above cannot leave the load marked as successful.
        _document.setLoadFailed(false);
    } catch (const std::exception& error) {
        // Nothing read is kept: no customer or job card to pick, no number, and SAVE off until a load succeeds.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("System Engine Bootstrap Error: ") + reason;
        if (withJobs)
            _jobList.clear();
        _customers.clear();
        _document.setCustomers({});
        if (!keepNumber)
            _document.setNumberPreview(QString());
        _document.setLoadFailed(true);
        // A refusal left from an earlier load would be out of date; the failed load is now the
        // reason SAVE is refused.
        _yearRefusal.clear();
        // Loading ends before the error is reported, so the message does not appear over a desk
        // still marked as busy.
        setLoading(false);
        userReport().error(QStringLiteral("Unable to load the %1 screen.\n").arg(screenName(_document.kind())) + reason);
        return;
    }
    setLoading(false);
    // The load itself succeeded here, so this report explains the missing number while the
    // customers stay available.
    if (!_yearRefusal.isEmpty())
        userReport().error(_yearRefusal);
}

// Returns true, with the reason already reported, when a save must not go on. The year's refusal
// is given only if the load succeeded; otherwise the failed load is named.
bool ServiceScreenState::refuseAfterFailedLoad()
{
    if (!_yearRefusal.isEmpty() && !_document.loadFailed()) {
        userReport().error(_yearRefusal);
        return true;
    }
    if (!_document.loadFailed())
        return false;
    userReport().error(QStringLiteral("The %1 screen did not load, so nothing can be saved. Press NEW to load it again.")
                           .arg(screenName(_document.kind())));
    return true;
}

// No value means the read failed and was reported; an empty list means that nothing is stored.
// Callers need to tell the two apart.
std::optional<QList<QVariantMap>> ServiceScreenState::historyRows(const QString& failurePrefix) const
{
    HistoryQuery query;
    query.voucherType = _voucherType;
    try {
        return HistoryPages::read(query, {{}, {}, true}, HistoryPage{{}, 1});
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << failurePrefix + reason;
        userReport().error(QStringLiteral("Unable to read the stored documents.\n") + reason);
        return std::nullopt;
    }
}

// Prints from the stored document, not from the desk, so entries not yet saved do not appear.
// Without an id, or while another print runs, it does nothing.
void ServiceScreenState::printStored(std::optional<qint64> documentId, const QString& debugPrefix, const QString& errorPrefix)
{
    if (_document.isPrinting() || !documentId)
        return;
    _document.setPrinting(true);
    try {
        ServiceInvoicePrintService service(DatabaseHelper::instance());
        const ServiceInvoicePrintService::DocumentData data = service.fetchServiceDocumentData(*documentId);
        const QByteArray pdf = service.generateServiceDocumentPdf(data);
        if (_previewPage) {
            // The preview may be closed after this state is destroyed, so its callback holds a
            // guarded pointer and not a bare `this`.
            QPointer<ServiceScreenState> self(this);
            _previewPage(pdf, ServiceInvoicePrintService::fileName(data.voucherType, data.document.voucherNumber), [self] {
                if (self)
                    self->_document.setPrinting(false);
            });
            // Skips the reset at the end: the printing flag stays set until the preview calls
            // back, which blocks a second print meanwhile.
            return;
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << debugPrefix + AppUtils::errorText(error);
        userReport().error(errorPrefix + AppUtils::errorText(error));
    }
    // Reached after a failure or when no preview page is set, so the flag cannot stay on.
    _document.setPrinting(false);
}

// Takes the customer from the job card, so the job decides who the document is for. Job 7 titled
// "Pump repair" shows as "7 | Pump repair".
void ServiceJobScreenState::selectJob(const QVariantMap& job)
{
    const QVariant code = job.value(QStringLiteral("customer_code"));
    _jobNumber = job.value(QStringLiteral("job_no")).toString();
    _document.setJobCardText(*_jobNumber + QStringLiteral(" | ") + job.value(QStringLiteral("job_title")).toString());
    // A job without a customer code clears the document's customer, so that of a job picked before
    // does not linger.
    _document.setCustomerCode(code.isNull() || code.toString().isEmpty() ? std::nullopt : std::optional<int>(code.toInt()));
    _customerName = serviceCustomerName(_customers, code);
    emit changed();
}

// Emits no changed() and does not touch the document's customer code; both are left to the caller.
void ServiceJobScreenState::clearJob()
{
    _document.setJobCardText(jobPrompt);
    _jobNumber.reset();
    _customerName.clear();
}

void ServiceJobScreenState::takeStoredJob(const QVariantMap& header)
{
    const auto text = [&header](const char* key) {
        const QVariant value = header.value(QLatin1String(key));
        return value.isNull() ? QString() : value.toString();
    };
    const QVariant party = header.value(QStringLiteral("party_code"));
    _document.setCustomerCode(party.isNull() ? std::nullopt : std::optional<int>(party.toInt()));
    // The name comes from the stored header and not from _customers, so it shows even if the
    // account is not in the loaded list.
    _customerName = text("party_name");
    _jobNumber = text("job_no");
    _document.setJobCardText(text("job_title"));
}
