/*
 * Holds one service delivery order while it is edited: its job and customer, its document, its
 * contact and the quotation it was taken from. Saving writes a new voucher or updates the stored
 * one, depending on whether the document has a saved id. `_sourceQuotation` is set by a finished
 * import and goes with each save; a change of customer, a new document or a reopened order clears
 * it. An import takes two steps, beginQuotationImport() for the list and pickQuotation() for the
 * chosen row. Errors thrown by the queries are caught here and told to the user.
 */
#include "presentation/service_billing/service_delivery_order_screen_state.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "core/stored_figure.h"

namespace {

// Also the voucher_type by which a newly saved order's id is looked up, so it must equal the type
// stored with the voucher.
const QString kServiceDeliveryOrder = QStringLiteral("SERVICE_DELIVERY_ORDER");

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A stored value as an integer: a number taken as it is, text parsed; none when it is missing or no integer.
std::optional<qint64> wholeOf(const QVariant& value)
{
    // Goes through text, so 1, "1" and " 1 " all give 1, while 1.5, an empty text and NULL give
    // none. A comparison such as wholeOf(x) == 1 is therefore false for a missing value.
    bool ok = false;
    const qint64 whole = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(whole) : std::nullopt;
}

// A document without "lines" gives an empty list, not an error.
QList<QVariantMap> linesOf(const QVariantMap& document)
{
    QList<QVariantMap> lines;
    for (const QVariant& line : document.value(QStringLiteral("lines")).toList())
        lines << line.toMap();
    return lines;
}

} // namespace

ServiceDeliveryOrderScreenState::ServiceDeliveryOrderScreenState(QObject* parent)
    : ServiceJobScreenState(ServiceDocumentKind::DeliveryOrder, kServiceDeliveryOrder, parent)
{
    // Stands in the job card field until a job is picked.
    _document.setJobCardText(jobPrompt);
}

void ServiceDeliveryOrderScreenState::_bootstrapServiceChargesEngine()
{
    loadCompany(true, false);
}

void ServiceDeliveryOrderScreenState::selectJob(const QVariantMap& job)
{
    // Read before the base class takes the job, since that call can change the customer and the
    // old one is needed for the comparison below.
    const std::optional<int> customer = _document.customerCode();
    // Stored totals belong to the order as it was loaded. Picking the same job again keeps them;
    // another job, or the first one, drops them.
    if (text(job.value(QStringLiteral("job_no"))) != _jobNumber)
        _document.setStoredTotals(std::nullopt);
    ServiceJobScreenState::selectJob(job);
    // A quotation can only be the source for its own customer. Moving to another job of the same
    // customer keeps the link.
    if (_document.customerCode() != customer)
        _sourceQuotation.reset();
}

// Returns true only when the voucher was written. Every refusal or failure is false.
bool ServiceDeliveryOrderScreenState::_commitServiceVoucherTransaction()
{
    // A posted order has been billed: it is printed and reopened, never saved again.
    if (isLoading() || _document.isPosted() || refuseAfterFailedLoad())
        return false;
    const ServiceTotals totals = _document.totals();
    // An order needs a job card and at least one line; this is checked before the screen goes
    // busy.
    if (!_jobNumber || _document.lines().isEmpty()) {
        userReport().error(refusal);
        return false;
    }
    setLoading(true);
    bool saved = false;
    try {
        // A job without a customer is thrown rather than reported here, so that it leaves by the
        // same catch as a database error and the loading state is ended below.
        const std::optional<int> customer = _document.customerCode();
        if (!customer)
            throw AppException(QStringLiteral("Job Card '%1' has no customer account.").arg(*_jobNumber));
        JobQueries::ServiceDocumentFields fields = documentFields(*customer, totals);
        fields.contactPerson = _contactPerson.trimmed();
        fields.contactNumber = _contactNumber.trimmed();
        fields.taxEnabled = _document.taxFlagInForce();
        // The saved id decides: with one, the stored voucher is updated under its number; without
        // one, a new voucher is made.
        if (const auto id = _document.savedId()) {
            JobQueries::updateServiceDeliveryOrderTransaction(*id, *_jobNumber, _sourceQuotation, fields);
            userReport().success(QStringLiteral("Service Delivery Order Voucher %1 successfully updated!").arg(_document.savedNumber()));
        } else {
            // The commit returns only the voucher number. The id is then read by number and type
            // and kept with the document, so that the next save updates this voucher instead of
            // adding another.
            const QString number = JobQueries::commitServiceDeliveryOrderTransaction(*_jobNumber, _sourceQuotation, fields);
            const QVariant storedId = sql::scalar(DatabaseHelper::instance().database(),
                                                  QStringLiteral("SELECT id FROM inventory_vouchers WHERE voucher_number = ? AND voucher_type = ? LIMIT 1"),
                                                  {number, kServiceDeliveryOrder});
            // The stored flag holds from now on, whatever the company's switch becomes.
            _document.setDocumentTaxFlag(fields.taxEnabled);
            _document.setSaved(storedId.isNull() ? std::nullopt : std::optional<qint64>(storedId.toLongLong()), number);
            // Replaces the previewed number with the one really given.
            _document.setNumberPreview(number);
            userReport().success(QStringLiteral("Service Delivery Order Voucher %1 successfully Saved!").arg(number));
        }
        saved = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Transaction Interruption: ") + AppUtils::errorText(error));
    }
    setLoading(false);
    return saved;
}

void ServiceDeliveryOrderScreenState::_handlePrintInvoice(std::optional<qint64> documentId)
{
    printStored(documentId, QStringLiteral("Service delivery order PDF generation failed: "),
                QStringLiteral("Unable to open Service Delivery Order: "));
}

void ServiceDeliveryOrderScreenState::startNew()
{
    // Clears everything that belongs to the old order, the source quotation included; a link left
    // behind would be saved with the next order. The emptied form is announced before the company
    // data is loaded again.
    _document.newDocument();
    clearJob();
    clearReferences();
    _contactPerson.clear();
    _contactNumber.clear();
    _sourceQuotation.reset();
    emit changed();
    _bootstrapServiceChargesEngine();
}

bool ServiceDeliveryOrderScreenState::_loadHistoricalServiceDeliveryOrder(qint64 orderId)
{
    setLoading(true);
    bool loaded = false;
    try {
        // The order is read completely before the state is touched, so a failed read leaves the
        // present document in place.
        const QVariantMap order = JobQueries::getServiceDeliveryOrderVoucherLines(orderId);
        _populateServiceDeliveryOrder(orderId, order.value(QStringLiteral("header")).toMap(), linesOf(order));
        loaded = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Failed to reload Service Delivery Order.\n") + AppUtils::errorText(error));
    }
    setLoading(false);
    // Told after loading has ended, and only for an order that did load; such an order can be
    // looked at and printed but not saved.
    if (loaded && _document.isPosted())
        userReport().info(postedNotice);
    return loaded;
}

void ServiceDeliveryOrderScreenState::_populateServiceDeliveryOrder(qint64 orderId, const QVariantMap& header,
                                                                   const QList<QVariantMap>& lines)
{
    // The discount and lines first: a change of them drops stored figures, which come last.
    takeStoredDocument(orderId, header, lines);
    // Only a stored 1 counts as posted; 0, NULL or unreadable text leaves the order open.
    _document.setPosted(wholeOf(header.value(QStringLiteral("posted"))) == 1);
    // An order stored without the flag has none set here, rather than having NULL taken as "tax
    // off".
    const QVariant taxFlag = header.value(QStringLiteral("tax_enabled_at_creation"));
    if (!taxFlag.isNull())
        _document.setDocumentTaxFlag(wholeOf(taxFlag) == 1);
    takeStoredJob(header);
    _contactPerson = text(header.value(QStringLiteral("contact_person")));
    _contactNumber = text(header.value(QStringLiteral("contact_number")));
    // An id left from an earlier import belongs to the document shown before, not to this order.
    _sourceQuotation.reset();
    // Needs the lines already in place, because the subtotal is worked out from them.
    _document.setStoredTotals(storedTotals(header, _document.subtotal()));
    // After all the setters, so that filling the form does not count as an edit by the user.
    _document.markClean();
    emit changed();
}

// ---- Quotation import ---------------------------------------------------------------------------------------

bool ServiceDeliveryOrderScreenState::isSameCustomer(const QVariantMap& quotation) const
{
    // False without a customer, and also when party_code cannot be read, so an unclear quotation
    // is treated as another customer's.
    const std::optional<int> customer = _document.customerCode();
    return customer && wholeOf(quotation.value(QStringLiteral("party_code"))) == *customer;
}

bool ServiceDeliveryOrderScreenState::isPosted(const QVariantMap& quotation)
{
    return wholeOf(quotation.value(QStringLiteral("posted"))) == 1;
}

// A returned list is never empty: a missing job, a failed read and an empty list all give none,
// each with its own message. The list is not narrowed to the customer here; pickQuotation() checks
// that.
std::optional<QList<QVariantMap>> ServiceDeliveryOrderScreenState::beginQuotationImport()
{
    if (!_jobNumber || !_document.customerCode()) {
        userReport().error(QStringLiteral("Please select a Job Card before importing a quotation."));
        return std::nullopt;
    }
    setLoading(true);
    std::optional<QList<QVariantMap>> quotations;
    try {
        quotations = JobQueries::getServiceQuotationList();
        if (quotations->isEmpty()) {
            // Turns the empty list into none, so the caller has only one case to test.
            quotations.reset();
            userReport().error(QStringLiteral("No Service Quotations are available for import."));
        }
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Unable to load Service Quotations: ") + AppUtils::errorText(error));
    }
    setLoading(false);
    return quotations;
}

// Uses only the id of the row and reads the quotation again, so the customer check and the import
// work on the stored document, not on what the list showed.
bool ServiceDeliveryOrderScreenState::pickQuotation(const QVariantMap& row)
{
    try {
        const std::optional<qint64> id = wholeOf(row.value(QStringLiteral("id")));
        if (!id)
            throw AppException(QStringLiteral("Invalid quotation reference."));
        const QVariantMap quotation = JobQueries::getServiceQuotationVoucherLines(*id);
        const QVariantMap header = quotation.value(QStringLiteral("header")).toMap();
        if (!isSameCustomer(header)) {
            userReport().error(QStringLiteral("The quotation belongs to a different customer."));
            return false;
        }
        _importServiceQuotation(header, linesOf(quotation));
        // Set only after the import has gone through. A refused figure throws before this line and
        // leaves the earlier source as it was.
        _sourceQuotation = id;
        return true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Quotation import failed: ") + AppUtils::errorText(error));
        return false;
    }
}

void ServiceDeliveryOrderScreenState::_importServiceQuotation(const QVariantMap& header, const QList<QVariantMap>& lines)
{
    // Copied as quoted. A figure the quotation does not hold in a readable form is refused naming its line, before
    // anything of the quotation comes in; the amount is not made again.
    const QString named = serviceDocumentNamed(ServiceDocumentKind::Quotation, text(header.value(QStringLiteral("voucher_number"))));
    // These reads can throw and must stay above the first change of the document; pickQuotation()
    // reports the error.
    const QList<ServiceLine> serviceLines = ServiceLine::fromRows(lines, named);
    const double percent = StoredFigure::required(header.value(QStringLiteral("discount_percent")), named, QStringLiteral("discount percent"));
    const double amount = StoredFigure::required(header.value(QStringLiteral("discount_amount")), named, QStringLiteral("discount"));

    _refDocNumber = text(header.value(QStringLiteral("ref_doc_number")));
    takeStoredRefDocDate(header.value(QStringLiteral("ref_doc_date")));
    _contactNumber = text(header.value(QStringLiteral("contact_number")));
    _contactPerson = text(header.value(QStringLiteral("contact_person")));
    _document.setNarration(text(header.value(QStringLiteral("narration"))));
    _document.setLines(serviceLines);
    // The quotation's discount comes with its lines, as quoted: its kind and its value.
    const QString discountType = text(header.value(QStringLiteral("discount_type"))).trimmed().toUpper();
    const int decimals = _document.decimalPlaces();
    QString discountNote;
    // The kind counts only with a value above zero. PERCENT with 7.5 and an amount of 30 stays a
    // percent discount; PERCENT with 0 and an amount of 30 becomes an AMOUNT discount of 30; with
    // both at 0 it becomes NONE.
    if (discountType == QLatin1String("PERCENT") && percent > 0) {
        _document.setDiscountType(QStringLiteral("PERCENT"));
        // Up to 12 significant digits without padding zeros, so 7.5 shows as "7.5" and 10 as "10".
        _document.setDiscountPercentText(QString::number(percent, 'g', 12));
        // The quoted amount is set beside the percent, not worked out again from it, so rounding
        // cannot move it away from the quotation.
        _document.setDiscountAmountText(NumberText::fixed(amount, decimals));
        discountNote = QStringLiteral(" with its discount of %1%").arg(_document.discountPercentText());
    } else if (amount > 0) {
        _document.setDiscountType(QStringLiteral("AMOUNT"));
        _document.setDiscountAmountText(NumberText::fixed(amount, decimals));
        _document.setDiscountPercentText(NumberText::fixed(percent, 2));
        discountNote = QStringLiteral(" with its discount of %1").arg(_document.money(amount));
    } else {
        _document.setDiscountType(QStringLiteral("NONE"));
        _document.setDiscountAmountText(NumberText::fixed(0, decimals));
        _document.setDiscountPercentText(QStringLiteral("0"));
        discountNote = QStringLiteral(" (no discount)");
    }
    // Stored totals of an order loaded earlier do not fit the imported lines.
    _document.setStoredTotals(std::nullopt);
    emit changed();
    const QString number = text(header.value(QStringLiteral("voucher_number")));
    // The last two texts go into one arg() call, which fills both places in a single pass, so a
    // "%" inside either is not read as a place marker. Three lines from SQ-5 with 7.5 percent give
    // "3 service line(s) imported from SQ-5 with its discount of 7.5%."
    userReport().success(QStringLiteral("%1 service line(s) imported from %2%3.")
                             .arg(lines.size())
                             .arg(number.isEmpty() ? QStringLiteral("quotation") : number, discountNote));
}
