/*
 * Does the loading, history and printing that the service screens have in common. A load reads
 * from the database first and then hands the results to _document and the customer list. Two flags
 * guard the work: the busy flag covers a load, and the document's printing flag covers a print
 * until its preview is closed. Derived classes supply the voucher type and call the protected
 * methods.
 */
#include "presentation/services/service_screen_state.h"

#include "data/app_date.h"
#include "data/database_helper.h"
#include "data/sql.h"
#include "domain/app_utils.h"
#include "domain/number_text.h"
#include "domain/service_invoice_print_service.h"

#include <QDebug>
#include <QPointer>

ServiceScreenState::ServiceScreenState(ServiceDocumentKind kind, QString voucherType, QObject* parent)
    : QObject(parent), _document(kind), _voucherType(std::move(voucherType))
{
}

// Signals on every call, even when the value stays the same, so views also redraw at the end of
// each load.
void ServiceScreenState::setLoading(bool loading)
{
    _loading = loading;
    emit changed();
}

QString ServiceScreenState::refDocDateText() const
{
    return _refDocDate ? AppDate::format(*_refDocDate) : QString();
}

// Sends no changed(), unlike the date setter: typed text is already visible in its field.
void ServiceScreenState::setRefDocNumber(const QString& text)
{
    _refDocNumber = text;
}

void ServiceScreenState::setRefDocDate(const QDate& day)
{
    // An invalid day is ignored and the earlier date stays.
    if (!day.isValid())
        return;
    _refDocDate = day;
    emit changed();
}

void ServiceScreenState::takeStoredRefDocDate(const QVariant& value)
{
    // Reset first, so that a blank or unreadable value cannot leave the previous document's date
    // behind. The caller sends changed().
    _refDocDate.reset();
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty())
        return;
    try {
        _refDocDate = AppDate::parse(text);
    } catch (const std::exception&) {
    }
}

void ServiceScreenState::clearReferences()
{
    _refDocNumber.clear();
    _refDocDate.reset();
}

void ServiceScreenState::loadCompany(bool withJobs, bool keepNumber)
{
    setLoading(true);
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        // Keep all reads ahead of the first change to the state. A read that throws between two
        // changes would leave the new profile beside the old customers.
        const auto profile = database.getCompanyProfile();
        const QList<QVariantMap> jobs =
            withJobs ? sql::rows(database.database(), QStringLiteral("SELECT * FROM job_card ORDER BY job_no DESC")) : QList<QVariantMap>();
        const QList<QVariantMap> customers =
            sql::rows(database.database(), QStringLiteral("SELECT * FROM chart_of_accounts WHERE account_type = ? ORDER BY name ASC"),
                      {QStringLiteral("CUSTOMER")});
        const QString preview = database.getNextVoucherNumberPlaceholder(_voucherType);
        if (profile)
            _document.applyCompanyProfile(*profile);
        // Must follow the company profile, which can change the number of decimals: with 2 places
        // the empty rate reads 0.00.
        _document.setRateText(NumberText::fixed(0, _document.decimalPlaces()));
        if (withJobs)
            applyJobs(jobs);
        _customers = customers;
        _document.setCustomers(customers);
        if (!keepNumber)
            _document.setNumberPreview(preview);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("System Engine Bootstrap Error: ") + AppUtils::errorText(error);
    }
    setLoading(false);
}

std::optional<QList<QVariantMap>> ServiceScreenState::historyRows(const QString& failurePrefix) const
{
    try {
        return DatabaseHelper::instance().getVoucherHistory(_voucherType);
    } catch (const std::exception& error) {
        qDebug().noquote() << failurePrefix + AppUtils::errorText(error);
        return std::nullopt;
    }
}

void ServiceScreenState::printStored(const QString& voucherNumber, const QString& debugPrefix, const QString& errorPrefix)
{
    if (_document.isPrinting())
        return;
    // Stays set for as long as the preview is open, not just while the PDF is made. The early
    // return below skips the reset, and the preview's closed callback does it instead.
    _document.setPrinting(true);
    try {
        const QByteArray pdf = ServiceInvoicePrintService(DatabaseHelper::instance()).generateServiceDocumentPdf(voucherNumber);
        if (_previewPage) {
            // The preview can outlive this object, so the callback checks that it still exists.
            QPointer<ServiceScreenState> self(this);
            _previewPage(pdf, ServiceInvoicePrintService::fileName(_voucherType, voucherNumber), [self] {
                if (self)
                    self->_document.setPrinting(false);
            });
            return;
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << debugPrefix + AppUtils::errorText(error);
        userReport().error(errorPrefix + AppUtils::errorText(error));
    }
    // Reached when making the PDF failed or no preview is set; without it, every later print
    // request would be ignored.
    _document.setPrinting(false);
}
