/*
 * Gathers what a customer or supplier return may still take back from a stored document: per
 * product, the quantity sold or bought, the taxable value and tax paid, and the quantity earlier
 * returns already took. The read functions fetch the voucher, check that it is of the right kind
 * and pass it to returnableDocument with the stock sign of its lines, -1 for a sale and +1 for a
 * purchase bill. That sign selects the document's own lines, its opposite selects the lines of the
 * returns, and it also picks the words used in refusals. The get functions do the same on the
 * application's own connection with the company's decimals.
 */
#include "data/reads/returnable_document.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "core/stored_figure.h"
#include "core/tax_accounting_engine.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace InventoryQueries {

namespace {

// One stored line of the document, its figures read as stored.
struct StoredLine {
    qint64 productId = 0;
    QString name;
    double qty = 0;
    double rate = 0;
    double discount = 0;
    std::optional<double> taxRate; // none: no rate stored (NULL)
    std::optional<double> tax;     // none: no tax stored (NULL), as bills of older files hold it
};

// A figure a line may leave unstored: none for NULL; anything else as stored, or refused naming the line.
std::optional<double> optionalFigure(const StoredFigure::Row& figure, const QVariantMap& item, const char* key, const QString& what)
{
    // NULL has to be caught before `figure` is called, so that a missing value stays apart from a
    // stored 0: a stored tax of 0 is used as it is, while a missing one is worked out from the
    // rate.
    if (item.value(QLatin1String(key)).isNull())
        return std::nullopt;
    return figure(key, what);
}

} // namespace

// Works in three passes: read every line, add the lines up per product, then add the quantities of
// earlier returns. The tax flag and the inter-state mark must be settled between the first two,
// because the per-line tax depends on them.
SalesReturnRefund::ReturnableSale returnableDocument(const QSqlDatabase& db, const QVariantMap& voucher, int multiplier,
                                                     int decimals)
{
    using SalesReturnRefund::ReturnableProduct;
    const qint64 voucherId = voucher.value(QStringLiteral("id")).toLongLong();
    // A figure of the document that cannot be read refuses the return naming the document, its line and the figure:
    // nothing is refunded at 0 or at a figure nobody stored.
    const QString named = (multiplier < 0 ? QStringLiteral("Invoice ") : QStringLiteral("Purchase Bill "))
                        + voucher.value(QStringLiteral("voucher_number")).toString();
    SalesReturnRefund::ReturnableSale sale;
    sale.voucher = voucher;
    // The order by id fixes the line numbers given in refusals and the order in which products
    // first appear in the result.
    const QList<QVariantMap> items = sql::rows(
        db, QStringLiteral("SELECT product_id, item_name, quantity, rate, tax_rate, tax_amount, discount_amount "
                           "FROM inventory_voucher_items WHERE voucher_id = ? AND stock_multiplier = ? ORDER BY id"),
        {voucherId, multiplier});
    QList<StoredLine> lines;
    lines.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const QVariantMap& item = items.at(i);
        StoredLine line;
        line.productId = item.value(QStringLiteral("product_id")).toLongLong();
        line.name = item.value(QStringLiteral("item_name")).toString();
        // Bound to this line's number and name, so the name has to be read before any figure is.
        const StoredFigure::Row figure(item, StoredFigure::line(i + 1, line.name, named));
        line.qty = figure("quantity", QStringLiteral("quantity"));
        line.rate = figure("rate", QStringLiteral("rate"));
        line.discount = figure("discount_amount", QStringLiteral("discount"));
        line.taxRate = optionalFigure(figure, item, "tax_rate", QStringLiteral("tax rate"));
        line.tax = optionalFigure(figure, item, "tax_amount", QStringLiteral("tax"));
        lines << line;
    }
    // The document's own tax flag; a bill stored without one charged tax when any of its lines carries tax.
    const QVariant flag = voucher.value(QStringLiteral("tax_enabled_at_creation"));
    // Only a stored 1 means taxed; any other readable figure leaves the document untaxed, and its
    // lines then add nothing to paidTax.
    if (!flag.isNull())
        sale.taxEnabled = StoredFigure::required(flag, named, QStringLiteral("tax flag")) == 1;
    else
        sale.taxEnabled = std::any_of(lines.cbegin(), lines.cend(), [](const StoredLine& line) { return line.tax.value_or(0) > 0; });
    const QVariant igst = voucher.value(QStringLiteral("igst_total"));
    // A missing IGST total counts as a sale within the state; only a figure above 0 makes the
    // document inter-state.
    sale.interState = !igst.isNull() && StoredFigure::required(igst, named, QStringLiteral("IGST total")) > 0;
    const QString regime = voucher.value(QStringLiteral("tax_regime")).toString().trimmed().toUpper();
    // The regime is trimmed and upper-cased first, so a blank or missing one falls back to
    // INDIAN_GST and letter case makes no difference.
    sale.taxRegime = regime.isEmpty() ? QStringLiteral("INDIAN_GST") : regime;

    // Product id to its place in sale.products; grossOf runs parallel to that list. Places are
    // kept rather than references, since appending a product may move the list's elements.
    QHash<qint64, int> position;
    QList<double> grossOf;
    for (int i = 0; i < lines.size(); ++i) {
        const StoredLine& line = lines.at(i);
        // A taxed document's line with no rate stored has no tax to give back unless its tax is stored.
        if (!line.taxRate && sale.taxEnabled)
            StoredFigure::required(QVariant(), StoredFigure::line(i + 1, line.name, named), QStringLiteral("tax rate"));
        const double taxRate = line.taxRate.value_or(0);
        if (!position.contains(line.productId)) {
            position.insert(line.productId, int(sale.products.size()));
            ReturnableProduct product;
            product.productId = line.productId;
            product.name = line.name;
            // The percentage shown for a product is that of its first line. Later lines at another
            // rate still add their own tax to paidTax.
            product.taxPercent = taxRate;
            sale.products << product;
            grossOf << 0.0;
        }
        const int at = position.value(line.productId);
        ReturnableProduct& product = sale.products[at];
        const double gross = Money::round(line.qty * line.rate, decimals);
        // A discount larger than the line's value leaves 0, not a negative amount: 100 less 120
        // counts as 0 and takes nothing from the product's other lines.
        const double taxable = std::max(0.0, gross - Money::round(line.discount, decimals));
        product.soldQty += line.qty;
        // The unrounded value is summed here, before discount, because it serves only to average
        // the rate; the money totals are rounded line by line instead.
        grossOf[at] += line.qty * line.rate;
        product.paidTaxable = Money::round(product.paidTaxable + taxable, decimals);
        if (sale.taxEnabled) {
            // The tax stored on the line wins, so a return gives back what was charged; it is
            // computed from the taxable value and rate only when none was stored.
            const double tax = line.tax ? *line.tax
                                        : TaxAccountingEngine::lineTax(taxable, taxRate,
                                                                       TaxAccountingEngine::chargeOf(sale.interState, sale.taxRegime), decimals);
            product.paidTax = Money::round(product.paidTax + Money::round(tax, decimals), decimals);
        }
    }
    for (int i = 0; i < sale.products.size(); ++i) {
        ReturnableProduct& product = sale.products[i];
        // The average rate before discount, weighted by quantity: 2 at 50 and 3 at 40 give 220 / 5
        // = 44. A product with no quantity gets 0 rather than a division by zero.
        product.rate = product.soldQty > 0 ? grossOf.at(i) / product.soldQty : 0;
    }

    // What the earlier returns against the document took back, line by line: a quantity that cannot be read is
    // refused naming the return and its line, never left out of the sum.
    const QList<QVariantMap> returned = sql::rows(
        db, QStringLiteral("SELECT i.product_id, i.item_name, i.quantity, v.voucher_number FROM inventory_voucher_items i "
                           "JOIN inventory_vouchers v ON v.id = i.voucher_id "
                           "WHERE v.parent_voucher_id = ? AND i.stock_multiplier = ? ORDER BY v.id, i.id"),
        {voucherId, -multiplier});
    QString returnNumber;
    int place = 0;
    for (const QVariantMap& row : returned) {
        const QString number = row.value(QStringLiteral("voucher_number")).toString();
        // Counts lines within one return and starts again at 1 when the voucher number changes,
        // which relies on the rows being ordered by voucher.
        place = number == returnNumber ? place + 1 : 1;
        returnNumber = number;
        const double qty = StoredFigure::required(
            row.value(QStringLiteral("quantity")),
            StoredFigure::line(place, row.value(QStringLiteral("item_name")).toString(),
                               (multiplier < 0 ? QStringLiteral("Credit Note ") : QStringLiteral("Debit Note ")) + number),
            QStringLiteral("quantity"));
        // A returned product that the document itself does not list is passed over, though its
        // quantity has already had to be readable.
        const auto at = position.constFind(row.value(QStringLiteral("product_id")).toLongLong());
        if (at != position.constEnd())
            sale.products[*at].returnedQty += qty;
    }
    // The sign is dropped once, from the finished sum, so returnedQty compares directly with
    // soldQty whichever sign the quantities were stored with.
    for (ReturnableProduct& product : sale.products)
        product.returnedQty = std::fabs(product.returnedQty);
    return sale;
}

namespace {

// The inventory_vouchers row of a document a return names; `missing` says what was not found.
QVariantMap storedDocument(const QSqlDatabase& db, qint64 id, const QString& missing)
{
    const auto voucher = sql::row(db, QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ?"), {id});
    // `missing` carries a %1 that takes the id, as there is no voucher number to show for a
    // document that was not found.
    if (!voucher)
        throw AppException(missing.arg(id));
    return *voucher;
}

QString numberOf(const QVariantMap& voucher)
{
    return voucher.value(QStringLiteral("voucher_number")).toString();
}

} // namespace

SalesReturnRefund::ReturnableSale readReturnableSale(const QSqlDatabase& db, qint64 voucherId, int decimals)
{
    const QVariantMap voucher = storedDocument(db, voucherId, QStringLiteral("Sales document #%1 was not found."));
    const QString type = voucher.value(QStringLiteral("voucher_type")).toString();
    // A purchase return also sends stock outward, so direction alone would let it through as a
    // sale; the type rules it out.
    if (voucher.value(QStringLiteral("voucher_direction")).toString() != QLatin1String("OUTWARD")
        || type == QLatin1String("PURCHASE_RETURN"))
        throw AppException(QStringLiteral("%1 is not a sales document and cannot be returned.").arg(numberOf(voucher)));
    return returnableDocument(db, voucher, -1, decimals);
}

SalesReturnRefund::ReturnableSale readReturnableBill(const QSqlDatabase& db, qint64 billId, int decimals)
{
    const QVariantMap voucher = storedDocument(db, billId, QStringLiteral("Purchase bill #%1 was not found."));
    // Bills are matched by type alone, so any other voucher is refused by its number before its
    // lines are read.
    if (voucher.value(QStringLiteral("voucher_type")).toString() != QLatin1String("PURCHASE_BILL"))
        throw AppException(QStringLiteral("%1 is not a purchase bill and cannot be returned.").arg(numberOf(voucher)));
    return returnableDocument(db, voucher, +1, decimals);
}

SalesReturnRefund::ReturnableSale getReturnableSale(qint64 voucherId)
{
    // One connection serves both the company's decimals and the document, so the rounding matches
    // the company file being read.
    const QSqlDatabase db = DatabaseHelper::instance().database();
    return readReturnableSale(db, voucherId, DatabaseHelper::companyDecimals(db));
}

SalesReturnRefund::ReturnableSale getReturnableBill(qint64 billId)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    return readReturnableBill(db, billId, DatabaseHelper::companyDecimals(db));
}

} // namespace InventoryQueries
