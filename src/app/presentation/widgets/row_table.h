#pragma once

class QAbstractItemModel;
class QTableView;
class QWidget;

// A table of rows to pick from: whole rows selected, one at a time, never edited in place; Tab leaves it; no grid
// and no row numbers.
QTableView* rowTable(QAbstractItemModel* model, QWidget* parent);
