#pragma once

#include "core/company_currency.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// "Import Service Delivery Orders": the delivery orders of one job card and customer, one row each (number,
// amount, discount, date). Orders billed already are listed locked with the document that billed them; the others
// are picked one by one (click, Space or the check box) or all at once with "Select All". The bar above the list
// counts the picked orders and sums their values and discounts in the company's currency. "IMPORT <n>" (or Enter)
// closes it with the picked orders, "CLOSE" or Escape without any.
class DeliveryOrderSelectionDialog : public QDialog {
    Q_OBJECT
public:
    // `orders` are rows of the delivery order list (id, voucher_number, voucher_date, total_amount,
    // discount_amount, posted, posted_document_type, posted_document_number).
    DeliveryOrderSelectionDialog(const QString& jobNumber, const QString& customerName, QList<QVariantMap> orders,
                                 const CompanyCurrency& currency, QWidget* parent = nullptr);

    // The orders that can still be picked (not billed), in list order.
    QList<QVariantMap> eligibleOrders() const;
    const QSet<qint64>& selectedIds() const { return _selected; }
    // Sums of total_amount and discount_amount over the picked orders.
    double selectedTotal() const;
    double selectedDiscount() const;
    // Picks the order of a row, or drops it when picked; a locked row does nothing.
    void toggleRow(int row);
    // "Select All": every order that can be picked, or none.
    void selectAll(bool all);
    // The picked orders in list order; filled when IMPORT closes the dialog.
    const QList<QVariantMap>& picked() const { return _picked; }

    QCheckBox* selectAllBox() const { return _selectAll; }
    QLabel* countLabel() const { return _count; }
    QLabel* valueLabel() const { return _value; }
    QLabel* discountLabel() const { return _discount; }
    QPushButton* importButton() const { return _import; }
    QListWidget* list() const { return _list; }
    QCheckBox* rowCheckBox(int row) const { return _rows.at(row).box; }
    // The row's second line: its date and, for a billed order, what billed it.
    QLabel* rowDetails(int row) const { return _rows.at(row).details; }

    // Opens the dialog over `parent` and returns the orders picked (none when it was closed without a pick).
    static QList<QVariantMap> pick(QWidget* parent, const QString& jobNumber, const QString& customerName,
                                   const QList<QVariantMap>& orders, const CompanyCurrency& currency);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QVariantMap order;
        std::optional<qint64> id;
        bool posted = false;
        QCheckBox* box = nullptr;
        QLabel* details = nullptr;
        QLabel* sign = nullptr;
    };
    QWidget* buildRow(int index);
    double selectedSum(const char* key) const;
    void refresh();
    void importPicked();

    QList<Row> _rows;
    QSet<qint64> _selected;
    QList<QVariantMap> _picked;
    CompanyCurrency _currency;
    QCheckBox* _selectAll;
    QLabel* _count;
    QLabel* _value;
    QLabel* _discount;
    QListWidget* _list;
    QPushButton* _import;
};
