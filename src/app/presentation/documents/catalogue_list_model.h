#pragma once

#include "data/reads/product_catalogue.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

// The product catalogue list of the document desks: the item column (a stock dot when the desk colours stock, the
// name over a detail line) and the desk's value columns, right-aligned, over the catalogue indices its search lets
// through. A desk gives the captions and how each value is written.
class CatalogueListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Text = std::function<QString(const CatalogueProduct&)>;
    struct ValueColumn {
        QString caption;
        Text text;
        bool stockColoured = false; // drawn in the stock level's colour
    };
    // stockColour: the colour of a stock level (none: no dot and no colour).
    CatalogueListModel(QString itemCaption, Text itemDetail, QList<ValueColumn> columns,
                       std::function<QColor(double stock)> stockColour = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes a desk's catalogue and listed indices when they have changed; true when the rows were replaced.
    bool sync(const ProductCatalogue::Shared& catalogue, const std::vector<int>& rows);
    // The product shown at `row` (none when there is none).
    std::optional<CatalogueProduct> product(int row) const;
    // The `products` row shown at `row` (empty when there is none).
    QVariantMap productRow(int row) const;

private:
    QString _itemCaption;
    Text _itemDetail;
    QList<ValueColumn> _columns;
    std::function<QColor(double)> _stockColour;
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    std::vector<int> _rows; // catalogue indices
};
