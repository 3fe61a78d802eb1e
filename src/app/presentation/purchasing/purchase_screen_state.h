#pragma once

#include "model/purchase_invoice_model.h"
#include "presentation/purchasing/purchase_desk_state.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The state of the purchase bill desk: the supplier's bill being entered (lines of products received with their
// quantity, cost and tax rate; the supplier or the cash / UPI payment; the supplier's bill number and date as the
// document's reference; the voucher date), the product catalogue with its search, the supplier list, the tax
// switch, the totals, the save that posts the bill, a purchase order imported into the bill, a stored bill
// reopened, NEW, and the print record of the posted bill.
//
// The document desk core holds the lines, the supplier (with its state as the place of supply), the dates, the
// supplier's bill number (reference number and date) and the saved state; a saved bill is read-only, so what is
// printed is what was posted. A line's rate is the rate the posting uses: a product without a tax rate enters at
// 18 %, the rate the posting would give it.
class PurchaseScreenState : public PurchaseDeskState {
    Q_OBJECT
public:
    static constexpr int cashAccountCode = 1001;
    static constexpr double defaultTaxPercent = 18;

    explicit PurchaseScreenState(QObject* parent = nullptr);

    // ---- Loading and catalogue ---------------------------------------------------------------------------------
    // Reads the products, the accounts, the company profile and the next number; a failing read (the number
    // preview too) is reported with its reason, ends the loading and leaves nothing to post (false). The catalogue
    // search looks at names and barcodes.
    bool _loadPurchaseScreenDependencies();
    void _onProductSearchFilterChanged() { setSearchText(searchText()); }

    // ---- Lines -------------------------------------------------------------------------------------------------
    // CONFIRM of the add-item dialog for a catalogue product: the typed quantity (a real number) and cost. A
    // quantity of 0 or below adds nothing; text that is not a number is refused with a warning (false). The line
    // of a product already in the cart takes the new quantity and cost.
    bool _addItemToPurchaseCart(const CatalogueProduct& product, const QString& quantityText, const QString& costText);

    // ---- Supplier, payment -------------------------------------------------------------------------------------
    // Links a supplier row: payment on CREDIT, card "<name> [<account_type>]".
    void linkSupplier(const QVariantMap& account);
    // "RESET TO IMMEDIATE SPOT CASH BUY": no supplier, CASH.
    void resetToCashPurchase();
    QString supplierCardText() const { return _supplierCardText; }
    QString paymentMode() const { return _paymentMode; }
    // CASH and UPI without a supplier, CREDIT only with one.
    bool paymentModeChoosable(const QString& mode) const;
    void choosePaymentMode(const QString& mode);
    // The first BANK account of the cash and bank accounts (name order), if any.
    std::optional<QVariantMap> firstBankAccount() const;

    // ---- Totals ------------------------------------------------------------------------------------------------
    double _totalRawProductCostAmount() const { return rawCostAmount(); }
    PurchaseTotals _calculateInwardTaxBreakdownMetrics() const { return purchaseFigures(); }

    // ---- Save and print ----------------------------------------------------------------------------------------
    void _showEmptyPurchaseCartWarning();
    // The checks (supplier bill number, UPI bank account, the paying account's balance) and the posting; reports
    // every outcome. Returns the number the bill was posted under, or nothing.
    std::optional<QString> _submitWholesalePurchase();
    std::optional<qint64> importedOrderId() const { return _importedOrderId; }
    // The print record of the posted bill: the number the posting took, the supplier's bill date, the supplier's
    // details (the company's own state for a bill without a supplier).
    PurchaseInvoice printRecord() const;

    // ---- Purchase order import, stored bills, NEW --------------------------------------------------------------
    // The purchase orders not yet converted into a bill (newest first, with party_name); throws when the read fails.
    static QList<QVariantMap> openPurchaseOrders();
    // Brings an open order into the desk for a new bill: its supplier (on CREDIT), its lines at their ordered
    // quantity, rate and tax rate, its tax choice, the dates now, no supplier bill number, a fresh number; the save
    // marks the order converted. Each refusal is reported and leaves the desk as it was. True when imported.
    bool _loadPurchaseOrderForImport(qint64 orderId);
    // Shows a stored bill, read-only: its number, dates, supplier bill number, supplier, payment mode, tax choice
    // and lines as stored. True when shown.
    bool _loadHistoricalPurchaseInvoiceToWorkspace(qint64 voucherId);
    // NEW: an empty cash bill (the bill date kept), no order link, then the desk is read again (its success said only
    // when the read succeeds).
    void _handleManualClearAndNewPurchaseSession();

private:
    // What the success message adds when the posting changed selling prices: how many products were re-priced to
    // the new cost plus the markup, with the old and new price of the first few.
    QString repricingNote(const QHash<qint64, QVariantMap>& pricesBefore) const;

    QList<QVariantMap> _cashAndBankAccounts;
    QString _supplierCardText = QStringLiteral("CASH PURCHASE/ CLICK TO SELECT SUPPLIER FOR CREDIT PURCHASE");
    QString _paymentMode = QStringLiteral("CASH");
    std::optional<qint64> _importedOrderId;
    QString _postedNumber;
};
