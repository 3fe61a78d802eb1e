#pragma once

#include "data/postings/posting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// Quotations and delivery orders: stored in document_vouchers with their lines in document_voucher_items, moving
// no stock, ledger or party ledger.
namespace CommercialDocuments {

// A document as its desk saves it.
struct Document {
    Posting::VoucherRow header;                  // its voucher number is taken (new) or kept (update)
    QList<Posting::StockItem> items;             // the lines, in order
    std::optional<qint64> updateId;              // rewrite this stored document of the header's type
    std::optional<qint64> importedQuotationId;   // a new delivery order: the quotation it marks as taken over
    QString notFoundMessage;                     // the failure when the document to rewrite is gone
};

struct Saved {
    qint64 id = 0;
    QString number;
};

inline const QString quotationTaken = QStringLiteral("The selected quotation is already posted or no longer available.");

// In one transaction: a new document takes the next number of its type; an update keeps its number and posted
// marks and has its lines replaced; a new delivery order marks its imported quotation (of the same party, not yet
// taken over) as taken over under its number. A line's quantity, rate and tax rate are refused as typed figures
// (Posting::requireTypedLine), the totals as held figures. The lines' tax and discount shares, and the header's
// total, tax split and discount, are worked out from the lines by the tax engine (the header's discount type and
// figures, its tax flag, halves unless its tax holds IGST); a total, tax or discount given that is not them refuses
// the document, naming both. Any failure writes nothing and takes no number; it throws
// AppException with the message (notFoundMessage, quotationTaken, the figures' or the numbering's).
Saved save(const Document& document);

// A stored document of the type, with its customer's name as party_name (none when there is no such document).
std::optional<QVariantMap> header(qint64 voucherId, const QString& voucherType);

// The lines of a stored document in the order they were written, each with its product's current unit as
// product_unit (none when the product is gone).
QList<QVariantMap> lines(qint64 voucherId);

// The quotations of a customer not yet taken over, newest first, with the customer's name as party_name. A search
// keeps those dated from `from` to `to` (by day) whose number or customer name contains `text` (when not blank).
struct QuotationSearch {
    QDate from;
    QDate to;
    QString text;
};
QList<QVariantMap> openQuotations(int partyCode, const std::optional<QuotationSearch>& search = std::nullopt);

// A quotation read again for its import into a delivery order of `partyCode`: its header (with party_name) and
// lines. Throws AppException when it has been taken over or is gone, belongs to another customer, or has no line.
struct QuotationForImport {
    QVariantMap header;
    QList<QVariantMap> lines;
};
QuotationForImport quotationForImport(qint64 quotationId, int partyCode);

} // namespace CommercialDocuments

// Delivery orders billed on a sales invoice: the invoice desks list and re-read them before an import; the
// invoice's posting marks them billed.
namespace CommercialDocuments {

// The party's delivery orders not yet billed (posted null or 0), newest first, with the party's name as party_name.
QList<QVariantMap> unbilledDeliveryOrders(int partyCode);
// The delivery order with that id while it is still an unbilled order of the party; none otherwise.
std::optional<QVariantMap> unbilledDeliveryOrder(qint64 id, int partyCode);
// The lines of a stored document in line order, with their product's name, unit and purchase price as
// product_name, product_unit and product_purchase_price (null when the product is gone).
QList<QVariantMap> documentLinesWithProducts(qint64 documentId);

} // namespace CommercialDocuments
