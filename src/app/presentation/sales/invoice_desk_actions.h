#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/sales/sales_invoice_save_workflow.h"

#include <QObject>
#include <QPointer>
#include <optional>

class CompletedSaleDialog;
class InvoiceDeskState;
class QWidget;

// SAVE, PRINT, OPEN and the delivery-order import of a sales invoice desk (either form): the save workflow over the desk's state, the print
// of the stored invoice on screen, and the history lookup with the read-only reload of a stored invoice. Once the
// desk shows a stored invoice (saved here or reopened) PRINT prints that invoice as stored, whatever changes on
// screen, and SAVE does nothing; NEW (the desk leaving its saved state) forgets it.
class InvoiceDeskActions : public QObject, public SaleSaveHost {
    Q_OBJECT
public:
    // `screen` is the desk's page: dialogs, toasts and the preview open over it.
    InvoiceDeskActions(InvoiceDeskState& state, QWidget* screen);

    // SAVE.
    SalesInvoiceSaveWorkflow::Outcome _verifyAndExecuteSaleTransactionSecurityLoop();
    // PRINT.
    void printInvoice();
    // OPEN: the "Historical Sales Invoices" lookup.
    void _openHistoricalSalesInvoiceLookup();
    // Loads a stored invoice into the desk in its saved view.
    void _loadHistoricalSalesInvoiceToWorkspace(qint64 voucherId);
    // "IMPORT DELIVERY ORDER(S)": the linked customer's unbilled delivery orders in a window; the picked ones are
    // imported into the empty cart.
    void _showDeliveryOrderImportDialog();
    // Imports the picked orders (re-checked first) and reports the outcome; the desk is unchanged on a failure.
    void _importSelectedDeliveryOrders(const QList<QVariantMap>& picked);

    // "SALE COMPLETED" while it is open over the desk (hidden beneath a print preview too); none otherwise.
    CompletedSaleDialog* completedSale() const;

    // The stored invoice on screen, as PRINT prints it; none while the desk shows an unsaved invoice.
    const std::optional<SaleDraft>& storedInvoice() const { return _stored; }
    SalesInvoiceSaveWorkflow& workflow() { return _workflow; }

    // The invoice on the desk as the save and the print read it.
    static SaleDraft draftOf(InvoiceDeskState& state);

    // SaleSaveHost
    SaleDraft draft() const override;
    bool isShown() const override;
    bool isSavedInvoice() const override;
    void setLoading(bool loading) override;
    void showInsufficientStock(const QString& message) override;
    bool authoriseCreditLimit(const CreditLimitCheckResult& check) override;
    void enterSavedState(const PostedSale& sale) override;
    void showCompletedSale(const PostedSale& sale) override;
    void showError(const QString& message) override;

signals:
    // "SALE COMPLETED" was closed: the desk is ready for the next scan.
    void completedSaleClosed();

private:
    InvoiceDeskState& _state;
    QPointer<QWidget> _screen;
    ToastReport _report;
    SalesInvoiceSaveWorkflow _workflow{*this};
    std::optional<SaleDraft> _stored;
    QPointer<CompletedSaleDialog> _completed;
};
