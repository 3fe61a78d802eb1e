/*
 * Keeps what the quotation screen edits and moves it to and from the database. Lines, discount,
 * totals and the saved id live in _document, while the customer text, contact and validity are
 * kept beside it. A save inserts or updates depending on whether the document has a saved id;
 * reopening a quotation sets that id, and starting anew calls newDocument() and loads again. The
 * changed() signal tells the view to read everything again.
 */
#include "presentation/services/service_quotation_screen_state.h"

#include "data/app_date.h"
#include "data/database_helper.h"
#include "data/db_job.h"
#include "data/sql.h"
#include "domain/app_utils.h"
#include "domain/number_text.h"

namespace {

// Used both as the base class's voucher type and in the id lookup after a save. It must equal the
// type the save stores, or that lookup finds no row.
const QString kServiceQuotation = QStringLiteral("SERVICE_QUOTATION");

// Null becomes an empty string, so stored NULLs show as blank fields.
QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ServiceQuotationScreenState::ServiceQuotationScreenState(QObject* parent)
    : ServiceScreenState(ServiceDocumentKind::Quotation, kServiceQuotation, parent)
{
    // Shown until the first load puts the database's next number in its place; if that load fails,
    // this text stays.
    _document.setNumberPreview(QStringLiteral("SQ/26-27/0001"));
}

void ServiceQuotationScreenState::_bootstrapServiceQuotationEngine()
{
    // The first false skips the job cards, since a quotation names its customer directly. The
    // second lets the next free number replace the one shown.
    loadCompany(false, false);
}

// The code goes into the document, where the save reads it; the joined text, such as "1204 | " and
// then the name, is for display only.
void ServiceQuotationScreenState::selectCustomer(const QVariantMap& account)
{
    const QVariant code = account.value(QStringLiteral("code"));
    _document.setCustomerCode(code.toInt());
    _customerText = text(code) + QStringLiteral(" | ") + text(account.value(QStringLiteral("name")));
    emit changed();
}

// Returns true only when the database work went through. Every other way out returns false and
// leaves the entered data as it was.
bool ServiceQuotationScreenState::_commitServiceQuotationTransaction()
{
    // Refused without a message while a load or save is running, so a second request cannot start
    // another save.
    if (isLoading())
        return false;
    // Worked out once and used for every figure below, so the stored discount, taxes and grand
    // total belong to the same calculation.
    const ServiceTotals totals = _document.totals();
    const std::optional<int> customer = _document.customerCode();
    if (!customer || _document.lines().isEmpty()) {
        userReport().warning(refusal);
        return false;
    }
    setLoading(true);
    bool saved = false;
    try {
        JobQueries::ServiceDocumentFields fields;
        fields.partyCode = *customer;
        // The day is the chosen posting date and the time is the moment of saving: 5 March saved
        // at 14:30 is stored as 5 March, 14:30. An update takes a new time as well.
        fields.voucherDate = QDateTime(_document.postingDate(), QTime::currentTime());
        fields.lines = ServiceLine::rows(_document.lines());
        fields.discountType = _document.discountType();
        fields.discountPercent = totals.discountPercent;
        fields.discountAmount = totals.discount;
        fields.tax = {totals.cgst, totals.sgst, totals.igst, totals.vat};
        fields.grandTotal = totals.grandTotal;
        fields.refDocNumber = _refDocNumber.trimmed();
        // ISO form, such as 2026-03-05, or an empty string when no date was picked.
        fields.refDocDate = _refDocDate ? _refDocDate->toString(Qt::ISODate) : QString();
        fields.contactPerson = _contactPerson.trimmed();
        fields.contactNumber = _contactNumber.trimmed();
        // " 30 " is trimmed and stored as 30; text that readWhole() cannot read is stored as 0.
        fields.validityDays = int(NumberText::readWhole(_validityText.trimmed()).value_or(0));
        fields.taxEnabled = _document.companyTaxEnabled();
        fields.narration = _document.narration().trimmed();
        // The saved id alone chooses the path. With an id the stored quotation is updated and
        // keeps its number; without one a new quotation is inserted.
        if (const auto id = _document.savedId()) {
            JobQueries::updateServiceQuotationTransaction(*id, fields);
            userReport().success(QStringLiteral("Service Quotation %1 successfully updated!").arg(_document.savedNumber()));
        } else {
            // The insert returns only the number, so the row's id is looked up afterwards. The
            // type is part of the condition because the number alone could match a voucher of
            // another type.
            const QString number = JobQueries::commitServiceQuotationTransaction(fields);
            const QVariant storedId = sql::scalar(DatabaseHelper::instance().database(),
                                            QStringLiteral("SELECT id FROM inventory_vouchers WHERE voucher_number = ? AND voucher_type = ? LIMIT 1"),
                                            {number, kServiceQuotation});
            // Records on the document the tax setting it was saved with.
            _document.setDocumentTaxFlag(_document.companyTaxEnabled());
            // From here on the document has its id, so the next save takes the update path and
            // does not insert a second quotation.
            _document.setSaved(storedId.isNull() ? std::nullopt : std::optional<qint64>(storedId.toLongLong()), number);
            _document.setNumberPreview(number);
            userReport().success(QStringLiteral("Service Quotation %1 successfully saved!").arg(number));
        }
        saved = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Transaction Interruption: ") + AppUtils::errorText(error));
    }
    // Placed after the catch so that the busy flag is cleared on success and on failure alike;
    // otherwise every later save would be refused.
    setLoading(false);
    return saved;
}

void ServiceQuotationScreenState::_handlePrintQuotation(const QString& voucherNumber)
{
    // The first prefix is for the debug console, the second for the message the user sees.
    printStored(voucherNumber, QStringLiteral("Service Quotation PDF generation failed: "), QStringLiteral("Unable to open Quotation: "));
}

void ServiceQuotationScreenState::startNew()
{
    _document.newDocument();
    _customerText = customerPrompt;
    clearReferences();
    _contactPerson.clear();
    _contactNumber.clear();
    _validityText.clear();
    // Clearing the fields above sends no signal, so the emptied form is announced here, before the
    // load starts.
    emit changed();
    _bootstrapServiceQuotationEngine();
}

// The stored quotation is read completely before the form is touched, so a failed read leaves the
// current document in place.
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
    return loaded;
}

void ServiceQuotationScreenState::_populateServiceQuotation(qint64 quotationId, const QVariantMap& header,
                                                            const QList<QVariantMap>& lines)
{
    // Two readings of the same header: figure() gives a number for the totals, stored() gives text
    // for the discount setters, with "0.0" for NULL.
    const auto figure = [&header](const char* key) { return NumberText::lenient(header.value(QLatin1String(key))); };
    const auto stored = [&header](const char* key) {
        const QVariant value = header.value(QLatin1String(key));
        return value.isNull() ? QStringLiteral("0.0") : NumberText::real(NumberText::lenient(value));
    };

    // The discount and lines first: a change of them drops stored figures, which come last.
    const QVariant discountType = header.value(QStringLiteral("discount_type"));
    _document.setDiscountType(discountType.isNull() ? QStringLiteral("PERCENT") : discountType.toString());
    _document.setDiscountPercentText(stored("discount_percent"));
    _document.setDiscountAmountText(stored("discount_amount"));
    QList<ServiceLine> serviceLines;
    for (const QVariantMap& row : lines)
        serviceLines << ServiceLine::fromRow(row);
    _document.setLines(serviceLines);

    ServiceTotals totals;
    totals.cgst = figure("cgst_total");
    totals.sgst = figure("sgst_total");
    totals.igst = figure("igst_total");
    totals.vat = figure("vat_total");
    // Only the total tax is added up here: CGST 90 and SGST 90 with no IGST or VAT give 180. The
    // grand total is taken as stored and not calculated again.
    totals.totalTax = totals.cgst + totals.sgst + totals.igst + totals.vat;
    totals.grandTotal = figure("total_amount");
    // A stored flag of 1 means taxed and any other number untaxed. Without a flag the amounts
    // decide: a total tax of 180 gives true, while 0 leaves the flag unset because it does not
    // show which setting applied.
    const QVariant taxFlag = header.value(QStringLiteral("tax_enabled_at_creation"));
    if (!taxFlag.isNull())
        _document.setDocumentTaxFlag(NumberText::lenient(taxFlag) == 1);
    else
        _document.setDocumentTaxFlag(totals.totalTax > 0 ? std::optional<bool>(true) : std::nullopt);

    const QString number = text(header.value(QStringLiteral("voucher_number")));
    _document.setSaved(quotationId, number);
    _document.setNumberPreview(number);
    // A date that cannot be read is no reason to refuse the quotation; the document then keeps the
    // posting date it already had.
    try {
        _document.setPostingDate(AppDate::parse(header.value(QStringLiteral("voucher_date"))));
    } catch (const std::exception&) {
    }
    const QVariant party = header.value(QStringLiteral("party_code"));
    // A NULL party leaves the document without a customer, so a save is refused until one is
    // picked.
    _document.setCustomerCode(party.isNull() ? std::nullopt : std::optional<int>(party.toInt()));
    const QVariant name = header.value(QStringLiteral("party_name"));
    _customerText = text(party) + QStringLiteral(" | ") + (name.isNull() ? QStringLiteral("Customer") : name.toString());
    _document.setNarration(text(header.value(QStringLiteral("narration"))));
    _refDocNumber = text(header.value(QStringLiteral("ref_doc_number")));
    takeStoredRefDocDate(header.value(QStringLiteral("ref_doc_date")));
    _contactPerson = text(header.value(QStringLiteral("contact_person")));
    _contactNumber = text(header.value(QStringLiteral("contact_number")));
    _validityText = text(header.value(QStringLiteral("validity_days")));
    _document.setStoredTotals(totals);
    emit changed();
}
