/*
 * Posts a sale: the voucher with its items, the journal, the stock movements and the party's bill.
 * The cart is checked and the revenue and cost are summed before the transaction opens; the
 * product check, the number and the writes happen inside it. Totals and tax are taken from the
 * caller's metrics, whose lines are matched to cart lines by position, so both lists must keep the
 * same order.
 */
#include "data/db_inventory.h"

#include "data/app_exception.h"
#include "data/posting.h"
#include "data/sql.h"

#include <QSet>
#include <cmath>

namespace InventoryQueries {
namespace {

// Serves as number series, voucher type and journal type, so the three change together.
const QString kSalesInvoice = QStringLiteral("SALES_INVOICE");

// A figure of a cart line: missing counts as 0; anything else must be a finite number of 0 or more.
double lineFigure(const QVariantMap& line, const QString& key, const QString& what, int lineNumber)
{
    const QVariant value = line.value(key);
    if (value.isNull())
        return 0;
    bool ok = false;
    // The conversion also accepts texts such as "nan" and "inf", which is why a successful parse
    // is still tested for being finite. Zero passes, so a line with quantity 0 or a free item is
    // allowed.
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < 0)
        throw AppException(QStringLiteral("Invalid %1 on line %2 (%3): \"%4\".")
                               .arg(what).arg(lineNumber).arg(line.value(QStringLiteral("name")).toString(), value.toString()));
    return number;
}

// One checked cart line. readCart fills it by position, and the four figures share a type, so
// reordering them would still compile but mix up price, tax and cost.
struct CartLine {
    qint64 productId;
    QString name;
    double qty, price, taxPercent, costRate;
    QVariant itemReference;
};

// Reads and checks every line before anything is written.
QList<CartLine> readCart(const QList<QVariantMap>& lines)
{
    if (lines.isEmpty())
        throw AppException(QStringLiteral("Cannot process an empty cart document transaction."));
    QList<CartLine> cart;
    cart.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        const int number = i + 1;
        bool idOk = false;
        const qint64 productId = line.value(QStringLiteral("id")).toLongLong(&idOk);
        // A missing id fails the conversion, and 0 or a negative id is refused as well.
        if (!idOk || productId <= 0)
            throw AppException(QStringLiteral("Line %1 (%2) has no valid product.").arg(number).arg(line.value(QStringLiteral("name")).toString()));
        const QVariant name = line.value(QStringLiteral("name"));
        if (name.isNull() || name.toString().isEmpty())
            throw AppException(QStringLiteral("Line %1 has no item name.").arg(number));
        cart.append({productId, name.toString(),
                     lineFigure(line, QStringLiteral("qty"), QStringLiteral("quantity"), number),
                     lineFigure(line, QStringLiteral("price"), QStringLiteral("price"), number),
                     lineFigure(line, QStringLiteral("tax_percent"), QStringLiteral("tax rate"), number),
                     lineFigure(line, QStringLiteral("cost_rate"), QStringLiteral("cost rate"), number),
                     line.value(QStringLiteral("item_reference"))});
    }
    return cart;
}

// Every product the lines name must exist.
void requireProducts(Transaction& txn, const QList<CartLine>& cart)
{
    // The ids are collected without repeats because the query returns each product once: a cart of
    // 7, 7, 9 asks for two ids and must find two rows. Comparing with the number of cart lines
    // would reject it.
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const CartLine& line : cart)
        if (!seen.contains(line.productId)) {
            seen.insert(line.productId);
            ids.append(line.productId);
        }
    QVariantList binds;
    for (qint64 id : ids)
        binds << id;
    // Three ids give "?,?,?," and dropping the last character leaves a valid list. readCart has
    // already refused an empty cart, so there is at least one mark.
    const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
    const auto found = sql::rows(txn.db(), QStringLiteral("SELECT id FROM products WHERE id IN (%1)").arg(marks), binds);
    if (found.size() == ids.size())
        return;
    // Taking the found ids out leaves only the missing ones in the set; the walk over the cart
    // then reports the first line that names one.
    for (const auto& row : found)
        seen.remove(row.value(QStringLiteral("id")).toLongLong());
    for (const CartLine& line : cart)
        if (seen.contains(line.productId))
            throw AppException(QStringLiteral("Product %1 (%2) does not exist.").arg(line.productId).arg(line.name));
}

} // namespace

QVariantMap saveSalesInvoiceTransaction(const SalesInvoicePosting& invoice)
{
    const QList<CartLine> cart = readCart(invoice.cartLines);
    const double subtotal = invoice.metrics.value(QStringLiteral("subtotal")).toDouble();
    const double tax = invoice.metrics.value(QStringLiteral("tax")).toDouble();
    const double grandTotal = invoice.metrics.value(QStringLiteral("grand_total")).toDouble();
    const QVariantList metricLines = invoice.metrics.value(QStringLiteral("lines")).toList();

    // Revenue is net of tax, summed from the taxable amounts of the metric lines that have a cart
    // line at the same position.
    double netRevenue = 0;
    for (int i = 0; i < cart.size() && i < metricLines.size(); ++i)
        netRevenue += metricLines.at(i).toMap().value(QStringLiteral("taxable_amount")).toDouble();
    // Used when the metric lines give no revenue: a subtotal of 500 with a discount of 50 posts
    // 450. A discount above the subtotal gives 0, not negative revenue.
    if (netRevenue <= 0 && subtotal > 0)
        netRevenue = std::max(0.0, subtotal - invoice.discountAmount);
    // Three units with a cost rate of 40 add 120; a line without a cost rate adds nothing.
    double costTotal = 0;
    for (const CartLine& line : cart)
        costTotal += line.costRate * line.qty;

    return Posting::run([&](Transaction& txn) {
        requireProducts(txn, cart);
        // The number is taken here, inside the transaction: when another invoice took the previewed number
        // meanwhile, this one gets the current next number instead of a duplicate.
        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kSalesInvoice);
        // A sale without a party is stored with a null party code. A later return that names a
        // party is then refused, since there is no billed account to match.
        const QVariant partyCode = invoice.partyCode ? QVariant(*invoice.partyCode) : QVariant();

        // The direction OUTWARD is what readReturnableSale demands later, so without it the
        // invoice could not be returned.
        const qint64 voucherId = sql::insertRow(
            txn.db(),
            QStringLiteral("INSERT INTO inventory_vouchers (voucher_number, voucher_type, party_code, voucher_date, total_amount, "
                           "payment_mode, voucher_direction, tax_regime, ref_doc_number, ref_doc_date, narration, "
                           "cgst_total, sgst_total, igst_total, vat_total) VALUES (?, ?, ?, ?, ?, ?, 'OUTWARD', ?, ?, ?, ?, ?, ?, ?, ?)"),
            {voucherNumber, kSalesInvoice, partyCode, invoice.voucherDate, grandTotal, invoice.paymentMode, invoice.taxRegime,
             invoice.refDocNumber, invoice.refDocDate, invoice.narration, invoice.taxBreakdown.cgst, invoice.taxBreakdown.sgst,
             invoice.taxBreakdown.igst, invoice.taxBreakdown.vat});

        for (int i = 0; i < cart.size(); ++i) {
            const CartLine& line = cart.at(i);
            // A cart line beyond the metric lines gets its tax worked out here, without any
            // discount: 2 units at 50 with 18 percent give 18.
            const double lineTax = i < metricLines.size()
                ? metricLines.at(i).toMap().value(QStringLiteral("tax_amount")).toDouble()
                : line.qty * line.price * line.taxPercent / 100;
            // The multiplier -1 marks goods going out, and a later return selects the sold lines
            // by exactly this value.
            Posting::insertStockItem(txn, voucherId,
                                     {line.productId, line.name, line.qty, line.price, -1, line.taxPercent, lineTax,
                                      line.costRate, line.itemReference});
        }

        const qint64 headerId = Posting::insertJournalHeader(
            txn, voucherNumber, invoice.voucherDate, kSalesInvoice,
            QStringLiteral("Aggregated POS Counter checkout sale to %1 (Inv Ref ID: #%2)").arg(invoice.partyName).arg(voucherId));
        // Account 1001 is the default for every mode other than UPI and CREDIT, and also for a
        // credit sale that names no party.
        int paymentAccount = 1001;
        if (invoice.paymentMode == QLatin1String("UPI"))
            paymentAccount = 1002;
        else if (invoice.paymentMode == QLatin1String("CREDIT"))
            paymentAccount = invoice.partyCode.value_or(1001);
        // Grand total, revenue and tax arrive as separate figures, so the journal balances only
        // when they agree: 590 debited here against 500 revenue and 90 tax.
        Posting::postJournalLine(txn, headerId, paymentAccount, grandTotal, +1);
        Posting::postJournalLine(txn, headerId, 4001, netRevenue, -1);
        // The -1 credits the tax and false selects output tax; a sales return passes +1 with the
        // same flag to undo it.
        TaxAccountingEngine::postTaxLiabilityBalances(-1, headerId, false, invoice.taxBreakdown, txn, tax);
        // Cost moves from stock to account 5001 in two equal lines, so this pair balances by
        // itself and can be left out when no cost is known.
        if (costTotal > 0) {
            Posting::postJournalLine(txn, headerId, 5001, costTotal, +1);
            Posting::postJournalLine(txn, headerId, 1003, costTotal, -1);
        }

        for (const CartLine& line : cart)
            Posting::moveStock(txn, line.productId, -line.qty);

        // Accounts 1001 and 1002 are the ones that take immediate payment, so only a higher code
        // gets a party bill. The amount after the sign is 0 for a credit sale and the whole total
        // for one paid at once.
        const int billedParty = invoice.partyCode.value_or(1001);
        if (billedParty > 1002)
            Posting::insertPartyBill(txn, {QVariant(), billedParty, voucherNumber, invoice.voucherDate, grandTotal, +1,
                                           invoice.paymentMode == QLatin1String("CREDIT") ? 0.0 : grandTotal, QVariant()});

        return QVariantMap{{QStringLiteral("success"), true},
                           {QStringLiteral("inventory_voucher_id"), voucherId},
                           {QStringLiteral("voucher_header_id"), headerId},
                           {QStringLiteral("voucher_number"), voucherNumber},
                           {QStringLiteral("subtotal"), subtotal},
                           {QStringLiteral("discount_amount"), invoice.discountAmount},
                           {QStringLiteral("net_revenue"), netRevenue},
                           {QStringLiteral("tax"), tax},
                           {QStringLiteral("grand_total"), grandTotal}};
    });
}

} // namespace InventoryQueries
