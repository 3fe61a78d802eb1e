#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "presentation/shell/screen_registry.h"

namespace {

using FocusOrderTest = TradingCompanyTest;

// Tab goes through each form's fields in the order they stand on screen (the product form once stored the
// HSN code as the item code when typed in screen order).
TEST_F(FocusOrderTest, MasterFormsTabInScreenOrder)
{
    addProduct("Brake Pad", 4, 150, 240);
    const struct { const char* screen; const char* form; QSize size; } forms[] = {
        {"InventoryScreen", "productForm", {1280, 720}},
        {"PartiesScreen", "partyForm", {1280, 720}},
        {"StockAdjustmentScreen", "adjustmentHeader", {1280, 720}},
        {"UnitsMasterScreen", nullptr, {450, 650}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.screen);
        std::unique_ptr<QWidget> screen(ScreenRegistry::create(f.screen));
        ASSERT_NE(screen, nullptr);
        screen->resize(f.size);
        screen->show();
        QCoreApplication::processEvents();
        QWidget* form = f.form ? screen->findChild<QWidget*>(f.form) : screen.get();
        ASSERT_NE(form, nullptr);
        expectTabOrderFollowsScreen(form);
    }
}

} // namespace
