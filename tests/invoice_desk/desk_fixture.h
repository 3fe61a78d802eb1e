#pragma once

#include "support/app_fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// A company with a profile (financial year 2026-27) to enter invoices in; products and customers are added by the
// tests, stock arrives through dated receipts so that the stock as of a day can be checked.
class DeskTest : public CompanyTest {
protected:
    void SetUp() override;
    // A product row; unset columns take harmless values (no barcode or item code, unit "PCS", 18 %).
    qint64 addProduct(const QString& name, double purchasePrice, double sellingPrice, const QVariantMap& more = {});
    // A stock receipt of the product dated `when` (ISO text); raises the live stock as well.
    void receive(qint64 productId, double quantity, const QString& when);
    void addCustomer(int code, const QString& name, double balance = 0);
    // Sets columns of the company profile.
    void setProfile(const QVariantMap& fields);
};

// The names of product rows, in order.
QStringList names(const QList<QVariantMap>& rows);
