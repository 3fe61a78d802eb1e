#pragma once

#include <QAbstractTableModel>

class DocumentDeskCore;
struct DocumentLine;

// The lines of a document desk as the rows of a cart table, with a fixed number of columns; a desk's cart model
// adds what its columns show. reload() after the lines change.
class DocumentCartModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DocumentCartModel(const DocumentDeskCore& desk, int columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    void reload();

protected:
    // The line an index stands on; none for an index off the lines.
    const DocumentLine* lineAt(const QModelIndex& index) const;

private:
    const DocumentDeskCore& _desk;
    int _columns;
};
