/*
 * Posts the return of bought goods against the bill they came on, as one Posting::run call.
 * Quantities are checked against bill and stock first; then the goods leave stock, and the
 * document, its items and the journal are written. One refund calculation feeds the document, the
 * tax lines and the journal, so they state the same amounts. The document must exist before its
 * items and the journal header before its lines, because each later row carries the id the earlier
 * insert returned.
 */
#include "data/postings/db_inventory.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/postings/return_note_posting.h"
#include "data/reads/returnable_document.h"
#include "data/postings/stock_cost.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"

#include <QDate>

namespace InventoryQueries {
namespace {

using SalesReturnRefund::ReturnableProduct;
using SalesReturnRefund::ReturnableSale;

// The one type name for the number series, the stored document and the journal header of these
// returns.
const QString kPurchaseReturn = QStringLiteral("PURCHASE_RETURN");
// Quantities closer than this count as equal (a bill of 1.1 less a return of 0.3 leaves 0.8).
constexpr double kQuantityTolerance = 1e-9;

// The quantities against the bill and the stock, before anything is written.
void requireReturnable(Transaction& txn, const ReturnableSale& bill, const QHash<qint64, double>& quantities,
                       const QHash<qint64, QVariantMap>& products)
{
    bool any = false;
    const QString number = bill.voucher.value(QStringLiteral("voucher_number")).toString();
    // The map may list a product with quantity 0: that entry still goes through
    // requireReturnQuantity but does not have to be on the bill. Only a positive quantity sets any
    // and needs a matching product.
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
        requireReturnQuantity(txn, bill, it.key(), it.value());
        any = any || it.value() > 0;
        if (it.value() > 0 && std::none_of(bill.products.cbegin(), bill.products.cend(),
                                           [&](const ReturnableProduct& p) { return p.productId == it.key(); }))
            throw AppException(QStringLiteral("%1 is not on %2.").arg(returnedProductName(txn, bill, it.key()), number));
    }
    if (!any)
        throw AppException(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
    // Goods that are no longer in stock cannot go back.
    for (const ReturnableProduct& product : bill.products) {
        // A product of the bill that the map leaves out reads as 0 here and passes both limits
        // below.
        const double qty = quantities.value(product.productId);
        const auto row = products.constFind(product.productId);
        // A product without a row counts as stock 0, so a positive return of it is refused under
        // the bill's name for it. The stock figure is read for each product of the bill, even when
        // none of it goes back.
        const double stock = row == products.constEnd()
            ? 0.0
            : StoredFigure::required(row->value(QStringLiteral("stock_quantity")),
                                     QStringLiteral("Product ") + row->value(QStringLiteral("name")).toString(), QStringLiteral("stock"));
        if (qty > 0 && qty > stock + kQuantityTolerance) {
            const QString name = row == products.constEnd() ? product.name : row->value(QStringLiteral("name")).toString();
            throw AppException(QStringLiteral("Insufficient stock for \"%1\".\n\nAvailable Stock : %2\nRequested Return : %3")
                                   .arg(name, NumberText::quantity(stock), NumberText::quantity(qty)));
        }
    }
    // Every line of a product on the bill counts, less everything returned against it before.
    for (const ReturnableProduct& product : bill.products) {
        const double qty = quantities.value(product.productId);
        // With 5 bought and 2 returned earlier, 3 are left: a return of 3 passes and one of 3.5 is
        // refused. The tolerance keeps a full return of fractional quantities from failing on
        // rounding.
        if (qty > product.left() + kQuantityTolerance)
            throw AppException(QStringLiteral("Debit Note Guard Constraint Breach: Attempted to return more than purchased (%1 max).")
                                   .arg(NumberText::quantity(product.left())));
    }
}

} // namespace

QVariantMap executePurchaseReturnAndSubtractStock(const PurchaseReturnPosting& purchaseReturn)
{
    return Posting::run([&](Transaction& txn) {
        const int decimals = Posting::decimals(txn);
        const ReturnableSale bill = readReturnableBill(txn.db(), purchaseReturn.billId, decimals);
        QList<qint64> ids;
        for (const ReturnableProduct& product : bill.products)
            ids << product.productId;
        // The column list must keep name and stock_quantity, since requireReturnable reads both
        // from these rows.
        const QHash<qint64, QVariantMap> products =
            Posting::productRows(txn.db(), ids, QStringLiteral("name, stock_quantity"));
        requireReturnable(txn, bill, purchaseReturn.quantities, products);
        const QVariant supplier = bill.voucher.value(QStringLiteral("party_code"));
        // The refund goes onto the supplier's account only when the mode is CREDIT and a party is
        // given; in other cases it goes to refundAccountCode.
        const bool toSupplier = purchaseReturn.paymentMode == QLatin1String("CREDIT") && purchaseReturn.partyCode.has_value();
        // The null test comes first because toInt turns a bill without a party into account 0,
        // which would then be compared as if it were a real code.
        if (toSupplier && (supplier.isNull() || supplier.toInt() != *purchaseReturn.partyCode))
            throw AppException(QStringLiteral("%1 was not billed by account %2.")
                                   .arg(bill.voucher.value(QStringLiteral("voucher_number")).toString())
                                   .arg(*purchaseReturn.partyCode));
        const SalesReturnRefund::Refund refund = SalesReturnRefund::refund(bill, purchaseReturn.quantities, decimals);

        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kPurchaseReturn);
        const QString today = QDate::currentDate().toString(Qt::ISODate);

        Posting::VoucherRow document = returnNoteRow(kPurchaseReturn, QStringLiteral("OUTWARD"), voucherNumber, today, bill, refund);
        // A return without a party is stored with a null party, not with account 0.
        document.partyCode = purchaseReturn.partyCode ? QVariant(*purchaseReturn.partyCode) : QVariant();
        document.paymentMode = purchaseReturn.paymentMode;
        document.narration = purchaseReturn.narration;
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);

        // The goods leave at their cost now; the supplier refunds them at the bill's rate, and what the two differ
        // by is the stock adjustment's, so the stock account gives up exactly what it held for them.
        qint64 stockUnits = 0;
        // The movement's account figure is negative for goods going out, so subtracting it builds
        // a positive total: movements of -300 and -200 minor units make stockUnits 500.
        for (const SalesReturnRefund::LineRefund& line : refund.lines) {
            const StockCost::Moved moved = StockCost::takeOut(txn, line.productId, line.quantity, line.name);
            stockUnits -= moved.account;
            // The item keeps two rates: line.rate is what the supplier refunds by, moved.costRate
            // is what the goods left stock at. The -1 marks the quantity as outgoing.
            Posting::StockItem item{line.productId, line.name, line.quantity, line.rate, -1, line.taxPercent, line.tax,
                                    moved.costRate, QVariant()};
            item.discountAmount = Money::round(line.discount(), decimals);
            Posting::insertStockItem(txn, voucherId, item);
        }

        // A refund on the supplier's account moves no money, so its header carries no instrument;
        // otherwise the instrument follows from the refund account.
        const qint64 headerId = Posting::insertJournalHeader(
            txn, voucherNumber, today, kPurchaseReturn,
            QStringLiteral("Purchase Return Debit Note Ref %1 | Notes: %2").arg(voucherNumber, purchaseReturn.narration), QVariant(),
            toSupplier ? Posting::noInstrument() : Posting::instrumentOf(txn, purchaseReturn.refundAccountCode));
        // +1 is the debit side and -1 the credit side. The refund's total is debited here; the
        // stock, tax and adjustment lines below stand against it.
        Posting::postJournalLine(txn, headerId, toSupplier ? *purchaseReturn.partyCode : purchaseReturn.refundAccountCode,
                                 refund.total, +1);
        if (toSupplier)
            Posting::insertPartyBill(txn, {voucherNumber, *purchaseReturn.partyCode,
                                           bill.voucher.value(QStringLiteral("bill_no")).toString(), today, refund.total,
                                           +1, refund.total, QVariant()});
        // Goods that stood in stock at no cost leave nothing to credit, so no stock line is posted
        // for them.
        if (stockUnits > 0)
            Posting::postJournalLine(txn, headerId, StockCost::stockAccount, Money::fromMinor(stockUnits, decimals), -1);
        // The tax taken back reverses the input tax the bill claimed, component by component.
        Posting::postTaxLiabilityBalances(-1, headerId, true, refund.split, txn, refund.tax);
        // With two decimals, a net refund of 1100.00 for goods held at 1000.00 gives 110000 -
        // 100000 = 10000 units, and 100.00 is credited to the adjustment account. A net refund of
        // 900.00 gives -10000, and 100.00 is debited. Working in whole minor units makes the test
        // against 0 exact and lets the journal balance to the last unit.
        const qint64 gainUnits = Money::minor(refund.netReturned, decimals) - stockUnits;
        if (gainUnits != 0)
            Posting::postJournalLine(txn, headerId, StockCost::adjustmentAccount, Money::fromMinor(std::llabs(gainUnits), decimals),
                                     gainUnits > 0 ? -1 : +1);

        return returnNoteResult(voucherNumber, voucherId, headerId, refund);
    });
}

} // namespace InventoryQueries
