#pragma once

#include <QDialog>
#include <QVariantMap>

class CommercialDeskState;
class FieldMessage;
class QLabel;
class QLineEdit;
class QPushButton;

// The item capture dialog of the quotation and delivery-order desks: the quantity (a real number) and unit rate of
// one product, with the line total as typed. "ADD TO CART TRAY" puts the line into the desk's cart through its
// state and closes; a refused quantity or rate keeps the dialog open with its fields and says why under the field at
// fault. Enter adds nothing; Escape, "CANCEL" and the close button close, asking first when the quantity or rate was
// changed.
class ItemCaptureDialog : public QDialog {
    Q_OBJECT
public:
    ItemCaptureDialog(QWidget* parent, CommercialDeskState& state, const QVariantMap& product);
    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* rateField() const { return _rate; }
    QLabel* lineTotal() const { return _lineTotal; }
    FieldMessage* quantityMessage() const { return _quantityMessage; }
    FieldMessage* priceMessage() const { return _rateMessage; }
    QPushButton* addButton() const { return _add; }
    void addToCart();
    void reject() override;

private:
    CommercialDeskState& _state;
    QVariantMap _product;
    QLineEdit* _quantity;
    QLineEdit* _rate;
    QLabel* _lineTotal;
    FieldMessage* _quantityMessage;
    FieldMessage* _rateMessage;
    QPushButton* _add;
};

// Opens the dialog for a product over the desk (window-modal, deleted on close) and returns at once.
void _showItemCaptureDialog(QWidget* parent, CommercialDeskState& state, const QVariantMap& product);
