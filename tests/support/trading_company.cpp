/*
 * Builds a trading company in the test's database and posts sales to it. SetUp must run first,
 * since sell reads the regime and state back from the company_profile row. Customers and products
 * are inserted as plain rows, while a sale has its tax worked out here and then goes to
 * InventoryQueries as one filled posting.
 */
#include "support/trading_company.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"
#include "core/tax_accounting_engine.h"

void TradingCompanyTest::SetUp()
{
    CompanyTest::SetUp();
    DatabaseHelper::instance().saveCompanyProfile(
        QStringLiteral("Test Bank"),
        {{"company_name", "TEST TRADERS"}, {"phone", "9000000000"}, {"fy_start_date", "2026-04-01"}, {"fy_end_date", "2027-03-31"},
         {"tax_enabled", 1}, {"tax_regime", "INDIAN_GST"}, {"state_region", "TAMIL NADU"}},
        20000.0, 5000.0);
}

// Takes effect from the next sell, which reads the profile afresh on each call. Leaving out
// `decimals` sets them back to 2 rather than keeping the current value.
void TradingCompanyTest::setCompanyTax(const QString& regime, const QString& state, int decimals)
{
    sql::exec(db(), "UPDATE company_profile SET tax_regime = ?, state_region = ?, decimal_places = ?", {regime, state, decimals});
}

void TradingCompanyTest::addCustomer(int code, const QString& name, const QString& state, double creditLimit)
{
    sql::insert(db(), "chart_of_accounts",
                {{"code", code}, {"name", name}, {"parent_header", "ASSETS"}, {"account_type", "CUSTOMER"},
                 {"current_balance", 0.0}, {"credit_limit", creditLimit}, {"state_region", state}});
}

// The opening stock goes straight into the product row; no purchase is posted for it here.
qint64 TradingCompanyTest::addProduct(const QString& name, double stock, double purchasePrice, double sellingPrice,
                                      double taxPercent)
{
    return sql::insert(db(), "products",
                       {{"name", name}, {"purchase_price", purchasePrice}, {"selling_price", sellingPrice},
                        {"stock_quantity", stock}, {"tax_percent", taxPercent}});
}

QVariantMap TradingCompanyTest::sell(const QList<QVariantMap>& cart, const QString& mode, std::optional<int> party,
                                     const QString& discountType, double discountValue, const QString& previewed,
                                     bool taxEnabled)
{
    const auto profile = sql::row(db(), "SELECT tax_regime, state_region FROM company_profile").value();
    const QString regime = profile["tax_regime"].toString().trimmed().toUpper();
    // A walk-in sale has no account to look up, so its state stays empty in the inter-state check.
    const QString partyState =
        party ? sql::scalar(db(), "SELECT state_region FROM chart_of_accounts WHERE code = ? AND account_type = 'CUSTOMER'", {*party}).toString()
              : QString();
    const int decimals = DatabaseHelper::companyDecimals(db());
    const bool interState = TaxAccountingEngine::isInterState(regime, profile["state_region"].toString(), partyState);
    // `discountValue` fills two arguments; the discount amount and percentage posted below come
    // from the resulting metrics, not from the caller's figure.
    const QVariantMap metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        cart, taxEnabled, TaxAccountingEngine::chargeOf(interState, regime), discountType, discountValue, discountValue, decimals);
    InventoryQueries::SalesInvoicePosting invoice;
    invoice.cartLines = cart;
    invoice.metrics = metrics;
    invoice.narration = "counter";
    invoice.partyCode = party;
    // The name posted is the account code as text: party 100001 goes in as "100001", whatever name
    // addCustomer gave it.
    invoice.partyName = party ? QString::number(*party) : "Walk-In";
    invoice.discountAmount = metrics["discount"].toDouble();
    invoice.paymentMode = mode;
    invoice.refDocDate = "2026-05-10";
    invoice.refDocNumber = "PO-7";
    invoice.taxBreakdown = TaxAccountingEngine::computeBreakdown(interState, regime, metrics["tax"].toDouble(), decimals);
    invoice.discountType = discountType;
    invoice.discountPercent = metrics["discount_percent"].toDouble();
    invoice.taxRegime = regime;
    invoice.taxEnabled = taxEnabled;
    invoice.voucherDate = "2026-05-10T11:30:00.000";
    // Only a null `previewed` fetches the next number; an empty but non-null string is posted as
    // it stands.
    invoice.voucherNumber = previewed.isNull() ? DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE") : previewed;
    return InventoryQueries::saveSalesInvoiceTransaction(invoice);
}
