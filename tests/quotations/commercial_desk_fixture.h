#pragma once

#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "presentation/quotations/commercial_desk_state.h"

#include <QStringList>

// A trading company (Tamil Nadu, Indian GST, tax on) with a customer in its state and one in Kerala, a gear
// (selling 100.00 at 18 %) and a belt (50.00 at 5 %); the reports of every desk collected.
class CommercialDeskTest : public TradingCompanyTest {
protected:
    static constexpr int localCustomer = 100001;
    static constexpr int keralaCustomer = 100002;

    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(localCustomer, "CHENNAI MOTORS");
        addCustomer(keralaCustomer, "KOCHI AUTO", "KERALA");
        gear = addProduct("GEAR", 10, 60, 100, 18);
        belt = addProduct("BELT", 10, 30, 50, 5);
    }

    // A desk loaded on the company, reporting here.
    template <typename Desk>
    void open(Desk& desk)
    {
        desk.setUserReport(&report);
        ASSERT_TRUE(desk._loadMasterAndHistoryData());
    }

    QVariantMap product(qint64 id) { return sql::row(db(), "SELECT * FROM products WHERE id = ?", {id}).value(); }
    QVariantMap customer(int code)
    {
        return sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = ?", {code}).value();
    }
    QVariantMap document(qint64 id) { return sql::row(db(), "SELECT * FROM document_vouchers WHERE id = ?", {id}).value(); }
    QList<QVariantMap> items(qint64 id)
    {
        return sql::rows(db(), "SELECT * FROM document_voucher_items WHERE voucher_id = ? ORDER BY id", {id});
    }
    int counter(const QString& type)
    {
        return sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = ?", {type}).toInt();
    }
    int rowCount(const QString& table) { return sql::scalar(db(), "SELECT COUNT(*) FROM " + table).toInt(); }
    QString lastReport() const { return reports.isEmpty() ? QString() : reports.last(); }

    qint64 gear = 0, belt = 0;
    QStringList reports;
    QList<ToastType> reportTypes;
    FunctionReport report{[this](ToastType type, const QString& message) {
        reports << message;
        reportTypes << type;
    }};
};
