/*
 * Fills the company file of a test by writing rows directly, and reads product names back for
 * comparison. A product starts with a stock of 0 and gets its quantity through receive(), which
 * keeps the dated voucher and the live stock in step.
 */
#include "desk_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/sales/invoice_desk_state.h"

// The extra values are put in last and replace a default of the same name, so a test can even set
// a starting stock.
qint64 DeskTest::addProduct(const QString& name, double purchasePrice, double sellingPrice, const QVariantMap& more)
{
    QVariantMap values{{"name", name}, {"purchase_price", purchasePrice}, {"selling_price", sellingPrice},
                       {"stock_quantity", 0.0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values.insert(it.key(), it.value());
    return sql::insert(db(), QStringLiteral("products"), values);
}

// A negative quantity works too: -5 lowers both the dated stock and the live stock by 5. A desk
// that is already loaded has to be reloaded to show the change.
void DeskTest::receive(qint64 productId, double quantity, const QString& when)
{
    const qint64 voucherId = sql::insert(db(), QStringLiteral("inventory_vouchers"),
                                         {{"voucher_type", "PURCHASE"}, {"voucher_date", when}, {"total_amount", 0.0},
                                          {"payment_mode", "CASH"}, {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
    sql::insert(db(), QStringLiteral("inventory_voucher_items"),
                {{"voucher_id", voucherId}, {"product_id", productId}, {"item_name", "x"}, {"quantity", quantity},
                 {"rate", 0.0}, {"stock_multiplier", 1}});
    sql::exec(db(), QStringLiteral("UPDATE products SET stock_quantity = stock_quantity + ? WHERE id = ?"), {quantity, productId});
}

void DeskTest::setProfile(const QVariantMap& fields)
{
    DatabaseHelper::instance().updateCompanyProfileFields(fields);
}

QStringList names(const BillingScreenState& desk)
{
    QStringList result;
    for (const int index : desk.listedProducts())
        result << desk.catalogue()->at(index).name;
    return result;
}

QStringList names(const QList<QVariantMap>& rows)
{
    QStringList result;
    for (const QVariantMap& row : rows)
        result << row.value(QStringLiteral("name")).toString();
    return result;
}
