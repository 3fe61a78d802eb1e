/*
 * Holds the rules of the quotation desk: picking a customer, saving, reopening, printing and
 * starting anew. Company data, stored figures and printing go through the base class
 * ServiceScreenState, while the contacts, the validity and the customer text are kept here.
 * Database work that can throw runs inside try blocks between setLoading(true) and
 * setLoading(false), so a failure is reported and the desk is released again.
 */
#include "presentation/service_billing/service_quotation_screen_state.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"

namespace {

// The base class uses this type for the number preview and the history, and the save looks up the
// new row by it, so all of them must agree.
const QString kServiceQuotation = QStringLiteral("SERVICE_QUOTATION");

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ServiceQuotationScreenState::ServiceQuotationScreenState(QObject* parent)
    : ServiceScreenState(ServiceDocumentKind::Quotation, kServiceQuotation, parent)
{
}

void ServiceQuotationScreenState::_bootstrapServiceQuotationEngine()
{
    // No job cards are read, and the number preview is replaced by the next number.
    loadCompany(false, false);
}

void ServiceQuotationScreenState::selectCustomer(const QVariantMap& account)
{
    const QVariant code = account.value(QStringLiteral("code"));
    _document.setCustomerCode(code.toInt());
    _customerText = text(code) + QStringLiteral(" | ") + text(account.value(QStringLiteral("name")));
    emit changed();
}

// Decides between insert and update by the document's saved id. Entries stay on the desk when the
// save fails, so the user can try again.
bool ServiceQuotationScreenState::_commitServiceQuotationTransaction()
{
    // A quotation taken over by a delivery order stays as it was when the order took it.
    if (isLoading() || _document.isPosted() || refuseAfterFailedLoad())
        return false;
    // Computed once and passed on, so every figure stored comes from the same calculation.
    const ServiceTotals totals = _document.totals();
    const std::optional<int> customer = _document.customerCode();
    if (!customer || _document.lines().isEmpty()) {
        userReport().error(refusal);
        return false;
    }
    // A second save that arrives while this one runs is turned away by the isLoading() check
    // above.
    setLoading(true);
    bool saved = false;
    try {
        // Inside the try because documentFields throws when the company's tax cannot be read;
        // nothing has been stored at that point.
        JobQueries::ServiceDocumentFields fields = documentFields(*customer, totals);
        fields.contactPerson = _contactPerson.trimmed();
        fields.contactNumber = _contactNumber.trimmed();
        // Text that yields no whole number is stored as 0; " 30 " is trimmed and stored as 30.
        fields.validityDays = int(NumberText::readWhole(_validityText.trimmed()).value_or(0));
        fields.taxEnabled = _document.companyTaxEnabled();
        if (const auto id = _document.savedId()) {
            JobQueries::updateServiceQuotationTransaction(*id, fields);
            userReport().success(QStringLiteral("Service Quotation %1 successfully updated!").arg(_document.savedNumber()));
        } else {
            const QString number = JobQueries::commitServiceQuotationTransaction(fields);
            // The commit returns only the number, so the row's id is looked up by number and type.
            // Later updates and prints need that id.
            const QVariant storedId = sql::scalar(DatabaseHelper::instance().database(),
                                            QStringLiteral("SELECT id FROM inventory_vouchers WHERE voucher_number = ? AND voucher_type = ? LIMIT 1"),
                                            {number, kServiceQuotation});
            // Keeps the tax setting the quotation was stored with, the same value as
            // fields.taxEnabled.
            _document.setDocumentTaxFlag(_document.companyTaxEnabled());
            _document.setSaved(storedId.isNull() ? std::nullopt : std::optional<qint64>(storedId.toLongLong()), number);
            _document.setNumberPreview(number);
            userReport().success(QStringLiteral("Service Quotation %1 successfully saved!").arg(number));
        }
        saved = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Transaction Interruption: ") + AppUtils::errorText(error));
    }
    setLoading(false);
    return saved;
}

void ServiceQuotationScreenState::_handlePrintQuotation(std::optional<qint64> documentId)
{
    printStored(documentId, QStringLiteral("Service Quotation PDF generation failed: "), QStringLiteral("Unable to open Quotation: "));
}

void ServiceQuotationScreenState::startNew()
{
    _document.newDocument();
    _customerText = customerPrompt;
    clearReferences();
    _contactPerson.clear();
    _contactNumber.clear();
    _validityText.clear();
    // Shows the emptied desk before the load below, which then fills in the number preview.
    emit changed();
    _bootstrapServiceQuotationEngine();
}

// Returns true only when the whole quotation was taken; a figure that cannot be read throws from
// the populate step and ends in the catch.
bool ServiceQuotationScreenState::_loadHistoricalServiceQuotation(qint64 quotationId)
{
    setLoading(true);
    bool loaded = false;
    try {
        const QVariantMap quotation = JobQueries::getServiceQuotationVoucherLines(quotationId);
        QList<QVariantMap> lines;
        for (const QVariant& line : quotation.value(QStringLiteral("lines")).toList())
            lines << line.toMap();
        _populateServiceQuotation(quotationId, quotation.value(QStringLiteral("header")).toMap(), lines);
        loaded = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Failed to reload Service Quotation.\n") + AppUtils::errorText(error));
    }
    setLoading(false);
    // Told after loading has ended, and only for a document that was really loaded.
    if (loaded && _document.isPosted())
        userReport().info(postedNotice);
    return loaded;
}

void ServiceQuotationScreenState::_populateServiceQuotation(qint64 quotationId, const QVariantMap& header,
                                                            const QList<QVariantMap>& lines)
{
    // The discount and lines first: a change of them drops stored figures, which come last. The lock of a
    // quotation taken over comes after them.
    _document.setPosted(false);
    takeStoredDocument(quotationId, header, lines);
    _document.setPosted(NumberText::lenient(header.value(QStringLiteral("posted"))) == 1);
    // With a subtotal of 0 the taxable amount comes out as 0 too; the discount, taxes and grand
    // total are the stored ones.
    const ServiceTotals totals = storedTotals(header, 0);
    // A quotation without a stored flag is judged by its tax: CGST 9 and SGST 9 add up to 18, so
    // it counts as taxed. With no tax either, the flag stays unset rather than false.
    const QVariant taxFlag = header.value(QStringLiteral("tax_enabled_at_creation"));
    if (!taxFlag.isNull())
        _document.setDocumentTaxFlag(NumberText::lenient(taxFlag) == 1);
    else
        _document.setDocumentTaxFlag(totals.totalTax > 0 ? std::optional<bool>(true) : std::nullopt);

    const QVariant party = header.value(QStringLiteral("party_code"));
    _document.setCustomerCode(party.isNull() ? std::nullopt : std::optional<int>(party.toInt()));
    const QVariant name = header.value(QStringLiteral("party_name"));
    // A party 1042 without a name shows as "1042 | Customer".
    _customerText = text(party) + QStringLiteral(" | ") + (name.isNull() ? QStringLiteral("Customer") : name.toString());
    _contactPerson = text(header.value(QStringLiteral("contact_person")));
    _contactNumber = text(header.value(QStringLiteral("contact_number")));
    _validityText = text(header.value(QStringLiteral("validity_days")));
    _document.setStoredTotals(totals);
    // Comes after the setters, so that reopening a quotation does not count as unsaved entries.
    _document.markClean();
    emit changed();
}
