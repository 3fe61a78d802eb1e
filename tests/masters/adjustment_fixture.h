#pragma once

#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/masters/stock_adjustment_screen_state.h"

#include <QVariantMap>
#include <cmath>
#include <memory>

// A trading company with three products (stock 10 at cost 15, stock 4 at cost 8, stock 6 at cost 3) and the
// books checker over them.
class StockAdjustmentTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        bolt = addProduct("BOLT", 10, 15, 25);
        nut = addProduct("NUT", 4, 8, 12);
        washer = addProduct("WASHER", 6, 3, 5);
        sql::exec(db(), "UPDATE products SET item_code = 'B-1', barcode = '890001' WHERE id = ?", {bolt});
        books = std::make_unique<BooksChecker>(db());
    }
    void TearDown() override
    {
        books.reset(); // lets go of the connection before the company closes
        TradingCompanyTest::TearDown();
    }

    // One counted line as the screen hands it over (system quantity and difference as the screen saw them).
    static QVariantMap counted(qint64 productId, const QString& name, const QVariant& physical, const QVariant& cost,
                               double system = 0)
    {
        const double diff = physical.toDouble() - system;
        return {{"product_id", productId}, {"item_name", name}, {"item_code", QVariant()}, {"physical_qty", physical},
                {"system_qty", system}, {"adjusted_qty", std::abs(diff)}, {"stock_multiplier", diff >= 0 ? 1 : -1},
                {"cost_rate", cost}};
    }

    QVariant value(const QString& statement, const QVariantList& binds = {})
    {
        return sql::scalar(db(), statement, binds);
    }
    double stock(qint64 id) { return value("SELECT stock_quantity FROM products WHERE id = ?", {id}).toDouble(); }
    double balance(int code) { return value("SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }

    // A screen state opened at 2026-05-10 09:30:00.250.
    std::unique_ptr<StockAdjustmentScreenState> openScreenState()
    {
        auto state = std::make_unique<StockAdjustmentScreenState>();
        state->setClock([] { return QDateTime(QDate(2026, 5, 10), QTime(9, 30, 0, 250)); });
        state->setUserReport(&report);
        state->_initScreen();
        return state;
    }
    // The products row of a product, as the screen's product list holds it.
    QVariantMap productRow(qint64 id)
    {
        for (const QVariantMap& row : DatabaseHelper::instance().getAllProducts())
            if (row.value("id").toLongLong() == id)
                return row;
        return {};
    }

    QStringList messages;
    FunctionReport report{[this](ToastType type, const QString& text) { messages << (type == ToastType::error ? "error: " : "") + text; }};
    qint64 bolt = 0, nut = 0, washer = 0;
    std::unique_ptr<BooksChecker> books;
};
