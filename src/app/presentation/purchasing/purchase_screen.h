#pragma once

#include "presentation/documents/catalogue_list_model.h"
#include "presentation/purchasing/purchase_screen_state.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// The cart of the purchase bill and order desks: ITEM NAME (with the tax rate below), the minus control, QTY, the
// plus control, RATE, TOTAL.
class PurchaseCartModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { itemColumn, minusColumn, qtyColumn, plusColumn, rateColumn, totalColumn, columnCount_ };
    explicit PurchaseCartModel(const PurchaseDeskState& state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reload();

private:
    const PurchaseDeskState& _state;
};

// "PURCHASE ENTRY": the product catalogue (two fifths) and the bill panel (three fifths). Keyboard: type in the
// search field, Down moves into the catalogue, Enter opens the add-item dialog of the current product; in the
// cart "-" and "+" change the current line's quantity and Delete removes it.
class PurchaseScreen : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseScreen(QWidget* parent = nullptr);
    PurchaseScreenState& state() { return _state; }

    QLineEdit* searchField() const { return _search; }
    QTableView* catalogueView() const { return _catalogue; }
    QTableView* cartView() const { return _cartView; }
    QLineEdit* supplierBillField() const { return _supplierBill; }
    QPushButton* supplierCard() const { return _supplierCard; }
    QPushButton* voucherDateButton() const { return _voucherDate; }
    QPushButton* billDateButton() const { return _billDate; }
    QPushButton* modeButton(const QString& mode) const;
    QPushButton* saveButton() const { return _save; }
    QPushButton* printButton() const { return _print; }
    QCheckBox* taxSwitch() const { return _taxSwitch; }
    // Every totals row shown, "label value" per line.
    QString totalsText() const;

    // Opens the add-item dialog of a catalogue product.
    void _addItemToPurchaseCart(const CatalogueProduct& product);
    void _openSearchablePartyDialog();
    // Opens the date picker for the voucher date (true) or the bill date (false).
    void _selectDatePicker(bool voucherDate);
    // SAVE and PRINT.
    void save();
    void print();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCataloguePane();
    QWidget* buildBillPanel();
    void refresh(DocumentDeskCore::Changes what);
    void refreshTotals();
    void onSupplierCard();

    PurchaseScreenState _state;
    ToastReport _report{this};
    bool _started = false;
    QPointer<QDialog> _dialog;
    QStackedWidget* _body = nullptr;
    QWidget* _taxBox = nullptr;
    QCheckBox* _taxSwitch = nullptr;
    QLabel* _taxWord = nullptr;
    QLabel* _badge = nullptr;
    QLineEdit* _search = nullptr;
    QStackedWidget* _catalogueStack = nullptr;
    QTableView* _catalogue = nullptr;
    CatalogueListModel* _catalogueModel = nullptr;
    QLabel* _voucherNumber = nullptr;
    QPushButton* _voucherDate = nullptr;
    QLineEdit* _supplierBill = nullptr;
    QPushButton* _billDate = nullptr;
    QPushButton* _supplierCard = nullptr;
    QStackedWidget* _cartStack = nullptr;
    QTableView* _cartView = nullptr;
    PurchaseCartModel* _cartModel = nullptr;
    QWidget* _taxLines = nullptr;
    QList<QPair<QLabel*, QLabel*>> _totalRows; // sub-total, CGST, SGST, IGST, VAT
    QLabel* _grandTotal = nullptr;
    QList<QPushButton*> _modes;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
};
