/*
 * Works out what can still be returned of a stored document and posts sales returns. Item lines
 * are merged into one entry per product, and earlier returns linked to the document are set
 * against it. getReturnableSale hands these figures to a caller, while the posting reads them
 * again inside its own transaction, so returns entered in between are counted. After the quantity
 * and party checks, the refund drives the return document, the journal, the party bill, the items
 * and the stock.
 */
#include "data/db_inventory.h"

#include "core/app_exception.h"
#include "data/posting.h"
#include "data/returnable_document.h"
#include "data/sql.h"
#include "core/money.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace InventoryQueries {

// Builds the returnable view of a document from its stored items. The multiplier is the stock sign
// of the document's own lines, -1 for a sale; the reversed sign picks out the lines of its
// returns. Money is rounded to `decimals` line by line, as the amounts are added up.
SalesReturnRefund::ReturnableSale returnableDocument(const QSqlDatabase& db, const QVariantMap& voucher, int multiplier,
                                                     int decimals)
{
    using SalesReturnRefund::ReturnableProduct;
    const qint64 voucherId = voucher.value(QStringLiteral("id")).toLongLong();
    SalesReturnRefund::ReturnableSale sale;
    sale.voucher = voucher;
    // The order by id matters: the first line of a product supplies its name and tax rate, so the
    // result must not depend on the order the database happens to choose.
    const QList<QVariantMap> items = sql::rows(
        db, QStringLiteral("SELECT product_id, item_name, quantity, rate, tax_rate, tax_amount, discount_amount "
                           "FROM inventory_voucher_items WHERE voucher_id = ? AND stock_multiplier = ? ORDER BY id"),
        {voucherId, multiplier});
    // The document's own tax flag; a bill stored without one charged tax when any of its lines carries tax.
    const QVariant flag = voucher.value(QStringLiteral("tax_enabled_at_creation"));
    if (!flag.isNull())
        sale.taxEnabled = flag.toInt() == 1;
    else
        sale.taxEnabled = std::any_of(items.cbegin(), items.cend(), [](const QVariantMap& item) {
            return item.value(QStringLiteral("tax_amount")).toDouble() > 0;
        });
    sale.interState = voucher.value(QStringLiteral("igst_total")).toDouble() > 0;
    // Stored spellings are evened out before use, so " vat " reads as VAT, and a blank regime
    // counts as INDIAN_GST.
    const QString regime = voucher.value(QStringLiteral("tax_regime")).toString().trimmed().toUpper();
    sale.taxRegime = regime.isEmpty() ? QStringLiteral("INDIAN_GST") : regime;

    // Maps a product id to its index in sale.products; grossOf runs parallel to that list, so both
    // must grow together.
    QHash<qint64, int> position;
    QList<double> grossOf;
    for (const QVariantMap& item : items) {
        const qint64 productId = item.value(QStringLiteral("product_id")).toLongLong();
        const double qty = item.value(QStringLiteral("quantity")).toDouble();
        const double rate = item.value(QStringLiteral("rate")).toDouble();
        if (!position.contains(productId)) {
            position.insert(productId, int(sale.products.size()));
            ReturnableProduct product;
            product.productId = productId;
            product.name = item.value(QStringLiteral("item_name")).toString();
            product.taxPercent = item.value(QStringLiteral("tax_rate")).toDouble();
            sale.products << product;
            grossOf << 0.0;
        }
        const int at = position.value(productId);
        // The reference is taken after the append above, because growing the list can move its
        // elements and leave an earlier reference dangling.
        ReturnableProduct& product = sale.products[at];
        const double gross = Money::round(qty * rate, decimals);
        // Two units at 50 with a discount of 10 give a taxable 90; a discount above the line's
        // value gives 0 instead of a negative amount.
        const double taxable = std::max(0.0, gross - Money::round(item.value(QStringLiteral("discount_amount")).toDouble(), decimals));
        product.soldQty += qty;
        // The gross is summed unrounded because the average rate is derived from it, and line
        // roundings would shift that rate.
        grossOf[at] += qty * rate;
        product.paidTaxable = Money::round(product.paidTaxable + taxable, decimals);
        if (sale.taxEnabled) {
            const QVariant storedTax = item.value(QStringLiteral("tax_amount"));
            // A stored tax is kept even when it is 0; only a null one is calculated from the
            // line's taxable amount and its own rate.
            const double tax = storedTax.isNull()
                ? TaxAccountingEngine::lineTax(taxable, item.value(QStringLiteral("tax_rate")).toDouble(),
                                               TaxAccountingEngine::chargeOf(sale.interState, sale.taxRegime), decimals)
                : storedTax.toDouble();
            product.paidTax = Money::round(product.paidTax + Money::round(tax, decimals), decimals);
        }
    }
    for (int i = 0; i < sale.products.size(); ++i) {
        ReturnableProduct& product = sale.products[i];
        // The rate is the average weighted by quantity: 2 units at 100 and 3 at 110 give 530 / 5 =
        // 106. A product with no quantity gets 0, which avoids a division by zero.
        product.rate = product.soldQty > 0 ? grossOf.at(i) / product.soldQty : 0;
    }

    // What the earlier returns against the document took back.
    const QList<QVariantMap> returned = sql::rows(
        db, QStringLiteral("SELECT i.product_id, SUM(i.quantity) AS qty FROM inventory_voucher_items i "
                           "JOIN inventory_vouchers v ON v.id = i.voucher_id "
                           "WHERE v.parent_voucher_id = ? AND i.stock_multiplier = ? GROUP BY i.product_id"),
        {voucherId, -multiplier});
    // The query groups by product, so each quantity is assigned, not added. The absolute value
    // makes a quantity stored as negative count as returned too, and a product that is not on the
    // document is ignored.
    for (const QVariantMap& row : returned) {
        const auto at = position.constFind(row.value(QStringLiteral("product_id")).toLongLong());
        if (at != position.constEnd())
            sale.products[*at].returnedQty = std::fabs(row.value(QStringLiteral("qty")).toDouble());
    }
    return sale;
}

namespace {

using SalesReturnRefund::ReturnableProduct;
using SalesReturnRefund::ReturnableSale;

// Names the number series and the document type; the journal of a return is stored under JOURNAL
// instead.
const QString kSalesReturn = QStringLiteral("SALES_RETURN");

// Loads the voucher and refuses one that is missing or not a sale. The direction alone cannot
// decide this, since a purchase return is also stored as OUTWARD, so its type is excluded by name.
ReturnableSale readReturnableSale(const QSqlDatabase& db, qint64 voucherId, int decimals)
{
    const auto voucher = sql::row(db, QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ?"), {voucherId});
    if (!voucher)
        throw AppException(QStringLiteral("Sales document #%1 was not found.").arg(voucherId));
    const QString type = voucher->value(QStringLiteral("voucher_type")).toString();
    if (voucher->value(QStringLiteral("voucher_direction")).toString() != QLatin1String("OUTWARD")
        || type == QLatin1String("PURCHASE_RETURN"))
        throw AppException(QStringLiteral("%1 is not a sales document and cannot be returned.")
                               .arg(voucher->value(QStringLiteral("voucher_number")).toString()));
    // The items of a sale carry -1 because they took goods out of stock.
    return returnableDocument(db, *voucher, -1, decimals);
}

// Checks the quantities against what is left to return, before anything is written. Quantities keep their
// fractions: a line of 2.5 units can be returned in full.
void requireReturnable(const ReturnableSale& sale, const QHash<qint64, double>& quantities)
{
    bool any = false;
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
        if (!std::isfinite(it.value()) || it.value() < 0)
            throw AppException(QStringLiteral("Return quantity %1 of product %2 is not valid.").arg(it.value()).arg(it.key()));
        // Untouched products may be passed with 0; they are skipped before the lookup and do not
        // count as something to return.
        if (it.value() == 0)
            continue;
        any = true;
        const auto product = std::find_if(sale.products.cbegin(), sale.products.cend(),
                                          [&](const ReturnableProduct& p) { return p.productId == it.key(); });
        const QString number = sale.voucher.value(QStringLiteral("voucher_number")).toString();
        if (product == sale.products.cend())
            throw AppException(QStringLiteral("Product %1 is not on %2.").arg(it.key()).arg(number));
        // With 10 sold and 4 returned earlier, a request for 7 fails because 6 are left. The
        // tolerance keeps a full return from failing on binary residue, and the message rounds to
        // 6 places so that residue is not shown.
        if (it.value() > product->left() + SalesReturnRefund::kQuantityTolerance)
            throw AppException(QStringLiteral("Only %1 of %2 can still be returned against %3; %4 asked.")
                                   .arg(QString::number(Money::round(product->left(), 6), 'g', 12), product->name, number,
                                        QString::number(it.value(), 'g', 12)));
    }
    if (!any)
        throw AppException(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
}

} // namespace

// Reads outside any transaction of its own, so the result can be out of date by the time a return
// is posted; the posting does not rely on it.
SalesReturnRefund::ReturnableSale getReturnableSale(qint64 voucherId)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    return readReturnableSale(db, voucherId, DatabaseHelper::companyDecimals(db));
}

QVariantMap executeSalesReturnAndAddStock(const SalesReturnPosting& salesReturn)
{
    return Posting::run([&](Transaction& txn) {
        const int decimals = Posting::decimals(txn);
        // Read within the transaction, so the quantities left already include every return posted
        // before this one.
        const ReturnableSale sale = readReturnableSale(txn.db(), salesReturn.invoiceId, decimals);
        requireReturnable(sale, salesReturn.quantities);
        const QVariant billedParty = sale.voucher.value(QStringLiteral("party_code"));
        // Naming a party is optional, but a named one must be the account that was billed; a sale
        // stored without a party accepts none.
        if (salesReturn.partyCode && (billedParty.isNull() || billedParty.toInt() != *salesReturn.partyCode))
            throw AppException(QStringLiteral("%1 was not billed to account %2.")
                                   .arg(sale.voucher.value(QStringLiteral("voucher_number")).toString())
                                   .arg(*salesReturn.partyCode));
        const SalesReturnRefund::Refund refund = SalesReturnRefund::refund(sale, salesReturn.quantities, decimals);

        QList<qint64> ids;
        for (const SalesReturnRefund::LineRefund& line : refund.lines)
            ids << line.productId;
        // The goods come back at the product's present purchase price, not at the cost rate stored
        // with the invoice's items.
        const QHash<qint64, QVariantMap> products = Posting::productRows(txn.db(), ids, QStringLiteral("purchase_price"));
        const auto costRate = [&](qint64 productId) {
            return products.value(productId).value(QStringLiteral("purchase_price")).toDouble();
        };
        double cost = 0;
        for (const SalesReturnRefund::LineRefund& line : refund.lines)
            cost += line.quantity * costRate(line.productId);
        // Rounded once after summing, so both cost lines of the journal carry the same amount and
        // small line fractions are not lost one by one.
        const double costReturned = Money::round(cost, decimals);

        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kSalesReturn);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Only a CREDIT return with a party is credited to that party's account; otherwise
        // refundAccountCode pays the total.
        const bool toParty = salesReturn.paymentMode == QLatin1String("CREDIT") && salesReturn.partyCode.has_value();
        const QVariant partyCode = salesReturn.partyCode ? QVariant(*salesReturn.partyCode) : QVariant();

        Posting::VoucherRow document;
        document.voucherNumber = voucherNumber;
        document.voucherType = kSalesReturn;
        document.partyCode = partyCode;
        document.voucherDate = today;
        document.totalAmount = refund.total;
        document.paymentMode = salesReturn.paymentMode;
        document.direction = QStringLiteral("INWARD");
        // This link is what the earlier-returns query in returnableDocument searches for. Without
        // it the return would not reduce what is left, and the same goods could be returned again.
        document.parentVoucherId = salesReturn.invoiceId;
        document.taxRegime = sale.taxRegime;
        document.tax = refund.split;
        // Carries the sale's tax decision over explicitly, including one that was derived from its
        // lines.
        document.taxEnabledAtCreation = sale.taxEnabled ? 1 : 0;
        document.narration = salesReturn.narration;
        double discount = 0;
        for (const SalesReturnRefund::LineRefund& line : refund.lines)
            discount += line.discount();
        document.discountAmount = discount;
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);

        const qint64 headerId = Posting::insertJournalHeader(
            txn, voucherNumber, today, QStringLiteral("JOURNAL"),
            QStringLiteral("Sales Return Ref %1 | Linked Inv ID: #%2").arg(voucherNumber).arg(salesReturn.invoiceId));
        // Revenue is debited here, the reverse of the invoice: 500 net and 90 tax on this side
        // stand against 590 credited to the party or refund account.
        Posting::postJournalLine(txn, headerId, 4001, refund.netReturned, +1);
        // The tax given back reverses the output tax the invoice charged, component by component.
        Posting::postTaxLiabilityBalances(+1, headerId, false, refund.split, txn, refund.tax);
        Posting::postJournalLine(txn, headerId, toParty ? *salesReturn.partyCode : salesReturn.refundAccountCode,
                                 refund.total, -1);
        // The sign -1 is the opposite of the invoice's +1, and the entry refers to the invoice by
        // its voucher number.
        if (toParty)
            Posting::insertPartyBill(txn, {voucherNumber, *salesReturn.partyCode,
                                           sale.voucher.value(QStringLiteral("voucher_number")).toString(), today,
                                           refund.total, -1, 0.0, QVariant()});
        // Puts the cost back from 5001 into stock, reversing the invoice's pair. Both lines are
        // left out together when the cost rounds to 0, which keeps the journal balanced.
        if (costReturned > 0) {
            Posting::postJournalLine(txn, headerId, 1003, costReturned, +1);
            Posting::postJournalLine(txn, headerId, 5001, costReturned, -1);
        }

        for (const SalesReturnRefund::LineRefund& line : refund.lines) {
            // The +1 is the reverse of the sale's lines, so the next read of the invoice counts
            // this quantity as returned.
            Posting::StockItem item{line.productId, line.name, double(line.quantity), line.rate, +1, line.taxPercent,
                                    line.tax, costRate(line.productId), QVariant()};
            item.discountAmount = Money::round(line.discount(), decimals);
            Posting::insertStockItem(txn, voucherId, item);
            // Only the quantity changes. The goods re-enter at the current purchase price, so that
            // price needs no new average, unlike in a purchase return.
            Posting::moveStock(txn, line.productId, line.quantity);
        }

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
    });
}

} // namespace InventoryQueries
