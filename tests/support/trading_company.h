#pragma once

#include "support/app_fixture.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// One cart line as a desk hands it to the posting (a quantity or price may be text, as typed).
inline QVariantMap cartLine(qint64 id, const QString& name, const QVariant& qty, const QVariant& price, double taxPercent,
                            double costRate = 0)
{
    return {{"id", id}, {"name", name}, {"qty", qty}, {"price", price}, {"tax_percent", taxPercent}, {"cost_rate", costRate}};
}

// A new company ready to trade, set up as the wizard does: a profile (tax on, Indian GST, Tamil Nadu, financial
// year 2026-04-01 to 2027-03-31), cash 5,000 and bank/UPI account 1002 with 20,000 as opening balances; with
// helpers that add customers and products.
class TradingCompanyTest : public CompanyTest {
protected:
    void SetUp() override;
    // Regime and state of the company profile, and its money decimals.
    void setCompanyTax(const QString& regime, const QString& state, int decimals = 2);
    // A customer account (code 100000 and above).
    void addCustomer(int code, const QString& name, const QString& state = QStringLiteral("TAMIL NADU"),
                     double creditLimit = 0);
    // A product with its opening stock; returns its id.
    qint64 addProduct(const QString& name, double stock, double purchasePrice, double sellingPrice, double taxPercent = 18);
    // Posts the cart ("id", "name", "qty", "price", "tax_percent", "cost_rate") as the save workflow does: figures
    // in the company's decimals, the tax split by the place-of-supply rule, the previewed number (or the next),
    // with tax charged or (taxEnabled false) not.
    QVariantMap sell(const QList<QVariantMap>& cart, const QString& mode, std::optional<int> party,
                     const QString& discountType = "NONE", double discountValue = 0, const QString& previewed = QString(),
                     bool taxEnabled = true);
};
