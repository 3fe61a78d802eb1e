/*
 * Turns the document on the desk into a stored one. saveDocument runs its refusals first, then
 * works out the figures, fills a header and its items, passes them to CommercialDocuments::save
 * and takes back the id and number. The two setters before it fix which document is being edited
 * and which quotation an order comes from, and saveDocument reads both to choose between an update
 * and a new document. Failures are reported to the user and returned as false.
 */
#include "presentation/quotations/commercial_desk_state.h"

#include "core/tax_accounting_engine.h"

#include <QDebug>
#include <QScopeGuard>

// SAVE / UPDATE of a quotation or delivery-order desk.

namespace {

// A typed field as stored: trimmed, empty text (never NULL) when blank.
QString stored(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("") : trimmed;
}

// The time of day is dropped: 5 April 2026, 14:30 becomes "2026-04-05".
QString isoDay(const QDateTime& moment)
{
    return moment.date().toString(Qt::ISODate);
}

} // namespace

// _isEditingExisting is raised for quotations only; for a delivery order the id alone marks an
// update.
void CommercialDeskState::setEditingDocument(qint64 id, const QString& number)
{
    _editingDocumentId = id;
    _isEditingExisting = _kind.isQuotation;
    setVoucherNumber(number);
    setSaved(false);
}

void CommercialDeskState::setImportedQuotation(std::optional<qint64> id)
{
    _importedQuotationId = id;
    setSaved(false);
}

bool CommercialDeskState::saveDocument()
{
    // This refusal is silent, while the three after it tell the user why. All of them come before
    // setLoading, so a refused save never shows the progress page.
    if (!canSave())
        return false;
    if (!yearRefusal().isEmpty()) {
        userReport().error(yearRefusal());
        return false;
    }
    if (!selectedPartyCode()) {
        userReport().report(_kind.noCustomerType, _kind.noCustomer);
        return false;
    }
    if (lines().isEmpty()) {
        userReport().error(_kind.emptyDocument);
        return false;
    }
    // An id alone does not make a quotation an update; it must also be open for editing. With an
    // id and _isEditingExisting false, a quotation counts as new, a delivery order as an update.
    const bool update = _editingDocumentId && (_isEditingExisting || !_kind.isQuotation);
    _saving = true;
    setLoading(true);
    // Runs on success and on failure alike. _saving is cleared first, so whatever
    // setLoading(false) sets off already sees the save as finished.
    const auto finished = qScopeGuard([this] {
        _saving = false;
        setLoading(false);
    });
    try {
        companyTaxPlace(); // refused with the reason when the company's regime or state cannot be read
        // Header totals and line shares come from this one calculation, so they belong to the same
        // figures.
        const QVariantMap figures = engineTotals();
        const double tax = figures.value(QStringLiteral("tax")).toDouble();
        CommercialDocuments::Document document;
        Posting::VoucherRow& header = document.header;
        header.voucherType = _kind.voucherType;
        header.partyCode = *selectedPartyCode();
        header.voucherDate = isoDay(voucherDate());
        header.totalAmount = figures.value(QStringLiteral("grand_total")).toDouble();
        header.paymentMode = QStringLiteral("CREDIT");
        header.direction = QStringLiteral("OUTWARD");
        header.taxRegime = taxRegime();
        header.tax = TaxAccountingEngine::computeBreakdown(isInterState(), taxRegime(), tax, decimalPlaces());
        // The link to the quotation is written on updates too, whereas importedQuotationId further
        // down is set for new orders only.
        if (!_kind.isQuotation && _importedQuotationId)
            header.parentVoucherId = *_importedQuotationId;
        header.taxEnabledAtCreation = isTaxEnabled() ? 1 : 0;
        header.discountType = discountType();
        header.discountPercent = figures.value(QStringLiteral("discount_percent")).toDouble();
        header.discountAmount = figures.value(QStringLiteral("discount_amount")).toDouble();
        // A date the reopened document stores in a form that cannot be read goes back as it is stored.
        header.validUntil = _validUntil.isValid() ? QVariant(isoDay(_validUntil)) : _unreadValidUntil;
        header.narration = stored(narration());
        header.refDocNumber = stored(refDocNumber());
        if (refDocDate().isValid())
            header.refDocDate = isoDay(refDocDate());
        else if (referenceDateUnread())
            header.refDocDate = _unreadReferenceDate;
        header.contactPerson = stored(_contactPerson);
        header.contactNumber = stored(_contactNumber);

        // Shares are matched to lines by position, so both lists must keep the same order. A line
        // without a share is stored with 0 tax and 0 discount.
        const QVariantList shares = figures.value(QStringLiteral("lines")).toList();
        for (int i = 0; i < lines().size(); ++i) {
            const DocumentLine& line = lines()[i];
            const QVariantMap share = i < shares.size() ? shares[i].toMap() : QVariantMap();
            Posting::StockItem item;
            item.productId = line.productId;
            item.itemName = line.name;
            item.quantity = line.quantity;
            item.rate = line.price;
            item.stockMultiplier = 0;
            item.taxRate = line.taxPercent;
            item.taxAmount = share.value(QStringLiteral("tax_amount"), 0.0).toDouble();
            item.discountAmount = share.value(QStringLiteral("discount_amount"), 0.0).toDouble();
            document.items << item;
        }
        if (update)
            document.updateId = _editingDocumentId;
        else if (!_kind.isQuotation)
            document.importedQuotationId = _importedQuotationId;
        document.notFoundMessage = _kind.notFound;

        const CommercialDocuments::Saved saved = CommercialDocuments::save(document);
        if (!_editingDocumentId)
            _editingDocumentId = saved.id;
        // The number shown until now may have been a preview; the one given by the save replaces
        // it.
        setVoucherNumber(saved.number);
        setSaved(true);
        userReport().success(update ? _kind.updatedMessage : _kind.savedMessage);
        return true;
    } catch (const std::exception& error) {
        // The id and number are taken over only after save() returns, so a failure leaves both as
        // they were and the save can be tried again.
        const QString message = QString::fromUtf8(error.what());
        qWarning().noquote() << QStringLiteral("❌ Save routine collapsed: ") + message;
        userReport().error(_kind.saveFailed + QLatin1Char('\n') + message);
        return false;
    }
}
