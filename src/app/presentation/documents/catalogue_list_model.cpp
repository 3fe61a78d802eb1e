/*
 * Presents a shared product catalogue as a table without holding copies of its products: the model
 * keeps the catalogue pointer and a vector of indices into it, and looks a product up when a view
 * asks. Column 0 is built in; column n takes its caption and text from value column n - 1. The
 * desk supplies catalogue and indices together through sync, and the indices must fit that
 * catalogue, as they are not checked here.
 */
#include "presentation/documents/catalogue_list_model.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// The one pixel margin around the circle leaves room for its smoothed edge.
QIcon dot(const QColor& colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 8, 8);
    return QIcon(pixmap);
}

} // namespace

CatalogueListModel::CatalogueListModel(QString itemCaption, Text itemDetail, QList<ValueColumn> columns,
                                       std::function<QColor(double)> stockColour, QObject* parent)
    : QAbstractTableModel(parent), _itemCaption(std::move(itemCaption)), _itemDetail(std::move(itemDetail)),
      _columns(std::move(columns)), _stockColour(std::move(stockColour))
{
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(_columns.size());
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // With _rows holding 4, 9 and 12, table row 2 shows catalogue entry 12.
    const CatalogueProduct& product = _catalogue->at(_rows[size_t(index.row())]);
    const int column = index.column();
    if (role == Qt::DisplayRole)
        return column == 0 ? product.name + QLatin1Char('\n') + _itemDetail(product) : _columns.at(column - 1).text(product);
    // The colour function is optional, and calling an empty std::function throws, so it is tested
    // before each use.
    if (role == Qt::DecorationRole && column == 0 && _stockColour)
        return dot(_stockColour(product.stockQuantity));
    // The column test must come first, since column 0 would look up value column -1.
    if (role == Qt::ForegroundRole && column > 0 && _stockColour && _columns.at(column - 1).stockColoured)
        return _stockColour(product.stockQuantity);
    if (role == Qt::TextAlignmentRole && column > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? _itemCaption : _columns.at(section - 1).caption;
    if (role == Qt::TextAlignmentRole)
        return int(section == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool CatalogueListModel::sync(const ProductCatalogue::Shared& catalogue, const std::vector<int>& rows)
{
    // The catalogue is compared by pointer and the indices by value, so a catalogue read anew
    // counts as a change even with equal content. Skipping a needless reset keeps the view's
    // selection.
    if (_catalogue == catalogue && _rows == rows)
        return false;
    beginResetModel();
    _catalogue = catalogue;
    _rows = rows;
    endResetModel();
    return true;
}

std::optional<CatalogueProduct> CatalogueListModel::product(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    // Returned as a copy, so it stays usable after a later sync.
    return _catalogue->at(_rows[size_t(row)]);
}

QVariantMap CatalogueListModel::productRow(int row) const
{
    return row >= 0 && row < rowCount() ? _catalogue->row(_rows[size_t(row)]) : QVariantMap();
}
