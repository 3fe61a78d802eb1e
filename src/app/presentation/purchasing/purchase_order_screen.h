#pragma once

#include "presentation/purchasing/purchase_desk_screen.h"
#include "presentation/purchasing/purchase_order_screen_state.h"

class QPushButton;

// "PURCHASE ORDER": the product catalogue (two fifths) and the order panel (three fifths): the order number and
// date, the expected delivery date, the supplier card, the cart, the estimate totals and NEW, OPEN, PRINT and
// SAVE PURCHASE ORDER.
class PurchaseOrderScreen : public PurchaseDeskScreen {
    Q_OBJECT
public:
    explicit PurchaseOrderScreen(QWidget* parent = nullptr);
    PurchaseOrderScreenState& state() { return _state; }

    // Opens the add-item dialog of a catalogue product.
    void _addItemToOrderCart(const CatalogueProduct& product) { openProduct(product); }
    void _openSearchablePartyDialog();
    // Opens the date picker for the order date (true) or the expected delivery date (false).
    void _selectDatePicker(bool orderDate);
    // SAVE PURCHASE ORDER, NEW, PRINT.
    void save() override { _state._submitPurchaseOrder(); }
    void newOrder() { _state.newOrder(); }
    void print() override;
    // OPEN: the stored orders with their conversion; the one picked is shown read-only.
    void _openHistoricalPurchaseOrderLookup();

protected:
    void load() override { _state._loadPurchaseOrderDependencies(); }
    bool addTypedLine(const CatalogueProduct& product, const QString& quantity, const QString& rate) override
    {
        return _state._addItemToOrderCart(product, quantity, rate);
    }
    QList<QWidget*> addHeaderRows(QWidget* panel, QVBoxLayout* layout) override;
    void refreshPanel(DocumentDeskCore::Changes what) override;

private:
    PurchaseOrderScreenState _state;
    QPushButton* _deliveryDate = nullptr;
};
