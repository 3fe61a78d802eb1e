#pragma once

#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/sales/fast_pos_billing_screen.h"

#include <QTest>

class PosCounterScreenTest : public TradingCompanyTest {
protected:
    // A product the scanner reads as `barcode`.
    qint64 addScannable(const char* name, double stock, double price, double taxPercent, const QString& barcode)
    {
        const qint64 id = addProduct(name, stock, 4, price, taxPercent);
        sql::exec(db(), "UPDATE products SET barcode = ? WHERE id = ?", {barcode, id});
        return id;
    }
    // The counter at 1280 x 720 in `shown`, shown (its load runs at the next turn of the event loop).
    static FastPosBillingScreen* showCounter(ShownWindow& shown)
    {
        auto* screen = new FastPosBillingScreen(&shown.window);
        screen->resize(1280, 720);
        screen->show();
        return screen;
    }
};

// A scanner: the code's characters and Return, `gapMs` apart on the guard's clock (the Return `returnGapMs` after
// the last character), each to the widget that holds the focus of `window` as it comes. Capitals and the signs typed
// with Shift come with the Shift key pressed around them, as a scanner sends them.
inline void scanInto(QWidget* window, qint64& now, const char* code, int gapMs = 5, int returnGapMs = 5)
{
    const auto target = [window] { return window->focusWidget() ? window->focusWidget() : window; };
    for (const char* c = code; *c; ++c) {
        now += gapMs;
        const bool shifted = (*c >= 'A' && *c <= 'Z') || QByteArrayView("!@#$%^&*()_+{}|:\"<>?~").contains(*c);
        QTest::keyClick(target(), *c, shifted ? Qt::ShiftModifier : Qt::NoModifier);
    }
    now += returnGapMs;
    QTest::keyClick(target(), Qt::Key_Return);
}
