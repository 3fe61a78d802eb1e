/*
 * Posts goods going back to a supplier: the return document, its journal, the outgoing stock and
 * each product's new purchase price. The bill is read with what earlier returns already took, and
 * the quantities must pass against both stock and bill before a number is taken or a row written.
 * One refund calculation then feeds the document, the journal and the item lines, so their amounts
 * agree.
 */
#include "data/db_inventory.h"

#include "core/app_exception.h"
#include "data/posting.h"
#include "data/return_note_posting.h"
#include "data/returnable_document.h"
#include "data/sql.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDate>

namespace InventoryQueries {
namespace {

using SalesReturnRefund::ReturnableProduct;
using SalesReturnRefund::ReturnableSale;

// Names the number series, the document type and the journal type alike. readReturnableSale
// refuses this same text, so a change here must be made there too.
const QString kPurchaseReturn = QStringLiteral("PURCHASE_RETURN");
// The same account that a sales invoice credits and a sales return debits with the cost of goods.
constexpr int kStockAccount = 1003;
// Quantities closer than this count as equal (a bill of 1.1 less a return of 0.3 leaves 0.8).
constexpr double kQuantityTolerance = 1e-9;

// The quantities against the bill and the stock, before anything is written.
void requireReturnable(const ReturnableSale& bill, const QHash<qint64, double>& quantities,
                       const QHash<qint64, QVariantMap>& products)
{
    bool any = false;
    const QString number = bill.voucher.value(QStringLiteral("voucher_number")).toString();
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
        if (!std::isfinite(it.value()) || it.value() < 0)
            throw AppException(QStringLiteral("Return quantity %1 of product %2 is not valid.").arg(it.value()).arg(it.key()));
        any = any || it.value() > 0;
        // Only positive quantities must belong to the bill; an entry of 0 is passed over, whatever
        // its product.
        if (it.value() > 0 && std::none_of(bill.products.cbegin(), bill.products.cend(),
                                           [&](const ReturnableProduct& p) { return p.productId == it.key(); }))
            throw AppException(QStringLiteral("Product %1 is not on %2.").arg(it.key()).arg(number));
    }
    if (!any)
        throw AppException(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
    // Goods that are no longer in stock cannot go back.
    for (const ReturnableProduct& product : bill.products) {
        const double qty = quantities.value(product.productId);
        const auto row = products.constFind(product.productId);
        // A product whose row is gone counts as having no stock, so a positive return of it is
        // refused under the name kept on the bill.
        const double stock = row == products.constEnd() ? 0.0 : NumberText::lenient(row->value(QStringLiteral("stock_quantity")));
        // This check comes before the one against the bill, so a quantity that fails both is
        // reported as a stock shortage.
        if (qty > 0 && qty > stock + kQuantityTolerance) {
            const QString name = row == products.constEnd() ? product.name : row->value(QStringLiteral("name")).toString();
            throw AppException(QStringLiteral("Insufficient stock for \"%1\".\n\nAvailable Stock : %2\nRequested Return : %3")
                                   .arg(name, NumberText::quantity(stock), NumberText::quantity(qty)));
        }
    }
    // Every line of a product on the bill counts, less everything returned against it before.
    for (const ReturnableProduct& product : bill.products) {
        // With 10 bought and 4 returned earlier, 6 are left, so asking for 7 stops here even when
        // the stock holds 20.
        const double qty = quantities.value(product.productId);
        if (qty > product.left() + kQuantityTolerance)
            throw AppException(QStringLiteral("Debit Note Guard Constraint Breach: Attempted to return more than purchased (%1 max).")
                                   .arg(NumberText::quantity(product.left())));
    }
}

} // namespace

QVariantMap executePurchaseReturnAndSubtractStock(const PurchaseReturnPosting& purchaseReturn)
{
    // Reads, checks and writes share one transaction, so the stock and earlier returns that were
    // checked are the ones the writes build on.
    return Posting::run([&](Transaction& txn) {
        const int decimals = Posting::decimals(txn);
        const ReturnableSale bill = readReturnableBill(txn.db(), purchaseReturn.billId, decimals);
        QList<qint64> ids;
        for (const ReturnableProduct& product : bill.products)
            ids << product.productId;
        // These rows hold stock and price as they were before the return. The cost calculation in
        // the item loop relies on that and must not use figures read after moveStock.
        const QHash<qint64, QVariantMap> products =
            Posting::productRows(txn.db(), ids, QStringLiteral("name, stock_quantity, purchase_price"));
        requireReturnable(bill, purchaseReturn.quantities, products);
        const QVariant supplier = bill.voucher.value(QStringLiteral("party_code"));
        // The supplier's account is used only for a CREDIT return that names a party; in other
        // cases the total goes to refundAccountCode.
        const bool toSupplier = purchaseReturn.paymentMode == QLatin1String("CREDIT") && purchaseReturn.partyCode.has_value();
        // A bill stored without a party cannot match, so a credit return against it is refused.
        if (toSupplier && (supplier.isNull() || supplier.toInt() != *purchaseReturn.partyCode))
            throw AppException(QStringLiteral("%1 was not billed by account %2.")
                                   .arg(bill.voucher.value(QStringLiteral("voucher_number")).toString())
                                   .arg(*purchaseReturn.partyCode));
        const SalesReturnRefund::Refund refund = SalesReturnRefund::refund(bill, purchaseReturn.quantities, decimals);

        // Taken after the checks, so a refused return does not reach the number series.
        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kPurchaseReturn);
        const QString today = QDate::currentDate().toString(Qt::ISODate);

        Posting::VoucherRow document = returnNoteRow(kPurchaseReturn, QStringLiteral("OUTWARD"), voucherNumber, today, bill, refund);
        document.partyCode = purchaseReturn.partyCode ? QVariant(*purchaseReturn.partyCode) : QVariant();
        document.paymentMode = purchaseReturn.paymentMode;
        document.narration = purchaseReturn.narration;
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);

        const qint64 headerId = Posting::insertJournalHeader(
            txn, voucherNumber, today, kPurchaseReturn,
            QStringLiteral("Purchase Return Debit Note Ref %1 | Notes: %2").arg(voucherNumber, purchaseReturn.narration));
        // The journal balances when the total equals net plus tax: 118 debited here stands against
        // 100 credited to stock and 18 to input tax.
        Posting::postJournalLine(txn, headerId, toSupplier ? *purchaseReturn.partyCode : purchaseReturn.refundAccountCode,
                                 refund.total, +1);
        if (toSupplier)
            Posting::insertPartyBill(txn, {voucherNumber, *purchaseReturn.partyCode,
                                           bill.voucher.value(QStringLiteral("bill_no")).toString(), today, refund.total,
                                           +1, refund.total, QVariant()});
        // Goods billed at nothing have no net value, and then no empty stock line is written.
        if (refund.netReturned > 0)
            Posting::postJournalLine(txn, headerId, kStockAccount, refund.netReturned, -1);
        // The tax taken back reverses the input tax the bill claimed, component by component.
        Posting::postTaxLiabilityBalances(-1, headerId, true, refund.split, txn, refund.tax);

        for (const SalesReturnRefund::LineRefund& line : refund.lines) {
            const QVariantMap product = products.value(line.productId);
            const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
            const double price = NumberText::lenient(product.value(QStringLiteral("purchase_price")));
            // The cost of what stays: the returned goods leave at the rate they came in at.
            const double staying = stock - line.quantity;
            // Takes the returned value out of the stock value: 10 units at 12 less 4 returned at
            // 15 leave (120 - 60) / 6 = 10. When the returned value exceeds the stock value the
            // price stops at 0, and when nothing stays the return rate becomes the price, which
            // avoids dividing by zero.
            const double newCost = staying > kQuantityTolerance
                                       ? std::max(0.0, (stock * price - line.quantity * line.rate) / staying)
                                       : line.rate;
            // The -1 is the stock multiplier. returnableDocument finds earlier returns by the sign
            // opposite to the document's own lines, so this sign must stay the reverse of the
            // bill's.
            Posting::StockItem item{line.productId, line.name, line.quantity, line.rate, -1, line.taxPercent, line.tax,
                                    newCost, QVariant()};
            item.discountAmount = Money::round(line.discount(), decimals);
            Posting::insertStockItem(txn, voucherId, item);
            Posting::moveStock(txn, line.productId, -line.quantity);
            sql::exec(txn.db(), QStringLiteral("UPDATE products SET purchase_price = ? WHERE id = ?"), {newCost, line.productId});
        }

        return returnNoteResult(voucherNumber, voucherId, headerId, refund);
    });
}

} // namespace InventoryQueries
