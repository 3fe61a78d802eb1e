#pragma once

#include "support/app_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/masters/inventory_screen_state.h"

// An opened company with a product master state on it, its clock fixed, and its messages recorded.
class ProductMasterTest : public CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets up the company profile row (tax switch, regime, currency, decimals).
    void setProfile(bool taxEnabled, const QString& regime, int decimalPlaces = 2);
    // Fills the form of a new product; the remaining fields keep their texts.
    void fillNew(const QString& name, const QString& itemCode, const QString& barcode = {}, const QString& stock = QStringLiteral("0"),
                 const QString& cost = QStringLiteral("0"));
    int count(const QString& table);
    double balance(int accountCode);
    sql::Row productByCode(const QString& itemCode);

    std::unique_ptr<InventoryScreenState> state;
    QStringList failures;
    QStringList toasts;
    FunctionReport report{[this](ToastType, const QString& m) { toasts << m; }};
};
