/*
 * Posts invoices and counter sales through one shared routine, and holds the stock check and
 * voucher reads that go with them. The stock check only reads: it prices a cart and lists
 * shortages, while the posting works out cost and stock again for itself. A posting parses the
 * cart before its transaction opens, then recomputes the figures, takes the goods out, and writes
 * document, items, journal, party bill and delivery order marks. The cart, the priced lines and
 * the stock movements are matched by index, so their order must stay the same throughout.
 */
#include "data/postings/db_inventory.h"

#include "core/app_exception.h"
#include "core/document_figures.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace InventoryQueries {
namespace {

// Names the number series, the stored voucher and the journal header, and is also what a delivery
// order is marked as converted to.
const QString kSalesInvoice = QStringLiteral("SALES_INVOICE");
const QString kDeliveryOrder = QStringLiteral("DELIVERY_ORDER");

// A figure of a cart line: missing counts as 0; anything else must be a number (checked against the company's
// figures in the posting).
double lineFigure(const QVariantMap& line, const QString& key, const QString& what, int lineNumber)
{
    // A key absent from the map gives a null variant and so counts as 0. Text that holds a number
    // is accepted, so "2.5" becomes 2.5, while "2,5" fails the conversion and is refused with its
    // line number.
    const QVariant value = line.value(key);
    if (value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw AppException(QStringLiteral("Invalid %1 on line %2 (%3): \"%4\".")
                               .arg(what).arg(lineNumber).arg(line.value(QStringLiteral("name")).toString(), value.toString()));
    return number;
}

// A cart line after parsing: the product id is above 0 and the name is not empty. The three
// numbers are only known to be numbers; their ranges are tested later, inside the posting.
struct CartLine {
    qint64 productId;
    QString name;
    double qty, price, taxPercent;
    QVariant itemReference;
};

// Reads and checks every line before anything is written.
QList<CartLine> readCart(const QList<QVariantMap>& lines)
{
    if (lines.isEmpty())
        throw AppException(QStringLiteral("Cannot process an empty cart document transaction."));
    // Each input line gives one entry in the same order. Two lines of the same product stay
    // separate, because each has its own price, tax rate and reference.
    QList<CartLine> cart;
    cart.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        const int number = i + 1;
        bool idOk = false;
        const qint64 productId = line.value(QStringLiteral("id")).toLongLong(&idOk);
        // A missing id fails the conversion, and 0 or a negative id is refused as well, so later
        // steps can use the id as a product key.
        if (!idOk || productId <= 0)
            throw AppException(QStringLiteral("Line %1 (%2) has no valid product.").arg(number).arg(line.value(QStringLiteral("name")).toString()));
        const QVariant name = line.value(QStringLiteral("name"));
        if (name.isNull() || name.toString().isEmpty())
            throw AppException(QStringLiteral("Line %1 has no item name.").arg(number));
        // The item reference is passed on unchecked and stays null when the line has none.
        cart.append({productId, name.toString(),
                     lineFigure(line, QStringLiteral("qty"), QStringLiteral("quantity"), number),
                     lineFigure(line, QStringLiteral("price"), QStringLiteral("price"), number),
                     lineFigure(line, QStringLiteral("tax_percent"), QStringLiteral("tax rate"), number),
                     line.value(QStringLiteral("item_reference"))});
    }
    return cart;
}

// The instrument the sale's money came by, from its payment mode: cash or UPI; on credit no money moved, so none.
QVariant instrumentOf(const QString& paymentMode)
{
    // A mode other than these two, not just CREDIT, gets no instrument.
    if (paymentMode == QLatin1String("CASH") || paymentMode == QLatin1String("UPI"))
        return paymentMode;
    return Posting::noInstrument();
}

// The sale's posting, shared by the invoice desks and the counter: they differ only in the journal's narration,
// given the stored document's id.
template <typename Narration>
QVariantMap postSale(const SalesInvoicePosting& invoice, const Narration& journalNarration)
{
    // Parsing comes before Posting::run so that a malformed cart is refused without opening a
    // transaction. The goods list is built in cart order, which lets the movements be matched to
    // the cart lines by index later.
    const QList<CartLine> cart = readCart(invoice.cartLines);
    QList<StockCost::Outgoing> goods;
    goods.reserve(cart.size());
    for (const CartLine& line : cart)
        goods.append({line.productId, line.qty, line.name});
    return Posting::run([&](Transaction& txn) {
        // These checks must come before the pricing below, which takes the quantities, prices and
        // rates as given. The line number in their messages counts from 1.
        for (int i = 0; i < cart.size(); ++i) {
            const CartLine& line = cart.at(i);
            Posting::requireTypedLine(txn, i + 1, line.name, line.qty, line.price);
            Posting::requireTaxPercent(line.taxPercent, i + 1, line.name);
        }
        // The invoice's figures are its lines': the tax engine works them out here, with the header discount spread
        // over the lines, once and in minor units, and the total and tax the desk showed must be them.
        const int decimals = Posting::decimals(txn);
        QList<PricedLine> priced;
        priced.reserve(cart.size());
        for (const CartLine& line : cart)
            priced.append({line.price, line.qty, line.taxPercent});
        // Only the sign of the desk's igst amount is used: above 0 it selects the charge, and the
        // amount itself is worked out anew from the lines.
        const TaxCharge charge = TaxAccountingEngine::chargeOf(invoice.taxBreakdown.igst > 0, invoice.taxRegime);
        const DocumentFigures figures = documentFigures(
            priced, invoice.taxEnabled, charge, invoice.discountType, invoice.discountPercent, invoice.discountAmount, decimals);
        // Turns minor units into the amount to store: with two decimals, 12345 becomes 123.45.
        const auto amount = [decimals](qint64 minorUnits) { return Money::fromMinor(minorUnits, decimals); };
        const QString invoiceName = QStringLiteral("the invoice");
        // A total or tax missing from metrics is compared as 0, so a desk must fill in both
        // figures.
        Posting::requireLinesFigure(txn, invoice.metrics.value(QStringLiteral("grand_total")).toDouble(),
                                    amount(figures.grandTotal()), QStringLiteral("The total"), invoiceName);
        Posting::requireLinesFigure(txn, invoice.metrics.value(QStringLiteral("tax")).toDouble(), amount(figures.tax),
                                    QStringLiteral("The tax"), invoiceName);
        // The number is taken here, inside the transaction: when another invoice took the previewed number
        // meanwhile, this one gets the current next number instead of a duplicate. (Taken first, it brings the
        // company's decimals with it.)
        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kSalesInvoice);
        // Every amount stored is in the company's minor units, and the journal is made of parts that add up:
        // revenue is the sum of the lines' taxable amounts, the tax is split into parts that add up to it, and
        // the amount due is revenue plus tax.
        const qint64 revenueUnits = figures.taxable();
        const qint64 discountUnits = figures.discount;
        const double subtotal = amount(figures.subtotal);
        const double tax = amount(figures.tax);
        // The split starts from the document's whole tax instead of the lines' taxes, and uses the
        // same igst test as the charge above. If the two tests differed, the stored parts could
        // follow another tax than the one the lines were charged.
        const TaxBreakdownResult split =
            TaxAccountingEngine::computeBreakdown(invoice.taxBreakdown.igst > 0, invoice.taxRegime, tax, decimals);
        const double netRevenue = amount(revenueUnits);
        const double grandTotal = amount(figures.grandTotal());

        // The goods leave at their cost as it stands now, whatever the screen read when it was filled; a cart
        // the stock cannot cover is refused as the desk refuses it, and nothing is written.
        const QList<StockCost::Moved> moved = StockCost::takeOut(txn, goods);
        // Two sums are kept over the movements: their value goes to the cost account and the stock
        // account, and what is left over beside that value goes to postDifference. The -1 tells
        // leftover that the goods went out.
        qint64 costUnits = 0;
        qint64 leftoverUnits = 0;
        for (const StockCost::Moved& line : moved) {
            costUnits += line.value;
            leftoverUnits += line.leftover(-1);
        }

        // No party is stored as null; the delivery order marks at the end test this same variant.
        const QVariant partyCode = invoice.partyCode ? QVariant(*invoice.partyCode) : QVariant();

        Posting::VoucherRow document;
        document.voucherNumber = voucherNumber;
        document.voucherType = kSalesInvoice;
        document.partyCode = partyCode;
        document.voucherDate = invoice.voucherDate;
        document.totalAmount = grandTotal;
        document.paymentMode = invoice.paymentMode;
        document.direction = QStringLiteral("OUTWARD");
        document.taxRegime = invoice.taxRegime;
        document.tax = split;
        document.taxEnabledAtCreation = invoice.taxEnabled ? 1 : 0;
        document.refDocNumber = invoice.refDocNumber;
        document.refDocDate = invoice.refDocDate;
        document.narration = invoice.narration;
        // An invoice with an empty discount type is stored as NONE, so the column holds a word in
        // each case.
        document.discountType = invoice.discountType.isEmpty() ? QStringLiteral("NONE") : invoice.discountType;
        document.discountPercent = invoice.discountPercent;
        // The stored discount is the amount the figures arrived at, not the one the desk passed
        // in; the percentage is stored as given.
        document.discountAmount = amount(discountUnits);
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);

        // cart, figures.lines and moved are read at the same index. Skipping or merging lines in
        // one of them would give an item another line's tax or cost.
        for (int i = 0; i < cart.size(); ++i) {
            const CartLine& line = cart.at(i);
            // The cost rate stored here, with -1 for outgoing goods, is what a later sales return
            // reads to bring the goods back at the cost they left at.
            Posting::StockItem item{line.productId, line.name, line.qty, line.price, -1, line.taxPercent,
                                    amount(figures.lines.at(i).tax), moved.at(i).costRate, line.itemReference};
            item.discountAmount = amount(figures.lines.at(i).discount);
            Posting::insertStockItem(txn, voucherId, item);
        }

        // The narration is asked for only now, since it may quote the document's id, which exists
        // only after the insert above.
        const qint64 headerId = Posting::insertJournalHeader(txn, voucherNumber, invoice.voucherDate, kSalesInvoice,
                                                             journalNarration(voucherId), QVariant(),
                                                             instrumentOf(invoice.paymentMode));
        // UPI is received in 1002, and CREDIT is charged to the party's own account. Other modes,
        // and CREDIT without a party, stay on 1001.
        int paymentAccount = 1001;
        if (invoice.paymentMode == QLatin1String("UPI"))
            paymentAccount = 1002;
        else if (invoice.paymentMode == QLatin1String("CREDIT"))
            paymentAccount = invoice.partyCode.value_or(1001);
        // For revenue of 1000 and tax of 180, the payment account is debited 1180, and 4001 is
        // credited 1000 and the tax accounts 180. The sides agree because grandTotal comes from
        // the same minor units as the two parts.
        Posting::postJournalLine(txn, headerId, paymentAccount, grandTotal, +1);
        Posting::postJournalLine(txn, headerId, 4001, netRevenue, -1);
        Posting::postTaxLiabilityBalances(-1, headerId, false, split, txn, tax);
        // The cost pair balances by itself: 5001 is debited what the stock account is credited.
        // Goods without cost post neither line.
        if (costUnits > 0) {
            Posting::postJournalLine(txn, headerId, 5001, amount(costUnits), +1);
            Posting::postJournalLine(txn, headerId, StockCost::stockAccount, amount(costUnits), -1);
        }
        StockCost::postDifference(txn, headerId, leftoverUnits);

        // A missing party falls back to 1001, and accounts up to 1002 get no party bill. A party
        // invoice paid at once still gets one: for a total of 1180 the last amount is 1180 when
        // paid by UPI and 0 on credit, where nothing has been received yet.
        const int billedParty = invoice.partyCode.value_or(1001);
        if (billedParty > 1002)
            Posting::insertPartyBill(txn, {QVariant(), billedParty, voucherNumber, invoice.voucherDate, grandTotal, +1,
                                           invoice.paymentMode == QLatin1String("CREDIT") ? 0.0 : grandTotal, QVariant()});

        // Each linked order is marked on its own, and an empty list marks nothing. Without a party
        // the filter is account 0 rather than null.
        for (const qint64 orderId : invoice.deliveryOrderIds)
            Posting::markSourceConverted(
                txn, Posting::SourceTable::DocumentVouchers, orderId, kDeliveryOrder, Posting::NotYetPosted::NullOrZero,
                kSalesInvoice, voucherNumber,
                // The mark shares the invoice's transaction, so a failed mark means the invoice was not saved either.
                QStringLiteral("Delivery Order #%1 could not be marked as posted. The invoice was not saved; "
                               "please verify the source document.").arg(orderId),
                // Only the billed customer's own orders: an invoice to another party never closes them.
                partyCode.isNull() ? QVariant(0) : partyCode);

        // The amounts handed back are converted from the same minor units as the stored ones, so a
        // caller sees what was posted and not what the desk had sent.
        return QVariantMap{{QStringLiteral("success"), true},
                           {QStringLiteral("inventory_voucher_id"), voucherId},
                           {QStringLiteral("voucher_header_id"), headerId},
                           {QStringLiteral("voucher_number"), voucherNumber},
                           {QStringLiteral("subtotal"), subtotal},
                           {QStringLiteral("discount_amount"), amount(discountUnits)},
                           {QStringLiteral("net_revenue"), netRevenue},
                           {QStringLiteral("tax"), tax},
                           {QStringLiteral("cgst_total"), split.cgst},
                           {QStringLiteral("sgst_total"), split.sgst},
                           {QStringLiteral("igst_total"), split.igst},
                           {QStringLiteral("vat_total"), split.vat},
                           {QStringLiteral("grand_total"), grandTotal}};
    });
}

} // namespace

// Posts a desk invoice as it was given; only the journal text is added, quoting the party's name
// and the stored document's id.
QVariantMap saveSalesInvoiceTransaction(const SalesInvoicePosting& invoice)
{
    return postSale(invoice, [&invoice](qint64 voucherId) {
        return QStringLiteral("Aggregated POS Counter checkout sale to %1 (Inv Ref ID: #%2)").arg(invoice.partyName, QString::number(voucherId));
    });
}

QVariantMap savePosSaleTransaction(const PosSalePosting& sale)
{
    // The limit to these two modes is what keeps a counter sale off a credit account: in postSale
    // it can then only be received in 1001 or 1002.
    if (sale.paymentMode != QLatin1String("CASH") && sale.paymentMode != QLatin1String("UPI"))
        throw AppException(QStringLiteral("A counter sale is paid by CASH or UPI, not \"%1\".").arg(sale.paymentMode));
    // A counter sale is an invoice to the cash account, within the company's state, without discount.
    SalesInvoicePosting invoice;
    invoice.cartLines = sale.basket;
    invoice.metrics = sale.metrics;
    // Because 1001 is not above 1002, postSale writes no party bill for a counter sale.
    invoice.partyCode = 1001;
    invoice.paymentMode = sale.paymentMode;
    invoice.taxRegime = sale.taxRegime;
    invoice.taxEnabled = sale.taxEnabled;
    invoice.voucherDate = sale.voucherDate;
    return postSale(invoice, [&sale](qint64 voucherId) {
        return QStringLiteral("Fast POS Counter sale via %1 (Ref ID: #%2)").arg(sale.paymentMode, QString::number(voucherId));
    });
}

// Prices a cart at present cost and checks it against present stock, without reserving anything.
// Stock can change before the sale is posted, so a successful result is no promise; postSale takes
// the goods at the cost and stock it finds then.
InvoiceCostAndStock prepareInvoiceCostAndStock(const QList<QVariantMap>& cart)
{
    // The parsed id and quantity of a cart entry, kept at the same index as the entry itself for
    // the second pass.
    struct Line {
        qint64 productId = 0; // 0 or below: no valid product reference
        double qty = 0;
    };
    QList<Line> lines;
    lines.reserve(cart.size());
    QList<qint64> ids;
    QHash<qint64, double> demand; // the product's quantity over all lines
    for (const QVariantMap& item : cart) {
        bool ok = false;
        // The id is parsed from its text, so a value such as 1.5 fails and counts as 0 instead of
        // being rounded to another product's id.
        qint64 id = item.value(QStringLiteral("id")).toString().toLongLong(&ok);
        if (!ok)
            id = 0;
        const double qty = item.value(QStringLiteral("qty")).toDouble();
        lines.append({id, qty});
        // The contains test must come before the addition, because demand[id] creates the entry.
        // That way a product on several lines is asked for only once.
        if (id > 0 && qty > 0) {
            if (!demand.contains(id))
                ids << id;
            demand[id] += qty;
        }
    }
    const QHash<qint64, QVariantMap> products = Posting::productRows(
        DatabaseHelper::instance().database(), ids, QStringLiteral("name, stock_quantity, purchase_price"));

    InvoiceCostAndStock result;
    // Products already compared with stock, so that one on several lines is reported short only
    // once.
    QSet<qint64> checked;
    for (int i = 0; i < cart.size(); ++i) {
        const QVariantMap& item = cart.at(i);
        const Line& line = lines.at(i);
        const QString lineName = item.value(QStringLiteral("name")).toString();
        const QString fallbackName = lineName.isEmpty() ? QStringLiteral("Unknown Item") : lineName;
        // This test comes before the quantity test, so a line with a bad id is reported even when
        // its quantity is 0.
        if (line.productId <= 0) {
            result.insufficientStockItems.append({fallbackName, line.qty, 0, line.qty, QStringLiteral("Invalid product reference")});
            continue;
        }
        // Lines without a positive quantity are dropped silently, so cartItems can be shorter than
        // the cart, and a cart of only such lines succeeds with nothing in it.
        if (line.qty <= 0)
            continue;
        const auto product = products.constFind(line.productId);
        if (product == products.constEnd()) {
            result.insufficientStockItems.append({fallbackName, line.qty, 0, line.qty, QStringLiteral("Product not found")});
            continue;
        }
        const double stock = product->value(QStringLiteral("stock_quantity")).toDouble();
        const QString productName = product->value(QStringLiteral("name")).toString();
        const QString name = productName.isEmpty() ? fallbackName : productName;
        // The whole demand is compared, not the single line: with 5 in stock, lines of 3 and 4
        // each fit alone, but together they need 7 and are reported once with a shortage of 2.
        const double required = demand.value(line.productId);
        if (!checked.contains(line.productId)) {
            checked.insert(line.productId);
            if (required > stock + 1e-9)
                result.insufficientStockItems.append({name, required, stock, required - stock, QStringLiteral("Insufficient stock")});
        }
        // The line is copied with its other keys intact; it gains the cost and takes the product's
        // stored name where there is one. totalCost is a plain sum and is not rounded to the
        // company's decimals.
        const double cost = product->value(QStringLiteral("purchase_price")).toDouble();
        QVariantMap copy = item;
        copy.insert(QStringLiteral("cost_rate"), cost);
        copy.insert(QStringLiteral("name"), name);
        result.cartItems.append(copy);
        result.totalCost += cost * line.qty;
    }
    // One problem empties the whole result, so a caller cannot go on with only the part of the
    // cart that was in stock.
    result.success = result.insufficientStockItems.isEmpty();
    if (!result.success) {
        result.cartItems.clear();
        result.totalCost = 0;
    }
    return result;
}

// Lists each problem as a block of text with its quantities, in the order they were found.
QString shortageMessage(const QList<InvoiceStockProblem>& problems)
{
    QString text = QStringLiteral("The following item(s) do not have sufficient stock:\n\n");
    for (const auto& problem : problems) {
        text += QStringLiteral("• ") + (problem.name.isEmpty() ? QStringLiteral("Unknown Item") : problem.name) + QLatin1Char('\n');
        text += QStringLiteral("  Required : ") + NumberText::quantity(problem.required) + QLatin1Char('\n');
        text += QStringLiteral("  Available: ") + NumberText::quantity(problem.available) + QLatin1Char('\n');
        text += QStringLiteral("  Shortage : ") + NumberText::quantity(problem.shortage) + QLatin1Char('\n');
        // The text must match the reason set in prepareInvoiceCostAndStock exactly. For a plain
        // shortage the numbers already say it all; a missing or invalid product needs its reason
        // spelled out.
        if (problem.reason != QLatin1String("Insufficient stock"))
            text += QStringLiteral("  Reason   : ") + problem.reason + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

std::optional<QVariantMap> getInventoryVoucher(qint64 voucherId)
{
    return sql::row(DatabaseHelper::instance().database(), QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ?"),
                    {voucherId});
}

// The left join keeps a line whose product no longer exists, with a null item_prod_name. The unit
// stored on the line wins over the product's present unit, and ordering by id gives the lines in
// the order they were inserted.
QList<QVariantMap> getInventoryVoucherItemsWithProducts(qint64 voucherId)
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT ivi.*, p.name AS item_prod_name, COALESCE(ivi.unit, p.unit) AS item_prod_unit FROM inventory_voucher_items ivi "
                                    "LEFT JOIN products p ON ivi.product_id = p.id WHERE ivi.voucher_id = ? ORDER BY ivi.id"),
                     {voucherId});
}

} // namespace InventoryQueries
