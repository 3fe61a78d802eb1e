#pragma once

#include "support/app_fixture.h"

#include <QString>

// A new company ready to trade, set up as the wizard does: a profile (tax on, Indian GST, Tamil Nadu, financial
// year 2026-04-01 to 2027-03-31), cash 5,000 and bank/UPI account 1002 with 20,000 as opening balances; with
// helpers that add customers and products.
class TradingCompanyTest : public CompanyTest {
protected:
    void SetUp() override;
    // Regime and state of the company profile.
    void setCompanyTax(const QString& regime, const QString& state);
    // A customer account (code 100000 and above).
    void addCustomer(int code, const QString& name, const QString& state = QStringLiteral("TAMIL NADU"),
                     double creditLimit = 0);
    // A product with its opening stock; returns its id.
    qint64 addProduct(const QString& name, double stock, double purchasePrice, double sellingPrice, double taxPercent = 18);
};
