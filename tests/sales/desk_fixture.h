#pragma once

#include "support/trading_company.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// A trading company to enter invoices in. Products start without stock: stock arrives through dated receipts, so
// that the stock as of a day can be checked.
class DeskTest : public TradingCompanyTest {
protected:
    // A product row without stock; unset columns take harmless values (no barcode or item code, unit "PCS", 18 %).
    qint64 addProduct(const QString& name, double purchasePrice, double sellingPrice, const QVariantMap& more = {});
    // A stock receipt of the product dated `when` (ISO text); raises the live stock as well.
    void receive(qint64 productId, double quantity, const QString& when);
    // Sets columns of the company profile.
    void setProfile(const QVariantMap& fields);
};

class BillingScreenState;

// The names of product rows, in order.
QStringList names(const QList<QVariantMap>& rows);
// The names of the products the desk's search lists, in order.
QStringList names(const BillingScreenState& desk);
