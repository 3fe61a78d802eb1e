/*
 * Passes a desk's lines through to a table view and stores none of them, so the desk must outlive
 * the model.
 */
#include "presentation/documents/document_cart_model.h"

#include "presentation/documents/document_desk_core.h"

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
    // Nothing changes between the two calls because rows are read straight from the desk; the
    // reset makes the views ask again.
    beginResetModel();
    endResetModel();
}

const DocumentLine* DocumentCartModel::lineAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= _desk.lines().size())
        return nullptr;
    // Points into the desk's own list, so it is for immediate use: a change to the lines can leave
    // it dangling.
    return &_desk.lines().at(index.row());
}
