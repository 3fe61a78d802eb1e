#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/sales/fast_pos_billing_screen.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class PosCounterToastTest : public TradingCompanyTest {};

QRect globalRect(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// Errors piled up at the counter at 1280 × 720 (a stock shortage told over several lines, then six unknown
// barcodes) lie over none of what the cashier clicks or reads: the payment buttons, the totals, the scan field and
// COMPLETE. A click where UPI / BANK is selects UPI.
TEST_F(PosCounterToastTest, ErrorsLeaveThePaymentButtonsAndTheTotalsFree)
{
    const qint64 gear = addProduct("GEAR", 1, 4, 50, 18);
    sql::exec(db(), "UPDATE products SET barcode = '8901' WHERE id = ?", {gear});
    ShownWindow shown;
    shown.window.resize(1280, 720);
    auto* screen = new FastPosBillingScreen(&shown.window);
    screen->resize(1280, 720);
    screen->show();
    QCoreApplication::processEvents(); // the load after the first show
    QLineEdit* scan = screen->scanField();
    for (const char* code : {"8901", "8901"}) { // the second is more than the stock holds
        QTest::keyClicks(scan, code);
        QTest::keyClick(scan, Qt::Key_Return);
    }
    AppUtils::toastError(screen, "Insufficient stock for the items below; reduce the quantity or receive stock first:\n"
                                 "GEAR (needed 2, in stock 1)\nBELT (needed 4, in stock 0)\nCHAIN (needed 1, in stock 0)");
    for (int i = 1; i <= 6; ++i) {
        QTest::keyClicks(scan, QString::number(7700 + i));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    const QList<ToastView*> toasts = DesktopToast::shown();
    ASSERT_EQ(toasts.size(), 8);

    QPushButton* upi = nullptr;
    QList<QWidget*> kept{scan, screen->findChild<QFrame*>("totals")};
    for (auto* button : screen->findChildren<QPushButton*>()) {
        if (button->text() == "UPI / BANK")
            upi = button;
        if (button->isVisible())
            kept << button;
    }
    ASSERT_NE(upi, nullptr);
    ASSERT_NE(kept.at(1), nullptr);
    for (ToastView* toast : toasts)
        for (const QWidget* w : kept)
            EXPECT_FALSE(toast->spot().intersects(globalRect(w)))
                << toast->message().toStdString() << " lies over " << w->metaObject()->className() << " "
                << w->objectName().toStdString();

    const QPoint onUpi = upi->mapToGlobal(upi->rect().center());
    for (ToastView* toast : toasts)
        EXPECT_FALSE(toast->spot().contains(onUpi));
    QTest::mouseClick(upi, Qt::LeftButton);
    EXPECT_EQ(screen->state().paymentMode(), "UPI");
}

} // namespace
