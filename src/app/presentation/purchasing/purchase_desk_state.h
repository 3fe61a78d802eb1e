#pragma once

#include "data/product_catalogue.h"
#include "core/purchase_totals.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/framework/user_report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <vector>

// What the two buying desks (the purchase bill and the purchase order) share on top of the document desk core:
// the product catalogue with its search, the supplier list with its filter, lines of products at a typed real
// quantity and cost, the minus and plus controls, the tax switch and the totals by place of supply.
class PurchaseDeskState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    // searchItemCode: the catalogue search looks at item codes as well as names and barcodes.
    PurchaseDeskState(const QString& voucherType, bool searchItemCode, QObject* parent = nullptr);

    // A load failed and no load has succeeded since: the desk holds nothing to post.
    bool loadFailed() const { return _loadFailed; }

    // ---- Catalogue ---------------------------------------------------------------------------------------------
    const ProductCatalogue::Shared& catalogue() const { return _catalogue; }
    // Catalogue indices that the search lets through, in catalogue order.
    const std::vector<int>& listedProducts() const { return _listed; }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    // A quantity as the desks show it: 12 for 12.0, 2.500 for 2.5.
    static QString formatQuantity(double quantity);

    // ---- Lines -------------------------------------------------------------------------------------------------
    // The minus and plus controls: one unit less (the line goes at 1 or less) or more.
    void decreaseQuantity(int index);
    void increaseQuantity(int index);

    // ---- Suppliers and tax -------------------------------------------------------------------------------------
    // The accounts of type "SUPPLIER", in chart order.
    const QList<QVariantMap>& suppliers() const { return _suppliers; }
    // The suppliers whose name or state (any case) or phone contains the text; all of them for a blank text.
    QList<QVariantMap> filterSuppliers(const QString& text) const;
    // The loaded supplier row of a code, if any.
    std::optional<QVariantMap> supplierRow(std::optional<int> code) const;

    bool taxApplies() const { return _taxApplies; }
    // The tax switch; refused on a saved document.
    bool setTaxApplies(bool applies);

    // ---- Totals ------------------------------------------------------------------------------------------------
    // Sum of cost × quantity over the lines.
    double rawCostAmount() const;
    PurchaseTotals purchaseFigures() const;

    // Why a typed quantity and cost cannot make a line, named by their captions, or nothing when they can: a text
    // that is not a number, a quantity of 0 or below, a cost below 0.
    static std::optional<QString> lineProblem(const QString& quantityText, const QString& costText,
                                              const QString& quantityCaption, const QString& costCaption);

protected:
    // After a save: the stock the catalogue shows is read afresh for the products of the desk's lines; a failure
    // is told (the document stays saved).
    void refreshStockOfLines();
    // Reads the products, the chart of accounts (keeping the suppliers), the company profile (the tax switch takes
    // the company's tax flag) and the number preview. Throws when a read fails.
    void loadDesk();
    // After a failed load: reports "Unable to load the <what>." with the reason, ends the loading and keeps
    // nothing read (no product, no supplier), so nothing can be posted until a load succeeds (loadFailed()).
    void failLoad(const QString& what, const std::exception& error);
    void clearLoadFailure() { _loadFailed = false; }
    // A typed line for a catalogue product: refused with its lineProblem as a warning (false); the product's line,
    // when there is one, takes the new quantity and cost. The product's tax rate, or `defaultTaxPercent` when it
    // has none.
    bool putProductLine(const CatalogueProduct& product, const QString& quantityText, const QString& costText,
                        const QString& quantityCaption, const QString& costCaption, double defaultTaxPercent);
    void setTaxAppliesQuietly(bool applies) { _taxApplies = applies; }
    // A stored flag or whole number: a number cut to its whole part, or read from its text; 0 when unreadable.
    static int storedWhole(const QVariant& stored);
    // A stored item row (with "item_prod_name" and "item_prod_unit" of its product) as a line: the stored name, else
    // the product's, else "Product Line"; the product's unit, else "PCS"; the stored quantity (a real number), rate
    // and tax rate.
    static DocumentLine storedLine(const QVariantMap& item);
    // The stored state_region of an account (empty when it has none or there is no such account).
    static QString accountState(int code);

private:
    void refilter();

    const bool _searchItemCode;
    bool _loadFailed = false;
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    std::vector<QString> _searchKeys; // per product: the lower-case fields searched, joined by a separator
    std::vector<int> _listed;
    QString _searchText;
    QList<QVariantMap> _suppliers;
    bool _taxApplies = false;
};
