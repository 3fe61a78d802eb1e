#pragma once

#include "data/reads/product_catalogue.h"
#include "presentation/framework/user_report.h"
#include "core/company_currency.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

// One line of a product's stock ledger as the item ledger shows it.
struct ItemLedgerLine {
    QString date;        // as stored
    QString voucherNo;   // "SYS-TRK" when the document has none
    QString type;        // "INWARD" for a quantity above 0, else "OUTWARD"
    QString particulars; // the item line's name, or "Inventory Movement Log"
    double delta = 0;    // quantity × stock multiplier
    double rate = 0;
    double cost = 0;
    double runningStock = 0; // stock after this line, counted from the oldest line
};

// State of the item ledger: the product catalogue and its search, the selected product and its stock movements
// (newest first), the currency format, and the two loads. Reads only.
class ItemLedgerScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit ItemLedgerScreenState(QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isLedgerLoading() const { return _isLedgerLoading; }
    const ProductCatalogue& products() const { return *_products; }
    // Catalogue indices of the products shown, by name.
    const std::vector<int>& shownProducts() const { return _shown; }
    const std::optional<CatalogueProduct>& selectedProduct() const { return _selected; }
    const QList<ItemLedgerLine>& ledgerLines() const { return _lines; }

    // Reads the profile's currency format and every product, shows them through the search typed so far and
    // selects the first shown by name (the first of all when none is shown; nothing without products). A failure
    // is reported and leaves the lists as they were.
    void _loadMasterProductShelf();
    // Shows the products whose name, barcode or item code contains the text (trimmed, any case); all for an empty one.
    void _performSearchFiltering(const QString& text);
    // Selects the product and reads its movements. A failure is reported and leaves no movements shown.
    void _loadHistoricalMovementLedgerForProduct(const CatalogueProduct& product);

    const CompanyCurrency& currency() const { return _currency; }
    // "<symbol> <value with the decimals>".
    QString money(double amount) const;

signals:
    void changed();
    // The movement lines were replaced (also emptied).
    void linesChanged();

private:
    bool _isLoading = true;
    bool _isLedgerLoading = false;
    ProductCatalogue::Shared _products;
    CatalogueSearch _search{ProductCatalogue::Fields::NameAndCodes};
    std::vector<int> _shown;
    QString _searchText;
    std::optional<CatalogueProduct> _selected;
    QList<ItemLedgerLine> _lines;
    CompanyCurrency _currency;
};
