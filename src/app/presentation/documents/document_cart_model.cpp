#include "presentation/documents/document_cart_model.h"

#include "presentation/documents/document_desk_core.h"

#include <QHeaderView>
#include <QTableView>

DocumentCartModel::DocumentCartModel(const DocumentDeskCore& desk, int columns, QObject* parent)
    : QAbstractTableModel(parent), _desk(desk), _columns(columns)
{
}

int DocumentCartModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _desk.lines().size();
}

int DocumentCartModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _columns;
}

void DocumentCartModel::reload()
{
    beginResetModel();
    endResetModel();
}

const DocumentLine* DocumentCartModel::lineAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= _desk.lines().size())
        return nullptr;
    return &_desk.lines().at(index.row());
}

QTableView* cartTable(DocumentCartModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    return view;
}
