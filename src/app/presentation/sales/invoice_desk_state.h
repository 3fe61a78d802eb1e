#pragma once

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
// holds the whole catalogue and filters it in memory, and the spare-parts form (BillingScreenAutoState), which
// searches the database after a pause in typing and resolves alternate-part groups. Everything the screen shows
// lives here: header fields, customer and settlement mode, cart lines, discount and totals. Every change emits
// changed() once, after which the screen redraws what it shows.
//
// A cart line is a QVariantMap with the keys id, name, qty, unit, price, cost_rate, tax_percent,
// discount_amount and item_reference. A product row is a `products` row, an account row a `chart_of_accounts`
// row, both as column → value maps.
class InvoiceDeskState : public QObject {
    Q_OBJECT
public:
    static constexpr int cashAccountCode = 1001;
    static constexpr int bankAccountCode = 1002;
    static constexpr int searchDebounceMs = 300;
    static constexpr int searchMinimumLength = 3;
    static constexpr int searchRowLimit = 30;

    ~InvoiceDeskState() override;

    // ---- Loading and catalogue ----------------------------------------------------------------------------
    // Reads the catalogue (general form), the accounts, the company settings and the next number preview.
    // A failing read leaves the desk loading (the screen keeps its progress indicator) and is only logged.
    void _loadBillingScreenData();
    // The catalogue search of the form, on every change of the search field (its text or its cursor).
    virtual void _filterProductCatalogStream() = 0;
    // Search field: every change of the text, and every move of the cursor within it, runs the search.
    void setSearchText(const QString& text);
    void searchCursorMoved() { _filterProductCatalogStream(); }
    QString searchText() const { return _searchCtrl; }
    // The product row of a cart line's product with its current purchase price and stock, if it exists.
    virtual std::optional<QVariantMap> productRecord(qint64 productId) const = 0;

    // NEW: empties the invoice, resets header, customer and discount, and loads again.
    void _handleManualClearAndNewSession();

    // ---- Lines -----------------------------------------------------------------------------------------------
    // The outcome of checking what a line dialog's fields ask for.
    struct LineCheck {
        enum Outcome { refused, needsLossAuthorisation, accepted };
        Outcome outcome = refused;
        bool error = false;  // refusal shown as an error (else as information)
        QString message;     // refusal text
        int quantity = 0;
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
    void _commitItemToCartTray(const QVariantMap& product, int index, int quantity, const QString& reference, double price);
    // Applies an accepted update to the line at `index` (nothing when the index has left the cart).
    void applyLineUpdate(int index, int quantity, double price, const QString& reference);
    void removeLine(int index);

    // ---- Header, customer, settlement ------------------------------------------------------------------------
    // Changes the invoice date (to the picked day at midnight); refused (false) while the cart holds lines.
    bool setInvoiceDate(const QDate& day);
    bool invoiceDateLocked() const { return !_cartItems.isEmpty(); }
    void setReferenceDate(const QDate& day);
    void setReferenceNumber(const QString& text);
    void setNarration(const QString& text);

    // The customer picker's choices.
    void pickCustomer(const QVariantMap& account);
    void assignCashAccount();
    // The settlement chips "CASH", "UPI" and "CREDIT": whether each can be chosen now, and choosing one.
    bool settlementChoosable(const QString& mode) const;
    void chooseSettlement(const QString& mode);
    // The customers whose name contains the text, case-insensitively (all of them for an empty text).
    static QList<QVariantMap> filterCustomers(const QList<QVariantMap>& accounts, const QString& text);

    // ---- Discount and totals ---------------------------------------------------------------------------------
    // "NONE", "PERCENT" or "AMOUNT"; choosing one clears the field(s) the kind does not use.
    void setDiscountType(const QString& type);
    void setDiscountPercentText(const QString& text);
    void setDiscountAmountText(const QString& text);
    // Totals of the invoice on screen: subtotal, tax, grand_total and lines (per line with its discount share).
    QVariantMap _calculateCurrentInvoiceMetrics() const;
    // The document discount on a subtotal, from the discount kind and the typed value.
    double _calculateDiscountAmount(double subtotal) const;
    // Redraws the totals after an edit made outside the state's setters (e.g. a delivery-order import).
    void _refreshInvoiceCalculation() { emit changed(); }

    // ---- Read access -----------------------------------------------------------------------------------------
    bool isSpareParts() const { return _spareParts; }
    bool isLoading() const { return _isLoading; }
    const QList<QVariantMap>& allProducts() const { return _allProducts; }
    const QList<QVariantMap>& filteredProducts() const { return _filteredProducts; }
    const QList<QVariantMap>& alternateGroupItems() const { return _alternateGroupItems; }
    const QList<QVariantMap>& customerAccounts() const { return _customerAccounts; }
    const QList<QVariantMap>& cartItems() const { return _cartItems; }
    QList<QVariantMap>& cartItems() { return _cartItems; }
    QList<qint64>& importedDeliveryOrderIds() { return _importedDeliveryOrderIds; }
    std::optional<int> selectedPartyCode() const { return _selectedPartyCode; }
    QString selectedCustomerName() const { return _selectedCustomerName; }
    QString paymentMode() const { return _paymentMode; }
    QString upiAccountName() const { return _upiAccountName; }
    QString voucherNumber() const { return _voucherNumber; }
    QDateTime voucherDate() const { return _voucherDate; }
    QDateTime refDocDate() const { return _refDocDate; }
    QString refDocNumber() const { return _refDocNumberCtrl; }
    QString narration() const { return _narrationCtrl; }
    QString discountType() const { return _discountType; }
    QString discountPercentText() const { return _discountPercentCtrl; }
    QString discountAmountText() const { return _discountAmountCtrl; }
    bool isTaxEnabled() const { return _isTaxEnabled; }
    QString taxRegime() const { return _taxRegime; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    // A saved or reopened invoice is read-only until NEW: every edit below is ignored while this holds.
    bool isSavedInvoice() const { return _isSavedInvoice; }
    const std::optional<QVariantMap>& historicalHeader() const { return _historicalHeader; }
    // The spare-parts search's pending query (tests fire it instead of waiting).
    QTimer* searchDebounce() const { return _searchDebounce; }

    // For the save and the reopening of a stored invoice.
    void setLoading(bool loading);
    void setSavedInvoice(bool saved);
    void setVoucherNumber(const QString& number);
    void setHistoricalHeader(const std::optional<QVariantMap>& header);
    // Shows a stored invoice in the saved view: its header, customer, discount and lines, totals from its header.
    void showStoredInvoice(const SalesInvoiceHistory::ReopenedInvoice& invoice);

    // Amount on screen: "<symbol> <value with the company's decimals>".
    QString money(double amount) const;
    // The stock-check moment: the invoice date's day at the current time of day, "yyyy-MM-ddTHH:mm:ss.000".
    QString stockMoment() const;

signals:
    void changed();

protected:
    explicit InvoiceDeskState(bool spareParts, QObject* parent = nullptr);
    // Sets the catalogue lists after a load (general form: every product; spare-parts form: nothing).
    virtual void takeLoadedCatalogue(const QList<QVariantMap>& products) = 0;

    bool _spareParts;
    bool _isLoading = true;
    QList<QVariantMap> _allProducts;
    QList<QVariantMap> _filteredProducts;
    QList<QVariantMap> _customerAccounts;
    QList<QVariantMap> _cartItems;
    QList<qint64> _importedDeliveryOrderIds;
    std::optional<int> _selectedPartyCode;
    QString _selectedCustomerName = QStringLiteral("Select a Customer Account Link...");
    QString _paymentMode = QStringLiteral("CASH");
    QString _upiAccountName = QStringLiteral("Default Bank / UPI Settlement Account");
    QString _voucherNumber = QStringLiteral("INV/26-27/0000");
    QDateTime _voucherDate = QDateTime::currentDateTime();
    QString _refDocNumberCtrl;
    QDateTime _refDocDate = QDateTime::currentDateTime();
    QString _narrationCtrl;
    QString _discountType = QStringLiteral("NONE");
    QString _discountPercentCtrl;
    QString _discountAmountCtrl;
    QString _searchCtrl;
    bool _isTaxEnabled = false;
    QString _taxRegime = QStringLiteral("INDIAN_GST");
    QString _currencySymbol = QStringLiteral("₹");
    int _decimalPlaces = 2;
    bool _isSavedInvoice = false;
    std::optional<QVariantMap> _historicalHeader;
    QList<QVariantMap> _alternateGroupItems;
    QTimer* _searchDebounce = nullptr;
};

// The general form: the whole catalogue is held and filtered in memory on every change of the search field.
class BillingScreenState : public InvoiceDeskState {
    Q_OBJECT
public:
    explicit BillingScreenState(QObject* parent = nullptr);
    void _filterProductCatalogStream() override;
    std::optional<QVariantMap> productRecord(qint64 productId) const override;

protected:
    void takeLoadedCatalogue(const QList<QVariantMap>& products) override;

private:
    // Catalogue rows whose search key contains the lower-cased, trimmed text, in catalogue order.
    QList<int> matchingRows(const QString& needle) const;

    // The lower-cased name, barcode, item code and unit of every catalogue row, one key after the other, and
    // where each row's key starts (with the end of the last one).
    QString _searchKeys;
    QList<qsizetype> _keyStarts;
    // The rows the last search kept and its text: a longer text that contains it only narrows them down.
    QList<int> _lastMatches;
    QString _lastSearch;
};

// The spare-parts form: the database is searched 300 ms after the last change of a search text of 3 or more
// characters (at most 30 rows); a tapped result fills the alternate-group panel.
class BillingScreenAutoState : public InvoiceDeskState {
    Q_OBJECT
public:
    explicit BillingScreenAutoState(QObject* parent = nullptr);
    void _filterProductCatalogStream() override;
    std::optional<QVariantMap> productRecord(qint64 productId) const override;
    // Fills the alternate-group panel with the products sharing the tapped row's alternate code.
    void _resolveAlternativeItems(const QVariantMap& product);

protected:
    void takeLoadedCatalogue(const QList<QVariantMap>& products) override;

private:
    void runSearchQuery();
    QString _pendingSearch;
};
