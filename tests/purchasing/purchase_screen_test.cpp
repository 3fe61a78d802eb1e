#include "purchasing/purchase_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/purchasing/purchase_screen.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class PurchaseScreenTest : public PurchaseCompanyTest {};

TEST_F(PurchaseScreenTest, ShowsTheBillAndSavesItOnce)
{
    const qint64 gear = addProduct("GEAR", 3, 50, 70, 18);
    ShownWindow shown;
    auto* screen = new PurchaseScreen(&shown.window);
    screen->resize(1200, 760);
    screen->show();
    QCoreApplication::processEvents(); // the load the first showing starts
    ASSERT_FALSE(screen->state().isLoading());
    EXPECT_TRUE(screen->taxSwitch()->isVisibleTo(screen));
    EXPECT_EQ(screen->catalogueView()->model()->rowCount(), 1);
    EXPECT_FALSE(screen->modeButton("CREDIT")->isEnabled());

    screen->state()._addItemToPurchaseCart(screen->state().catalogue()->at(0), "2", "100");
    EXPECT_EQ(screen->cartView()->model()->rowCount(), 1);
    EXPECT_EQ(screen->totalsText(), QStringLiteral("Sub-Total Inward Value: ₹ 200.00\nCGST (Inward Central Split): ₹ 18.00\n"
                                                   "SGST (Inward State Split): ₹ 18.00\nGRAND TOTAL BILL VALUE: ₹ 236.00"));
    // The minus control, and the tax switch off: no sub-total or tax rows.
    QTest::mouseClick(screen->cartView()->viewport(), Qt::LeftButton, {},
                      screen->cartView()->visualRect(screen->cartView()->model()->index(0, PurchaseCartModel::minusColumn)).center());
    EXPECT_DOUBLE_EQ(screen->state().lines().at(0).quantity, 1);
    screen->taxSwitch()->setChecked(false);
    EXPECT_EQ(screen->totalsText(), QStringLiteral("GRAND TOTAL BILL VALUE: ₹ 100.00"));
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("billPanel"));

    QTest::keyClicks(screen->supplierBillField(), "SB-5");
    screen->saveButton()->click();
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_FALSE(screen->taxSwitch()->isEnabled());
    screen->saveButton()->click();
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);
    EXPECT_DOUBLE_EQ(productRow(gear)["stock_quantity"].toDouble(), 4);
}

} // namespace
