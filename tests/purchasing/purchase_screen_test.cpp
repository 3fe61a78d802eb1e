#include "purchasing/purchase_fixture.h"
#include "presentation/widgets/field_message.h"
#include "support/widget_helpers.h"

#include "presentation/documents/catalogue_list_model.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/documents/document_history.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/widgets/field_message.h"
#include "presentation/purchasing/purchase_order_screen.h"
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
    // The catalogue shows the stock the bill brought in, without waiting for NEW.
    auto* listed = qobject_cast<CatalogueListModel*>(screen->catalogueView()->model());
    ASSERT_TRUE(listed);
    EXPECT_DOUBLE_EQ(listed->product(0)->stockQuantity, 4);

    // A print that fails says why.
    ASSERT_TRUE(db().transaction());
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'PURCHASE_BILL'");
    screen->print();
    db().rollback();
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message().toStdString(), "Unable to print the purchase bill.\nVoucher configuration not found for PURCHASE BILL");
}

} // namespace

namespace {

// The add-item dialog refuses a quantity of 0 with the reason under its fields and stays open; a good one then adds
// the line and closes it.
TEST_F(PurchaseScreenTest, ItemDialogSaysWhyItRefusesAQuantity)
{
    addProduct("GEAR", 3, 50, 70, 18);
    ShownWindow shown;
    PurchaseOrderScreenState state;
    QStringList reports;
    FunctionReport report{[&](ToastType, const QString& message) { reports << message; }};
    state.setUserReport(&report);
    state._loadPurchaseOrderDependencies();
    ASSERT_EQ(state.catalogue()->size(), 1);
    PurchaseItemDialog dialog(&shown.window, {"Ordered Quantity (Units)", "Estimated Rate Per Unit", "ADD TO ORDER", {}, {}, {}},
                              state.catalogue()->at(0), state.currency(), [&](const CatalogueProduct& item, const QString& qty, const QString& rate) {
                                  return state._addItemToOrderCart(item, qty, rate);
                              });
    dialog.show();
    EXPECT_EQ(dialog.costField()->text(), "50.00"); // the cost with the company's decimals
    for (const char* quantity : {"0", "-3"}) {
        dialog.quantityField()->setText(quantity);
        dialog.confirm();
        EXPECT_TRUE(dialog.isVisible()) << quantity;
        EXPECT_TRUE(dialog.quantityMessage()->isVisible()) << quantity;
        EXPECT_EQ(dialog.quantityMessage()->fullText(), "Ordered Quantity (Units) must be more than 0.") << quantity;
        EXPECT_EQ(reports.last(), "Ordered Quantity (Units) must be more than 0.") << quantity;
    }
    EXPECT_TRUE(state.lines().isEmpty());
    dialog.quantityField()->setText("2");
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(state.lines().size(), 1);
    EXPECT_DOUBLE_EQ(state.lines().at(0).quantity, 2);
}

TEST_F(PurchaseScreenTest, OrderScreenSavesOnceAndListsOrdersWithTheirConversion)
{
    const qint64 gear = addProduct("GEAR", 3, 50, 70, 18);
    ShownWindow shown;
    auto* screen = new PurchaseOrderScreen(&shown.window);
    screen->resize(1200, 760);
    screen->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(screen->state().isLoading());
    EXPECT_EQ(screen->catalogueView()->model()->headerData(0, Qt::Horizontal).toString(), "ITEM / CODE");
    PurchaseOrderScreenState& state = screen->state();
    state._addItemToOrderCart(state.catalogue()->at(0), "2", "100");
    EXPECT_EQ(screen->totalsText(), QStringLiteral("Sub-Total Estimate: ₹ 200.00\nCGST (Central Tax Split): ₹ 18.00\n"
                                                   "SGST (State Tax Split): ₹ 18.00\nESTIMATED ORDER VALUE: ₹ 236.00"));
    screen->taxSwitch()->setChecked(false);
    EXPECT_EQ(screen->totalsText(), QStringLiteral("Sub-Total Estimate: ₹ 200.00\nESTIMATED ORDER VALUE: ₹ 200.00"));
    state.chooseSupplier(state.supplierRow(localSupplier).value());
    EXPECT_EQ(screen->supplierCard()->text().trimmed(), "CHENNAI WHOLESALE [Supplier]");
    expectTabOrderFollowsScreen(screen->findChild<QWidget*>("orderPanel"));
    screen->saveButton()->click();
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    screen->saveButton()->click();
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM document_vouchers").toInt(), 1);
    EXPECT_EQ(sql::scalar(db(), "SELECT is_non_tax FROM document_vouchers").toInt(), 1);
    EXPECT_DOUBLE_EQ(productRow(gear)["stock_quantity"].toDouble(), 3); // an order moves no stock

    // The history rows tell whether a bill took the order over.
    DocumentHistoryOptions options;
    options.taxCaption = "Taxation";
    options.conversionStatus = true;
    options.noPartyName = "Supplier";
    const DocumentHistoryTile tile(options, "AED", 3);
    const QVariantMap open{{"voucher_number", "PO/1"}, {"is_non_tax", 1}, {"total_amount", 1234.5}, {"posted", 0}};
    EXPECT_EQ(tile.cellText(open, 0), "PO/1  NOT POSTED");
    EXPECT_EQ(tile.cellText(open, 1), "Supplier");
    EXPECT_EQ(tile.cellText(open, 2), "NO TAX");
    EXPECT_EQ(tile.cellText(open, 3), "AED 1234.500");
    QVariantMap converted = open;
    converted.insert({{"posted", "1"}, {"posted_document_number", " PUR/26-27/0004 "}, {"is_non_tax", QVariant()}});
    EXPECT_EQ(tile.cellText(converted, 0), "PO/1  POSTED → PUR/26-27/0004");
    EXPECT_EQ(tile.cellText(converted, 2), "TAXED");
    converted.remove("posted_document_number");
    EXPECT_EQ(tile.cellText(converted, 0), "PO/1  POSTED");
}

} // namespace
