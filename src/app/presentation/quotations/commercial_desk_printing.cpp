/*
 * Builds print records from two sources through one shared filler. The desk's current contents are
 * first put into the stored-document shape, while PRINT reads the saved document again and uses
 * that. The filler adds the customer's contact details and copies the lines, and the quotation or
 * delivery-order service then turns the record into a PDF. PRINT needs a document id, and each of
 * its failures is reported to the user before it returns nothing.
 */
#include "presentation/quotations/commercial_desk_state.h"

#include "core/app_exception.h"
#include "core/document_file_name.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"
#include "presentation/framework/app_utils.h"
#include "services/trading_print_services.h"

// PRINT of a quotation or delivery-order desk, and the print records of what it holds.

template <typename Record>
void CommercialDeskState::fillRecord(Record& record, const StoredDocument& document, double discountPercent,
                                     double discountAmount) const
{
    record.voucherNumber = document.voucherNumber;
    record.voucherDate = document.voucherDate;
    record.partyCode = document.partyCode.value_or(0);
    record.customerName = document.partyCode ? document.partyName : _kind.customerPrompt;
    // Address, phone, tax number and email come from the customer's account, looked up by code,
    // not from the document. A reprint therefore follows the account, while the name is the
    // document's own.
    const std::optional<QVariantMap> account = customerAccount(document.partyCode);
    const auto contact = [&](const char* key, const QString& none) {
        return account ? filledTextOr(account->value(QLatin1String(key)), none) : none;
    };
    record.address = contact("address", QStringLiteral("Address not specified"));
    // A contact the account leaves blank is left out of the print, as the print leaves out any blank contact.
    record.phone = contact("phone", QString());
    record.taxNumber = contact("gstin", QString());
    record.email = contact("email", QString());
    record.narration = document.narration;
    // A document without a tax regime of its own takes the one the desk has now.
    record.taxRegime = document.taxRegime.value_or(taxRegime());
    record.taxEnabled = document.taxEnabled;
    record.discountType = document.discountType;
    record.discountPercent = discountPercent;
    record.discountAmount = discountAmount;
    record.referenceDocumentNumber = document.refDocNumber;
    record.placeOfSupply = document.partyState;
    for (const DocumentLine& line : document.lines) {
        // The element type is taken from the record's own list, which lets one template fill both
        // quotation and delivery-order lines.
        typename decltype(record.lines)::value_type item;
        // Id 0 marks a line without a product; the item's productId then keeps its default.
        if (line.productId != 0)
            item.productId = line.productId;
        item.name = line.name;
        item.rate = line.price;
        item.quantity = line.quantity;
        item.unit = line.unit.isEmpty() ? QStringLiteral("PCS") : line.unit;
        item.taxPercent = line.taxPercent;
        // The line's part of the document discount; the whole amount is already in the record
        // above.
        item.discountAmount = line.discountShare;
        record.lines << item;
    }
}

// Gives the desk's contents, unsaved edits included, the shape of a stored document so that
// fillRecord can read either.
DocumentDeskCore::StoredDocument CommercialDeskState::deskDocument() const
{
    StoredDocument document;
    document.voucherNumber = voucherNumber();
    document.voucherDate = voucherDate();
    document.partyCode = selectedPartyCode();
    document.partyName = customerLabel();
    document.partyState = partyState();
    document.refDocNumber = refDocNumber();
    document.narration = narration();
    document.discountType = discountType();
    document.lines = lines();
    document.taxEnabled = isTaxEnabled();
    document.taxRegime = taxRegime();
    return document;
}

CommercialQuotation CommercialDeskState::quotationRecord() const
{
    CommercialQuotation record;
    // The percent is typed text: blanks around it are trimmed, and text that is not a number
    // counts as 0. The amount is calculated from the desk, not read from storage.
    fillRecord(record, deskDocument(), NumberText::read(discountPercentText().trimmed()).value_or(0), _calculateDiscountAmount());
    record.validUntil = _validUntil;
    return record;
}

DeliveryOrder CommercialDeskState::deliveryOrderRecord() const
{
    DeliveryOrder record;
    fillRecord(record, deskDocument(), NumberText::read(discountPercentText().trimmed()).value_or(0), _calculateDiscountAmount());
    return record;
}

QString CommercialDeskState::printFileName() const
{
    return documentFileName(_kind.filePrefix, voucherNumber());
}

std::optional<QByteArray> CommercialDeskState::printDocument()
{
    if (!_editingDocumentId) {
        userReport().error(_kind.printGuard);
        return std::nullopt;
    }
    // What is stored is printed, read again: edits made since the save or the reopen are not on the paper.
    const QString failed = _kind.printFailed + QStringLiteral("\n");
    // Declared outside the try because the record is built after it, once every read has
    // succeeded.
    StoredRows rows;
    StoredDocument stored;
    double percent = 0;
    double amount = 0;
    QDateTime validUntil;
    try {
        rows = readStored(*_editingDocumentId, _kind.notStored);
        // A stored figure or date that cannot be read is not printed as 0 or today: the print is refused naming it.
        stored = storedDocument(rows.header, rows.lines);
        // Names the document in the message when a discount figure cannot be read, for example
        // "Delivery Order " followed by its number.
        const QString named = (_kind.isQuotation ? QStringLiteral("Quotation ") : QStringLiteral("Delivery Order ")) + stored.voucherNumber;
        percent = StoredFigure::required(rows.header.value(QStringLiteral("discount_percent")), named, QStringLiteral("discount percent"));
        amount = StoredFigure::required(rows.header.value(QStringLiteral("discount_amount")), named, QStringLiteral("discount"));
        // Only shown: one not stored or no date prints as none.
        if (_kind.isQuotation)
            validUntil = storedMoment(rows.header.value(QStringLiteral("valid_until")));
    } catch (const std::exception& error) {
        userReport().error(failed + AppUtils::errorText(error));
        return std::nullopt;
    }
    std::optional<QByteArray> pdf;
    // Each service lives only within its branch, so its failure text is copied out here for the
    // shared report below.
    QString failure;
    if (_kind.isQuotation) {
        CommercialQuotation record;
        fillRecord(record, stored, percent, amount);
        record.validUntil = validUntil;
        QuotationPrintService service;
        pdf = service.printCommercialQuotation(record);
        failure = service.failure();
    } else {
        DeliveryOrder record;
        fillRecord(record, stored, percent, amount);
        DeliveryOrderPrintService service;
        pdf = service.printCommercialDeliveryOrder(record);
        failure = service.failure();
    }
    if (!pdf)
        userReport().error(failed + failure);
    return pdf;
}
