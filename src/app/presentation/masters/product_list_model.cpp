/*
 * Shows a shared product catalogue as a table or as a list of one column, depending on the layout
 * given at construction. _shown holds the catalogue indexes of the visible products, newest first,
 * and row numbers go through it to reach a product. setProducts() swaps the catalogue and applies
 * the current search again, while applySearch() rebuilds _shown. The currency and the product
 * being edited change only how cells look, so they repaint cells without a reset.
 */
#include "presentation/widgets/icons.h"
#include "presentation/masters/product_list_model.h"

#include "core/company_currency.h"
#include "core/number_text.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontDatabase>

ProductListModel::ProductListModel(Layout layout, QObject* parent)
    : QAbstractTableModel(parent), _layout(layout), _products(std::make_shared<const ProductCatalogue>())
{
}

void ProductListModel::setProducts(ProductCatalogue::Shared products)
{
    // The search shown stays in force over the products read again (after a save or an update).
    const QString query = _query;
    beginResetModel();
    // A null pointer is replaced by an empty catalogue, like the one the constructor starts with,
    // so _products can be used without a check.
    _products = products ? std::move(products) : std::make_shared<const ProductCatalogue>();
    _search.reset();
    // Blanked so that applySearch() below does not take the saved query for one already applied
    // and leave all products shown. A blank saved query returns there at once, with the full list
    // in place.
    _query.clear();
    _shown = _products->newestFirst();
    endResetModel();
    applySearch(query);
}

void ProductListModel::applySearch(const QString& text)
{
    // Normalised before the comparison, so adding a space at the end or changing case does not
    // reset the view.
    const QString query = text.trimmed().toLower();
    if (query == _query)
        return;
    beginResetModel();
    const std::vector<int>& newestFirst = _products->newestFirst();
    if (query.isEmpty()) {
        _shown = newestFirst;
    } else {
        // The matches come in catalogue order: keep the list's order by walking it once.
        std::vector<bool> matched(size_t(_products->size()));
        for (const int index : _search.apply(*_products, query))
            matched[size_t(index)] = true;
        _shown.clear();
        // With newestFirst {4, 2, 0, 1, 3} and matches 0, 2 and 3, the rows become {2, 0, 3}.
        for (const int index : newestFirst)
            if (matched[size_t(index)])
                _shown.push_back(index);
    }
    _query = query;
    endResetModel();
}

void ProductListModel::setMoneyFormat(const CompanyCurrency& currency)
{
    _currency = currency;
    // With no rows shown there is no last row to name and nothing to repaint.
    if (!_shown.empty())
        emit dataChanged(index(0, CostColumn), index(shownCount() - 1, SellingColumn));
}

void ProductListModel::setEditingId(std::optional<qint64> id)
{
    if (id == _editingId)
        return;
    const std::optional<qint64> previous = _editingId;
    // Set before the two refreshes, because views read the colours again on dataChanged: the
    // former row loses its tint and the new one gains it.
    _editingId = id;
    refreshRowOf(previous);
    refreshRowOf(id);
}

void ProductListModel::refreshRowOf(std::optional<qint64> id)
{
    if (!id)
        return;
    // A product hidden by the search has no row and sends nothing; its colour is worked out when
    // it is shown again.
    for (int row = 0; row < shownCount(); ++row)
        if (_products->id(_shown[size_t(row)]) == *id) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            return;
        }
}

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCount();
}

int ProductListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return _layout == Layout::Table ? ColumnCount : 1;
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownCount())
        return {};
    const CatalogueProduct& product = shownRow(index.row());
    if (_layout == Layout::Table)
        return tableData(product, index.column(), role);
    if (role == Qt::DisplayRole)
        return product.name + QStringLiteral("\nSKU: ") + product.itemCode + QStringLiteral(" | BC: ") + product.barcode;
    if (role == Qt::ToolTipRole)
        return tr("Link this product");
    return {};
}

QVariant ProductListModel::tableData(const CatalogueProduct& product, int column, int role) const
{
    const bool editing = _editingId && *_editingId == product.id;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        // Only a null text becomes a dash; an empty one is shown empty.
        case ItemCodeColumn: return product.itemCode.isNull() ? QStringLiteral("-") : product.itemCode;
        case DescriptionColumn: return product.name.isNull() ? QStringLiteral("-") : product.name;
        case CostColumn: return _currency.cost(product.purchasePrice);
        case SellingColumn: return _currency.cost(product.sellingPrice);
        case TaxColumn:
            return (product.taxPercent ? NumberText::real(*product.taxPercent) : QStringLiteral("-")) + QLatin1Char('%');
        case StockColumn: return NumberText::quantity(product.stockQuantity);
        case EditColumn: return Icons::text(Icons::edit);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == CostColumn || column == SellingColumn || column == TaxColumn || column == StockColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (column == EditColumn)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (column == EditColumn)
            return Icons::font(18);
        if (column == ItemCodeColumn) {
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return editing ? QBrush(QColor(255, 237, 213)) : QVariant();
    case Qt::ForegroundRole:
        return editing && column == EditColumn ? QBrush(QColor(234, 88, 12)) : QVariant();
    case Qt::ToolTipRole:
        return column == EditColumn ? tr("Edit this product") : QVariant();
    }
    return {};
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || _layout != Layout::Table)
        return {};
    // One caption per column, in column order. A new column needs its entry here, since the check
    // below tests only against ColumnCount.
    static const char* const captions[] = {"ITEM CODE", "DESCRIPTION", "COST RATE", "SELLING RATE", "TAX", "STOCK", ""};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}
