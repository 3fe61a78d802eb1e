#pragma once

#include "model/product_list_row.h"

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <vector>

// The product list of the product master and of its alternate-item lookup: a snapshot of every product
// (newest first) and the rows that pass the search, kept as indices so a search never copies rows.
class ProductListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ItemCodeColumn, DescriptionColumn, CostColumn, SellingColumn, TaxColumn, StockColumn, EditColumn, ColumnCount };
    // Table: the list's six columns and the edit column. Lookup: one column, name over "SKU: … | BC: …".
    enum class Layout { Table, Lookup };
    using Snapshot = std::shared_ptr<const std::vector<ProductListRow>>;

    explicit ProductListModel(Layout layout = Layout::Table, QObject* parent = nullptr);

    // Replaces every product and shows them all.
    void setProducts(Snapshot products);
    const Snapshot& products() const { return _products; }
    // Shows the products whose name, item code or barcode contains the text (trimmed, any case).
    void applySearch(const QString& text);
    int shownCount() const { return static_cast<int>(_shown.size()); }
    const ProductListRow& shownRow(int row) const { return (*_products)[_shown[static_cast<size_t>(row)]]; }

    void setMoneyFormat(const QString& currencySymbol, int decimalPlaces);
    // The product being edited is tinted.
    void setEditingId(std::optional<qint64> id);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant tableData(const ProductListRow& product, int column, int role) const;
    void refreshRowOf(std::optional<qint64> id);

    Layout _layout;
    Snapshot _products;
    std::vector<int> _shown;
    QString _query;
    QString _currencySymbol = QStringLiteral("₹");
    int _decimalPlaces = 2;
    std::optional<qint64> _editingId;
};
