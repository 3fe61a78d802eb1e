#pragma once

#include <QDialog>
#include <QVariantMap>
#include <functional>

class FieldMessage;
class InvoiceDeskState;
class QLabel;
class QLineEdit;
class QPushButton;

// The line dialogs of both invoice desks. Each is a modal dialog over the desk that changes the desk's cart
// only through its state; a refusal leaves the dialog open with its fields as typed and says why under the field it
// is about (as a toast when it is about no field, such as a stock that could not be read).

// "Gross Margin Loss Alert": asks before a line is sold below its purchase cost. `onAuthorise` runs after
// "AUTHORIZE LOSS" has closed the alert; "CANCEL" (or Escape) only closes it.
class BelowCostWarningDialog : public QDialog {
    Q_OBJECT
public:
    BelowCostWarningDialog(QWidget* parent, const InvoiceDeskState& state, const QString& itemName, double cost,
                           double price, std::function<void()> onAuthorise);
    QPushButton* authoriseButton() const { return _authorise; }

private:
    QPushButton* _authorise;
};

// Shows the alert window-modal and returns at once.
void _showBelowCostWarningDialog(QWidget* parent, const InvoiceDeskState& state, const QString& itemName,
                                 std::function<void()> onAuthorise, double cost, double price);

// Common frame of the two line dialogs: title "Item: <name>", quantity, price and reference fields. Escape, CANCEL
// and the close button ask first when a field was changed since the dialog was shown.
class LineEntryDialog : public QDialog {
    Q_OBJECT
public:
    void reject() override;
    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* priceField() const { return _price; }
    QLineEdit* referenceField() const { return _reference; }
    FieldMessage* quantityMessage() const { return _quantityMessage; }
    FieldMessage* priceMessage() const { return _priceMessage; }

protected:
    LineEntryDialog(QWidget* parent, InvoiceDeskState& state, const QString& itemName, const QString& quantityLabel);
    // Buttons are added left to right; the last one added with `isDefault` answers Enter.
    QPushButton* addButton(const QString& text, bool isDefault = false);
    // Shows a refusal under its field, else as the toast of its kind; either way the line was not taken.
    void showRefusal(int field, bool error, const QString& message);
    void showEvent(QShowEvent* event) override;

    InvoiceDeskState& _state;

private:
    QStringList typed() const;
    QStringList _shown; // the fields as the dialog was first shown
    QLineEdit* _quantity;
    QLineEdit* _price;
    QLineEdit* _reference;
    FieldMessage* _quantityMessage;
    FieldMessage* _priceMessage;
    QLabel* _counter;
    QWidget* _buttons;
};

// The quantity and price dialog: puts a product into the cart (merging with its line), after the stock as of the
// invoice date and the purchase cost are checked.
class QuantityAndPriceDialog : public LineEntryDialog {
    Q_OBJECT
public:
    QuantityAndPriceDialog(QWidget* parent, InvoiceDeskState& state, const QVariantMap& product);
    // "ADD TO CART TRAY".
    void addToCart();
    // A scan came while `dialog` (the desk's quantity dialog, or none) was open over `desk`: the open line is taken as
    // it stands, as ADD TO CART TRAY takes it. False, with the scan refused naming its code, when the line was not
    // taken or another dialog still holds the keyboard; then the scan goes no further.
    static bool makeRoomForScan(QWidget* desk, QDialog* dialog, const QString& code);

private:
    QVariantMap _product;
};

// The line modification dialog: changes a cart line's quantity, price and reference, or removes the line.
class CartItemModificationDialog : public LineEntryDialog {
    Q_OBJECT
public:
    CartItemModificationDialog(QWidget* parent, InvoiceDeskState& state, int index);
    // "UPDATE CART TRAY" and "REMOVE ITEM".
    void updateLine();
    void removeLine();

private:
    int _index;
};
