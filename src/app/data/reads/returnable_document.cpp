#include "data/reads/returnable_document.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "core/tax_accounting_engine.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

#include <QHash>
#include <cmath>

namespace InventoryQueries {

SalesReturnRefund::ReturnableSale returnableDocument(const QSqlDatabase& db, const QVariantMap& voucher, int multiplier,
                                                     int decimals)
{
    using SalesReturnRefund::ReturnableProduct;
    const qint64 voucherId = voucher.value(QStringLiteral("id")).toLongLong();
    SalesReturnRefund::ReturnableSale sale;
    sale.voucher = voucher;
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
    const QString regime = voucher.value(QStringLiteral("tax_regime")).toString().trimmed().toUpper();
    sale.taxRegime = regime.isEmpty() ? QStringLiteral("INDIAN_GST") : regime;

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
        ReturnableProduct& product = sale.products[at];
        const double gross = Money::round(qty * rate, decimals);
        const double taxable = std::max(0.0, gross - Money::round(item.value(QStringLiteral("discount_amount")).toDouble(), decimals));
        product.soldQty += qty;
        grossOf[at] += qty * rate;
        product.paidTaxable = Money::round(product.paidTaxable + taxable, decimals);
        if (sale.taxEnabled) {
            const QVariant storedTax = item.value(QStringLiteral("tax_amount"));
            const double tax = storedTax.isNull()
                ? TaxAccountingEngine::lineTax(taxable, item.value(QStringLiteral("tax_rate")).toDouble(),
                                               TaxAccountingEngine::chargeOf(sale.interState, sale.taxRegime), decimals)
                : storedTax.toDouble();
            product.paidTax = Money::round(product.paidTax + Money::round(tax, decimals), decimals);
        }
    }
    for (int i = 0; i < sale.products.size(); ++i) {
        ReturnableProduct& product = sale.products[i];
        product.rate = product.soldQty > 0 ? grossOf.at(i) / product.soldQty : 0;
    }

    // What the earlier returns against the document took back.
    const QList<QVariantMap> returned = sql::rows(
        db, QStringLiteral("SELECT i.product_id, SUM(i.quantity) AS qty FROM inventory_voucher_items i "
                           "JOIN inventory_vouchers v ON v.id = i.voucher_id "
                           "WHERE v.parent_voucher_id = ? AND i.stock_multiplier = ? GROUP BY i.product_id"),
        {voucherId, -multiplier});
    for (const QVariantMap& row : returned) {
        const auto at = position.constFind(row.value(QStringLiteral("product_id")).toLongLong());
        if (at != position.constEnd())
            sale.products[*at].returnedQty = std::fabs(row.value(QStringLiteral("qty")).toDouble());
    }
    return sale;
}

namespace {

// The inventory_vouchers row of a document a return names; `missing` says what was not found.
QVariantMap storedDocument(const QSqlDatabase& db, qint64 id, const QString& missing)
{
    const auto voucher = sql::row(db, QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ?"), {id});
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
    if (voucher.value(QStringLiteral("voucher_direction")).toString() != QLatin1String("OUTWARD")
        || type == QLatin1String("PURCHASE_RETURN"))
        throw AppException(QStringLiteral("%1 is not a sales document and cannot be returned.").arg(numberOf(voucher)));
    return returnableDocument(db, voucher, -1, decimals);
}

SalesReturnRefund::ReturnableSale readReturnableBill(const QSqlDatabase& db, qint64 billId, int decimals)
{
    const QVariantMap voucher = storedDocument(db, billId, QStringLiteral("Purchase bill #%1 was not found."));
    if (voucher.value(QStringLiteral("voucher_type")).toString() != QLatin1String("PURCHASE_BILL"))
        throw AppException(QStringLiteral("%1 is not a purchase bill and cannot be returned.").arg(numberOf(voucher)));
    return returnableDocument(db, voucher, +1, decimals);
}

SalesReturnRefund::ReturnableSale getReturnableSale(qint64 voucherId)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    return readReturnableSale(db, voucherId, DatabaseHelper::companyDecimals(db));
}

SalesReturnRefund::ReturnableSale getReturnableBill(qint64 billId)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    return readReturnableBill(db, billId, DatabaseHelper::companyDecimals(db));
}

} // namespace InventoryQueries
