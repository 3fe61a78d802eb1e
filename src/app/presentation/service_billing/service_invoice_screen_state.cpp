/*
 * Runs a service invoice from the chosen job to the posted voucher, and fills the same document
 * when a stored invoice is reopened. Lines may come from the job's delivery orders, which are
 * picked through a callback, checked against customer and job, and merged in one step. Posting
 * checks the credit limit, commits through JobQueries and then makes the document read-only, which
 * bars a second posting. _importDone and _importedDeliveryOrderIds carry the import from the merge
 * to the posting, and startNew() clears them. Database errors caught in these steps go to
 * userReport() and come back as a result.
 */
#include "presentation/service_billing/service_invoice_screen_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"

#include <QDebug>

#include <algorithm>

namespace {

const QString kServiceInvoice = QStringLiteral("SERVICE_INVOICE");

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ServiceInvoiceScreenState::ServiceInvoiceScreenState(QObject* parent)
    : ServiceJobScreenState(ServiceDocumentKind::Invoice, kServiceInvoice, parent)
{
    _document.setJobCardText(jobPrompt);
}

// An import replaces all the lines of the document, so it is offered once and stays off until
// startNew() clears _importDone.
bool ServiceInvoiceScreenState::canImportDeliveryOrders() const
{
    return _jobNumber && !_document.isReadOnly() && !isLoading() && !_importDone;
}

// Matches the imported orders against the lines still on the desk. If orders 5 and 8 were imported
// and every line of 8 has since been removed, only 5 is returned, so 8 is not handed to the
// posting as billed.
QList<qint64> ServiceInvoiceScreenState::deliveryOrdersToBill() const
{
    QList<qint64> billed;
    for (const qint64 id : _importedDeliveryOrderIds)
        if (std::any_of(_document.lines().cbegin(), _document.lines().cend(),
                        [id](const ServiceLine& line) { return line.deliveryOrderId == id; }))
            billed << id;
    return billed;
}

void ServiceInvoiceScreenState::_showServiceDeliveryOrderImportDialog()
{
    // A missing job is left out of this silent check, unlike in canImportDeliveryOrders(), because
    // it gets a message of its own below.
    if (_document.isReadOnly() || isLoading() || _importDone)
        return;
    const std::optional<int> customer = _document.customerCode();
    if (!_jobNumber || _jobNumber->isEmpty() || !customer) {
        userReport().error(importRefusal);
        return;
    }
    // Busy while the orders are read; the desk stays drawn behind the picker.
    setLoading(true);
    QList<QVariantMap> orders;
    try {
        orders = JobQueries::getServiceDeliveryOrdersOfJob(*_jobNumber, *customer);
        if (orders.isEmpty())
            userReport().error(QStringLiteral("No Service Delivery Order is available for Job %1.").arg(*_jobNumber));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Unable to load Service Delivery Orders: ") + AppUtils::errorText(error));
    }
    // A failed read also arrives here, with the list still empty, so loading ends in each case and
    // the picker opens only when there are orders to show.
    setLoading(false);
    QList<QVariantMap> picked;
    if (!orders.isEmpty() && _deliveryOrderPicker)
        picked = _deliveryOrderPicker(*_jobNumber, _customerName, orders);
    if (!picked.isEmpty())
        _importServiceDeliveryOrders(picked);
}

// Everything is gathered in local lists first, and the document is changed only after the last
// order has passed. One bad order therefore refuses the whole selection and leaves the desk as it
// was. Returns true only when the orders were taken over.
bool ServiceInvoiceScreenState::_importServiceDeliveryOrders(const QList<QVariantMap>& picked)
{
    const std::optional<int> customer = _document.customerCode();
    if (picked.isEmpty() || _document.isReadOnly() || _importDone || !_jobNumber)
        return false;
    const int decimals = _document.decimalPlaces();
    QList<ServiceLine> lines;
    QList<qint64> ids;
    QStringList numbers;
    qint64 discount = 0; // minor units
    QList<double> percents; // the percentage of each order given as one (0 for the others)
    try {
        for (const QVariantMap& row : picked) {
            const std::optional<qint64> id = NumberText::readWhole(text(row.value(QStringLiteral("id"))));
            if (!id)
                throw AppException(QStringLiteral("Invalid Delivery Order reference."));
            const QVariantMap order = JobQueries::getServiceDeliveryOrderVoucherLines(*id);
            const QVariantMap header = order.value(QStringLiteral("header")).toMap();
            // The stored value, else the listed one, else `otherwise`.
            const auto either = [&](const char* key, const QString& otherwise) {
                // The header is asked before the listed row, and an empty text counts as missing.
                for (const QVariantMap* source : {&header, &row})
                    if (const QString value = text(source->value(QLatin1String(key))); !value.isEmpty())
                        return value;
                return otherwise;
            };
            // The customer must be proved by the stored header alone: an order without a party is
            // refused just like one of another customer.
            const QVariant party = header.value(QStringLiteral("party_code"));
            if (party.isNull() || !customer || party.toLongLong() != *customer)
                throw AppException(QStringLiteral("Delivery Order %1 belongs to a different customer.")
                                       .arg(either("voucher_number", QString::number(*id))));
            // An order that names no job is accepted; only one that names a different job is
            // refused.
            const QString job = either("job_no", QString());
            if (!job.isEmpty() && job != *_jobNumber) {
                const QString storedNumber = text(header.value(QStringLiteral("voucher_number")));
                throw AppException(QStringLiteral("Delivery Order %1 belongs to Job %2, not Job %3.")
                                       .arg(storedNumber.isEmpty() ? QString::number(*id) : storedNumber, job, *_jobNumber));
            }
            const QString number = either("voucher_number", QStringLiteral("DO-%1").arg(*id));
            // A figure the order does not hold in a readable form refuses the import, naming the order and the line:
            // no quantity, rate, amount or discount is made up for it.
            const QString named = serviceDocumentNamed(ServiceDocumentKind::DeliveryOrder, number);
            const auto figure = [&](const char* key, const QString& what) {
                return StoredFigure::required(header.value(QLatin1String(key)), named, what);
            };
            // Summed as whole minor units so that no rounding drift builds up: with two decimals,
            // 10.10 and 5.05 add as 1010 and 505 to 1515, which is 15.15.
            discount += Money::minor(figure("discount_amount", QStringLiteral("discount")), decimals);
            // The percentage is required only from an order of type PERCENT. The others add 0, so
            // the list keeps one entry for each order and a mixed selection can be told apart.
            const bool percent = text(header.value(QStringLiteral("discount_type"))).trimmed().toUpper() == QLatin1String("PERCENT");
            percents << (percent ? figure("discount_percent", QStringLiteral("discount percent")) : 0.0);
            ids << *id;
            numbers << number;
            QList<QVariantMap> rows;
            for (const QVariant& item : order.value(QStringLiteral("lines")).toList())
                rows << item.toMap();
            // Each line is stamped with its order's id, which deliveryOrdersToBill() looks for at
            // posting; without it the order would not be passed on as billed.
            for (ServiceLine line : ServiceLine::fromRows(rows, named)) {
                line.deliveryOrderId = *id;
                line.deliveryOrderNumber = number;
                lines << line;
            }
        }
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Delivery Order import failed: ") + AppUtils::errorText(error));
        return false;
    }

    // The orders' own taxes and totals are not taken over: the workspace computes the invoice's afresh.
    _document.setReadOnly(false);
    _document.setStoredTotals(std::nullopt);
    _document.setLines(lines);
    _importedDeliveryOrderIds = ids;
    _importDone = true;
    // The orders' discount comes along: one percentage when every order gave the same, else their amounts summed,
    // and the message says when percentages became an amount.
    const bool samePercent = discount > 0 && percents.first() > 0
                             && std::all_of(percents.cbegin(), percents.cend(), [&](double p) { return p == percents.first(); });
    // Orders at 10 and 10 keep a discount of 10 percent. Orders at 10 and 5, or at 10 and a plain
    // amount (entered as 0), become one amount, and this flag adds the note that explains it.
    const bool anyPercent = std::any_of(percents.cbegin(), percents.cend(), [](double p) { return p > 0; });
    QString discountNote;
    if (samePercent) {
        _document.setDiscountType(QStringLiteral("PERCENT"));
        _document.setDiscountPercentText(QString::number(percents.first(), 'g', 12));
        discountNote = QStringLiteral(" The orders' discount of %1% is carried over.").arg(_document.discountPercentText());
    } else {
        _document.setDiscountType(discount > 0 ? QStringLiteral("AMOUNT") : QStringLiteral("NONE"));
        if (discount > 0 && anyPercent)
            discountNote = QStringLiteral(" The orders' discounts are carried over as their amount, %1.")
                               .arg(_document.money(Money::fromMinor(discount, decimals)));
    }
    _document.setDiscountAmountText(NumberText::fixed(Money::fromMinor(discount, decimals), decimals));
    // Without a discount, a percentage entered before the import must not stay behind in the
    // field.
    if (discount <= 0)
        _document.setDiscountPercentText(QStringLiteral("0.00"));
    _document.setNarration(QStringLiteral("Reference Delivery Order: ") + numbers.join(QStringLiteral(", ")));
    clearReferences();
    emit changed();
    userReport().success(QStringLiteral("%1 Delivery Order(s) imported with %2 service line(s).").arg(ids.size()).arg(lines.size())
                         + discountNote);
    return true;
}

void ServiceInvoiceScreenState::_bootstrapServiceChargesEngine()
{
    // After a save the number shown stays the saved one.
    loadCompany(true, _document.isReadOnly());
}

// Posts the invoice and tells how it ended: refused when a precondition fails, creditRefused when
// the limit warning is not accepted, failed after an exception and saved otherwise. The outcome
// starts as failed, so an exception needs no assignment of its own.
ServiceInvoiceScreenState::SaveOutcome ServiceInvoiceScreenState::_commitServiceVoucherTransaction()
{
    // Posted once: a saved or reopened invoice stays as it is until NEW.
    if (isLoading() || _document.isReadOnly() || refuseAfterFailedLoad())
        return SaveOutcome::refused;
    // Taken once, so that the credit check and the posting work with the same figures.
    const ServiceTotals totals = _document.totals();
    if (!_jobNumber || _document.lines().isEmpty()) {
        userReport().error(refusal);
        return SaveOutcome::refused;
    }
    setLoading(true);
    SaveOutcome outcome = SaveOutcome::failed;
    try {
        const std::optional<int> customer = _document.customerCode();
        if (!customer)
            throw AppException(QStringLiteral("Job Card '%1' has no customer account to bill.").arg(*_jobNumber));
        const CreditLimitCheckResult credit = DatabaseHelper::instance().checkCustomerCreditLimit(*customer, totals.grandTotal);
        // A limit of 0 or less means no check. With a limit of 1000, a projected balance of 1000
        // passes and 1200 asks the user; when no prompt is set, going over the limit counts as a
        // refusal. The comparison uses the currency's decimals.
        if (credit.creditLimit > 0 && Money::compare(credit.projectedBalance, credit.creditLimit, _document.decimalPlaces()) > 0
            && !(_creditLimitPrompt && _creditLimitPrompt(credit))) {
            // This return skips the common end of the method, so it has to end the loading state
            // itself.
            setLoading(false);
            return SaveOutcome::creditRefused;
        }

        JobQueries::ServiceInvoicePosting invoice;
        invoice.document = documentFields(*customer, totals);
        invoice.document.taxEnabled = _document.taxFlagInForce();
        invoice.jobNumber = *_jobNumber;
        invoice.subtotal = totals.subtotal;
        invoice.deliveryOrderIds = deliveryOrdersToBill();
        const QString number = JobQueries::commitServiceInvoiceTransaction(invoice);

        // The posting gives back only the number, so the row's id is read here. Should the number
        // occur more than once for this type, the highest id is taken; if no row is found, the
        // document is marked saved without an id.
        const QVariant storedId = sql::scalar(DatabaseHelper::instance().database(),
                                              QStringLiteral("SELECT id FROM inventory_vouchers WHERE voucher_number = ? AND voucher_type = ? "
                                                             "ORDER BY id DESC LIMIT 1"),
                                              {number, QStringLiteral("SERVICE_INVOICE")});
        _document.setSaved(storedId.isNull() ? std::nullopt : std::optional<qint64>(storedId.toLongLong()), number);
        _document.setNumberPreview(number);
        // Must be set before the company is loaded again below, because that call reads the flag
        // to decide whether the saved number stays on show.
        _document.setReadOnly(true);
        userReport().success(QStringLiteral("Service Invoice Voucher %1 successfully written to ledgers!").arg(number));
        outcome = SaveOutcome::saved;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Transaction Interruption: ") + AppUtils::errorText(error));
    }
    setLoading(false);
    if (outcome == SaveOutcome::saved)
        _bootstrapServiceChargesEngine();
    return outcome;
}

void ServiceInvoiceScreenState::_handlePrintInvoice(std::optional<qint64> documentId)
{
    printStored(documentId, QStringLiteral("Service invoice PDF generation failed: "), QStringLiteral("Unable to open Service Invoice: "));
}

// Clearing the import flag and the ids lets the new document import again, and keeps the orders of
// the previous invoice out of its posting.
void ServiceInvoiceScreenState::startNew()
{
    _document.newDocument();
    clearJob();
    clearReferences();
    _importDone = false;
    _importedDeliveryOrderIds.clear();
    emit changed();
    _bootstrapServiceChargesEngine();
}

// Returns true only when the whole invoice was taken over. An exception is reported and gives
// false, and loading ends on both paths.
bool ServiceInvoiceScreenState::_loadHistoricalServiceInvoice(qint64 invoiceId)
{
    setLoading(true);
    bool loaded = false;
    try {
        const QVariantMap invoice = JobQueries::getServiceInvoiceVoucherLines(invoiceId);
        QList<QVariantMap> lines;
        for (const QVariant& line : invoice.value(QStringLiteral("lines")).toList())
            lines << line.toMap();
        _populateServiceInvoice(invoice.value(QStringLiteral("header")).toMap(), lines);
        loaded = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Failed to reload Service Invoice.\n") + AppUtils::errorText(error));
    }
    setLoading(false);
    return loaded;
}

void ServiceInvoiceScreenState::_populateServiceInvoice(const QVariantMap& header, const QList<QVariantMap>& lines)
{
    // Every stored figure is read before the desk takes any of it: one that cannot be read refuses the invoice whole,
    // naming it and its line, and is never shown or posted as 0.
    const QString number = text(header.value(QStringLiteral("voucher_number")));
    const QString named = serviceDocumentNamed(ServiceDocumentKind::Invoice, number);
    const QList<ServiceLine> serviceLines = ServiceLine::fromRows(lines, named);
    double subtotal = 0;
    // The subtotal is built from the stored line amounts, not read from the header here: lines of
    // 100 and 50 give 150, which storedTotals() receives along with the header.
    for (const ServiceLine& line : serviceLines)
        subtotal += line.amount;
    ServiceTotals totals = storedTotals(header, subtotal);

    // The discount is written while the invoice is still editable; it is read-only from the end of this call.
    _document.setReadOnly(false);
    _document.setDiscountType(storedDiscountType(header.value(QStringLiteral("discount_type")), totals.discountPercent, totals.discount));
    _document.setDiscountPercentText(NumberText::real(totals.discountPercent));
    _document.setDiscountAmountText(_document.currency().figure(totals.discount));
    _document.setLines(serviceLines);

    _document.setSaved(header.value(QStringLiteral("id")).toLongLong(), number);
    _document.setNumberPreview(number);
    takeStoredPostingDate(header.value(QStringLiteral("voucher_date")));
    takeStoredJob(header);
    _document.setNarration(text(header.value(QStringLiteral("narration"))));
    _refDocNumber = text(header.value(QStringLiteral("ref_doc_number")));
    takeStoredRefDocDate(header.value(QStringLiteral("ref_doc_date")));

    // Needed only for an invoice that stored no tax flag: one tax above zero is then enough to
    // show that it was made with tax on.
    const bool anyTax = totals.cgst > 0 || totals.sgst > 0 || totals.igst > 0 || totals.vat > 0;

    const QVariant taxFlag = header.value(QStringLiteral("tax_enabled_at_creation"));
    // A stored flag wins, whether it arrives as a bool or as a number, where only 1 means on. With
    // no flag and no tax amount, the document's tax flag is not touched here.
    if (!taxFlag.isNull())
        _document.setDocumentTaxFlag(taxFlag.typeId() == QMetaType::Bool ? taxFlag.toBool() : NumberText::lenient(taxFlag) == 1);
    else if (anyTax)
        _document.setDocumentTaxFlag(true);
    // The regime the invoice stored; the company's when it stores none the program has.
    const QString regime = text(header.value(QStringLiteral("tax_regime"))).trimmed().toUpper();
    // The text was trimmed and put in capitals, so " uae_vat " is accepted as UAE_VAT; any other
    // text leaves the regime already in the document.
    if (regime == QLatin1String("INDIAN_GST") || regime == QLatin1String("UAE_VAT") || regime == QLatin1String("OMAN_VAT"))
        _document.setTaxRegime(regime);
    // An import passes an empty value here to have the totals computed; a reopened invoice gets
    // the figures it was stored with.
    _document.setStoredTotals(totals);
    // Comes after the setters above, so that filling the desk is not taken for an edit by the
    // user.
    _document.markClean();

    // A reopened invoice has no orders waiting to be billed, and the flag set next keeps the
    // import closed until startNew().
    _importedDeliveryOrderIds.clear();
    _importDone = true;
    _document.setReadOnly(true);
    emit changed();
}
