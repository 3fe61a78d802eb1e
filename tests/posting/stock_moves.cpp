/*
 * Posts single stock movements for the tests through InventoryQueries and JobQueries, and reads
 * the results back from the company's tables. Buying, selling and issuing return the id of the
 * inventory voucher, which the return helpers take to say which document the goods go back
 * against. Prices, dates and parties a test does not choose are fixed here. The readers query the
 * database on each call, so a test can compare values before and after a posting.
 */
#include "stock_moves.h"

#include "core/money.h"
#include "core/tax_accounting_engine.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"

// The customer comes before the job card that refers to it. Credit sales and job movements below
// rely on these fixed keys, 100001 and JC-101.
void StockMovesTest::SetUp()
{
    TradingCompanyTest::SetUp();
    addCustomer(100001, "ACME WORKS");
    sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Brake service"}, {"job_date", "2026-05-01"},
                                   {"customer_code", 100001}});
}

double StockMovesTest::balance(int code)
{
    return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
}

double StockMovesTest::stock(qint64 id)
{
    return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {id}).toDouble();
}

double StockMovesTest::cost(qint64 id)
{
    return sql::scalar(db(), "SELECT purchase_price FROM products WHERE id = ?", {id}).toDouble();
}

// SUM over no products is NULL, which COALESCE turns into 0. The total is left unrounded, so
// fractions of different products add up before the drift check converts them.
double StockMovesTest::stockAtCost()
{
    return sql::scalar(db(), "SELECT COALESCE(SUM(stock_quantity * purchase_price), 0) FROM products").toDouble();
}

// Positive when the account holds more than the stock is worth. Both totals become whole minor
// units before subtracting, so the result compares exactly: with two decimals, 100.00 against
// 99.98 gives 10000 - 9998 = 2.
qint64 StockMovesTest::stockAccountDrift()
{
    const int decimals = DatabaseHelper::companyDecimals(db());
    return Money::minor(balance(1003), decimals) - Money::minor(stockAtCost(), decimals);
}

// The purchase and issue postings return a voucher number, while the returns need the row id.
qint64 StockMovesTest::idOf(const QString& number)
{
    return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
}

qint64 StockMovesTest::buy(qint64 product, double qty, double price, const QString& mode)
{
    InventoryQueries::PurchaseBillPosting bill;
    bill.lines = {{{"id", product}, {"name", "PART"}, {"qty", qty}, {"cost", price}, {"tax_percent", 5}}};
    bill.paymentMode = mode;
    // Only UPI is paid from account 1002; any other mode, CASH included, uses 1001.
    bill.payingAccountCode = mode == QLatin1String("UPI") ? 1002 : 1001;
    bill.billDate = bill.voucherDate = "2026-05-05";
    bill.taxApplies = true;
    return idOf(InventoryQueries::executePurchaseAndAddStock(bill));
}

// Sells on credit to the customer from SetUp, at 320 with 5 percent tax. The cart goes through the
// desk's own check first, and the checked lines are the ones posted.
qint64 StockMovesTest::sellAtDesk(qint64 product, double qty)
{
    // A cart the check refuses is posted as it stands: another desk took the stock after this one checked.
    const InventoryQueries::InvoiceCostAndStock checked =
        InventoryQueries::prepareInvoiceCostAndStock({cartLine(product, "PART", qty, 320, 5)});
    const QList<QVariantMap> cart = checked.success ? checked.cartItems : QList<QVariantMap>{cartLine(product, "PART", qty, 320, 5)};
    return sell(cart, "CREDIT", 100001)["inventory_voucher_id"].toLongLong();
}

// The loaded cost travels in the cart line, so a test can pass one that is no longer the product's
// cost.
qint64 StockMovesTest::sellAtCounter(qint64 product, double qty, double costWhenLoaded)
{
    return sellAtCounter({cartLine(product, "PART", qty, 320, 5, costWhenLoaded)});
}

qint64 StockMovesTest::sellAtCounter(const QList<QVariantMap>& basket)
{
    // Read on each sale, so a test that changes the company's tax gets the new regime in both the
    // tax breakdown and the posting.
    const QString regime = sql::scalar(db(), "SELECT tax_regime FROM company_profile").toString();
    InventoryQueries::PosSalePosting sale;
    sale.basket = basket;
    sale.metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(sale.basket, true, TaxAccountingEngine::chargeOf(false, regime),
                                                                     "NONE", 0, 0, DatabaseHelper::companyDecimals(db()));
    sale.paymentMode = "CASH";
    sale.taxEnabled = true;
    sale.taxRegime = regime;
    sale.voucherDate = "2026-05-11T10:00:00.000";
    return InventoryQueries::savePosSaleTransaction(sale)["inventory_voucher_id"].toLongLong();
}

// A refundAccount of 0 credits the customer instead of paying out; 1001 is then still filled in as
// the account code. Any other value is the account the refund is paid from.
void StockMovesTest::creditBack(qint64 invoice, qint64 product, double qty, int refundAccount)
{
    InventoryQueries::SalesReturnPosting r;
    r.invoiceId = invoice;
    r.quantities = {{product, qty}};
    const int party = sql::scalar(db(), "SELECT party_code FROM inventory_vouchers WHERE id = ?", {invoice}).toInt();
    r.paymentMode = refundAccount ? "CASH" : "CREDIT";
    r.refundAccountCode = refundAccount ? refundAccount : 1001;
    // A missing party reads as 0 and is left out, as is any code up to 1002; a customer such as
    // 100001 is passed on.
    if (party > 1002)
        r.partyCode = party;
    InventoryQueries::executeSalesReturnAndAddStock(r);
}

void StockMovesTest::sendBack(qint64 bill, qint64 product, double qty)
{
    InventoryQueries::PurchaseReturnPosting r;
    r.billId = bill;
    r.paymentMode = "CASH";
    r.quantities = {{product, qty}};
    InventoryQueries::executePurchaseReturnAndSubtractStock(r);
}

// Takes the total found, not the difference: counting 9 when 10 are in stock removes one.
void StockMovesTest::count(qint64 product, double counted, double typedRate)
{
    InventoryQueries::executeStockAdjustment({{{"product_id", product}, {"item_name", "PART"}, {"item_code", ""},
                                               {"physical_qty", counted}, {"cost_rate", typedRate}}},
                                             "count", "AUDIT", "2026-05-20");
}

qint64 StockMovesTest::issue(qint64 product, double qty)
{
    return idOf(JobQueries::commitMaterialIssueTransaction({{{"product_id", product}, {"name", "PART"}, {"qty", qty}}}, "",
                                                           QDate(2026, 5, 12), "JC-101"));
}

// The issue id ties the return to the voucher whose stored cost it reverses; the job must be the
// one the issue was posted to.
void StockMovesTest::giveBackFromJob(qint64 issued, qint64 product, double qty)
{
    JobQueries::commitMaterialReturnTransaction({{{"product_id", product}, {"name", "PART"}, {"qty", qty}}}, "", issued,
                                                QDate(2026, 5, 14), "JC-101");
}
