/*
 * Posts purchase bills, stores purchase orders and reads stored documents back with their items.
 * Both writers first turn the loose line maps into typed lines, then check the figures, work out
 * totals through purchaseTotals and write, all on the one Transaction that Posting::run hands
 * them. A bill goes from its stock document to the journal, the supplier's payable, the product
 * costs and selling prices, and last the mark on the order it came from. An order writes just a
 * header and items. The two readers query DatabaseHelper's connection directly.
 */
#include "data/postings/db_inventory.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/purchase_totals.h"

#include <cmath>

namespace InventoryQueries {
namespace {

const QString kPurchaseBill = QStringLiteral("PURCHASE_BILL");
const QString kPurchaseOrder = QStringLiteral("PURCHASE_ORDER");
constexpr int kCashAccount = 1001;
// Used when the profile has no row or a null markup. A stored 0 is kept as it is, and the selling
// price then equals the rounded cost.
constexpr double kDefaultMarkupPercent = 20;
// The last resort for a taxed line when neither the line nor its product has a rate. A rate of 0
// on either counts as a rate and is kept.
constexpr double kDefaultPurchaseTaxPercent = 18;

// A bill line after parsing. An empty taxPercent keeps "no rate given" apart from an explicit 0
// until the posting has read the products; from then on it is set on every line.
struct BillLine {
    qint64 productId;
    QString name;
    double qty, cost;
    std::optional<double> taxPercent; // none: the product's
};

// A required figure of a bill or order line as a number (checked against the company's figures in the posting).
double requiredFigure(const QVariantMap& line, const QString& key, const QString& what, int lineNumber)
{
    const QVariant value = line.value(key);
    bool ok = false;
    // A missing key or a null leaves ok false, so it is refused below instead of passing as 0.
    // Text that reads as a number, such as "12.5", is accepted.
    const double number = value.isNull() ? 0 : value.toDouble(&ok);
    if (!ok)
        throw AppException(QStringLiteral("Invalid %1 on line %2 (%3): \"%4\".")
                               .arg(what).arg(lineNumber).arg(line.value(QStringLiteral("name")).toString(), value.toString()));
    return number;
}

// Needs no database, so it runs before the transaction opens and a malformed bill never reaches
// the voucher counter. Messages count lines from 1 and show the name as entered, while the parsed
// line falls back to "Item" when the name is empty.
QList<BillLine> readBillLines(const QList<QVariantMap>& lines)
{
    if (lines.isEmpty())
        throw AppException(QStringLiteral("Cannot post a purchase bill without lines."));
    QList<BillLine> bill;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        bool idOk = false;
        const qint64 productId = line.value(QStringLiteral("id")).toLongLong(&idOk);
        if (!idOk || productId <= 0)
            throw AppException(QStringLiteral("Line %1 (%2) has no valid product.").arg(i + 1).arg(line.value(QStringLiteral("name")).toString()));
        const QString name = line.value(QStringLiteral("name")).toString();
        const double qty = requiredFigure(line, QStringLiteral("qty"), QStringLiteral("quantity"), i + 1);
        // Catches exactly 0 and nothing else. Sign, size and precision depend on the company's
        // figures and are left to Posting::requireTypedLine inside the transaction.
        if (qty == 0)
            throw AppException(QStringLiteral("Invalid quantity on line %1 (%2): it must be above 0.").arg(i + 1).arg(name));
        std::optional<double> taxPercent;
        // The test is for the key, not the value: an absent key leaves the rate to the product,
        // but a key holding null goes through requiredFigure and is refused.
        if (line.contains(QStringLiteral("tax_percent")))
            taxPercent = requiredFigure(line, QStringLiteral("tax_percent"), QStringLiteral("tax rate"), i + 1);
        bill.append({productId, name.isEmpty() ? QStringLiteral("Item") : name, qty,
                     requiredFigure(line, QStringLiteral("cost"), QStringLiteral("cost"), i + 1), taxPercent});
    }
    return bill;
}

// The first company_profile value of a column, or the fallback when there is no row or it is null.
QVariant profileValue(Transaction& txn, const QString& column, const QVariant& fallback)
{
    // The column name is put into the SQL text because a placeholder cannot stand for an
    // identifier. Callers must pass a fixed column name, never a value from input.
    const QVariant value = sql::scalar(txn.db(), QStringLiteral("SELECT %1 FROM company_profile LIMIT 1").arg(column));
    return value.isNull() ? fallback : value;
}

} // namespace

// The parsed lines are captured by reference and changed inside the lambda, which fills in their
// tax rates before anything reads them. The order of steps matters: the item rows need the
// document's id, the journal lines need the header's id, and the rounding difference needs every
// line to have come in.
QString executePurchaseAndAddStock(const PurchaseBillPosting& bill)
{
    QList<BillLine> lines = readBillLines(bill.lines);

    return Posting::run([&](Transaction& txn) {
        for (int i = 0; i < lines.size(); ++i) {
            const BillLine& line = lines.at(i);
            Posting::requireTypedLine(txn, i + 1, line.name, line.qty, line.cost);
            if (line.taxPercent)
                Posting::requireTaxPercent(*line.taxPercent, i + 1, line.name);
        }
        // Taken on the posting's own transaction, so the counter and the bill are kept or dropped
        // together.
        const QString voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kPurchaseBill);
        const QString supplierBillNo = bill.supplierBillNumber.trimmed();
        // Trimming comes before the test, so a number of blanks alone counts as none. " A-17 " is
        // filed as "A-17".
        const QString billNo = supplierBillNo.isEmpty() ? voucherNumber : supplierBillNo;

        // Refused with the reason when the company's regime, or under GST its state, cannot be read.
        const CompanyTaxPlace place = Posting::taxPlace(txn);
        const QString& regime = place.regime;
        const QString& companyState = place.state;
        QString partyState;
        // Without a supplier, or with a code that has no account row, the state stays empty and
        // isInterState decides from that.
        if (bill.partyCode)
            partyState = sql::scalar(txn.db(), QStringLiteral("SELECT state_region FROM chart_of_accounts WHERE code = ?"),
                                     {*bill.partyCode}).toString();
        const bool interState = TaxAccountingEngine::isInterState(regime, companyState, partyState);

        // Every product must exist; a line without a rate of its own takes the product's.
        QList<qint64> ids;
        for (const BillLine& line : lines)
            ids << line.productId;
        // Keyed by product id, so two lines of one product share a row, and an id without a row
        // shows up as a missing key in the loop below.
        const QHash<qint64, QVariantMap> products = Posting::productRows(txn.db(), ids, QStringLiteral("tax_percent"));
        QList<PurchaseLineFigures> figures;
        for (BillLine& line : lines) {
            const auto product = products.constFind(line.productId);
            if (product == products.constEnd())
                throw AppException(QStringLiteral("Product %1 (%2) does not exist.").arg(line.productId).arg(line.name));
            // The rate is chosen in this order: 0 when the bill is untaxed, even over a rate the
            // line carries; then the line's own rate; then the product's; then 18. A line without
            // a rate whose product holds 5 is posted at 5. Every line has a rate after this, which
            // the dereferences of taxPercent here and in the item loop rely on.
            if (!bill.taxApplies) {
                line.taxPercent = 0.0;
            } else if (!line.taxPercent) {
                const QVariant rate = product->value(QStringLiteral("tax_percent"));
                line.taxPercent = rate.isNull() ? kDefaultPurchaseTaxPercent : rate.toDouble();
            }
            // Figures must keep the order of lines, because totals.lineTax is later read by the
            // same index.
            figures.append({line.cost, line.qty, *line.taxPercent});
        }
        const int decimals = Posting::decimals(txn);
        const PurchaseTotals totals = purchaseTotals(figures, bill.taxApplies, interState, regime, decimals);

        const QVariant partyCode = bill.partyCode ? QVariant(*bill.partyCode) : QVariant();
        Posting::VoucherRow document;
        document.voucherNumber = voucherNumber;
        document.voucherType = kPurchaseBill;
        document.partyCode = partyCode;
        document.voucherDate = bill.voucherDate;
        document.totalAmount = totals.grandTotal;
        document.paymentMode = bill.paymentMode;
        document.direction = QStringLiteral("INWARD");
        document.taxRegime = regime;
        document.tax = totals.tax;
        document.isNonTax = bill.taxApplies ? 0 : 1;
        document.billNo = billNo;
        document.billDate = bill.billDate;
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, document);

        // Credit needs both the mode and a supplier. "CREDIT" without a party code is posted
        // against the paying account, 1001 by default, and writes no party bill. A cash bill may
        // still name a supplier, who is then stored on the document but not credited.
        const bool onCredit = bill.paymentMode == QLatin1String("CREDIT") && bill.partyCode;
        const int payingAccount = onCredit ? *bill.partyCode : bill.payingAccountCode.value_or(kCashAccount);
        const qint64 headerId = Posting::insertJournalHeader(
            txn, voucherNumber, bill.billDate, QStringLiteral("JOURNAL"),
            QStringLiteral("Inward Purchase Ref %1 | Invoice: %2").arg(voucherNumber, bill.supplierBillNumber), QVariant(),
            onCredit ? Posting::noInstrument()
                     : Posting::instrumentOf(txn, payingAccount, bill.paymentMode == QLatin1String("UPI") ? bill.paymentMode : QString()));
        // +1 debits and -1 credits. Goods of 100 with tax of 18 debit stock by 100 and input tax
        // by 18, and credit the last account by 118. The entry balances only while grandTotal is
        // the subtotal plus the tax, so all three must come from the same totals.
        Posting::postJournalLine(txn, headerId, StockCost::stockAccount, totals.subtotal, +1);
        Posting::postTaxLiabilityBalances(+1, headerId, true, totals.tax, txn, totals.totalTax);
        Posting::postJournalLine(txn, headerId, payingAccount, totals.grandTotal, -1);
        // Carries the same total and the same sign as the credit just posted to the supplier's
        // account; the two must change together.
        if (onCredit)
            Posting::insertPartyBill(txn, {voucherNumber, *bill.partyCode, billNo, bill.billDate, totals.grandTotal, -1,
                                           0.0, QVariant()});

        // Each line comes in at its own cost (its value as the bill rounds it) and the average takes it in; a
        // product on two lines takes in the first line before the second.
        const double markup = profileValue(txn, QStringLiteral("default_markup_percent"), kDefaultMarkupPercent).toDouble();
        // Gathers what each bringIn leaves over, as an integer, so that one difference for the
        // whole bill is posted after the loop under the same journal header.
        qint64 leftoverUnits = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const BillLine& line = lines.at(i);
            // Must come before the item row and the price update, as both use the cost it returns.
            const StockCost::Moved moved = StockCost::bringIn(txn, line.productId, line.qty, line.cost, line.name);
            leftoverUnits += moved.leftover(+1);
            const double newCost = moved.costAfter;
            // Stores the price paid and the average cost after this line side by side. Two lines
            // of one product can therefore carry different cost rates.
            Posting::insertStockItem(txn, voucherId, {line.productId, line.name, line.qty, line.cost, +1, *line.taxPercent,
                                                      totals.lineTax.at(i), newCost, QVariant()});
            // With an average of 47.33, a markup of 20 and two decimals, 47.33 × 1.2 = 56.796 is
            // stored as 56.80. For a product on two lines the second pass overwrites the first, so
            // the price that stays rests on the cost after both.
            sql::exec(txn.db(), QStringLiteral("UPDATE products SET selling_price = ? WHERE id = ?"),
                      {Money::round(newCost * (1 + markup / 100), decimals), line.productId});
        }
        StockCost::postDifference(txn, headerId, leftoverUnits);

        // Runs last and on the same transaction, so the order is not marked as converted without
        // its bill.
        if (bill.purchaseOrderId)
            Posting::markSourceConverted(
                txn, Posting::SourceTable::DocumentVouchers, *bill.purchaseOrderId, kPurchaseOrder,
                Posting::NotYetPosted::Zero, kPurchaseBill, voucherNumber,
                QStringLiteral("Purchase Order #%1 could not be marked as converted to Purchase Bill %2.")
                    .arg(*bill.purchaseOrderId).arg(voucherNumber));
        return voucherNumber;
    });
}

// Parses the lines first, then recomputes the totals in the transaction and compares them with the
// ones passed in. The order number is taken only after they agree.
qint64 executeDocumentVoucher(bool nonTax, const QList<QVariantMap>& lines, int partyCode, const QString& taxRegime,
                              const QString& orderDate, double cgst, double igst, double sgst, double grandTotal,
                              double vat, const QString& expectedDelivery)
{
    // Unlike a bill line, the rate here is a plain number: an absent "tax_percent" becomes 0 and
    // the product's own rate is not looked up.
    struct OrderLine {
        qint64 productId;
        QString name;
        double qty, cost, taxPercent;
    };
    QList<OrderLine> order;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        // "product_id" wins whenever the key is present, even if it holds null, which is then
        // refused below; "id" is read only when that key is absent.
        const QVariant product = line.contains(QStringLiteral("product_id")) ? line.value(QStringLiteral("product_id"))
                                                                             : line.value(QStringLiteral("id"));
        bool ok = false;
        const qint64 productId = product.toLongLong(&ok);
        if (!ok || productId <= 0)
            throw AppException(QStringLiteral("A purchase order line has no product."));
        const QString name = line.value(QStringLiteral("name")).toString();
        // The figures as the desk holds them, never through their text.
        order.append({productId, name.isEmpty() ? QStringLiteral("Item") : name,
                      requiredFigure(line, QStringLiteral("qty"), QStringLiteral("quantity"), i + 1),
                      requiredFigure(line, QStringLiteral("cost"), QStringLiteral("cost"), i + 1),
                      line.contains(QStringLiteral("tax_percent"))
                          ? requiredFigure(line, QStringLiteral("tax_percent"), QStringLiteral("tax rate"), i + 1)
                          : 0.0});
    }
    return Posting::run([&](Transaction& txn) {
        // Rates are checked even for a non-tax order, although its totals are then worked out with
        // 0.
        for (int i = 0; i < order.size(); ++i) {
            const OrderLine& line = order.at(i);
            Posting::requireTypedLine(txn, i + 1, line.name, line.qty, line.cost);
            Posting::requireTaxPercent(line.taxPercent, i + 1, line.name);
        }
        // The order's figures are its lines', worked out as the bill's are; the totals the desk showed must be
        // them, or the order is refused naming both.
        const CompanyTaxPlace place = Posting::taxPlace(txn);
        const QString supplierState = sql::scalar(txn.db(), QStringLiteral("SELECT state_region FROM chart_of_accounts WHERE code = ?"),
                                                  {partyCode}).toString();
        const bool interState = TaxAccountingEngine::isInterState(place.regime, place.state, supplierState);
        QList<PurchaseLineFigures> figures;
        for (const OrderLine& line : order)
            figures.append({line.cost, line.qty, nonTax ? 0.0 : line.taxPercent});
        const int decimals = Posting::decimals(txn);
        const PurchaseTotals totals = purchaseTotals(figures, !nonTax, interState, place.regime, decimals);
        const QString document = QStringLiteral("the purchase order");
        // The tax parts are compared one by one because the total alone can hide a wrong split. If
        // the lines make CGST 9 and SGST 9 on 100, a desk showing IGST 18 agrees on 118 but is
        // refused at the CGST.
        Posting::requireLinesFigure(txn, grandTotal, totals.grandTotal, QStringLiteral("The total"), document);
        Posting::requireLinesFigure(txn, cgst, totals.tax.cgst, QStringLiteral("The CGST"), document);
        Posting::requireLinesFigure(txn, sgst, totals.tax.sgst, QStringLiteral("The SGST"), document);
        Posting::requireLinesFigure(txn, igst, totals.tax.igst, QStringLiteral("The IGST"), document);
        Posting::requireLinesFigure(txn, vat, totals.tax.vat, QStringLiteral("The VAT"), document);

        Posting::VoucherRow header;
        header.voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kPurchaseOrder);
        header.voucherType = kPurchaseOrder;
        header.partyCode = partyCode;
        header.voucherDate = orderDate;
        // The worked-out totals are stored from here on; the amounts passed in served for the
        // comparison alone.
        header.totalAmount = totals.grandTotal;
        header.paymentMode = QStringLiteral("CREDIT");
        header.direction = QStringLiteral("INWARD");
        header.taxRegime = taxRegime;
        header.tax = totals.tax;
        header.isNonTax = nonTax ? 1 : 0;
        // A blank date leaves validUntil as VoucherRow initialises it.
        if (!expectedDelivery.trimmed().isEmpty())
            header.validUntil = expectedDelivery.trimmed();
        const qint64 orderId = Posting::insertDocumentVoucher(txn, header);

        for (int i = 0; i < order.size(); ++i) {
            const OrderLine& line = order.at(i);
            // The line's cost is given as both its rate and its cost rate, since an order brings
            // in no goods and so yields no new average. The tax is matched to the line by
            // position.
            Posting::insertDocumentItem(txn, orderId,
                                        {line.productId, line.name, line.qty, line.cost, 1, line.taxPercent,
                                         totals.lineTax.value(i), line.cost, QVariant()});
        }
        return orderId;
    });
}

// The type is part of the condition, so the id of a document of another type finds nothing, just
// as an unknown id does.
std::optional<QVariantMap> getDocumentVoucher(qint64 voucherId, const QString& voucherType)
{
    return sql::row(DatabaseHelper::instance().database(),
                    QStringLiteral("SELECT * FROM document_vouchers WHERE id = ? AND voucher_type = ?"), {voucherId, voucherType});
}

// The left join keeps items whose product is gone. The unit saved on the item comes first and the
// product's is used only when that is null: an item saved in "kg" stays "kg" after the product
// changes to "box". Ordering by item id gives back the order of writing.
QList<QVariantMap> getDocumentVoucherItemsWithProducts(qint64 voucherId)
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT dvi.*, p.name AS item_prod_name, COALESCE(dvi.unit, p.unit) AS item_prod_unit FROM document_voucher_items dvi "
                                    "LEFT JOIN products p ON dvi.product_id = p.id WHERE dvi.voucher_id = ? ORDER BY dvi.id"),
                     {voucherId});
}

} // namespace InventoryQueries
