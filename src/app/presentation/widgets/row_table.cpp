/*
 * Sets up a table view for choosing rows of a model; the view does not take ownership, so the
 * model needs an owner that outlives its use.
 */
#include "presentation/widgets/row_table.h"

#include <QHeaderView>
#include <QTableView>

QTableView* rowTable(QAbstractItemModel* model, QWidget* parent)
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
