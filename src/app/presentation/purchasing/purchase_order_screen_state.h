#pragma once

#include "model/purchase_order_model.h"
#include "presentation/purchasing/purchase_desk_state.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The state of the purchase order desk: an order to one supplier for quantities of catalogue products at estimated
// rates, with its order date (the document date) and an expected delivery date; the catalogue searched by name,
// item code and barcode; the supplier picker; the tax switch and the totals by the supplier's state; SAVE, which
// stores the order open (no stock, no journal) for a purchase bill to import; NEW; a stored order reopened; and the
// print record. A saved or reopened order is read-only, so what is printed is what is stored.
class PurchaseOrderScreenState : public PurchaseDeskState {
    Q_OBJECT
public:
    explicit PurchaseOrderScreenState(QObject* parent = nullptr);

    // Reads the products, the accounts, the company profile and the next number; a failing read (the number
    // preview too) is reported with its reason, ends the loading and leaves nothing to post (false).
    bool _loadPurchaseOrderDependencies();
    void _onProductSearchFilterChanged() { setSearchText(searchText()); }

    // ADD TO ORDER of the add-item dialog: the typed quantity (a real number) and rate; a quantity of 0 or below
    // adds nothing; text that is not a number is refused with a warning (false); the product's line takes the new
    // quantity and rate.
    bool _addItemToOrderCart(const CatalogueProduct& product, const QString& quantityText, const QString& rateText);

    // The supplier card: "Select Supplier for Purchase Order", or "<name> [Supplier]".
    QString supplierLabel() const { return _supplierLabel; }
    void chooseSupplier(const QVariantMap& account);
    // CLEAR SELECTION.
    void clearSupplier();

    QDateTime expectedDelivery() const { return _expectedDelivery; }
    bool setExpectedDelivery(const QDate& day);

    double _totalRawProductCostAmount() const { return rawCostAmount(); }
    PurchaseTotals _calculateTaxBreakdownMetrics() const { return purchaseFigures(); }

    // SAVE PURCHASE ORDER: refuses an empty order or one without a supplier, stores the order, shows the number it
    // was stored under and locks the order. Reports every outcome; true when stored.
    bool _submitPurchaseOrder();
    // NEW: an empty order dated now without supplier (the expected delivery date kept), then the desk is read again
    // (its success said only when the read succeeds).
    void newOrder();
    // Shows a stored order, read-only: its number, dates, supplier, tax choice and lines as stored. True when shown.
    bool _loadHistoricalPurchaseOrderToWorkspace(qint64 orderId);
    // The order on screen as printed; the supplier's state as the place of supply.
    PurchaseOrder printRecord() const;

private:
    QString _supplierLabel;
    QDateTime _expectedDelivery = QDateTime::currentDateTime();
};
