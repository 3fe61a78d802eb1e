/*
 * Holds the data behind the item ledger: the catalogue, the filtered positions in it, the chosen
 * product and its movement lines. A load reads currency and catalogue, applies the search text
 * again and then reads one product's movements, all before returning. Signals follow each change,
 * and a failed read empties what it would have filled.
 */
#include "presentation/reports/item_ledger_state.h"

#include "data/company_file/database_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"

// Starts with an empty catalogue, so _products can be read before any load.
ItemLedgerScreenState::ItemLedgerScreenState(QObject* parent)
    : QObject(parent), _products(std::make_shared<const ProductCatalogue>())
{
}

void ItemLedgerScreenState::_loadMasterProductShelf()
{
    try {
        _currency.take(DatabaseHelper::instance().getCompanyProfile());
        _products = ProductCatalogue::load(DatabaseHelper::instance().database());
    } catch (const std::exception& error) {
        // No product or movement of an earlier read stays as if it answered this one.
        _isLoading = false;
        _products = std::make_shared<const ProductCatalogue>();
        _search.reset();
        _shown.clear();
        _selected.reset();
        _lines.clear();
        emit linesChanged();
        emit changed();
        userReport().error(QStringLiteral("Unable to load the products: ") + AppUtils::errorText(error));
        return;
    }
    _isLoading = false;
    _search.reset();
    // Applies the text already typed, so a reload keeps the filter.
    _performSearchFiltering(_searchText);
    if (_products->size() > 0) {
        // Picks the first shown product, or the catalogue's first when the filter matches none:
        // {4, 9} gives 4, an empty list 0.
        _loadHistoricalMovementLedgerForProduct(_products->at(_shown.empty() ? 0 : _shown.front()));
    } else {
        _selected.reset();
        _lines.clear();
        emit linesChanged();
        emit changed();
    }
}

void ItemLedgerScreenState::_performSearchFiltering(const QString& text)
{
    _searchText = text;
    // The chosen product stays, even if filtered out.
    _shown = _search.apply(*_products, text.trimmed().toLower());
    emit changed();
}

void ItemLedgerScreenState::_loadHistoricalMovementLedgerForProduct(const CatalogueProduct& product)
{
    _selected = product;
    _isLedgerLoading = true;
    _lines.clear();
    emit linesChanged();
    emit changed();
    try {
        const QList<ProductMovementRow> rows = DatabaseHelper::instance().getProductMovementLedger(product.id);
        _lines.reserve(rows.size());
        // Walks backwards to reverse the order; running totals come with the rows, so +10 (10), -3
        // (7) becomes -3 (7), +10 (10).
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            _lines.push_back({row->voucherDate, row->voucherNumber,
                              row->stock > 0 ? QStringLiteral("INWARD") : QStringLiteral("OUTWARD"),
                              row->itemName.isEmpty() ? QStringLiteral("Inventory Movement Log") : row->itemName,
                              row->stock, row->rate, row->costRate, row->runningTotal});
    } catch (const std::exception& error) {
        // Drops lines already added, while the product stays selected.
        _lines.clear();
        userReport().error(QStringLiteral("The movements of %1 could not be read: %2").arg(product.name, AppUtils::errorText(error)));
    }
    _isLedgerLoading = false;
    emit linesChanged();
    emit changed();
}

QString ItemLedgerScreenState::money(double amount) const
{
    return NumberText::money(_currency.symbol, amount, _currency.decimals);
}
