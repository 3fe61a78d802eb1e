#pragma once

#include "presentation/purchasing/purchase_desk_screen.h"
#include "presentation/purchasing/purchase_screen_state.h"

class QLineEdit;
class QPushButton;

// "PURCHASE ENTRY": the product catalogue (two fifths) and the bill panel (three fifths): number and voucher date,
// supplier bill number and bill date, the supplier card, the cart, the totals, the payment modes and NEW,
// IMPORT PO, OPEN, PRINT and SAVE.
class PurchaseScreen : public PurchaseDeskScreen {
    Q_OBJECT
public:
    explicit PurchaseScreen(QWidget* parent = nullptr);
    PurchaseScreenState& state() { return _state; }

    QLineEdit* supplierBillField() const { return _supplierBill; }
    QPushButton* billDateButton() const { return _billDate; }
    QPushButton* modeButton(const QString& mode) const;

    // Opens the add-item dialog of a catalogue product.
    void _addItemToPurchaseCart(const CatalogueProduct& product) { openProduct(product); }
    void _openSearchablePartyDialog();
    // Opens the date picker for the voucher date (true) or the bill date (false).
    void _selectDatePicker(bool voucherDate);
    // SAVE and PRINT.
    void save() override;
    void print() override;
    // IMPORT PO: the open purchase orders in a lookup (after asking, when the cart of a bill being entered holds
    // lines); the one picked is brought into the bill.
    void _openPurchaseOrderImportLookup();
    // OPEN: the stored bills in a lookup; the one picked is shown read-only.
    void _openHistoricalPurchaseInvoiceLookup();
    // NEW.
    void _handleManualClearAndNewPurchaseSession() { _state._handleManualClearAndNewPurchaseSession(); }

protected:
    void load() override { _state._loadPurchaseScreenDependencies(); }
    bool addTypedLine(const CatalogueProduct& product, const QString& quantity, const QString& cost) override
    {
        return _state._addItemToPurchaseCart(product, quantity, cost);
    }
    QList<QWidget*> addHeaderRows(QWidget* panel, QVBoxLayout* layout) override;
    QList<QWidget*> addFooterRows(QWidget* panel, QVBoxLayout* layout) override;
    void refreshPanel(DocumentDeskCore::Changes what) override;

private:
    void onSupplierCard();

    PurchaseScreenState _state;
    QLineEdit* _supplierBill = nullptr;
    QPushButton* _billDate = nullptr;
    QList<QPushButton*> _modes;
};
