#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

// The customer's unbilled delivery orders with a check box each: "DO NUMBER", "DATE", "CUSTOMER", "DISCOUNT", "TOTAL".
class DeliveryOrderPickModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { checkColumn, numberColumn, dateColumn, customerColumn, discountColumn, totalColumn, columnCount_ };
    // `customerName` stands in for an order whose party has no name.
    DeliveryOrderPickModel(QList<QVariantMap> orders, QString customerName, QString currencySymbol, int decimalPlaces,
                           QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void toggle(int row);
    int selectedCount() const { return int(_selected.size()); }
    // The selected orders, in list order.
    QVariantList selectedOrders() const;

signals:
    void selectionChanged();

private:
    QString money(const QVariant& value) const;

    QList<QVariantMap> _orders;
    QString _customerName;
    QString _currencySymbol;
    int _decimalPlaces;
    QSet<qint64> _selected;
};

// The content of "Import Delivery Order(s) to Sales Invoice": the orders to pick from, "CANCEL" and "IMPORT
// SELECTED", which closes the window with the picked rows (a QVariantList of row maps). A click or Space toggles
// a row; Enter imports the selection.
class DeliveryOrderImportPanel : public QWidget {
    Q_OBJECT
public:
    DeliveryOrderImportPanel(const QList<QVariantMap>& orders, const QString& customerName, const QString& currencySymbol,
                             int decimalPlaces, QWidget* parent = nullptr);
    DeliveryOrderPickModel* model() const { return _model; }
    QTableView* view() const { return _view; }
    QPushButton* importButton() const { return _import; }
    QLabel* countLabel() const { return _count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void importSelected();

    DeliveryOrderPickModel* _model;
    QTableView* _view;
    QLabel* _count;
    QPushButton* _import;
};
