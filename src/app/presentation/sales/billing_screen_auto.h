#pragma once

#include "presentation/sales/invoice_desk_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class CatalogueListModel;
class InvoiceDeskActions;
class InvoiceDeskPane;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QTableWidget;

// The spare-parts sales invoice desk (companies of industry type "AUTOSPARES"): the database search with its
// alternate-group panel on the left, the invoice pane of the general desk on the right. A tap on a search result
// lists its alternate group; a tap on a product of the group opens its quantity and price dialog. Keyboard: type in
// the search field, Down moves into the results, Enter on a result lists its group and moves into it, Enter on a
// product of the group opens the dialog; Enter there adds it and brings the cursor back to the search.
class BillingScreenAuto : public QWidget {
    Q_OBJECT
public:
    explicit BillingScreenAuto(QWidget* parent = nullptr);
    BillingScreenAutoState& state() { return _state; }
    InvoiceDeskPane* pane() const { return _pane; }
    InvoiceDeskActions* actions() const { return _actions; }
    QLineEdit* searchField() const { return _search; }
    QTableView* resultsView() const { return _results; }
    QTableWidget* alternatesView() const { return _alternates; }
    QLabel* badge() const { return _badge; }

    // Opens the quantity and price dialog of a product row.
    void _showQuantityAndPriceCaptureDialog(const QVariantMap& product);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(DocumentDeskCore::Changes what);
    void refreshAlternates();
    void pickResult(int row);
    void focusSearch();
    // After a line and after a sale: the search empty, with the focus, for the next scan.
    void readyForNextScan();
    // A scan typed while a dialog was open, or into the search.
    void takeScanHeldByDialog(const QString& code);
    // A code scanned, or typed in full with Enter: its product's line dialog at once (the list is not waited for), or
    // the code refused by name where `refuseUnknown`. False (nothing done) for a code no product carries otherwise.
    bool takeCode(const QString& code, bool refuseUnknown = true);

    BillingScreenAutoState _state;
    bool _started = false;
    QPointer<QDialog> _dialog;
    QStackedWidget* _body;
    QLineEdit* _search;
    QLabel* _badge;
    QStackedWidget* _resultsStack;
    QTableView* _results;
    CatalogueListModel* _resultsModel;
    QString _resultsSearch; // the search the results were listed for
    ProductCatalogue::Shared _shown; // the search results as the list shows them
    QStackedWidget* _alternatesStack;
    QTableWidget* _alternates;
    InvoiceDeskPane* _pane;
    InvoiceDeskActions* _actions;
};
