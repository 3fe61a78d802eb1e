#pragma once

#include "data/reads/product_catalogue.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/framework/user_report.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QTimer;
namespace SalesInvoiceHistory {
struct ReopenedInvoice;
}

// The state of the sales invoice desk, shared by its two forms: the general form (BillingScreenState), which
// holds the whole catalogue and searches it in memory, and the spare-parts form (BillingScreenAutoState), which
// searches the database after a pause in typing and resolves alternate-part groups. The document itself (lines,
// customer, header, discount, totals, number preview, the read-only state of a saved or reopened invoice) is the
// document desk core's; this class adds the catalogue, the customer accounts and settlement chips, the line
// checks (stock as of the invoice date, sales below cost) and the invoice's load and NEW. Every change emits
// changed() with the parts it touched.
//
// A product row is a `products` row, an account row a `chart_of_accounts` row, both as column → value maps.
class InvoiceDeskState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    static constexpr int cashAccountCode = 1001;
    static constexpr int bankAccountCode = 1002;
    static constexpr int searchDebounceMs = 300;
    static constexpr int searchMinimumLength = 3;
    static constexpr int searchRowLimit = 30;

    ~InvoiceDeskState() override;

    // ---- Loading and catalogue ----------------------------------------------------------------------------
    // Reads the catalogue, the accounts, the company settings and the next number preview. A failing read is
    // reported with its reason and ends the loading; the desk then lists no product and no customer, and SAVE is
    // refused until a NEW loads it (loadFailed()).
    void _loadBillingScreenData();
    bool loadFailed() const { return _loadFailed; }
    // The catalogue search of the form, on every change of the search field (its text or its cursor).
    virtual void _filterProductCatalogStream() = 0;
    // Search field: every change of the text, and every move of the cursor within it, runs the search.
    void setSearchText(const QString& text);
    void searchCursorMoved() { _filterProductCatalogStream(); }
    QString searchText() const { return _searchCtrl; }
    // The product row of a cart line's product with its current purchase price and stock, if it exists.
    virtual std::optional<QVariantMap> productRecord(qint64 productId) const = 0;
    // The product row a scanner's code names (ProductCatalogue::productOfCode), as the form lists it; nothing when no
    // product carries the code, or when several do (`refusal` then names every one). Throws when the form's read of
    // the row fails.
    virtual std::optional<QVariantMap> productByCode(const QString& code, QString& refusal) const = 0;
    // Why a product scanned or picked cannot become a line as it is stored (a selling price finer than prices are
    // kept, ProductCode::finerPriceRefusal); empty when it can.
    QString pickRefusal(const QVariantMap& product) const;

    // NEW: empties the invoice, resets header, customer and discount, and loads again.
    void _handleManualClearAndNewSession();

    // ---- Lines -----------------------------------------------------------------------------------------------
    // The outcome of checking what a line dialog's fields ask for.
    struct LineCheck {
        enum Outcome { refused, needsLossAuthorisation, accepted };
        // The field a refusal is about (its message shows under it), or none.
        enum Field { noField, quantityField, priceField };
        Outcome outcome = refused;
        Field field = noField;
        bool error = false;  // refusal shown as an error (else as information)
        QString message;     // refusal text
        double quantity = 0; // a whole number typed; an imported line's fraction is kept while it is not changed
        double price = 0;
        double cost = 0;     // purchase cost the price is compared with
        QString reference;   // trimmed reference text
        int index = -1;      // cart line the result goes to (-1: a new line)
    };
    // "ADD TO CART TRAY": quantity, price and stock as of the invoice date for a product row.
    LineCheck checkNewLine(const QVariantMap& product, const QString& quantityText, const QString& priceText,
                           const QString& referenceText) const;
    // "UPDATE CART TRAY": the new quantity, price and reference of the cart line at `index`.
    LineCheck checkLineUpdate(int index, const QString& quantityText, const QString& priceText,
                              const QString& referenceText) const;
    // Puts an accepted new line into the cart: merged into the line at `index`, or appended when it is -1.
    void _commitItemToCartTray(const QVariantMap& product, int index, double quantity, const QString& reference, double price);
    // Applies an accepted update to the line at `index` (nothing when the index has left the cart).
    void applyLineUpdate(int index, double quantity, double price, const QString& reference);

    // ---- Header, customer, settlement ------------------------------------------------------------------------
    // Changes the invoice date (to the picked day at midnight); refused (false) while the cart holds lines.
    bool setInvoiceDate(const QDate& day);
    bool invoiceDateLocked() const { return !lines().isEmpty(); }

    // The customer picker's choices.
    void pickCustomer(const QVariantMap& account);
    void assignCashAccount();
    // The settlement chips "CASH", "UPI" and "CREDIT": whether each can be chosen now, and choosing one.
    bool settlementChoosable(const QString& mode) const;
    void chooseSettlement(const QString& mode);
    // The customers whose name contains the text, case-insensitively (all of them for an empty text).
    static QList<QVariantMap> filterCustomers(const QList<QVariantMap>& accounts, const QString& text);
    // Delivery orders imported into this invoice, in the order they were picked.
    const QList<qint64>& importedDeliveryOrderIds() const { return _importedDeliveryOrderIds; }
    bool addImportedDeliveryOrder(qint64 id);
    // The imported orders that still have a line in the cart: the ones the posting marks as billed.
    QList<qint64> deliveryOrdersToMark() const;
    // Why the desk cannot take a delivery-order import now (an information message), or none.
    std::optional<QString> deliveryOrderImportRefusal() const;
    // Re-reads each picked order (a row with "id" and "voucher_number") as an unbilled delivery order of the linked
    // customer and replaces the cart with their lines (orders in the picked order, quantities with their
    // fractions), the sum of their discounts as an amount discount, and a note of their numbers after the
    // narration. All or nothing: the first order that is billed, gone, another customer's or empty throws
    // AppException and leaves the desk as it was. Returns the discount sum.
    double importDeliveryOrders(const QList<QVariantMap>& picked);

    // ---- Totals ------------------------------------------------------------------------------------------------
    // Totals of the invoice on screen: subtotal, tax, grand_total and lines (per line with its discount share).
    QVariantMap _calculateCurrentInvoiceMetrics() const { return totals(); }
    // The document discount on a subtotal, from the discount kind and the typed value.
    double _calculateDiscountAmount(double subtotal) const { return discountOn(subtotal); }
    // Redraws the totals after an edit made outside the state's setters (e.g. a delivery-order import).
    void _refreshInvoiceCalculation() { notify(Totals); }

    // ---- Read access -----------------------------------------------------------------------------------------
    bool isSpareParts() const { return _spareParts; }
    const QList<QVariantMap>& alternateGroupItems() const { return _alternateGroupItems; }
    const QList<QVariantMap>& customerAccounts() const { return _customerAccounts; }
    QString paymentMode() const { return _paymentMode; }
    QString upiAccountName() const { return _upiAccountName; }
    const std::optional<QVariantMap>& historicalHeader() const { return _historicalHeader; }
    // The spare-parts search's pending query (tests fire it instead of waiting).
    QTimer* searchDebounce() const { return _searchDebounce; }

    // The stored header a reopened invoice's figures come from (refused while the desk is read-only).
    void setHistoricalHeader(const std::optional<QVariantMap>& header);
    // Shows a stored invoice in the saved view: its header, customer, discount and lines, totals from its header.
    void showStoredInvoice(const SalesInvoiceHistory::ReopenedInvoice& invoice);

    // The stock-check moment: the invoice date's day at the current time of day, "yyyy-MM-ddTHH:mm:ss.000".
    QString stockMoment() const;
    // After a save: the stock the catalogue shows is read afresh for the products of the desk's lines. The
    // failure's text, or nothing.
    std::optional<QString> refreshStockOfLines();

protected:
    explicit InvoiceDeskState(bool spareParts, QObject* parent = nullptr);
    // Takes the catalogue after a load (general form: every product listed; spare-parts form: none listed).
    virtual void takeLoadedCatalogue(ProductCatalogue::Shared products) = 0;
    // Reads the stock of these products afresh into what the form shows; throws when the read fails.
    virtual void rereadStock(const std::vector<qint64>& ids) = 0;

    bool _spareParts;
    QList<QVariantMap> _customerAccounts;
    QList<qint64> _importedDeliveryOrderIds;
    QString _paymentMode = QStringLiteral("CASH");
    QString _upiAccountName = QStringLiteral("Default Bank / UPI Settlement Account");
    QString _searchCtrl;
    std::optional<QVariantMap> _historicalHeader;
    QList<QVariantMap> _alternateGroupItems;
    QTimer* _searchDebounce = nullptr;
    bool _loadFailed = false;

private:
    // Links the customer (with its place of supply) and the settlement mode.
    void linkParty(int code, const QString& name, const QString& mode, const QString& state = {});
    // Why a price above 0 cannot be posted (finer or larger than the company's figures hold, or the line's total with
    // its tax, or the grand total with the line in the place of `replacing`, beyond them), in the words shown under
    // the price field; nothing when it can.
    std::optional<QString> priceRefusal(double quantity, double price, double taxPercent, int replacing) const;
};

// The general form: the whole catalogue is held and searched in memory on every change of the search field
// (name, item code, barcode and unit).
class BillingScreenState : public InvoiceDeskState {
    Q_OBJECT
public:
    explicit BillingScreenState(QObject* parent = nullptr);
    void _filterProductCatalogStream() override;
    std::optional<QVariantMap> productRecord(qint64 productId) const override;
    std::optional<QVariantMap> productByCode(const QString& code, QString& refusal) const override;

    const ProductCatalogue::Shared& catalogue() const { return _catalogue; }
    // The catalogue indices of the products the search lists, in catalogue order.
    const std::vector<int>& listedProducts() const { return _search.found(); }
    // The `products` row of the listed product at `row`.
    QVariantMap listedProduct(int row) const { return _catalogue->row(listedProducts()[static_cast<size_t>(row)]); }

protected:
    void takeLoadedCatalogue(ProductCatalogue::Shared products) override;
    void rereadStock(const std::vector<qint64>& ids) override;

private:
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    CatalogueSearch _search{ProductCatalogue::Fields::NameCodesAndUnit};
};

// The spare-parts form: 300 ms after the last change of a search text of 3 or more characters the catalogue is
// searched (name, barcode, item code and unit, in catalogue order) and at most 30 products are read afresh from
// the database; a tapped result fills the alternate-group panel.
class BillingScreenAutoState : public InvoiceDeskState {
    Q_OBJECT
public:
    explicit BillingScreenAutoState(QObject* parent = nullptr);
    void _filterProductCatalogStream() override;
    std::optional<QVariantMap> productRecord(qint64 productId) const override;
    // The product's row read afresh, as a search reads its results.
    std::optional<QVariantMap> productByCode(const QString& code, QString& refusal) const override;
    // Fills the alternate-group panel with the products sharing the tapped row's alternate code.
    void _resolveAlternativeItems(const QVariantMap& product);
    // The rows the last query found.
    const QList<QVariantMap>& filteredProducts() const { return _filteredProducts; }

protected:
    void takeLoadedCatalogue(ProductCatalogue::Shared products) override;
    void rereadStock(const std::vector<qint64>& ids) override;

private:
    void runSearchQuery();
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    QString _pendingSearch;
    QList<QVariantMap> _filteredProducts;
};
