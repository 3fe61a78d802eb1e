#pragma once

#include "presentation/documents/catalogue_list_model.h"
#include "presentation/sales/invoice_desk_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class InvoiceDeskActions;
class InvoiceDeskPane;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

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
    // After a line and after a sale: the search empty, with the focus, for the next scan.
    void readyForNextScan();
    // A scan typed while a dialog was open.
    void takeScanHeldByDialog(const QString& code);
    // A code scanned, or typed in full with Enter: its product's line dialog at once (the list is not waited for), or
    // the code refused by name where `refuseUnknown`. False (nothing done) for a code no product carries otherwise.
    bool takeCode(const QString& code, bool refuseUnknown = true);

    BillingScreenState _state;
    bool _started = false;
    QPointer<QDialog> _dialog; // the quantity and price dialog while it is open
    QStackedWidget* _body;
    QLineEdit* _search;
    QLabel* _badge;
    QStackedWidget* _catalogueStack;
    QTableView* _catalogue;
    CatalogueListModel* _catalogueModel;
    InvoiceDeskPane* _pane;
    InvoiceDeskActions* _actions;
};
