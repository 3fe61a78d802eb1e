/*
 * Posts the return of sold goods against their invoice, as one Posting::run call. Quantities and
 * party are checked first; the goods then come back into stock at the cost the sale took them out
 * at, and the document, journal and items follow. The journal mirrors the sale's: revenue and tax
 * are debited, the customer or refund account is credited, and cost moves from 5001 back to stock.
 * Refund lines and stock movements are matched by index.
 */
#include "data/postings/db_inventory.h"

#include "core/app_exception.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "data/postings/posting.h"
#include "data/postings/return_note_posting.h"
#include "data/reads/returnable_document.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"
#include "core/money.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace InventoryQueries {

namespace {

using SalesReturnRefund::ReturnableProduct;
using SalesReturnRefund::ReturnableSale;

// Names the number series and the stored document; the journal header of a return is posted as
// JOURNAL instead.
const QString kSalesReturn = QStringLiteral("SALES_RETURN");

// Checks the quantities against what is left to return, before anything is written. Quantities keep their
// fractions: a line of 2.5 units can be returned in full; a product is named by its name.
void requireReturnable(Transaction& txn, const ReturnableSale& sale, const QHash<qint64, double>& quantities)
{
    bool any = false;
    const QString number = sale.voucher.value(QStringLiteral("voucher_number")).toString();
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
        requireReturnQuantity(txn, sale, it.key(), it.value());
        // An entry of 0 asks for nothing, so it is neither looked up on the invoice nor counted as
        // a return.
        if (it.value() == 0)
            continue;
        any = true;
        const auto product = std::find_if(sale.products.cbegin(), sale.products.cend(),
                                          [&](const ReturnableProduct& p) { return p.productId == it.key(); });
        if (product == sale.products.cend())
            throw AppException(QStringLiteral("%1 is not on %2.").arg(returnedProductName(txn, sale, it.key()), number));
        // With 2.5 sold and 1 returned earlier, 1.5 is left: 1.5 passes and 2 is refused. The
        // tolerance lets a remainder that is slightly off from rounding still be returned in full.
        if (it.value() > product->left() + SalesReturnRefund::kQuantityTolerance)
            throw AppException(QStringLiteral("Only %1 of %2 can still be returned against %3; %4 asked.")
                                   .arg(NumberText::quantity(product->left()), product->name, number,
                                        NumberText::quantity(it.value())));
    }
    // Reached with any still false when the map is empty or holds only zeros.
    if (!any)
        throw AppException(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
}

// The cost each product of the sale left stock at: its lines' stored cost rates weighted by quantity. A product
// whose lines carry no cost rate (a sale of an older file) comes back at its cost now. A quantity or cost rate stored
// in no readable form refuses the return naming the sale's line.
QHash<qint64, double> soldCostRates(Transaction& txn, const ReturnableSale& sale)
{
    // Running sums for one product over the sale's lines: value is quantity times cost rate, so
    // value divided by quantity is the weighted cost.
    struct Sold {
        double quantity = 0;
        double value = 0;
        bool everyLineCosted = true;
    };
    const QString named = QStringLiteral("Invoice ") + sale.voucher.value(QStringLiteral("voucher_number")).toString();
    QHash<qint64, Sold> sold;
    const QList<QVariantMap> items = sql::rows(txn.db(), QStringLiteral("SELECT product_id, item_name, quantity, cost_rate FROM inventory_voucher_items "
                                                                        "WHERE voucher_id = ? AND stock_multiplier = -1 ORDER BY id"),
                                               {sale.voucher.value(QStringLiteral("id"))});
    // The rows come in id order, so i + 1 names the line by its place among the sale's outgoing
    // items.
    for (int i = 0; i < items.size(); ++i) {
        const QVariantMap& item = items.at(i);
        const StoredFigure::Row figure(item, StoredFigure::line(i + 1, item.value(QStringLiteral("item_name")).toString(), named));
        // The first line of a product creates its zeroed entry. The reference stays usable because
        // nothing else is inserted into the hash before this pass of the loop ends.
        Sold& product = sold[item.value(QStringLiteral("product_id")).toLongLong()];
        const double quantity = figure("quantity", QStringLiteral("quantity"));
        product.quantity += quantity;
        // One line without a cost rate rules out the average for the whole product: its quantity
        // is already counted while its value is not, so the rate would come out too low.
        if (item.value(QStringLiteral("cost_rate")).isNull())
            product.everyLineCosted = false;
        else
            product.value += quantity * figure("cost_rate", QStringLiteral("cost rate"));
    }
    QHash<qint64, double> rates;
    QList<qint64> uncosted;
    for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
        // Lines of 2 at 10 and 3 at 12 give 56 / 5 = 11.2. The test for a quantity above 0 also
        // keeps the division from running on zero.
        if (it->everyLineCosted && it->quantity > 0)
            rates.insert(it.key(), it->value / it->quantity);
        else
            uncosted << it.key();
    }
    // Products without a usable average get their present purchase price, or 0 when the product
    // has no row any more.
    const QHash<qint64, QVariantMap> products = Posting::productRows(txn.db(), uncosted, QStringLiteral("name, purchase_price"));
    for (const qint64 id : uncosted) {
        const auto product = products.constFind(id);
        rates.insert(id, product == products.constEnd()
                             ? 0.0
                             : StoredFigure::required(product->value(QStringLiteral("purchase_price")),
                                                      QStringLiteral("Product ") + product->value(QStringLiteral("name")).toString(),
                                                      QStringLiteral("cost")));
    }
    return rates;
}

} // namespace

QVariantMap executeSalesReturnAndAddStock(const SalesReturnPosting& salesReturn)
{
    return Posting::run([&](Transaction& txn) {
        const int decimals = Posting::decimals(txn);
        const ReturnableSale sale = readReturnableSale(txn.db(), salesReturn.invoiceId, decimals);
        requireReturnable(txn, sale, salesReturn.quantities);
        const QVariant billedParty = sale.voucher.value(QStringLiteral("party_code"));
        // A party that is given must be the billed one whatever the payment mode, even when the
        // money goes to the refund account. A return without a party skips this test.
        if (salesReturn.partyCode && (billedParty.isNull() || billedParty.toInt() != *salesReturn.partyCode))
            throw AppException(QStringLiteral("%1 was not billed to account %2.")
                                   .arg(sale.voucher.value(QStringLiteral("voucher_number")).toString())
                                   .arg(*salesReturn.partyCode));
        const SalesReturnRefund::Refund refund = SalesReturnRefund::refund(sale, salesReturn.quantities, decimals);

        // The goods come back at the cost the sale took them out at, and the average takes them in.
        const QHash<qint64, double> soldCost = soldCostRates(txn, sale);
        QList<StockCost::Moved> moved;
        qint64 costUnits = 0;
        qint64 leftoverUnits = 0;
        for (const SalesReturnRefund::LineRefund& line : refund.lines) {
            // Each refund line of a product comes in at the same averaged rate, even when the sale
            // had sold it on several lines at different costs.
            moved << StockCost::bringIn(txn, line.productId, line.quantity, soldCost.value(line.productId), line.name);
            costUnits += moved.last().value;
            leftoverUnits += moved.last().leftover(+1);
        }
        const double costReturned = Money::fromMinor(costUnits, decimals);

        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kSalesReturn);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Both conditions are needed: CREDIT without a party is refunded through
        // refundAccountCode, and a party with another mode is only recorded on the document.
        const bool toParty = salesReturn.paymentMode == QLatin1String("CREDIT") && salesReturn.partyCode.has_value();
        const QVariant partyCode = salesReturn.partyCode ? QVariant(*salesReturn.partyCode) : QVariant();

        Posting::VoucherRow document = returnNoteRow(kSalesReturn, QStringLiteral("INWARD"), voucherNumber, today, sale, refund);
        document.partyCode = partyCode;
        document.paymentMode = salesReturn.paymentMode;
        document.narration = salesReturn.narration;
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);

        const qint64 headerId = Posting::insertJournalHeader(
            txn, voucherNumber, today, QStringLiteral("JOURNAL"),
            QStringLiteral("Sales Return Ref %1 | Linked Inv ID: #%2").arg(voucherNumber).arg(salesReturn.invoiceId), QVariant(),
            toParty ? Posting::noInstrument() : Posting::instrumentOf(txn, salesReturn.refundAccountCode));
        // For a net return of 500 with tax of 90, 4001 is debited 500 and the tax accounts 90, and
        // the customer or refund account is credited 590.
        Posting::postJournalLine(txn, headerId, 4001, refund.netReturned, +1);
        // The tax given back reverses the output tax the invoice charged, component by component.
        Posting::postTaxLiabilityBalances(+1, headerId, false, refund.split, txn, refund.tax);
        Posting::postJournalLine(txn, headerId, toParty ? *salesReturn.partyCode : salesReturn.refundAccountCode,
                                 refund.total, -1);
        // Only a refund on the customer's account enters the party's bills. It is on the credit
        // side, with nothing settled yet, and names the invoice it is set against.
        if (toParty)
            Posting::insertPartyBill(txn, {voucherNumber, *salesReturn.partyCode,
                                           sale.voucher.value(QStringLiteral("voucher_number")).toString(), today,
                                           refund.total, -1, 0.0, QVariant()});
        // This reverses the sale's cost pair: stock is debited and 5001 credited. Goods that come
        // back at no cost post neither line.
        if (costReturned > 0) {
            Posting::postJournalLine(txn, headerId, StockCost::stockAccount, costReturned, +1);
            Posting::postJournalLine(txn, headerId, 5001, costReturned, -1);
        }
        // What the movements left over beside their value is posted on its own, so that the cost
        // pair above keeps to the value alone.
        StockCost::postDifference(txn, headerId, leftoverUnits);

        // moved was filled in the order of refund.lines, so index i gives the cost rate for the
        // same line. The +1 marks the goods as incoming, the opposite of the -1 on the sale's
        // items.
        for (int i = 0; i < refund.lines.size(); ++i) {
            const SalesReturnRefund::LineRefund& line = refund.lines.at(i);
            Posting::StockItem item{line.productId, line.name, double(line.quantity), line.rate, +1, line.taxPercent,
                                    line.tax, moved.at(i).costRate, QVariant()};
            // The line's discount is rounded to the company's decimals before it is stored.
            item.discountAmount = Money::round(line.discount(), decimals);
            Posting::insertStockItem(txn, voucherId, item);
        }

        return returnNoteResult(voucherNumber, voucherId, headerId, refund);
    });
}

} // namespace InventoryQueries
