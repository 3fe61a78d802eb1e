/*
 * Turns a computed refund and the sale it returns against into the voucher row to be stored and
 * the result map handed back, and checks returned quantities. The row and the map do no pricing of
 * their own: they copy the refund's figures, so both must be given the same refund to agree. The
 * quantity check borrows the product name lookup for its message.
 */
#include "data/postings/return_note_posting.h"

namespace InventoryQueries {

Posting::VoucherRow returnNoteRow(const QString& voucherType, const QString& direction, const QString& voucherNumber,
                                  const QString& date, const SalesReturnRefund::ReturnableSale& document,
                                  const SalesReturnRefund::Refund& refund)
{
    Posting::VoucherRow row;
    row.voucherNumber = voucherNumber;
    row.voucherType = voucherType;
    row.voucherDate = date;
    row.direction = direction;
    // Against the document: its tax regime and flag hold for the note too.
    row.parentVoucherId = document.voucher.value(QStringLiteral("id"));
    row.taxRegime = document.taxRegime;
    row.taxEnabledAtCreation = document.taxEnabled ? 1 : 0;
    // What the refund comes to.
    row.totalAmount = refund.total;
    row.tax = refund.split;
    // The sum starts at zero, so a refund without lines has no discount; line discounts of 5 and 3
    // give 8.
    row.discountAmount = 0;
    for (const SalesReturnRefund::LineRefund& line : refund.lines)
        row.discountAmount += line.discount();
    return row;
}

QVariantMap returnNoteResult(const QString& voucherNumber, qint64 voucherId, qint64 headerId,
                             const SalesReturnRefund::Refund& refund)
{
    return QVariantMap{{QStringLiteral("voucher_number"), voucherNumber},
                       {QStringLiteral("inventory_voucher_id"), voucherId},
                       {QStringLiteral("voucher_header_id"), headerId},
                       {QStringLiteral("net_returned"), refund.netReturned},
                       {QStringLiteral("tax"), refund.tax},
                       {QStringLiteral("total_amount"), refund.total},
                       {QStringLiteral("cgst_total"), refund.split.cgst},
                       {QStringLiteral("sgst_total"), refund.split.sgst},
                       {QStringLiteral("igst_total"), refund.split.igst},
                       {QStringLiteral("vat_total"), refund.split.vat}};
}

QString returnedProductName(Transaction& txn, const SalesReturnRefund::ReturnableSale& document, qint64 productId)
{
    // An entry with an empty name is passed over and the search goes on, so a later entry of the
    // same product can still supply one.
    for (const SalesReturnRefund::ReturnableProduct& product : document.products)
        if (product.productId == productId && !product.name.isEmpty())
            return product.name;
    // A product without a row yields an empty map and so an empty name, which ends as "Product 42"
    // for id 42 instead of failing.
    const QString name = Posting::productRows(txn.db(), {productId}, QStringLiteral("name")).value(productId).value(QStringLiteral("name")).toString();
    return name.isEmpty() ? QStringLiteral("Product %1").arg(productId) : name;
}

void requireReturnQuantity(Transaction& txn, const SalesReturnRefund::ReturnableSale& document, qint64 productId,
                           double quantity)
{
    // The name goes in as a callback because finding it may query the database; it captures by
    // reference, so it must not be kept beyond this call.
    Posting::requireTypedFigure(txn, quantity, FigureBound::Kind::quantity, QStringLiteral("the return quantity"),
                                [&] { return returnedProductName(txn, document, productId); });
}

} // namespace InventoryQueries
