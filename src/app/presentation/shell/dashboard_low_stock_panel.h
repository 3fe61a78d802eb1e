#pragma once

#include <QFrame>
#include <QList>
#include <QVariantMap>

class LowStockModel;
class QLabel;
class QListView;

// The dashboard's low-stock panel: its header with the count, and the products running low (or a line that all is well).
class LowStockPanel : public QFrame {
public:
    explicit LowStockPanel(QWidget* parent = nullptr);
    // Shows these product rows and their count; when they could not be `read`, says so in place of the list.
    void setRows(const QList<QVariantMap>& rows, bool read = true);

    QLabel* count() const { return _count; }
    QListView* list() const { return _list; }
    QLabel* emptyLabel() const { return _empty; }

private:
    QLabel* _count = nullptr;
    LowStockModel* _model = nullptr;
    QListView* _list = nullptr;
    QLabel* _empty = nullptr;
};
