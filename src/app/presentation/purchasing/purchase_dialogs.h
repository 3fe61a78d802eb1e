#pragma once

#include "core/company_currency.h"
#include "data/reads/product_catalogue.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

class FieldMessage;
class PurchaseDeskState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The captions of a buying desk's dialogs.
struct PurchaseDialogTexts {
    QString quantityCaption; // the add-item dialog's fields and confirm button
    QString costCaption;
    QString confirmCaption;
    QString supplierTitle;   // the supplier picker's title, empty list text and reset action
    QString noSupplierText;
    QString resetCaption;
};

// The add-item dialog: "Item: <name>", the quantity and cost (the product's purchase price to start with);
// confirm hands both texts to the desk, which puts the line into the cart and closes the dialog, or refuses them
// (a text that is not a number, a quantity or cost of 0 or below): the dialog then stays open and says why under the
// field at fault. Escape, CANCEL and the close button ask first when a field was changed since the dialog opened.
class PurchaseItemDialog : public QDialog {
    Q_OBJECT
public:
    using Add = std::function<bool(const CatalogueProduct&, const QString& quantity, const QString& cost)>;
    // Why the desk refused the line `add` gave it, named by the caption of the field at fault (a total beyond what
    // the company's figures hold); nothing for the typed figures' own refusals, which the dialog works out itself.
    using Problem = std::function<std::optional<QString>()>;
    // The cost starts as the product's purchase price with the decimals it is held with.
    PurchaseItemDialog(QWidget* parent, const PurchaseDialogTexts& texts, const CatalogueProduct& product,
                       const CompanyCurrency& currency, Add add, Problem problem = {});
    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* costField() const { return _cost; }
    // Why the last confirm was refused, under the field at fault; hidden while there is nothing to say.
    FieldMessage* quantityMessage() const { return _quantityMessage; }
    FieldMessage* priceMessage() const { return _costMessage; }
    // Why a scanner's code was not taken while the dialog was open, above its buttons.
    FieldMessage* scanMessage() const { return _scanMessage; }
    void confirm();
    void reject() override;
    // A scanner's code came while the dialog is open: the line is taken as it stands, as the confirming button takes
    // it (true). When it cannot be, the dialog stays open, says why under the field at fault and that the code was
    // not taken, naming it, and gives false.
    bool takeLineForScan(const QString& code);

private:
    Add _add;
    Problem _problem;
    CatalogueProduct _product;
    QLineEdit* _quantity;
    QLineEdit* _cost;
    FieldMessage* _quantityMessage;
    FieldMessage* _costMessage;
    FieldMessage* _scanMessage;
    PurchaseDialogTexts _texts;
    CompanyCurrency _currency;
};

// The supplier picker: the desk's suppliers, searched by name, phone or state; a picked row goes to `pick`, the
// reset action to `reset`. Either closes the dialog.
class SupplierPickerDialog : public QDialog {
    Q_OBJECT
public:
    SupplierPickerDialog(QWidget* parent, const PurchaseDeskState& state, const PurchaseDialogTexts& texts,
                         std::function<void(const QVariantMap&)> pick, std::function<void()> reset);
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    void pick(int row);
    void resetSelection();

private:
    void refill();

    const PurchaseDeskState& _state;
    std::function<void(const QVariantMap&)> _pick;
    std::function<void()> _reset;
    QList<QVariantMap> _shown;
    QLineEdit* _search;
    QStackedWidget* _stack;
    QListWidget* _list;
};
