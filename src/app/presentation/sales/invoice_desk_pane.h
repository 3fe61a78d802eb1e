#pragma once

#include "presentation/documents/document_cart_model.h"
#include "presentation/documents/document_desk_core.h"

#include <QWidget>

class InvoiceDeskState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// The cart of an invoice desk as a table: ITEM NAME (with the reference below), PRICE, QTY, TOTAL and a remove mark.
class InvoiceCartModel : public DocumentCartModel {
    Q_OBJECT
public:
    enum Column { itemColumn, priceColumn, qtyColumn, totalColumn, removeColumn, columnCount_ };
    explicit InvoiceCartModel(InvoiceDeskState& state, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    InvoiceDeskState& _state;
};

// The invoice pane that both invoice desks show beside their catalogue: header (invoice date, number, delivery-
// order import), customer button, reference fields, cart, settlement chips, discount section, totals and the
// NEW, OPEN, PRINT and SAVE buttons. It shows the desk's state and changes it through the state's operations.
class InvoiceDeskPane : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceDeskPane(InvoiceDeskState& state, QWidget* parent = nullptr);

    // Redraws the parts a change of the state touched.
    void refresh(DocumentDeskCore::Changes what = DocumentDeskCore::Everything);
    // The first and last fields of the pane in Tab order, to chain the catalogue in front of it.
    QWidget* firstField() const;

    QPushButton* invoiceDateButton() const { return _invoiceDate; }
    QPushButton* customerButton() const { return _customer; }
    QPushButton* importButton() const { return _import; }
    QTableView* cartView() const { return _cartView; }
    QComboBox* discountTypeBox() const { return _discountType; }
    QLineEdit* discountField() const { return _discountValue; }
    // The currency symbol before an amount discount and "%" after a percentage (hidden when not used).
    QLabel* discountPrefix() const { return _discountPrefix; }
    QLabel* discountSuffix() const { return _discountSuffix; }
    QPushButton* chip(const QString& mode) const;
    QPushButton* newButton() const { return _new; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* printButton() const { return _print; }
    QString grandTotalText() const;
    QString totalsText() const; // every totals row, "label: value" per line (for tests and accessibility)

    void _showEmptyCartWarning();
    void _openCartItemModificationDialog(int index);

signals:
    // OPEN, PRINT of a saved invoice and SAVE of a non-empty cart: carried out by the desk's history, print and save.
    void openRequested();
    void printRequested();
    void saveRequested();
    // "IMPORT DELIVERY ORDER(S)": carried out by the desk's import.
    void importRequested();
    // A dialog of the pane closed, or a settlement was chosen: the desk puts the focus back where the cashier goes on
    // typing (its search, where the next scan goes).
    void dialogFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCart();
    QWidget* buildTotals();
    void _buildDiscountSection(QWidget* box);
    void pickInvoiceDate();
    void pickReferenceDate();
    void refreshTotals();

    InvoiceDeskState& _state;
    InvoiceCartModel* _cartModel;
    QPushButton* _invoiceDate = nullptr;
    QLineEdit* _voucherNumber = nullptr;
    QPushButton* _import = nullptr;
    QPushButton* _customer = nullptr;
    QLineEdit* _refNumber = nullptr;
    QPushButton* _refDate = nullptr;
    QLineEdit* _narration = nullptr;
    QStackedWidget* _cartStack = nullptr;
    QTableView* _cartView = nullptr;
    QList<QPushButton*> _chips;
    QComboBox* _discountType = nullptr;
    QLabel* _discountCaption = nullptr;
    QLineEdit* _discountValue = nullptr;
    QLabel* _discountPrefix = nullptr;
    QLabel* _discountSuffix = nullptr;
    QLabel* _subtotalLabel = nullptr;
    QLabel* _subtotalValue = nullptr;
    QLabel* _discountLabel = nullptr;
    QLabel* _discountAmount = nullptr;
    QLabel* _taxableLabel = nullptr;
    QLabel* _taxableValue = nullptr;
    QLabel* _taxLabel = nullptr;
    QLabel* _taxValue = nullptr;
    QLabel* _grandTotal = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _open = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
};
