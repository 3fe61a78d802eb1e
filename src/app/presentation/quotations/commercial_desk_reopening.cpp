#include "presentation/quotations/commercial_desk_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/number_text.h"
#include "core/stored_text.h"
#include "presentation/framework/app_utils.h"

#include <QDebug>
#include <QScopeGuard>

// A stored document onto the desk: OPEN (the document itself, for editing) and, on delivery orders, IMPORT QUOTE
// (a quotation copied into a new order).

namespace {

// A stored line as the desk holds it. The quantity keeps its fraction, so that an update stores what was saved.
DocumentLine storedLine(const QVariantMap& row)
{
    DocumentLine line;
    line.productId = row.value(QStringLiteral("product_id")).toLongLong();
    line.name = textOr(row, "item_name");
    line.quantity = NumberText::lenient(row.value(QStringLiteral("quantity")));
    line.price = NumberText::lenient(row.value(QStringLiteral("rate")));
    line.taxPercent = NumberText::lenient(row.value(QStringLiteral("tax_rate")));
    line.unit = filledTextOr(row.value(QStringLiteral("product_unit")), QStringLiteral("PCS"));
    line.discountShare = NumberText::lenient(row.value(QStringLiteral("discount_amount")));
    return line;
}

// The tax a stored header carries: its four components added.
double storedTax(const QVariantMap& header)
{
    double tax = 0;
    for (const char* component : {"cgst_total", "sgst_total", "igst_total", "vat_total"})
        tax += NumberText::lenient(header.value(QLatin1String(component)));
    return tax;
}

// What a document shown from a stored one takes over as it was stored: the narration, the discount and the lines.
// A stored percentage as the discount field shows it (10 as "10.0").
QString storedPercentText(const QVariant& value)
{
    return NumberText::real(NumberText::lenient(value));
}

void takeStoredTerms(DocumentDeskCore::StoredDocument& document, const QVariantMap& header, const QList<QVariantMap>& lines,
                     const CompanyCurrency& currency)
{
    document.narration = textOr(header, "narration");
    document.discountType = filledTextOr(header.value(QStringLiteral("discount_type")), QStringLiteral("NONE"));
    document.discountPercentText = storedPercentText(header.value(QStringLiteral("discount_percent")));
    document.discountAmountText = currency.figure(NumberText::lenient(header.value(QStringLiteral("discount_amount"))));
    for (const QVariantMap& line : lines)
        document.lines << storedLine(line);
}

} // namespace

QDateTime CommercialDeskState::storedMoment(const QVariant& value)
{
    try {
        return AppDate::parse(value).startOfDay();
    } catch (const std::exception&) {
        return {};
    }
}

CommercialDeskState::StoredRows CommercialDeskState::readStored(qint64 id, const QString& missing) const
{
    StoredRows stored;
    std::optional<QVariantMap> header = CommercialDocuments::header(id, _kind.voucherType);
    if (!header)
        throw AppException(missing);
    stored.header = std::move(*header);
    stored.lines = CommercialDocuments::lines(id);
    return stored;
}

DocumentDeskCore::StoredTotals CommercialDeskState::snapshotTotals(const QVariantMap& header) const
{
    StoredTotals stored;
    stored.tax = storedTax(header);
    const QVariant total = header.value(QStringLiteral("total_amount"));
    if (total.isNull()) {
        double gross = 0;
        for (const DocumentLine& line : lines())
            gross += line.gross();
        stored.grandTotal = gross - NumberText::lenient(header.value(QStringLiteral("discount_amount"))) + stored.tax;
    } else {
        stored.grandTotal = NumberText::lenient(total);
    }
    return stored;
}

void CommercialDeskState::setHistoricalSnapshot(const QVariantMap& header)
{
    _historicalSnapshot = header;
    setStoredTotals(snapshotTotals(header));
}

DocumentHistoryOptions CommercialDeskState::historyOptions() const
{
    DocumentHistoryOptions options;
    options.voucherType = _kind.voucherType;
    options.documentVouchers = true;
    options.title = _kind.historyTitle;
    options.emptyMessage = _kind.noHistory;
    options.emptyReport = ToastType::error;
    options.numberCaption = _kind.numberCaption;
    options.dateCaption = QStringLiteral("Date");
    options.partyCaption = QStringLiteral("Customer");
    options.conversionStatus = true;
    options.noPartyName = QStringLiteral("Customer");
    return options;
}

bool CommercialDeskState::_readSavedTaxEnabled(const QVariantMap& header)
{
    const QVariant flag = header.value(QStringLiteral("tax_enabled_at_creation"));
    if (!flag.isNull() && flag.isValid()) {
        const QString written = flag.toString().trimmed();
        if (flag.typeId() == QMetaType::QString)
            return written == QLatin1String("1") || written.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return qint64(flag.toDouble()) == 1;
    }
    return storedTax(header) > 0;
}

DocumentDeskCore::StoredDocument CommercialDeskState::storedDocument(const QVariantMap& row, const QList<QVariantMap>& rows) const
{
    StoredDocument document;
    document.voucherNumber = textOr(row, "voucher_number");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime date = storedMoment(row.value(QStringLiteral("voucher_date")));
    document.voucherDate = date.isValid() ? date : now;
    const QVariant party = row.value(QStringLiteral("party_code"));
    if (!party.isNull())
        document.partyCode = party.toInt();
    document.partyName = filledTextOr(row.value(QStringLiteral("party_name")), QStringLiteral("Linked Customer Account"));
    // The customer's state splits the tax of the next save as it split this one.
    if (const std::optional<QVariantMap> account = customerAccount(document.partyCode))
        document.partyState = textOr(*account, "state_region");
    document.refDocNumber = textOr(row, "ref_doc_number");
    const QDateTime reference = storedMoment(row.value(QStringLiteral("ref_doc_date")));
    document.refDocDate = reference.isValid() ? reference : (_kind.isQuotation ? now : QDateTime());
    takeStoredTerms(document, row, rows, currency());
    document.taxEnabled = _readSavedTaxEnabled(row);
    if (!row.value(QStringLiteral("tax_regime")).isNull())
        document.taxRegime = textOr(row, "tax_regime");
    return document;
}

void CommercialDeskState::showFromStored(const StoredDocument& document, const QVariantMap& header, bool imported)
{
    _contactPerson = textOr(header, "contact_person");
    _contactNumber = textOr(header, "contact_number");
    if (imported) {
        showImportedDocument(document);
        return;
    }
    showStoredDocument(document);
    setSaved(false); // the desk is open for editing: SAVE writes it
}

bool CommercialDeskState::reopenDocument(qint64 id)
{
    setLoading(true);
    const auto finished = qScopeGuard([this] { setLoading(false); });
    StoredRows stored;
    try {
        stored = readStored(id, _kind.notFound);
    } catch (const std::exception& error) {
        // The desk keeps what it holds; the person is told why the picked document did not come.
        qWarning().noquote() << QStringLiteral("❌ Loading edit target collapsed: ") + AppUtils::errorText(error);
        userReport().error(_kind.openFailed + QLatin1Char('\n') + AppUtils::errorText(error));
        return false;
    }
    const QVariantMap& row = stored.header;
    const StoredDocument document = storedDocument(row, stored.lines);

    _editingDocumentId = id;
    _isEditingExisting = _kind.isQuotation;
    _saving = false;
    const QDateTime validUntil = storedMoment(row.value(QStringLiteral("valid_until")));
    _validUntil = validUntil.isValid() ? validUntil : QDateTime::currentDateTime();
    if (!_kind.isQuotation) {
        const QVariant parent = row.value(QStringLiteral("parent_voucher_id"));
        _importedQuotationId = parent.isNull() ? std::nullopt : std::optional<qint64>(parent.toLongLong());
    }
    showFromStored(document, row, false); // OPEN is for editing: the next save rewrites the document
    setHistoricalSnapshot(row);
    return true;
}

// ---- Quotation import ---------------------------------------------------------------------------------------

QList<QVariantMap> CommercialDeskState::quotationsToImport(const std::optional<CommercialDocuments::QuotationSearch>& search) const
{
    if (!selectedPartyCode())
        return {};
    return CommercialDocuments::openQuotations(*selectedPartyCode(), search);
}

bool CommercialDeskState::_importQuotationToDeliveryOrder(qint64 quotationId)
{
    if (!selectedPartyCode()) {
        userReport().error(QStringLiteral("Please select the customer before importing a quotation."));
        return false;
    }
    setLoading(true);
    const auto finished = qScopeGuard([this] { setLoading(false); });
    CommercialDocuments::QuotationForImport quotation;
    try {
        quotation = CommercialDocuments::quotationForImport(quotationId, *selectedPartyCode());
    } catch (const std::exception& error) {
        const QString message = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("❌ Quotation import failed: ") + message;
        userReport().error(QStringLiteral("Unable to import quotation.\n") + message);
        return false;
    }
    const QVariantMap& row = quotation.header;
    const QDateTime now = QDateTime::currentDateTime();
    _editingDocumentId.reset();
    _isEditingExisting = false;
    _historicalSnapshot.reset();
    _importedQuotationId = quotationId;
    _validUntil = now.addDays(30);

    StoredDocument document; // shown as a new, unsaved delivery order
    document.voucherDate = now;
    document.partyCode = selectedPartyCode();
    document.partyName = filledTextOr(row.value(QStringLiteral("party_name")), selectedPartyName());
    document.partyState = partyState();
    document.refDocNumber = textOr(row, "voucher_number");
    document.refDocDate = storedMoment(row.value(QStringLiteral("voucher_date")));
    takeStoredTerms(document, row, quotation.lines, currency());
    document.taxEnabled = isTaxEnabled(); // the desk's tax choice, not the quotation's
    document.taxRegime = taxRegime();
    showFromStored(document, row, true);
    setStoredTotals(std::nullopt); // the order's figures are worked out afresh from the copied lines
    try {
        setVoucherNumber(readNumberPreview());
    } catch (const std::exception& error) {
        // The quotation is on the desk as the person asked; only the number shown for it is missing, and the
        // message says so rather than calling the import failed.
        setVoucherNumber(QString());
        userReport().error(QStringLiteral("Quotation %1 is on the desk as a new Delivery Order, but the next Delivery "
                                          "Order number could not be read, so none is shown.\n")
                               .arg(textOr(row, "voucher_number"))
                           + AppUtils::errorText(error));
        return true;
    }
    userReport().info(QStringLiteral("Quotation ") + textOr(row, "voucher_number") +
                      QStringLiteral(" imported. Review and save the Delivery Order."));
    return true;
}
