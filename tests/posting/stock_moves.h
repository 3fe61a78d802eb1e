#pragma once

#include "support/trading_company.h"

#include <QDate>
#include <QString>

// A trading company with a customer and a job card, and every way goods move in or out of stock, each driven
// through the function its screen calls.
class StockMovesTest : public TradingCompanyTest {
protected:
    void SetUp() override;

    double balance(int code);
    double stock(qint64 id);
    double cost(qint64 id);
    // Σ stock on hand × moving-average cost over every product.
    double stockAtCost();
    // The stock account less stock on hand at cost, in the company's minor units.
    qint64 stockAccountDrift();
    qint64 idOf(const QString& number);

    // A purchase bill of one line paid as the purchase desk pays it (CASH from 1001, UPI from the bank 1002).
    qint64 buy(qint64 product, double qty, double price, const QString& mode = QStringLiteral("CASH"));
    // Sold as the invoice desk sells: checked and costed by the desk's check, then posted (also when the check
    // finds too little: another desk took the stock after this one checked).
    qint64 sellAtDesk(qint64 product, double qty);
    // Sold at the counter with the basket as the counter filled it when it loaded: its cost then.
    qint64 sellAtCounter(qint64 product, double qty, double costWhenLoaded);
    qint64 sellAtCounter(const QList<QVariantMap>& basket);
    void creditBack(qint64 invoice, qint64 product, double qty, int refundAccount = 0);
    void sendBack(qint64 bill, qint64 product, double qty);
    // Counted as the adjustment screen posts it: the rate as typed (the screen proposes the product's cost).
    void count(qint64 product, double counted, double typedRate);
    qint64 issue(qint64 product, double qty);
    void giveBackFromJob(qint64 issued, qint64 product, double qty);
};
