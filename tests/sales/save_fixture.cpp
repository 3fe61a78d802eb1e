/*
 * Builds the company, customers, stock and draft that the save tests start from. SetUp fills the
 * books and the fixed parts of host.current; fill then replaces the cart, party, payment mode and
 * discount and recalculates the figures that the workflow reads through the host. Because fill
 * uses the profile and the tax flag as they stand when it is called, a test changes those first.
 * invoiceCount and stock read the result back from the database.
 */
#include "save_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/tax_accounting_engine.h"

void InvoiceSaveTest::SetUp()
{
    TradingCompanyTest::SetUp();
    addCustomer(100001, "LOCAL TRADERS", "TAMIL NADU");
    addCustomer(100002, "KOCHI MOTORS", " kerala ", 1000);
    gear = addProduct("GEAR", 10, 40, 100, 18);
    belt = addProduct("BELT", 50, 10, 25, 5);
    oil = addProduct("OIL", 20, 0, 60, 12);
    // Read once, after both customers exist. fill looks up the label and the state in this list,
    // so a customer added later by a test would be treated as having no state.
    host.current.customerAccounts = sql::rows(db(), "SELECT * FROM chart_of_accounts WHERE account_type = 'CUSTOMER' ORDER BY code");
    host.current.invoiceDate = QDateTime(QDate(2026, 5, 10), QTime(9, 0));
    host.current.refDocDate = QDateTime(QDate(2026, 5, 9), QTime(15, 30));
    host.current.voucherNumber = DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE");
    host.current.taxEnabled = true;
    host.current.taxRegime = "INDIAN_GST";
    host.current.currencySymbol = "₹"; // the company's, as the desk read it
}

QVariantMap InvoiceSaveTest::line(qint64 productId, const QString& name, double qty, double price, double taxPercent)
{
    return {{"id", productId}, {"name", name}, {"qty", qty}, {"unit", "PCS"}, {"price", price}, {"cost_rate", 0.0},
            {"tax_percent", taxPercent}, {"discount_amount", 0.0}, {"item_reference", ""}};
}

void InvoiceSaveTest::fill(const QList<QVariantMap>& cart, std::optional<int> party, const QString& mode,
                           const QString& discountType, double discountValue)
{
    SaleDraft& d = host.current;
    d.cart = cart;
    d.partyCode = party;
    d.partyLabel = party == 1001 ? "Walk-In / Cash in Hand Client" : "customer";
    for (const QVariantMap& account : d.customerAccounts)
        if (party && account["code"].toInt() == *party)
            d.partyLabel = account["name"].toString();
    d.paymentMode = mode;
    d.discountType = discountType;
    d.discountPercentText = discountType == "PERCENT" ? QString::number(discountValue) : QString();
    // The desk charges the tax by the customer's state, as its totals do.
    const auto profile = sql::row(DatabaseHelper::instance().database(), "SELECT tax_regime, state_region FROM company_profile");
    // With the profile row deleted, fill still works out figures, under INDIAN_GST with an empty
    // company state, and leaves the refusal to the save.
    const QString regime = profile ? (*profile)["tax_regime"].toString() : QStringLiteral("INDIAN_GST");
    QString partyState;
    for (const QVariantMap& account : d.customerAccounts)
        if (party && account["code"].toInt() == *party)
            partyState = account["state_region"].toString();
    const bool interState = TaxAccountingEngine::isInterState(regime, profile ? (*profile)["state_region"].toString() : QString(),
                                                              partyState);
    d.metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(cart, d.taxEnabled,
                                                                  TaxAccountingEngine::chargeOf(interState, regime),
                                                                  discountType, discountValue, discountValue);
    // For 2 GEAR at 100 and 4 BELT at 25 with PERCENT 10, the metrics give 10 percent of 300, so
    // 30.
    d.discountAmount = d.metrics["discount"].toDouble();
}

int InvoiceSaveTest::invoiceCount()
{
    return sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE'").toInt();
}

double InvoiceSaveTest::stock(qint64 productId)
{
    return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {productId}).toDouble();
}
