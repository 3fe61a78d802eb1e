#pragma once

#include "data/product_catalogue.h"
#include "domain/purchase_totals.h"
#include "model/purchase_invoice_model.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/framework/user_report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// The state of the purchase bill desk: the supplier's bill being entered (lines of products received with their
// quantity, cost and tax rate; the supplier or the cash / UPI payment; the supplier's bill number and date as the
// document's reference; the voucher date), the product catalogue with its search, the supplier list, the tax
// switch, the totals, the save that posts the bill and the print record of the posted bill.
//
// The document desk core holds the lines, the supplier (with its state as the place of supply), the dates, the
// supplier's bill number (reference number and date) and the saved state; a saved bill is read-only, so what is
// printed is what was posted. A line's rate is the rate the posting uses: a product without a tax rate enters at
// 18 %, the rate the posting would give it.
class PurchaseScreenState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    static constexpr int cashAccountCode = 1001;
    static constexpr double defaultTaxPercent = 18;

    explicit PurchaseScreenState(QObject* parent = nullptr);

    // ---- Loading and catalogue ---------------------------------------------------------------------------------
    // Reads the products, the accounts, the company profile and the next number; a failing read is reported and
    // leaves the desk loading; a failing number preview shows "PUR/26-27/0001".
    void _loadPurchaseScreenDependencies();
    const ProductCatalogue::Shared& catalogue() const { return _catalogue; }
    // Catalogue indices that the search lets through (name or barcode contains the text), in catalogue order.
    const std::vector<int>& listedProducts() const { return _listed; }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    void _onProductSearchFilterChanged();
    // A stock quantity as the catalogue shows it: 12 for 12.0, 2.500 for 2.5.
    static QString formatQuantity(double quantity);

    // ---- Lines -------------------------------------------------------------------------------------------------
    // CONFIRM of the add-item dialog for a catalogue product: the typed quantity (a real number) and cost. A
    // quantity of 0 or below adds nothing; text that is not a number is refused with a warning (false). The line
    // of a product already in the cart takes the new quantity and cost.
    bool _addItemToPurchaseCart(const CatalogueProduct& product, const QString& quantityText, const QString& costText);
    // The minus and plus controls: one unit less (the line goes at 1 or less) or more.
    void decreaseQuantity(int index);
    void increaseQuantity(int index);

    // ---- Supplier, payment, tax switch -------------------------------------------------------------------------
    const QList<QVariantMap>& suppliers() const { return _suppliers; }
    // The suppliers whose name or state (any case) or phone contains the text; all of them for a blank text.
    QList<QVariantMap> filterSuppliers(const QString& text) const;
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

    bool taxApplies() const { return _taxApplies; }
    // The tax switch; refused on a saved bill.
    bool setTaxApplies(bool applies);

    // ---- Totals ------------------------------------------------------------------------------------------------
    double _totalRawProductCostAmount() const;
    PurchaseTotals _calculateInwardTaxBreakdownMetrics() const;

    // ---- Save and print ----------------------------------------------------------------------------------------
    // SAVE can run: loaded, not saved, no save running.
    bool canSave() const { return !isLoading() && !isSaved() && !_saving; }
    void _showEmptyPurchaseCartWarning();
    // The checks (supplier bill number, UPI bank account, the paying account's balance) and the posting; reports
    // every outcome. Returns the number the bill was posted under, or nothing.
    std::optional<QString> _submitWholesalePurchase();
    std::optional<qint64> importedOrderId() const { return _importedOrderId; }
    // The print record of the posted bill: the number the posting took, the supplier's bill date, the supplier's
    // details (the company's own state for a bill without a supplier).
    PurchaseInvoice printRecord() const;

private:
    std::optional<QVariantMap> linkedSupplierRow() const;

    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    std::vector<QString> _searchKeys; // per catalogue product: lower-case name, a separator, lower-case barcode
    std::vector<int> _listed;
    QString _searchText;
    QList<QVariantMap> _suppliers;
    QList<QVariantMap> _cashAndBankAccounts;
    QString _supplierCardText = QStringLiteral("CASH PURCHASE/ CLICK TO SELECT SUPPLIER FOR CREDIT PURCHASE");
    QString _paymentMode = QStringLiteral("CASH");
    bool _taxApplies = false;
    bool _saving = false;
    std::optional<qint64> _importedOrderId;
    QString _postedNumber;
};
