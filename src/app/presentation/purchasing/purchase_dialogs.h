#pragma once

#include "data/product_catalogue.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>

class PurchaseScreenState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The add-item dialog: "Item: <name>", the incoming quantity and cost; CONFIRM puts the line into the cart (or
// replaces the product's line) and closes; a text that is not a number is refused and the dialog stays open.
class PurchaseItemDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseItemDialog(QWidget* parent, PurchaseScreenState& state, const CatalogueProduct& product);
    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* costField() const { return _cost; }
    // "CONFIRM ARRAYS BATCH".
    void confirm();

private:
    PurchaseScreenState& _state;
    CatalogueProduct _product;
    QLineEdit* _quantity;
    QLineEdit* _cost;
};

// "Link Account Profile Head": the suppliers, searched by name, phone or state; a picked row links the supplier,
// "RESET TO IMMEDIATE SPOT CASH BUY" makes the bill a cash purchase again. Either closes the dialog.
class SupplierPickerDialog : public QDialog {
    Q_OBJECT
public:
    SupplierPickerDialog(QWidget* parent, PurchaseScreenState& state);
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    void pick(int row);
    void resetToCash();

private:
    void refill();

    PurchaseScreenState& _state;
    QList<QVariantMap> _shown;
    QLineEdit* _search;
    QStackedWidget* _stack;
    QListWidget* _list;
};
