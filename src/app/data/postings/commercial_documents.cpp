/*
 * Saves commercial documents such as quotations and delivery orders with their lines, and reads
 * them back for display, import and billing. save checks the typed lines, has figuredLines
 * recompute all money figures through the tax engine, and only then writes the header, the lines
 * and the mark on an imported quotation, all in one transaction. The stored figures are therefore
 * the computed ones, and the caller's serve as a cross-check. The open and unbilled queries depend
 * on the posted column, where null and 0 both mean that the document is still available.
 */
#include "data/postings/commercial_documents.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/like_search.h"
#include "data/company_file/sql.h"
#include "core/tax_accounting_engine.h"

namespace CommercialDocuments {

namespace {

// The document's lines with the tax and discount share the tax engine gives each (the header discount spread over
// them, halves unless the header holds IGST), and the header's totals, tax split and discount as the lines make them.
// A total, tax or discount the desk showed that is not what the lines make refuses the document, naming both.
QList<Posting::StockItem> figuredLines(Transaction& txn, const Document& document, Posting::VoucherRow& header)
{
    const int d = Posting::decimals(txn);
    QList<QVariantMap> priced;
    priced.reserve(document.items.size());
    // Filled in item order; the loop at the end matches the engine's lines to the items by
    // position.
    for (const Posting::StockItem& item : document.items)
        priced.append({{QStringLiteral("price"), item.rate}, {QStringLiteral("qty"), item.quantity},
                       {QStringLiteral("tax_percent"), item.taxRate}});
    // An IGST of zero, as on an untaxed document, counts as not inter-state.
    const bool interState = header.tax.igst > 0;
    // An unset flag counts as taxed; a set one must be exactly 1.
    const bool taxed = header.taxEnabledAtCreation.isNull() || header.taxEnabledAtCreation.toInt() == 1;
    const QVariantMap figures = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        priced, taxed, TaxAccountingEngine::chargeOf(interState, header.taxRegime), header.discountType,
        header.discountPercent, header.discountAmount, d);
    const double tax = figures.value(QStringLiteral("tax")).toDouble();
    const double grandTotal = figures.value(QStringLiteral("grand_total")).toDouble();
    const double discount = figures.value(QStringLiteral("discount_amount")).toDouble();
    // Used only to name the document in the refusal messages.
    const QString what = header.voucherType == QLatin1String("QUOTATION")        ? QStringLiteral("the quotation")
                         : header.voucherType == QLatin1String("DELIVERY_ORDER") ? QStringLiteral("the delivery order")
                                                                                 : QStringLiteral("the document");
    // These three checks must run before the assignments below, which overwrite the caller's
    // figures; afterwards each would compare a computed value with itself.
    Posting::requireLinesFigure(txn, header.totalAmount, grandTotal, QStringLiteral("The total"), what);
    // Only the sum of the components is compared. With a computed tax of 18, a given 9 + 9 and a
    // given 18 of IGST both add up, and the split stored is the one computeBreakdown returns.
    const double givenTax = header.tax.cgst + header.tax.sgst + header.tax.igst + header.tax.vat;
    Posting::requireLinesFigure(txn, givenTax, tax, QStringLiteral("The tax"), what);
    Posting::requireLinesFigure(txn, header.discountAmount, discount, QStringLiteral("The discount"), what);
    // header is save's own copy, passed by reference, so these figures reach the stored row while
    // the caller's document stays as it was.
    header.totalAmount = grandTotal;
    header.tax = TaxAccountingEngine::computeBreakdown(interState, header.taxRegime, tax, d);
    header.discountAmount = discount;

    QList<Posting::StockItem> items = document.items;
    const QVariantList lines = figures.value(QStringLiteral("lines")).toList();
    // Relies on the engine returning one line per priced entry, in the same order.
    for (int i = 0; i < items.size(); ++i) {
        const QVariantMap line = lines.at(i).toMap();
        items[i].taxAmount = line.value(QStringLiteral("tax_amount")).toDouble();
        items[i].discountAmount = line.value(QStringLiteral("discount_amount")).toDouble();
    }
    return items;
}

} // namespace

Saved save(const Document& document)
{
    return Posting::run([&](Transaction& txn) {
        // The typed figures are checked before the tax engine receives them, and i + 1 gives the
        // message a row number counted from 1.
        for (int i = 0; i < document.items.size(); ++i) {
            const Posting::StockItem& item = document.items.at(i);
            Posting::requireTypedLine(txn, i + 1, item.itemName, item.quantity, item.rate);
            Posting::requireTaxPercent(item.taxRate, i + 1, item.itemName);
        }
        // A working copy: figuredLines writes the totals into it and the branches below write the
        // voucher number, while document itself is const.
        Posting::VoucherRow header = document.header;
        // Has to run before either branch, because the header row is stored with the totals set
        // here.
        const QList<Posting::StockItem> items = figuredLines(txn, document, header);
        Saved saved;
        if (document.updateId) {
            // Matching the type as well as the id means that the id of another kind of document
            // counts as not found.
            const QVariant number = sql::scalar(txn.db(),
                                                QStringLiteral("SELECT voucher_number FROM document_vouchers "
                                                               "WHERE id = ? AND voucher_type = ?"),
                                                {*document.updateId, header.voucherType});
            if (!number.isValid())
                throw AppException(document.notFoundMessage);
            // The stored number replaces whatever the caller's header holds, so an edit does not
            // renumber the document or advance the counter.
            header.voucherNumber = number.toString();
            saved.id = *document.updateId;
            // Lines are not matched one by one: all old ones go and the new set is inserted below,
            // so a line's id cannot be relied on across an edit. Should a later step throw, the
            // rollback brings the old lines back.
            sql::exec(txn.db(), QStringLiteral("DELETE FROM document_voucher_items WHERE voucher_id = ?"), {saved.id});
            Posting::updateDocumentVoucher(txn, saved.id, header);
        } else {
            // The voucher type doubles as the name of the numbering sequence.
            header.voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, header.voucherType);
            saved.id = Posting::insertDocumentVoucher(txn, header);
        }
        saved.number = header.voucherNumber;
        for (const Posting::StockItem& item : items)
            Posting::insertDocumentItem(txn, saved.id, item);
        // Only a first save marks the quotation. The guarded update demands a row that is not yet
        // posted, so repeating it when the document is edited would throw. If another document has
        // taken the quotation in the meantime, the throw also undoes the document just written.
        if (!document.updateId && document.importedQuotationId)
            Posting::markSourceConverted(txn, Posting::SourceTable::DocumentVouchers, *document.importedQuotationId,
                                         QStringLiteral("QUOTATION"), Posting::NotYetPosted::NullOrZero,
                                         header.voucherType, saved.number, quotationTaken, header.partyCode);
        return saved;
    });
}

std::optional<QVariantMap> header(qint64 voucherId, const QString& voucherType)
{
    // The LEFT JOIN keeps a document whose party has no account row; its party_name is then null.
    return sql::row(DatabaseHelper::instance().database(),
                    QStringLiteral("SELECT dv.*, coa.name AS party_name FROM document_vouchers dv "
                                   "LEFT JOIN chart_of_accounts coa ON dv.party_code = coa.code "
                                   "WHERE dv.id = ? AND dv.voucher_type = ?"),
                    {voucherId, voucherType});
}

QList<QVariantMap> lines(qint64 voucherId)
{
    // The unit saved on the line wins, and the product's current unit fills in only where the line
    // has none. Lines without a product row are kept, and ordering by id returns them as save
    // inserted them.
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT dvi.*, COALESCE(dvi.unit, p.unit) AS product_unit FROM document_voucher_items dvi "
                                    "LEFT JOIN products p ON dvi.product_id = p.id WHERE dvi.voucher_id = ? ORDER BY dvi.id"),
                     {voucherId});
}

QList<QVariantMap> openQuotations(int partyCode, const std::optional<QuotationSearch>& search)
{
    // The parentheses around the posted test are essential: AND binds tighter than OR, so without
    // them every document with posted = 0 would match, whatever its type or party.
    QString statement = QStringLiteral("SELECT dv.*, coa.name AS party_name FROM document_vouchers dv "
                                       "LEFT JOIN chart_of_accounts coa ON dv.party_code = coa.code "
                                       "WHERE dv.voucher_type = 'QUOTATION' AND dv.party_code = ? "
                                       "AND (dv.posted IS NULL OR dv.posted = 0)");
    QVariantList binds{partyCode};
    if (search) {
        // date() drops the time of day, so a quotation stored with a time on the last day still
        // falls inside the range; as plain text it would sort after the bare date.
        statement += QStringLiteral(" AND date(dv.voucher_date) >= date(?) AND date(dv.voucher_date) <= date(?)");
        binds << search->from.toString(Qt::ISODate) << search->to.toString(Qt::ISODate);
        const QString text = search->text.trimmed();
        if (!text.isEmpty()) {
            statement += QStringLiteral(" AND (dv.voucher_number LIKE ? ESCAPE '\\' OR coa.name LIKE ? ESCAPE '\\')");
            // One pattern serves both LIKE tests and is bound twice. The binds must stay in the
            // order party, from, to, pattern, pattern.
            const QString pattern = sql::containsPattern(text);
            binds << pattern << pattern;
        }
    }
    statement += QStringLiteral(" ORDER BY dv.id DESC");
    return sql::rows(DatabaseHelper::instance().database(), statement, binds);
}

// Checks in an order that lets the message name the reason: taken or gone, another party's, or
// without lines. It only reads and reserves nothing, so the quotation can still be taken before
// save marks it, which is why that update is guarded as well.
QuotationForImport quotationForImport(qint64 quotationId, int partyCode)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const std::optional<QVariantMap> header =
        sql::row(db,
                 QStringLiteral("SELECT dv.*, coa.name AS party_name FROM document_vouchers dv "
                                "LEFT JOIN chart_of_accounts coa ON dv.party_code = coa.code "
                                "WHERE dv.id = ? AND dv.voucher_type = 'QUOTATION' AND (dv.posted IS NULL OR dv.posted = 0)"),
                 {quotationId});
    if (!header)
        throw AppException(QStringLiteral("This quotation has already been posted or is no longer available."));
    const QVariant party = header->value(QStringLiteral("party_code"));
    // Null is tested separately because toLongLong would turn it into 0, which would match a
    // partyCode of 0.
    if (party.isNull() || party.toLongLong() != partyCode)
        throw AppException(QStringLiteral("The quotation belongs to a different customer account."));
    QuotationForImport quotation{*header, lines(quotationId)};
    if (quotation.lines.isEmpty())
        throw AppException(QStringLiteral("The selected quotation contains no line items."));
    return quotation;
}

} // namespace CommercialDocuments

namespace CommercialDocuments {

namespace {
// Ends inside the WHERE clause so that callers can append a further AND or an ORDER BY. Its single
// placeholder is the party code, which therefore has to be bound first.
const QString kUnbilledDeliveryOrders =
    QStringLiteral("SELECT dv.*, coa.name AS party_name FROM document_vouchers dv LEFT JOIN chart_of_accounts coa "
                   "ON coa.code = dv.party_code WHERE dv.voucher_type = 'DELIVERY_ORDER' AND dv.party_code = ? "
                   "AND (dv.posted IS NULL OR dv.posted = 0)");
} // namespace

QList<QVariantMap> unbilledDeliveryOrders(int partyCode)
{
    return sql::rows(DatabaseHelper::instance().database(), kUnbilledDeliveryOrders + QStringLiteral(" ORDER BY dv.id DESC"),
                     {partyCode});
}

// An order that is already billed, belongs to another party or is no delivery order gives the same
// empty result as an unknown id.
std::optional<QVariantMap> unbilledDeliveryOrder(qint64 id, int partyCode)
{
    return sql::row(DatabaseHelper::instance().database(), kUnbilledDeliveryOrders + QStringLiteral(" AND dv.id = ?"),
                    {partyCode, id});
}

QList<QVariantMap> documentLinesWithProducts(qint64 documentId)
{
    // Adds the product's name and purchase price as they stand now, not as they were when the
    // document was saved. Both are null for a line without a product row, and an unknown document
    // gives an empty list, not an error.
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT dvi.*, p.name AS product_name, COALESCE(dvi.unit, p.unit) AS product_unit, "
                                    "p.purchase_price AS product_purchase_price FROM document_voucher_items dvi "
                                    "LEFT JOIN products p ON p.id = dvi.product_id WHERE dvi.voucher_id = ? ORDER BY dvi.id"),
                     {documentId});
}

} // namespace CommercialDocuments
