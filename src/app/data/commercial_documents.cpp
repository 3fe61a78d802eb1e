/*
 * Saves a quotation or delivery order as one transaction, through either an update or an insert
 * that then share the writing of the lines. Both branches must settle the voucher's id and number
 * first, since the lines need the id and the quotation's mark needs the number.
 */
#include "data/commercial_documents.h"

#include "data/app_exception.h"
#include "data/sql.h"

namespace CommercialDocuments {

Saved save(const Document& document)
{
    return Posting::run([&](Transaction& txn) {
        // A copy, because the number is filled in here and the caller's document is const.
        Posting::VoucherRow header = document.header;
        Saved saved;
        if (document.updateId) {
            // The type is part of the search, so an id that belongs to another type of document is
            // refused as not found.
            const QVariant number = sql::scalar(txn.db(),
                                                QStringLiteral("SELECT voucher_number FROM document_vouchers "
                                                               "WHERE id = ? AND voucher_type = ?"),
                                                {*document.updateId, header.voucherType});
            if (!number.isValid())
                throw AppException(document.notFoundMessage);
            header.voucherNumber = number.toString();
            saved.id = *document.updateId;
            // The old lines go before the new ones are inserted; otherwise an update would leave
            // both sets on the document.
            sql::exec(txn.db(), QStringLiteral("DELETE FROM document_voucher_items WHERE voucher_id = ?"), {saved.id});
            Posting::updateDocumentVoucher(txn, saved.id, header);
        } else {
            header.voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, header.voucherType);
            saved.id = Posting::insertDocumentVoucher(txn, header);
        }
        saved.number = header.voucherNumber;
        for (const Posting::StockItem& item : document.items)
            Posting::insertDocumentItem(txn, saved.id, item);
        // Only a new document takes over a quotation; an update ignores importedQuotationId.
        if (!document.updateId && document.importedQuotationId)
            Posting::markSourceConverted(txn, Posting::SourceTable::DocumentVouchers, *document.importedQuotationId,
                                         QStringLiteral("QUOTATION"), Posting::NotYetPosted::NullOrZero,
                                         header.voucherType, saved.number, quotationTaken, header.partyCode);
        return saved;
    });
}

} // namespace CommercialDocuments
