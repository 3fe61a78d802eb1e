#pragma once

#include "data/posting.h"

#include <QList>
#include <QString>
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
// taken over) as taken over under its number. Any failure writes nothing and takes no number; it throws
// AppException with the message (notFoundMessage, quotationTaken, or the numbering's).
Saved save(const Document& document);

} // namespace CommercialDocuments
