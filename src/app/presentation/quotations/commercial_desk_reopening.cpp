#include "presentation/quotations/commercial_desk_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"
#include "presentation/framework/app_utils.h"

#include <QDebug>
#include <QScopeGuard>
#include <utility>

// A stored document onto the desk: OPEN (the document itself, for editing) and, on delivery orders, IMPORT QUOTE
// (a quotation copied into a new order).

namespace {

// How a refusal names a stored document: "Quotation QT/26-27/0001", "Delivery Order DO/26-27/0004".
QString documentNamed(const QVariantMap& header)
{
    const bool quotation = textOr(header, "voucher_type") == QLatin1String("QUOTATION");
    return (quotation ? QStringLiteral("Quotation ") : QStringLiteral("Delivery Order ")) + textOr(header, "voucher_number");
}

// A stored line as the desk holds it. The quantity keeps its fraction, so that an update stores what was saved. A
// figure the line does not hold in a readable form is refused naming the line, never taken as 0.
DocumentLine storedLine(const QVariantMap& row, int place, const QString& document)
{
    DocumentLine line;
    line.productId = row.value(QStringLiteral("product_id")).toLongLong();
    line.name = textOr(row, "item_name");
    const StoredFigure::Row figure(row, StoredFigure::line(place, line.name, document));
    line.quantity = figure("quantity", QStringLiteral("quantity"));
    line.price = figure("rate", QStringLiteral("rate"));
    line.taxPercent = figure("tax_rate", QStringLiteral("tax rate"));
    line.unit = textOr(row, "product_unit");
    line.discountShare = figure("discount_amount", QStringLiteral("discount"));
    return line;
}

// The tax a stored header carries: its four components added.
double storedTax(const QVariantMap& header)
{
    double tax = 0;
    const QString document = documentNamed(header);
    for (const auto& [component, what] : {std::pair{"cgst_total", "CGST total"}, std::pair{"sgst_total", "SGST total"},
                                          std::pair{"igst_total", "IGST total"}, std::pair{"vat_total", "VAT total"}})
        tax += StoredFigure::required(header.value(QLatin1String(component)), document, QLatin1String(what));
    return tax;
}

// A stored date the document needs (its date): refused when it cannot be read, never
// taken as today.
QDateTime requiredMoment(const QVariantMap& header, const char* key, const QString& what)
{
    const QVariant value = header.value(QLatin1String(key));
    QDateTime moment;
    try {
        moment = AppDate::parse(value).startOfDay();
    } catch (const std::exception&) {
    }
    if (!moment.isValid())
        throw AppException(QStringLiteral("%1: the stored %2 %3 cannot be read.")
                               .arg(documentNamed(header), what,
                                    value.isNull() ? QStringLiteral("(none)") : QLatin1Char('"') + value.toString() + QLatin1Char('"')));
    return moment;
}

// What a document shown from a stored one takes over as it was stored: the narration, the discount and the lines.
void takeStoredTerms(DocumentDeskCore::StoredDocument& document, const QVariantMap& header, const QList<QVariantMap>& lines,
                     const CompanyCurrency& currency)
{
    const QString named = documentNamed(header);
    document.narration = textOr(header, "narration");
    document.discountType = filledTextOr(header.value(QStringLiteral("discount_type")), QStringLiteral("NONE"));
    // A stored percentage as the discount field shows it (10 as "10.0").
    document.discountPercentText =
        NumberText::real(StoredFigure::required(header.value(QStringLiteral("discount_percent")), named, QStringLiteral("discount percent")));
    document.discountAmountText =
        currency.figure(StoredFigure::required(header.value(QStringLiteral("discount_amount")), named, QStringLiteral("discount")));
    for (int i = 0; i < lines.size(); ++i)
        document.lines << storedLine(lines.at(i), i + 1, named);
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
    stored.grandTotal = StoredFigure::required(header.value(QStringLiteral("total_amount")), documentNamed(header), QStringLiteral("total"));
    return stored;
}

void CommercialDeskState::setHistoricalSnapshot(const QVariantMap& header)
{
    const StoredTotals totals = snapshotTotals(header); // refused before anything of it is taken
    _historicalSnapshot = header;
    setStoredTotals(totals);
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
    // Only whether any tax was charged: the figures themselves are read, or refused, with the totals.
    for (const char* component : {"cgst_total", "sgst_total", "igst_total", "vat_total"})
        if (NumberText::stored(header.value(QLatin1String(component))).value_or(0) > 0)
            return true;
    return false;
}

DocumentDeskCore::StoredDocument CommercialDeskState::storedDocument(const QVariantMap& row, const QList<QVariantMap>& rows) const
{
    StoredDocument document;
    document.voucherNumber = textOr(row, "voucher_number");
    document.voucherDate = requiredMoment(row, "voucher_date", QStringLiteral("date"));
    const QVariant party = row.value(QStringLiteral("party_code"));
    if (!party.isNull())
        document.partyCode = party.toInt();
    document.partyName = filledTextOr(row.value(QStringLiteral("party_name")), QStringLiteral("Linked Customer Account"));
    // The customer's state splits the tax of the next save as it split this one.
    if (const std::optional<QVariantMap> account = customerAccount(document.partyCode))
        document.partyState = textOr(*account, "state_region");
    document.refDocNumber = textOr(row, "ref_doc_number");
    // A reference date that is not stored, or is no date, is not taken as today.
    document.refDocDate = storedMoment(row.value(QStringLiteral("ref_doc_date")));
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
    StoredDocument document;
    QDateTime validUntil;
    StoredTotals totals;
    try {
        stored = readStored(id, _kind.notFound);
        document = storedDocument(stored.header, stored.lines);
        // A valid-until date is only shown: one that is not stored (older files have none) or cannot be read is shown
        // as "—" and kept as it is stored, never taken as today.
        validUntil = storedMoment(stored.header.value(QStringLiteral("valid_until")));
        totals = snapshotTotals(stored.header);
    } catch (const std::exception& error) {
        // The desk keeps what it holds; the person is told why the picked document did not come.
        qWarning().noquote() << QStringLiteral("❌ Loading edit target collapsed: ") + AppUtils::errorText(error);
        userReport().error(_kind.openFailed + QLatin1Char('\n') + AppUtils::errorText(error));
        return false;
    }
    const QVariantMap& row = stored.header;

    _editingDocumentId = id;
    _isEditingExisting = _kind.isQuotation;
    _saving = false;
    _validUntil = validUntil;
    _unreadValidUntil = validUntil.isValid() ? QVariant() : row.value(QStringLiteral("valid_until"));
    const QVariant reference = row.value(QStringLiteral("ref_doc_date"));
    _unreadReferenceDate = document.refDocDate.isValid() || reference.toString().trimmed().isEmpty() ? QVariant() : reference;
    if (!_kind.isQuotation) {
        const QVariant parent = row.value(QStringLiteral("parent_voucher_id"));
        _importedQuotationId = parent.isNull() ? std::nullopt : std::optional<qint64>(parent.toLongLong());
    }
    showFromStored(document, row, false); // OPEN is for editing: the next save rewrites the document
    _historicalSnapshot = row;
    setStoredTotals(totals);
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
    StoredDocument document; // shown as a new, unsaved delivery order
    try {
        quotation = CommercialDocuments::quotationForImport(quotationId, *selectedPartyCode());
        // A figure the quotation does not hold in a readable form is refused naming its line: nothing comes in.
        takeStoredTerms(document, quotation.header, quotation.lines, currency());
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
    _unreadValidUntil.clear();
    _unreadReferenceDate.clear();

    document.voucherDate = now;
    document.partyCode = selectedPartyCode();
    document.partyName = filledTextOr(row.value(QStringLiteral("party_name")), selectedPartyName());
    document.partyState = partyState();
    document.refDocNumber = textOr(row, "voucher_number");
    document.refDocDate = storedMoment(row.value(QStringLiteral("voucher_date")));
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
