#pragma once

#include "core/company_currency.h"
#include "data/reads/product_catalogue.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The product list of the product master and of its alternate-item lookup: the catalogue, newest product first,
// and the rows that pass the search, kept as indices so a search never copies rows.
class ProductListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ItemCodeColumn, DescriptionColumn, CostColumn, SellingColumn, TaxColumn, StockColumn, EditColumn, ColumnCount };
    // Table: the list's six columns and the edit column. Lookup: one column, name over "SKU: … | BC: …".
    enum class Layout { Table, Lookup };

    explicit ProductListModel(Layout layout = Layout::Table, QObject* parent = nullptr);

    // Replaces every product and shows those the search in force lets through.
    void setProducts(ProductCatalogue::Shared products);
    const ProductCatalogue::Shared& products() const { return _products; }
    // Shows the products whose name, item code or barcode contains the text (trimmed, any case).
    void applySearch(const QString& text);
    int shownCount() const { return static_cast<int>(_shown.size()); }
    CatalogueProduct shownRow(int row) const { return _products->at(_shown[static_cast<size_t>(row)]); }

    void setMoneyFormat(const CompanyCurrency& currency);
    // The product being edited is tinted.
    void setEditingId(std::optional<qint64> id);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant tableData(const CatalogueProduct& product, int column, int role) const;
    void refreshRowOf(std::optional<qint64> id);

    Layout _layout;
    ProductCatalogue::Shared _products;
    CatalogueSearch _search{ProductCatalogue::Fields::NameAndCodes};
    std::vector<int> _shown; // catalogue indices, newest first
    QString _query;
    CompanyCurrency _currency;
    std::optional<qint64> _editingId;
};
