/*
 * Sets up a company with two supplier accounts and gives purchase tests short ways to build input
 * and read results. SetUp runs the base set-up and then adds the accounts; line() and bill() build
 * a posting in memory, while balance() and productRow() read the stored figures back through the
 * same db().
 */
#pragma once

#include "support/trading_company.h"

#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

// A trading company (Tamil Nadu, Indian GST, cash 5,000, bank 1002 20,000) with two suppliers: one in the
// company's state and one in Kerala.
class PurchaseCompanyTest : public TradingCompanyTest {
protected:
    static constexpr int localSupplier = 200001;
    static constexpr int keralaSupplier = 200002;

    void SetUp() override
    {
        // The base set-up comes first because addSupplier writes into the company's
        // chart_of_accounts.
        TradingCompanyTest::SetUp();
        addSupplier(localSupplier, "CHENNAI WHOLESALE", "Tamil Nadu");
        addSupplier(keralaSupplier, "KOCHI SPARES", "KERALA");
    }

    void addSupplier(int code, const QString& name, const QString& state)
    {
        // The balance starts at zero, so after one credit bill of 963.58 the account reads
        // -963.58, with nothing else mixed in.
        sql::insert(db(), "chart_of_accounts",
                    {{"code", code}, {"name", name}, {"parent_header", "LIABILITIES"}, {"account_type", "SUPPLIER"},
                     {"current_balance", 0.0}, {"state_region", state}, {"address", "12 MARKET ROAD"},
                     {"phone", "9811122233"}, {"gstin", "32ABCDE1234F1Z5"}});
    }

    double balance(int code)
    {
        return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
    }
    QVariantMap productRow(qint64 id) { return sql::row(db(), "SELECT * FROM products WHERE id = ?", {id}).value(); }

    // Quantity and cost are QVariant so that a test can pass text such as "abc" as well as
    // numbers. The row has no tax_percent key, which leaves the rate to be found elsewhere.
    static QVariantMap line(qint64 id, const QString& name, QVariant qty, QVariant cost)
    {
        return {{"id", id}, {"name", name}, {"qty", qty}, {"cost", cost}};
    }
    static QVariantMap line(qint64 id, const QString& name, QVariant qty, QVariant cost, double taxPercent)
    {
        QVariantMap row = line(id, name, qty, cost);
        row.insert("tax_percent", taxPercent);
        return row;
    }

    // A bill booked in on 5 May 2026 for a supplier's bill of 28 April.
    static InventoryQueries::PurchaseBillPosting bill(const QList<QVariantMap>& lines, const QString& mode,
                                                      std::optional<int> party, std::optional<int> payingAccount,
                                                      bool taxApplies = true, const QString& supplierBillNo = "SB-77")
    {
        // The bill date and the voucher date differ on purpose, so a test can tell which one
        // reached a column. purchaseOrderId keeps its default; a test that converts an order sets
        // it afterwards.
        InventoryQueries::PurchaseBillPosting posting;
        posting.lines = lines;
        posting.paymentMode = mode;
        posting.payingAccountCode = payingAccount;
        posting.partyCode = party;
        posting.billDate = "2026-04-28";
        posting.supplierBillNumber = supplierBillNo;
        posting.taxApplies = taxApplies;
        posting.voucherDate = "2026-05-05";
        return posting;
    }
};
