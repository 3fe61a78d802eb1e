#pragma once

#include "presentation/sales/invoice_desk_state.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QWidget>

class InvoiceDeskActions;
class InvoiceDeskPane;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

// The catalogue of an invoice desk as a table: ITEM (stock dot, name, item code and bin), PRICE, STOCK.
class ProductCatalogueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProductCatalogueModel(const BillingScreenState& state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Takes the state's listed products when they have changed; true when the rows were replaced.
    bool sync();
    // The `products` row shown at `row` (empty when there is none).
    QVariantMap product(int row) const;

private:
    const BillingScreenState& _state;
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    std::vector<int> _rows; // catalogue indices

};

// The general sales invoice desk: the whole catalogue on the left, searched as the user types, and the invoice
// pane on the right. Keyboard: type in the search field, Down or Enter moves into the catalogue, Enter on a
// product opens its quantity and price dialog, Enter there adds it and brings the cursor back to the search.
class BillingScreen : public QWidget {
    Q_OBJECT
public:
    explicit BillingScreen(QWidget* parent = nullptr);
    BillingScreenState& state() { return _state; }
    InvoiceDeskPane* pane() const { return _pane; }
    // SAVE, PRINT and OPEN of the desk.
    InvoiceDeskActions* actions() const { return _actions; }
    QLineEdit* searchField() const { return _search; }
    QTableView* catalogueView() const { return _catalogue; }

    // Opens the quantity and price dialog of a catalogue row.
    void _showQuantityAndPriceCaptureDialog(const QVariantMap& product);
    // SAVE of a non-empty cart: the save workflow's checks, dialogs and posting (billing_screen_save.cpp).
    void _verifyAndExecuteSaleTransactionSecurityLoop();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(DocumentDeskCore::Changes what);
    void focusSearch();

    BillingScreenState _state;
    bool _started = false;
    QString _textAtCursor;
    QPointer<QDialog> _dialog; // the quantity and price dialog while it is open
    QStackedWidget* _body;
    QLineEdit* _search;
    QLabel* _badge;
    QStackedWidget* _catalogueStack;
    QTableView* _catalogue;
    ProductCatalogueModel* _catalogueModel;
    InvoiceDeskPane* _pane;
    InvoiceDeskActions* _actions;
};
