/*
 * Turns the id of a stored service voucher into PDF bytes in two stages that meet in DocumentData.
 * The fetch stage checks the header row, then fills the model from it, the party's account and the
 * service lines. The PDF stage adds the company profile, tax label and print configuration and
 * hands the whole to ServiceInvoicePdfHelper. Missing descriptive text gets a placeholder, while a
 * stored figure that cannot be read stops the print. Totals and line amounts are carried as stored
 * and are not recalculated here.
 */
#include "services/service_invoice_print_service.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/document_file_name.h"
#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_service_invoice_helper.h"
#include "data/company_file/sql.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"
#include "model/voucher_configuration_model.h"

namespace {

// A column missing from the map yields an invalid QVariant and an SQL NULL a null one; both count
// as absent. An empty, non-null text counts as present, so figureOr sends it to the strict reader
// instead of using its fallback.
bool present(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

// A stored value read as a real number; absent or unreadable gives the fallback.
double realOr(const QVariantMap& row, const char* key, double fallback)
{
    const QVariant value = row.value(QLatin1String(key));
    bool ok = false;
    // `ok` stays false when the value is absent, so absence and unreadable text both end in the
    // fallback: " 30 " gives 30, "abc" gives `fallback`.
    const double number = present(value) ? value.toString().trimmed().toDouble(&ok) : 0;
    return ok ? number : fallback;
}

// A stored figure of the print: one not stored prints as the layout's own (`absent`); one stored is read strictly and
// refused naming `row`'s place when it cannot be read.
double figureOr(const StoredFigure::Row& row, const QVariantMap& stored, const char* key, const QString& what, double absent)
{
    // `row` must wrap the same record as `stored`, because presence is tested on one and the value
    // is read through the other.
    return present(stored.value(QLatin1String(key))) ? row(key, what) : absent;
}

// The comparison is exact, so the caller passes the type already trimmed and in upper case.
bool isServiceDocument(const QString& type)
{
    return type == QLatin1String("SERVICE_INVOICE") || type == QLatin1String("SERVICE_QUOTATION") ||
           type == QLatin1String("SERVICE_DELIVERY_ORDER");
}

} // namespace

QString ServiceInvoicePrintService::fileName(const QString& voucherType, const QString& voucherNumber)
{
    // Normalized as in the fetch, so " service_quotation " still gets the quotation prefix. A type
    // that matches neither name below falls through to the invoice prefix.
    const QString type = voucherType.trimmed().toUpper();
    const QString prefix = type == QLatin1String("SERVICE_QUOTATION")        ? QStringLiteral("Service_Quotation_")
                           : type == QLatin1String("SERVICE_DELIVERY_ORDER") ? QStringLiteral("Service_Delivery_Order_")
                                                                             : QStringLiteral("Service_Invoice_");
    return documentFileName(prefix, voucherNumber);
}

// Refusals come in order: no such voucher, wrong kind, no party. Past these, a missing account is
// tolerated but an unreadable figure is not.
ServiceInvoicePrintService::DocumentData ServiceInvoicePrintService::fetchServiceDocumentData(qint64 documentId)
{
    const QSqlDatabase db = _database.database();
    const auto header = sql::row(db, QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ?"), {documentId});
    if (!header)
        throw AppException(QStringLiteral("Service document #%1 was not found.").arg(documentId));
    // Read before the checks below because their messages name the voucher by its number.
    const QString voucherNumber = textOr(*header, "voucher_number", QString());
    const QString type = textOr(*header, "voucher_type", QString()).trimmed().toUpper();
    if (!isServiceDocument(type))
        throw AppException(QStringLiteral("Voucher %1 is not a supported service document. Found: %2").arg(voucherNumber, type));

    const QVariant partyCode = header->value(QStringLiteral("party_code"));
    // Only an absent code is refused here; a code of 0 passes and goes on to the account lookup.
    if (!present(partyCode))
        throw AppException(QStringLiteral("Service document %1 has no party.").arg(voucherNumber));

    ServiceInvoice document;
    document.voucherNumber = textOr(*header, "voucher_number", QString());
    document.voucherDate = AppDate::parse(header->value(QStringLiteral("voucher_date"))).startOfDay();
    document.partyCode = partyCode.toLongLong();

    const auto account = sql::row(db, QStringLiteral("SELECT * FROM chart_of_accounts WHERE code = ?"),
                                  {document.partyCode});
    // Without an account the map is empty and the fallbacks below apply: party code 1042 prints as
    // "Account #1042".
    const QVariantMap party = account.value_or(QVariantMap());
    document.partyName = textOr(party, "name", QStringLiteral("Account #%1").arg(document.partyCode));
    document.address = textOr(party, "address", QStringLiteral("N/A"));
    // Tells two cases apart: an account without a tax number shows "N/A", while no account at all
    // leaves the field empty.
    document.taxNumber = account ? textOr(party, "gstin", QStringLiteral("N/A")) : QString();
    document.phone = textOr(party, "phone", QStringLiteral("Not Registered"));
    document.email = textOr(party, "email", QStringLiteral("Not entered"));

    document.paymentMode = textOr(*header, "payment_mode", QStringLiteral("CREDIT"));
    document.narration = textOr(*header, "narration", QString());
    document.referenceDocumentNumber = textOr(*header, "ref_doc_number", QString());
    document.referenceDocumentDate = textOr(*header, "ref_doc_date", QString());
    document.contactPerson = textOr(*header, "contact_person", QString());
    document.contactNumber = textOr(*header, "contact_number", QString());
    // Read leniently, unlike the money figures: an unreadable value becomes 0, and a fraction is
    // cut off, so 30.9 gives 30.
    document.validityDays = static_cast<int>(realOr(*header, "validity_days", 0));
    // A figure stored that cannot be read refuses the print naming the document and line, never printed as 0 or 1.
    const QString named = QStringLiteral("Service document ") + voucherNumber;
    const StoredFigure::Row figures(*header, named);
    document.discountAmount = figureOr(figures, *header, "discount_amount", QStringLiteral("discount"), 0);
    document.cgst = figureOr(figures, *header, "cgst_total", QStringLiteral("CGST total"), 0);
    document.sgst = figureOr(figures, *header, "sgst_total", QStringLiteral("SGST total"), 0);
    document.igst = figureOr(figures, *header, "igst_total", QStringLiteral("IGST total"), 0);
    document.vat = figureOr(figures, *header, "vat_total", QStringLiteral("VAT total"), 0);
    document.totalAmount = figureOr(figures, *header, "total_amount", QStringLiteral("total"), 0);

    int place = 0;
    // Ordering by id keeps the line numbers in error messages stable from one print to the next.
    for (const QVariantMap& line : sql::rows(db, QStringLiteral("SELECT * FROM service_voucher_items WHERE voucher_id = ? ORDER BY id"),
                                             {header->value(QStringLiteral("id"))})) {
        ServiceInvoiceItem item;
        item.description = textOr(line, "description", QString());
        // `place` is raised before use, so the first line is number 1.
        const StoredFigure::Row figure(line, StoredFigure::line(++place, item.description, named));
        // An absent quantity counts as 1, but an absent amount stays 0 and is not derived:
        // quantity 3 at rate 50 without a stored amount gives 0, not 150.
        item.quantity = figureOr(figure, line, "quantity", QStringLiteral("quantity"), 1);
        item.rate = figureOr(figure, line, "rate", QStringLiteral("rate"), 0);
        item.amount = figureOr(figure, line, "amount", QStringLiteral("amount"), 0);
        if (present(line.value(QStringLiteral("remarks"))))
            item.remarks = line.value(QStringLiteral("remarks")).toString();
        document.lines << item;
    }
    // The normalized type travels with the document because it selects the print configuration
    // later.
    return {document, type};
}

QByteArray ServiceInvoicePrintService::generateServiceDocumentPdf(qint64 documentId)
{
    return generateServiceDocumentPdf(fetchServiceDocumentData(documentId));
}

QByteArray ServiceInvoicePrintService::generateServiceDocumentPdf(const DocumentData& data)
{
    const auto profile = _database.getCompanyProfile();
    if (!profile)
        throw AppException(QStringLiteral("Company profile was not found."));
    // A profile with no stored regime is labelled as INDIAN_GST.
    const QString taxLabel = _database.getTaxLabel(textOr(*profile, "tax_regime", QStringLiteral("INDIAN_GST")));
    const auto configuration = _database.getVoucherConfiguration(data.voucherType);
    if (!configuration)
        throw AppException(QStringLiteral("Voucher configuration was not found for %1.").arg(data.voucherType));
    return ServiceInvoicePdfHelper::generatePdf(data.document, *profile, taxLabel, *configuration, data.voucherType);
}
