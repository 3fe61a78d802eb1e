#pragma once

#include "presentation/purchasing/purchase_desk_screen.h"
#include "presentation/purchasing/purchase_order_screen_state.h"

class QLabel;
class QPushButton;

// "PURCHASE ORDER": the product catalogue (two fifths) and the order panel (three fifths): the order number and
// date, the expected delivery date, the supplier card, the cart, the estimate totals and NEW, OPEN, PRINT and
// SAVE PURCHASE ORDER.
class PurchaseOrderScreen : public PurchaseDeskScreen {
    Q_OBJECT
public:
    explicit PurchaseOrderScreen(QWidget* parent = nullptr);
    PurchaseOrderScreenState& state() { return _state; }

    QPushButton* supplierCard() const { return _supplierCard; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* printButton() const { return _print; }

    // Opens the add-item dialog of a catalogue product.
    void _addItemToOrderCart(const CatalogueProduct& product);
    void _openSearchablePartyDialog();
    // Opens the date picker for the order date (true) or the expected delivery date (false).
    void _selectDatePicker(bool orderDate);
    // SAVE PURCHASE ORDER, NEW, PRINT.
    void save() { _state._submitPurchaseOrder(); }
    void newOrder() { _state.newOrder(); }
    void print();
    // OPEN: the stored orders with their conversion; the one picked is shown read-only.
    void _openHistoricalPurchaseOrderLookup();

protected:
    void load() override { _state._loadPurchaseOrderDependencies(); }
    void openProduct(const CatalogueProduct& product) override { _addItemToOrderCart(product); }

private:
    QWidget* buildOrderPanel();
    void refresh(DocumentDeskCore::Changes what);

    PurchaseOrderScreenState _state;
    ToastReport _report{this};
    QLabel* _voucherNumber = nullptr;
    QPushButton* _orderDate = nullptr;
    QPushButton* _deliveryDate = nullptr;
    QPushButton* _supplierCard = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
};
